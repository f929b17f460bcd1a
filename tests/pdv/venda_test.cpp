// Payment state and its file: derived amounts, line lookup by the card terminal's answer, and the
// file written and read back.
#include "pdv/tef/venda.h"

#include "platform/inifile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the payment list of a sale at three levels: amounts derived from its lines, a line found
// again by network, NSU and value, and the whole state written to a file and loaded by another
// object. The helpers build amounts from decimal text and append lines to a sale, so expected
// values are stated exactly instead of through binary fractions. The file test runs in sequence,
// each stage reading what the previous one left on disk.
Currency C(const char *texto) { return Currency::FromString(QLatin1String(texto)); }

// The list takes ownership through the move; the returned pointer is only borrowed and lets a test
// change the line afterwards. It must not be used once the list has been cleared.
TPagamento *Linha(TVenda &v, const char *tipo, const char *valor, bool cancelada = false)
{
    auto p = std::make_unique<TPagamento>();
    p->TipoPagamento = QLatin1String(tipo);
    p->ValorPago = C(valor);
    p->Cancelada = cancelada;
    return v.Pagamentos.ADD(std::move(p));
}

// The sale total is initial value less discount plus surcharge: 100 - 10 + 2.5 = 92.5. Change is
// paid less total and goes negative when too little is paid: 50 - 87.5 = -37.5. In the third case
// the cancelled 99 is left out and 10.005 + 20.004 = 30.009 is reported as 30.01, leaving 0.01 of
// change.
TEST(TVendaTest, TotalsAndChange)
{
    struct Caso {
        const char *inicial, *desconto, *acrescimo;
        std::vector<std::pair<const char *, bool>> linhas; // value, cancelled
        const char *total, *pago, *troco;
    } casos[] = {
        {"87.50", "0", "0", {{"100", false}}, "87.5", "100", "12.5"},
        {"87.50", "0", "0", {{"50", false}}, "87.5", "50", "-37.5"},
        {"30", "0", "0", {{"10.005", false}, {"20.004", false}, {"99", true}}, "30", "30.01", "0.01"},
        {"100", "10", "2.5", {{"92.5", false}}, "92.5", "92.5", "0"},
    };
    for (const Caso &c : casos) {
        TVenda v(QString{});
        v.ValorInicial = C(c.inicial);
        v.TotalDesconto = C(c.desconto);
        v.TotalAcrescimo = C(c.acrescimo);
        for (const auto &[valor, cancelada] : c.linhas)
            Linha(v, "01", valor, cancelada);
        EXPECT_EQ(v.GETTOTALVENDA(), C(c.total)) << c.inicial;
        EXPECT_EQ(v.GETTOTALPAGO(), C(c.pago)) << c.inicial;
        EXPECT_EQ(v.GETTROCO(), C(c.troco)) << c.inicial;
    }
}

// Network, NSU and value must all match; one difference gives nullptr from the search. Confirming
// and cancelling take the same three keys and report through their result whether a line was
// found.
TEST(TVendaTest, CardAnswerFindsALineOnlyByNetworkNsuAndValue)
{
    TVenda v(QString{});
    TPagamento *p = Linha(v, "04", "50");
    p->Rede = QStringLiteral("REDE");
    p->NSU = QStringLiteral("123");
    EXPECT_EQ(v.Pagamentos.ACHARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("123"), 50.0), p);
    EXPECT_EQ(v.Pagamentos.ACHARPAGAMENTO(QStringLiteral("CIELO"), QStringLiteral("123"), 50.0), nullptr);
    EXPECT_EQ(v.Pagamentos.ACHARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("124"), 50.0), nullptr);
    // a value adjusted after the answer no longer matches the answer's total
    p->ValorPago = C("70");
    EXPECT_EQ(v.Pagamentos.ACHARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("123"), 50.0), nullptr);
    // The line now answers to its current value, 70, and no longer to the 50 it was created with.
    EXPECT_TRUE(v.Pagamentos.CONFIRMARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("123"), 70.0));
    EXPECT_TRUE(p->Confirmada);
    EXPECT_TRUE(v.Pagamentos.CANCELARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("123"), 70.0));
    EXPECT_TRUE(p->Cancelada);
    EXPECT_FALSE(v.Pagamentos.CANCELARPAGAMENTO(QStringLiteral("REDE"), QStringLiteral("9"), 70.0));
}

