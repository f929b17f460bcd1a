#pragma once
// Plugs the finance windows into the navigation hub: payables and receivables (38, 39), the
// cash book (40) and the commission and overview window.
void REGISTRARJANELASFINANCEIRO();
