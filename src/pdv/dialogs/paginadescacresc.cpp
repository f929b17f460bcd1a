/*
 * Keeps three figures in step on a base amount: the percentage, the value and the final price,
 * which sits in a hidden edit. Leaving the percentage recomputes the value, leaving the value
 * recomputes the percentage, and both then set the final price, lowered for a discount and raised
 * for a surcharge. The step buttons and presets go through aplicarPercentual and so take the
 * percentage path. The base and the mode must be set before Mostrar, which runs one of the two
 * paths to bring the figures into line; Validar checks the limit.
 */
#include "pdv/dialogs/paginadescacresc.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/currencyedit.h"
#include "platform/field.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

// Two decimals, halfway cases to the even neighbour.
double ArredondarPar(double valor)
{
    // 0.125 becomes 12.5, rounds to 12 and gives 0.12, while 0.375 becomes 37.5, rounds to 38 and
    // gives 0.38.
    const double escalado = valor * 100;
    return std::nearbyint(escalado) / 100; // the default rounding mode is to nearest, ties to even
}

} // namespace

TPaginaDescAcresc::TPaginaDescAcresc(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *form = new QFormLayout(this);
    edtProduto = new QLineEdit(this);
    edtProduto->setObjectName(QStringLiteral("edtProduto"));
    edtProduto->setReadOnly(true);
    edtPrecoInicial = Valor("edtPrecoInicial", 4);
    // Hidden, yet both calculations read their base from here.
    edtPrecoInicial->hide();
    edtMaxPercDesc = Valor("edtMaxPercDesc", 2);
    edtMaxPercDesc->setReadOnly(true);
    edtPercDescAcresc = Valor("edtPercDescAcresc", 2);
    edtValDescontoAcresc = Valor("edtValDescontoAcresc", 3);
    edtPrecoFinal = Valor("edtPrecoFinal", 3);
    edtPrecoFinal->hide();
    lblMaxPercDesc = new QLabel(QStringLiteral("% limite:"), this);
    form->addRow(edtProduto);
    form->addRow(lblMaxPercDesc, edtMaxPercDesc);

    auto *linhaPerc = new QHBoxLayout;
    linhaPerc->addWidget(edtPercDescAcresc, 1);
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        return b;
    };
    btadd4 = botao("btadd4", QStringLiteral("+"));
    btadd5 = botao("btadd5", QStringLiteral("-"));
    btadd5->hide();
    btadd_perc = botao("btadd_perc", QStringLiteral("↓"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("="));
    SpeedButton1->hide();
    for (QToolButton *b : {btadd4, btadd5, btadd_perc, SpeedButton1})
        linhaPerc->addWidget(b);
    form->addRow(QStringLiteral("EM (%):"), linhaPerc);
    pnlperc = new QFrame(this);
    pnlperc->setObjectName(QStringLiteral("pnlperc"));
    auto *presets = new QHBoxLayout(pnlperc);
    const struct {
        const char *nome;
        double valor;
    } atalhos[] = {{"btadd0", 0}, {"btadd1", 5}, {"btadd2", 25}, {"btadd3", 50}};
    for (const auto &a : atalhos) {
        QToolButton *b = botao(a.nome, QStringLiteral("%1%").arg(a.valor));
        b->setParent(pnlperc);
        presets->addWidget(b);
        // The lambda outlives the local array that a refers to, so it captures a copy of the
        // number.
        const double valor = a.valor;
        connect(b, &QToolButton::clicked, this, [this, valor] { aplicarPercentual(valor); });
    }
    pnlperc->hide();
    form->addRow(pnlperc);
    form->addRow(QStringLiteral("EM VALOR:"), edtValDescontoAcresc);
    form->addRow(edtPrecoInicial);
    form->addRow(edtPrecoFinal);

    connect(btadd4, &QToolButton::clicked, this, [this] { aplicarPercentual(edtPercDescAcresc->AsFloat() + 1); });
    connect(btadd5, &QToolButton::clicked, this, [this] { aplicarPercentual(edtPercDescAcresc->AsFloat() - 1); });
    connect(btadd_perc, &QToolButton::clicked, this, [this] { pnlperc->setVisible(!pnlperc->isVisible()); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { edtPercDescAcrescExit(); });
    connect(edtPercDescAcresc, &QLineEdit::editingFinished, this, [this] { edtPercDescAcrescExit(); });
    connect(edtValDescontoAcresc, &QLineEdit::editingFinished, this, [this] { edtValDescontoAcrescExit(); });
}

bool TPaginaDescAcresc::desconto() const { return Dialogo()->PDESCACRES == 1; }

void TPaginaDescAcresc::aplicarPercentual(double percentual)
{
    edtPercDescAcresc->SetFloat(percentual);
    edtPercDescAcrescExit();
}

void TPaginaDescAcresc::edtPercDescAcrescExit()
{
    // The typed text is committed first, because AsFloat is read right after.
    edtPercDescAcresc->CommitText();
    const double base = edtPrecoInicial->AsFloat();
    // A base of 80 and 10% give 8: the final price is 72 as a discount or 88 as a surcharge.
    const double ajuste = edtPercDescAcresc->AsFloat() * base / 100;
    edtPrecoFinal->SetFloat(desconto() ? base - ajuste : base + ajuste);
    edtValDescontoAcresc->SetFloat(ajuste);
}

void TPaginaDescAcresc::edtValDescontoAcrescExit()
{
    edtValDescontoAcresc->CommitText();
    const double base = edtPrecoInicial->AsFloat();
    // A zero or negative base gives 0%, which avoids dividing by zero. A value of 15 on a base of
    // 200 gives 7.5%.
    const double percentual = base <= 0 ? 0 : edtValDescontoAcresc->AsFloat() * 100 / base;
    edtPercDescAcresc->SetFloat(percentual);
    // Works from the full percentage, not from the edit's two decimals: 100 on a base of 300 is
    // 33.333...%, which comes back as 100.00, where 33.33% would give 99.99.
    const double ajuste = ArredondarPar(percentual * base / 100);
    edtPrecoFinal->SetFloat(desconto() ? base - ajuste : base + ajuste);
}

void TPaginaDescAcresc::Mostrar()
{
    lblMaxPercDesc->setVisible(desconto());
    edtMaxPercDesc->setVisible(desconto());
    if (m_percentualDado)
        edtPercDescAcrescExit();
    else
        edtValDescontoAcrescExit();
    edtPercDescAcresc->setFocus();
    edtPercDescAcresc->selectAll();
}

void TPaginaDescAcresc::Validar()
{
    if (!desconto())
        return;
    // Compared in hundredths: up to 0.01 above the limit is accepted.
    const qint64 percentual = edtPercDescAcresc->ScaledValue();
    // Both are whole hundredths: with a limit of 10.00, held as 1000, 10.01 is 1001 and passes,
    // while 10.02 is 1002 and is refused.
    const qint64 limite = edtMaxPercDesc->ScaledValue();
    if (percentual > limite + 1)
        Recusar(QStringLiteral("O percentual informado não pode ultrapassar o limite de ")
                    + TCurrencyEdit::FormatValue(limite, 2, true),
                edtPercDescAcresc);
}