TEST(TVendaTest, PaymentKindTable)
{
    EXPECT_EQ(DESCRICAOTIPOPAGAMENTO(QStringLiteral("03")), QStringLiteral("Cartão de Crédito"));
    EXPECT_EQ(DESCRICAOTIPOPAGAMENTO(QStringLiteral("99")), QStringLiteral("Outros"));
    // A code with no description gives an empty string, not the "Outros" text of code 99.
    EXPECT_EQ(DESCRICAOTIPOPAGAMENTO(QStringLiteral("07")), QString());
    TPagamento nova;
    EXPECT_EQ(nova.TipoPagamento, QStringLiteral("01"));
    EXPECT_FALSE(nova.Confirmada);
    // The section number is the line's index from zero, padded to three digits.
    EXPECT_EQ(TVenda::SECPAG(0), QStringLiteral("Pagto000"));
    EXPECT_EQ(TVenda::SECPAG(12), QStringLiteral("Pagto012"));
}

TEST(TVendaTest, FileKeepsTheOperationAndItsLinesInOrder)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Venda.ini"));
    TVenda v(arquivo);
    // Reading before the file exists must leave an empty sale instead of failing.
    v.LER();
    EXPECT_EQ(v.NumOperacao, 0); // no file yet
    EXPECT_EQ(v.Pagamentos.Count(), 0);

    v.NumOperacao = 41;
    v.Status = TStatusVenda::stsEmPagamento;
    v.DHInicio = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30));
    v.ValorInicial = C("187.35");
    v.TotalDesconto = C("7.35");
    Linha(v, "01", "100.00");
    // Four decimals show that the file keeps the full stored amount, although the paid total is
    // rounded to two.
    TPagamento *cartao = Linha(v, "03", "50.1234");
    cartao->NSU = QStringLiteral("0099");
    cartao->Rede = QStringLiteral("CIELO");
    cartao->RedeCNPJ = QStringLiteral("01027058000191");
    cartao->Saque = 20;
    cartao->Desconto = 1.5;
    cartao->Acrescimo = 0.25;
    cartao->Confirmada = true;
    cartao->Hora = QDateTime(QDate(2026, 3, 1), QTime(10, 21, 0));
    cartao->QtdParcelas = 3; // not kept in the file
    Linha(v, "05", "30", true);
    v.GRAVAR();

    TIniFile ini(arquivo);
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Venda"), QStringLiteral("Valores"), QStringLiteral("Pagto000"),
                                               QStringLiteral("Pagto001"), QStringLiteral("Pagto002")}));
    // The status is stored as a number, so renumbering the enum would change the meaning of files
    // already written.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Venda"), QStringLiteral("Status"), -1), 2);

    TVenda lida(arquivo);
    lida.LER();
    EXPECT_EQ(lida.NumOperacao, 41);
    EXPECT_EQ(lida.Status, TStatusVenda::stsEmPagamento);
    EXPECT_EQ(lida.DHInicio, v.DHInicio);
    EXPECT_EQ(lida.ValorInicial, C("187.35"));
    EXPECT_EQ(lida.TotalDesconto, C("7.35"));
    // ASSERT stops the test here, because the loop below reads indexes 0 to 2.
    ASSERT_EQ(lida.Pagamentos.Count(), 3);
    QStringList resumo;
    for (int i = 0; i < 3; ++i) {
        const TPagamento &p = *lida.Pagamentos.GETOBJECT(i);
        // The last field joins the confirmed and cancelled flags, so "10" is confirmed and not
        // cancelled. Lines without NSU, network and CNPJ show four spaces in a row where those
        // fields are empty.
        resumo << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                      .arg(p.TipoPagamento, p.ValorPago.ToString(4), p.NSU, p.Rede, p.RedeCNPJ)
                      .arg(p.Saque)
                      .arg(p.Desconto)
                      .arg(p.Acrescimo)
                      .arg(QString::number(int(p.Confirmada)) + QString::number(int(p.Cancelada)));
    }
    EXPECT_EQ(resumo, (QStringList{QStringLiteral("01 100.0000    0 0 0 00"),
                                   QStringLiteral("03 50.1234 0099 CIELO 01027058000191 20 1.5 0.25 10"),
                                   QStringLiteral("05 30.0000    0 0 0 01")}));
    EXPECT_EQ(lida.Pagamentos.GETOBJECT(1)->Hora, cartao->Hora);
    EXPECT_EQ(lida.Pagamentos.GETOBJECT(1)->QtdParcelas, 0);
    // 100 + 50.1234 = 150.1234, rounded to 150.12; the 30 line came back cancelled and does not
    // count.
    EXPECT_EQ(lida.GETTOTALPAGO(), C("150.12"));

    // fewer lines written later leave no stale section behind
    lida.Pagamentos.Clear();
    lida.GRAVAR();
    TVenda vazia(arquivo);
    vazia.LER();
    // Clearing the payments leaves the operation's own data in the file.
    EXPECT_EQ(vazia.NumOperacao, 41);
    EXPECT_EQ(vazia.Pagamentos.Count(), 0);
}

} // namespace
