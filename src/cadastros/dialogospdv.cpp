#include "cadastros/dialogospdv.h"

#include "cadastros/cadastroui.h"

#include "core/dm_consulta_reports.h"
#include "platform/currencyedit.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

std::function<bool(QWidget *, TDialogosPdv::TPercentual &)> TDialogosPdv::PERCENTUAL;
std::function<bool(QWidget *, TDialogosPdv::TContaBancaria &)> TDialogosPdv::CONTABANCARIA;
std::function<bool(QWidget *, TDialogosPdv::TAjusteEstoque &)> TDialogosPdv::AJUSTEESTOQUE;
std::function<bool(QWidget *, TDialogosPdv::TConversao &)> TDialogosPdv::CONVERSAO;

using cadastroui::EncherCombo;

namespace {

// A small modal form: fields, "Fechar" and "Confirmar"; `validar` runs on "Confirmar" and
// keeps the dialog open by returning false.
class TFormulario : public QDialog {
public:
    TFormulario(QWidget *dono, const char *nome, const QString &titulo) : QDialog(dono)
    {
        setObjectName(QString::fromLatin1(nome));
        setWindowTitle(titulo);
        auto *raiz = new QVBoxLayout(this);
        form = new QFormLayout;
        raiz->addLayout(form);
        auto *botoes = new QHBoxLayout;
        auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
        fechar->setObjectName(QStringLiteral("btFechar"));
        auto *ok = new QPushButton(QStringLiteral("Confirmar"), this);
        ok->setObjectName(QStringLiteral("btOk"));
        botoes->addStretch();
        botoes->addWidget(fechar);
        botoes->addWidget(ok);
        raiz->addLayout(botoes);
        connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!validar || validar())
                accept();
        });
    }
    template <class T>
    T *campo(const char *nome, const QString &rotulo)
    {
        auto *w = new T(this);
        w->setObjectName(QString::fromLatin1(nome));
        form->addRow(rotulo, w);
        return w;
    }
    TCurrencyEdit *numero(const char *nome, const QString &rotulo, int casas)
    {
        auto *e = campo<TCurrencyEdit>(nome, rotulo);
        e->SetDecimalPlaces(casas);
        return e;
    }
    bool executar() { return TModalRunner::ShowModal(this) == mrOk; }

    QFormLayout *form;
    std::function<bool()> validar;
};

QString decimal(const TCurrencyEdit *e)
{
    return TCurrencyEdit::ToDecimalText(e->ScaledValue(), e->DecimalPlaces());
}

} // namespace

bool TDialogosPdv::Percentual(QWidget *dono, TPercentual &p)
{
    if (PERCENTUAL)
        return PERCENTUAL(dono, p);
    TFormulario f(dono, "tab01_desc_acresc", QStringLiteral("INFORME O VALOR"));
    auto *perc = f.numero("edtpercentual", QStringLiteral("% desconto:"), 2);
    perc->SetFloat(p.percentual);
    auto *valor = f.numero("edtvalor", QStringLiteral("Valor do desconto:"), 2);
    valor->setEnabled(false);
    auto calcular = [&] { valor->SetFloat(p.base * perc->AsFloat() / 100.0); };
    calcular();
    QObject::connect(perc, &QLineEdit::textEdited, &f, [&] {
        if (perc->CommitText())
            calcular();
    });
    f.validar = [&] {
        perc->CommitText();
        if (perc->AsFloat() < 0 || perc->AsFloat() > p.limite) {
            ShowMessage(QStringLiteral("O percentual deve estar entre 0 e %1!").arg(p.limite));
            return false;
        }
        return true;
    };
    if (!f.executar())
        return false;
    p.percentual = perc->AsFloat();
    return true;
}

