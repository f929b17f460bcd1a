#pragma once
// Plugs the fiscal dialogs of the sale terminal into the core's openers: the number voiding and
// sale cancellation pages (ABRIRDIALOG 1 and 2), the XML viewer, the sales search of the
// back-office menu and the login's company and terminal choice.
class QWidget;

void LIGARDIALOGOSFISCAIS();
// The sales search as the sale screen opens it ("Minhas Vendas"): the terminal's cash session.
void ABRIRMINHASVENDAS(QWidget *dono);
