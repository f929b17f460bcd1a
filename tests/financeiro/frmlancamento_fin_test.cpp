// The payables and receivables window before its first search: the list is still closed, and each
// action on marked rows answers with its own message instead of failing on the closed list.
#include "financeiro_fixture.h"

#include "financeiro/dm_lancamento_fin.h"
#include "financeiro/frmlancamento_fin.h"

#include <QPushButton>

using JanelaLancamentoTest = JanelaFinanceiroTest;

TEST_F(JanelaLancamentoTest, ActionsBeforeTheFirstSearchAskForAMarkedRow)
{
    const int aberta = Parcela(QStringLiteral("operacao, idpessoa, status, valor, dtvencimento, numparcela"),
                               QStringLiteral("'CP', 10, 0, 100, '2026-03-02', 1"));
    const QString antes = Registro("fin_lancamento", "idfin_lancamento", aberta);
    for (const char *operacao : {"CP", "CR"}) {
        SCOPED_TRACE(operacao);
        auto *dm = new Tdm_lancamento_fin;
        dm->POPERACAO = QString::fromLatin1(operacao);
        Tfrmlancamento_fin f(dm);
        ASSERT_FALSE(dm->q_fin_lancamento->Active());
        const struct {
            QPushButton *botao;
            const char *mensagem;
        } casos[] = {
            {f.btaprovar, "Selecione o registro !"},
            {f.brcancparcela, "Selecione o registro !"},
            {f.btcancelpagto, "Selecione pelo menos um registro !"},
            {f.btdocumento, "Selecione o registro !"},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.botao->text().toStdString());
            c.botao->click();
            EXPECT_EQ(answerer->Last(), QString::fromUtf8(c.mensagem));
        }
    }
    EXPECT_EQ(Registro("fin_lancamento", "idfin_lancamento", aberta), antes);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM fin_caixa")), 0);
}