bool TDialogosPdv::ContaBancaria(QWidget *dono, TContaBancaria &c)
{
    if (CONTABANCARIA)
        return CONTABANCARIA(dono, c);
    TFormulario f(dono, "Tab13", QStringLiteral("13-Conta bancária"));
    auto *banco = f.campo<QComboBox>("cmb_banco1", QStringLiteral("Banco:"));
    EncherCombo(banco, dm_consulta_reports ? dm_consulta_reports->q_banco : nullptr, QStringLiteral("idbanco"),
           QStringLiteral("descricao"), c.idbanco);
    auto *ag = f.campo<QLineEdit>("edt_agencia1", QStringLiteral("Agência:"));
    auto *dag = f.campo<QLineEdit>("edt_digag1", QStringLiteral("Dígito:"));
    auto *cc = f.campo<QLineEdit>("edt_cc1", QStringLiteral("Conta Corrente:"));
    auto *dcc = f.campo<QLineEdit>("edt_digcc1", QStringLiteral("Dígito:"));
    if (!f.executar())
        return false;
    c.idbanco = banco->currentData();
    c.nmbanco = banco->currentText();
    c.agencia = ag->text();
    c.digitoagencia = dag->text();
    c.conta = cc->text();
    c.digitoconta = dcc->text();
    return true;
}

bool TDialogosPdv::AjusteEstoque(QWidget *dono, TAjusteEstoque &a)
{
    if (AJUSTEESTOQUE)
        return AJUSTEESTOQUE(dono, a);
    TFormulario f(dono, "tab16_ajusteestoque", QStringLiteral("16-Ajuste de estoque"));
    auto *hist = f.campo<QLineEdit>("edt16_historico", QStringLiteral("Histórico:"));
    hist->setMaxLength(100);
    hist->setText(a.historico);
    auto *qtde = f.numero("edt16_qtde", QStringLiteral("Quantidade"), 3);
    qtde->SetValue(TCurrencyEdit::FromDecimalText(a.quantidade, 3));
    auto *local = f.campo<QLineEdit>("edt16_localizacao", QStringLiteral("Localização no depósito:"));
    local->setMaxLength(100);
    local->setText(a.localizacao);
    auto *unidade = f.campo<QComboBox>("cmb16_estunidade_conv", QStringLiteral("Unidade:"));
    EncherCombo(unidade, dm_consulta_reports ? dm_consulta_reports->q_est_unidade_conversoes : nullptr,
           QStringLiteral("idest_unidade"), QStringLiteral("sigla_unidade"), a.idest_unidade);
    auto *operacao = f.campo<QComboBox>("cmb16_operacao", QStringLiteral("Operação:"));
    operacao->addItems({QStringLiteral("Acrescentar"), QStringLiteral("Retirar")});
    operacao->setCurrentIndex(a.retirar ? 1 : 0);
    f.validar = [&] { return qtde->CommitText(); };
    if (!f.executar())
        return false;
    a.historico = hist->text().toUpper();
    a.localizacao = local->text().toUpper();
    a.quantidade = decimal(qtde);
    a.idest_unidade = unidade->currentData();
    a.retirar = operacao->currentIndex() == 1;
    return true;
}

bool TDialogosPdv::Conversao(QWidget *dono, TConversao &c)
{
    if (CONVERSAO)
        return CONVERSAO(dono, c);
    TFormulario f(dono, "tab17_altunidade", QStringLiteral("17-Altera Unidade"));
    auto *unidade = f.campo<QComboBox>("cmb17_unidade", QStringLiteral("Embalagem"));
    EncherCombo(unidade, dm_consulta_reports ? dm_consulta_reports->q_est_unidade1 : nullptr, QStringLiteral("idest_unidade"),
           QStringLiteral("sigla_unidade"), c.idest_unidade);
    auto *qtde = f.numero("edtQtde1", QStringLiteral("Quantidade Unitária"), 3);
    f.validar = [&] {
        if (!qtde->CommitText())
            return false;
        if (qtde->ScaledValue() <= 0) {
            ShowMessage(QStringLiteral("Informe a quantidade !"));
            qtde->setFocus();
            return false;
        }
        if (unidade->currentIndex() < 0) {
            ShowMessage(QStringLiteral("Selecione a unidade !"));
            unidade->setFocus();
            return false;
        }
        return true;
    };
    if (!f.executar())
        return false;
    c.idest_unidade = unidade->currentData();
    c.sigla = unidade->currentText();
    c.quantidade = decimal(qtde);
    return true;
}
