/*
 * Builds the card payment form and lets an amount through only when it is above zero. The
 * constructor reopens the operator and brand queries that dm_consulta_reports shares, then binds
 * the two combos to them. Mostrar prepares the amount for typing, Validar checks it, and
 * eventFilter turns Enter in the NSU into a click on the dialog's btSelecionar.
 */
#include "pdv/dialogs/paginacartao.h"

#include "core/dm_consulta_reports.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TPaginaCartao::TPaginaCartao(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(edtFormaRec1 = SomenteLeitura("edtFormaRec1"));
    f->addRow(QStringLiteral("VALOR:"), seValorPago1 = Valor("seValorPago1"));
    seParcela = new QSpinBox(this);
    seParcela->setObjectName(QStringLiteral("seParcela"));
    // QSpinBox stops at 99 by default, so the range is widened before a value is set. Its lower
    // bound turns a 0 into 1 instalment.
    seParcela->setRange(1, 100000);
    seParcela->setValue(1);
    f->addRow(QStringLiteral("PARCELAS:"), seParcela);
    gbdadoscartao = new QGroupBox(this);
    gbdadoscartao->setObjectName(QStringLiteral("gbdadoscartao"));
    auto *g = new QFormLayout(gbdadoscartao);
    // The combos are children of gbdadoscartao, so the group box has to exist before this helper
    // is called.
    auto lista = [this](const char *nome, TDataSource *fonte, const char *chave) {
        auto *c = new TDBLookupComboBox(gbdadoscartao);
        c->setObjectName(QString::fromLatin1(nome));
        c->SetListSource(fonte);
        c->SetKeyField(QString::fromLatin1(chave));
        c->SetListField(QStringLiteral("descricao"));
        return c;
    };
    // Close comes first so that a query left open by an earlier use is read again.
    dm_consulta_reports->q_cartaooperadora->Close();
    dm_consulta_reports->q_cartaooperadora->Open();
    dm_consulta_reports->q_cartaobandeira->Close();
    dm_consulta_reports->q_cartaobandeira->Open();
    cmb_operadora = lista("cmb_operadora", dm_consulta_reports->ds_cartaooperadora, "idcartaooperadora");
    cmb_cartaobandeira = lista("cmb_cartaobandeira", dm_consulta_reports->ds_cartaobandeira, "idcartaobandeira");
    TQuery *operadoras = dm_consulta_reports->q_cartaooperadora;
    // Reading a key needs a current row. With no operators the combo stays unselected; the brand
    // is not preselected in either case.
    if (!operadoras->IsEmpty()) {
        operadoras->First();
        cmb_operadora->SetKeyValue(operadoras->FieldByName(QStringLiteral("idcartaooperadora")).Value());
    }
    edt_nsu = new QLineEdit(gbdadoscartao);
    edt_nsu->setObjectName(QStringLiteral("edt_nsu"));
    edt_nsu->installEventFilter(this);
    g->addRow(QStringLiteral("OPERADORA:"), cmb_operadora);
    g->addRow(QStringLiteral("BANDEIRA:"), cmb_cartaobandeira);
    g->addRow(QStringLiteral("NSU:"), edt_nsu);
    f->addRow(gbdadoscartao);
}

void TPaginaCartao::Mostrar()
{
    seValorPago1->setFocus();
    seValorPago1->selectAll();
}

void TPaginaCartao::Validar()
{
    if (seValorPago1->ScaledValue() <= 0)
        Recusar(QStringLiteral("O valor dever ser maior que ZERO !"), seValorPago1);
}

// Enter in the NSU confirms and still reaches the field.
bool TPaginaCartao::eventFilter(QObject *watched, QEvent *event)
{
    // Return is the main key and Enter the keypad one; both confirm. click() runs its handlers at
    // once, before the field sees the key.
    if (watched == edt_nsu && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Dialogo()->btSelecionar->click();
    }
    return TPaginaPdvGeral::eventFilter(watched, event);
}
