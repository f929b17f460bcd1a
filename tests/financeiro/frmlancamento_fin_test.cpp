// The payables and receivables window before its first search: the list is still closed, and each
// action on marked rows answers with its own message instead of failing on the closed list.
#include "financeiro_fixture.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "financeiro/dm_lancamento_fin.h"
#include "financeiro/frmlancamento_fin.h"

#include <QPushButton>

namespace {

class JanelaLancamentoTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        if (IsSkipped())
            return;
        m_cadastro = std::make_unique<Tdm_cadastro>();
        dm_cadastro = m_cadastro.get();
        m_consulta = std::make_unique<Tdm_consulta_reports>();
        dm_consulta_reports = m_consulta.get();
    }
    void TearDown() override
    {
        dm_consulta_reports = nullptr;
        m_consulta.reset();
        dm_cadastro = nullptr;
        m_cadastro.reset();
        FinanceiroTest::TearDown();
    }

    std::unique_ptr<Tdm_cadastro> m_cadastro;
    std::unique_ptr<Tdm_consulta_reports> m_consulta;
};

} // namespace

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
