/*
 * Lets the user type a quantity or step it with buttons, and choose its unit. The buttons write
 * straight into the amount field without checking the result; Validar judges it on confirmation,
 * quantity first and unit second, so one message appears at a time.
 */
#include "pdv/dialogs/paginaquantidade.h"

#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TPaginaQuantidade::TPaginaQuantidade(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(new QLabel(QStringLiteral("Informe a Quantidade"), this));
    // Three decimal places, so that fractions such as 0.125 can be entered.
    edtQtde = Valor("edtQtde", 3);
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        return b;
    };
    btmenos = botao("btmenos", QStringLiteral("-"));
    btmais = botao("btmais", QStringLiteral("+"));
    btmeio = botao("btmeio", QStringLiteral("½"));
    // Connected below like the others but hidden, so it serves only if other code shows it.
    btmeio->hide();
    auto *linha = new QHBoxLayout;
    linha->addWidget(edtQtde, 1);
    linha->addWidget(btmenos);
    linha->addWidget(btmais);
    linha->addWidget(btmeio);
    f->addRow(QStringLiteral("Quantidade:"), linha);
    cmbunidade = new TDBLookupComboBox(this);
    cmbunidade->setObjectName(QStringLiteral("cmbunidade"));
    cmbunidade->SetListSource(dm_pdv->ds_est_unidade);
    cmbunidade->SetKeyField(QStringLiteral("idest_unidade"));
    cmbunidade->SetListField(QStringLiteral("sigla_unidade;descricao"));
    f->addRow(QStringLiteral("Unidade:"), cmbunidade);
    connect(btmais, &QToolButton::clicked, this, [this] { edtQtde->SetFloat(edtQtde->AsFloat() + 1); });
    // No lower limit is applied here: one step down from 1 gives 0, which Validar then refuses.
    connect(btmenos, &QToolButton::clicked, this, [this] { edtQtde->SetFloat(edtQtde->AsFloat() - 1); });
    // Replaces the quantity with 0.5 instead of adding to it.
    connect(btmeio, &QToolButton::clicked, this, [this] { edtQtde->SetFloat(0.5); });
}

void TPaginaQuantidade::Validar()
{
    if (edtQtde->ScaledValue() <= 0)
        Recusar(QStringLiteral("Informe a quantidade !"), edtQtde);
    const QVariant unidade = cmbunidade->KeyValue();
    if (!unidade.isValid() || unidade.isNull())
        Recusar(QStringLiteral("Informe a unidade !"), cmbunidade);
}
