/*
 * Builds the stock adjustment form and leaves its controls for the caller to read, adding only one
 * behaviour of its own: the quantity is selected whenever it gets focus, so typing replaces the
 * old figure.
 */
#include "pdv/dialogs/paginaajusteestoque.h"

#include "core/dm_consulta_reports.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

TPaginaAjusteEstoque::TPaginaAjusteEstoque(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("Histórico:"), edt16_historico = Texto("edt16_historico", 100));
    f->addRow(QStringLiteral("Quantidade"), edt16_qtde = Valor("edt16_qtde", 3));
    f->addRow(QStringLiteral("Localização no depósito:"), edt16_localizacao = Texto("edt16_localizacao", 100));
    Maiusculas(edt16_historico);
    Maiusculas(edt16_localizacao);
    cmb16_estunidade_conv = new TDBLookupComboBox(this);
    cmb16_estunidade_conv->setObjectName(QStringLiteral("cmb16_estunidade_conv"));
    cmb16_estunidade_conv->SetListSource(dm_consulta_reports->ds_est_unidade_conversoes);
    cmb16_estunidade_conv->SetKeyField(QStringLiteral("idest_unidade"));
    cmb16_estunidade_conv->SetListField(QStringLiteral("sigla_unidade;descricao"));
    f->addRow(QStringLiteral("Unidade:"), cmb16_estunidade_conv);
    cmb16_operacao = new QComboBox(this);
    cmb16_operacao->setObjectName(QStringLiteral("cmb16_operacao"));
    // The order of the entries fixes their index: 0 is Acrescentar, 1 is Retirar. Qt selects the
    // first entry added to an empty combo box, so the page starts on Acrescentar.
    cmb16_operacao->addItems({QStringLiteral("Acrescentar"), QStringLiteral("Retirar")});
    f->addRow(QStringLiteral("Operação:"), cmb16_operacao);
    ConfirmaComEnter(edt16_qtde);
    // Without this the page would not see the focus events of the quantity field, since
    // eventFilter gets only the events of objects it is installed on.
    edt16_qtde->installEventFilter(this);
}

void TPaginaAjusteEstoque::Mostrar() { edt16_historico->setFocus(); }

bool TPaginaAjusteEstoque::eventFilter(QObject *watched, QEvent *event)
{
    // The selection is queued because a mouse click gives focus first and then places the cursor,
    // which would clear a selection made at once. The event itself is not consumed; it still goes
    // to the base class.
    if (watched == edt16_qtde && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(edt16_qtde, &QLineEdit::selectAll, Qt::QueuedConnection);
    return TPaginaPdvGeral::eventFilter(watched, event);
}
