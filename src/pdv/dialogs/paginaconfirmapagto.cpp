/*
 * Asks for the final confirmation of a payment and shows the change, which the user cannot edit.
 */
#include "pdv/dialogs/paginaconfirmapagto.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/currencyedit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

TPaginaConfirmaPagto::TPaginaConfirmaPagto(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    auto *pergunta = new QLabel(QStringLiteral("FINALIZAR PAGAMENTO ?"), this);
    pergunta->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    f->addRow(pergunta);
    seTroco = Valor("seTroco");
    seTroco->setEnabled(false);
    f->addRow(QStringLiteral("TROCO:"), seTroco);
    ConfirmaComEnter(seTroco);
}

// seTroco is disabled and cannot take the focus, so it goes to the dialog's own button, ready for
// the keyboard.
void TPaginaConfirmaPagto::Mostrar() { Dialogo()->btSelecionar->setFocus(); }
