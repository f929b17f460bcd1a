/*
 * Lays out a code field and an amount field and starts in the code; it overrides no Validar, so
 * the base class's applies.
 */
#include "pdv/dialogs/paginacartaoloja.h"

#include "platform/currencyedit.h"

#include <QFormLayout>
#include <QLineEdit>

TPaginaCartaoLoja::TPaginaCartaoLoja(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("Código do cartão:"), edt37_codigo = Texto("edt37_codigo"));
    f->addRow(QStringLiteral("Valor:"), seValorPago37 = Valor("seValorPago37"));
}

void TPaginaCartaoLoja::Mostrar() { edt37_codigo->setFocus(); }
