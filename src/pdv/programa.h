#pragma once
// Start-up steps of the program body that come after the login.

// When this terminal's open cash session belongs to another operator, asks whether the logged-in
// user takes it over; yes makes the user its operator. False when the user refuses (the program
// then ends without entering the event loop).
bool VERIFICAOPERADORCAIXA();
