#pragma once
// Plugs the general PDV dialog's pages into the registration windows: the percentage over a
// price (page 1), the bank account (13), the records found with the same document, code or
// name (14 and 20), the stock adjustment (16) and the packaging (17).
void LIGARPAGINASCADASTRO();
