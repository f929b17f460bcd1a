#pragma once
// The payment screen's questions on the pages of the general PDV dialog (2 to 6, 8, 9 and 37).
// The program installs it as PerguntarPagamento at start.
#include "pdv/perguntapagamento.h"

bool PERGUNTARPAGAMENTODIALOGO(QWidget *dono, TPerguntaPagamento &pergunta);
