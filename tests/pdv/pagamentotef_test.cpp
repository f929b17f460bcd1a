// The payment screen with the card terminal's simulator: approved, instalments, refused, a
// second card line refused, a PIX QR-code wait, a line undone, and a program that died between
// approval and confirmation, settled at the next start by the pending-transaction policy.
#include "pdv/recebimento_fixture.h"

#include "pdv/dialogs/dialogostef.h"
#include "pdv/frmpagamento.h"
#include "pdv/recebimentovenda.h"
#include "pdv/tef/pagamentotefapi.h"
#include "platform/currencyedit.h"
#include "platform/tef/qztefsimulador.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <deque>

namespace {

class PagamentoTEFTest : public RecebimentoTest {
protected:
    void SetUp() override
    {
        RecebimentoTest::SetUp();
        if (IsSkipped())
            return;
        m_pergunta = PerguntarPagamento;
        m_fabrica = TPagamentoTEF::Fabrica;
        RegistrarTEF();
        // the operator types the value of each payment-page question
        PerguntarPagamento = [this](QWidget *, TPerguntaPagamento &p) {
            if (valores.empty()) {
                ADD_FAILURE() << "unexpected payment question, page " << p.pagina;
                return false;
            }
            if (!valores.front().isEmpty()) // empty: only confirms
                p.valor = Currency::FromString(valores.front());
            valores.pop_front();
            return true;
        };
        config("TEF", "habtef", 1);
        config("TEF", "Simulador", 1);
        roteiro("aprovar");
    }
    void TearDown() override
    {
        delete frmpagamento;
        PerguntarPagamento = m_pergunta;
        TPagamentoTEF::Fabrica = m_fabrica;
        RecebimentoTest::TearDown();
    }

    void roteiro(const QString &passos) { TIniFile(dm_global->FILECONFIG).WriteString(QStringLiteral("TEF"), QStringLiteral("SimuladorRoteiro"), passos); }
    void empresa(const QString &atribuicoes) { db().exec(QStringLiteral("UPDATE empresa_parametro SET %1 WHERE idempresa = 1").arg(atribuicoes)); reabrirEmpresa(); }
    void reabrirEmpresa()
    {
        dm_global->q_sessao_empresa->Close();
        dm_global->q_sessao_empresa->Open();
    }

    int receber(const std::function<int(Tfrmpagamento &)> &operador)
    {
        answerer().OnModal([&](QWidget *w) {
            auto *tela = dynamic_cast<Tfrmpagamento *>(w);
            EXPECT_NE(tela, nullptr);
            if (!tela)
                return int(mrCancel);
            tela->show();
            const int r = operador(*tela);
            tela->hide();
            return r;
        });
        return int(receberVenda(nullptr));
    }
    void forma(Tfrmpagamento &tela, const QString &descricao, const char *valor)
    {
        valores.push_back(QString::fromLatin1(valor));
        for (QPushButton *b : tela.SBformapagto->widget()->findChildren<QPushButton *>())
            if (b->text() == descricao) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no payment form " << descricao.toStdString();
    }
    int concluir(Tfrmpagamento &tela)
    {
        valores.push_back(QString());
        tela.btFinalizar->click();
        const QDeadlineTimer prazo(5000);
        while (tela.result() != mrOk && !prazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return tela.result();
    }
    // Code, value, status and instalments of each grid line.
    QString grade(Tfrmpagamento &tela)
    {
        QStringList linhas;
        for (int r = 0; r < tela.sgPagamentos->rowCount(); ++r) {
            QStringList c;
            for (int col : {1, 2, 3, 4, 5, 7})
                c << tela.sgPagamentos->item(r, col)->text().trimmed();
            linhas << c.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char(';'));
    }
    static TPagamentoTEFAPI &tef(Tfrmpagamento &tela) { return *dynamic_cast<TPagamentoTEFAPI *>(tela.TEF()); }
    static TQzTEFSimulador &simulador(Tfrmpagamento &tela) { return *dynamic_cast<TQzTEFSimulador *>(tef(tela).QzTEFAPI1.Backend()); }
    QString lancamentos()
    {
        return linhas(QStringLiteral("SELECT CONCAT_WS('|', item, tipopagamento, valorpago, IFNULL(nsu,''), IFNULL(rede,''), "
                                     "qtdparcelas, confirmada, cancelada) r, item o FROM fin_lancvenda WHERE idmovimento = %1"));
    }
    QString pendentes() const
    {
        QFile f(dm_global->DIRDEFAULT + QStringLiteral("TEF/pendentes.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    std::deque<QString> valores;
    std::function<bool(QWidget *, TPerguntaPagamento &)> m_pergunta;
    std::function<std::unique_ptr<TPagamentoTEF>(Tfrmpagamento &)> m_fabrica;
};

TEST_F(PagamentoTEFTest, ApprovedDebitIsConfirmedWhenTheTotalIsPaidAndPrintsBothCopies)
{
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "70");
        EXPECT_EQ(grade(tela), QString::fromUtf8("CARTÃO DE DÉBITO|70,00|000001|SIMULADOR|Confirmada|1"));
        EXPECT_EQ(simulador(tela).Host(), QStringList{"CNF 000001"});
        const QString impresso = tela.mImpressao->toPlainText();
        EXPECT_TRUE(impresso.contains(QLatin1String("VIA ESTABELECIMENTO")));
        EXPECT_TRUE(impresso.contains(QLatin1String("VIA CLIENTE")));
        EXPECT_EQ(impresso.count(QLatin1String("SIMULADOR TEF - NAO E TRANSACAO REAL")), 4);
        EXPECT_TRUE(impresso.contains(QLatin1String("DEBITO A VISTA")));
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|04|70.0000|000001|SIMULADOR|1|1|0");
    EXPECT_EQ(pendentes(), "");
    // the component's own log beside the program
    QFile log(dm_global->DIRDEFAULT + QStringLiteral("logtef.ini"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("EfetuarPagamento: identificação")));
    EXPECT_TRUE(texto.contains(QLatin1String("FinalizarTransacao: Rede SIMULADOR, NSU 000001, CONFIRMAR")));
}

TEST_F(PagamentoTEFTest, CreditInThreeInstalmentsAskedByTheTerminal)
{
    roteiro(QStringLiteral("parcelas"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        answerer().OnModal([](QWidget *w) {
            auto *campo = dynamic_cast<TFormObtemCampo *>(w);
            EXPECT_NE(campo, nullptr);
            if (!campo)
                return int(mrCancel);
            EXPECT_EQ(campo->lTitulo->text(), "NUMERO DE PARCELAS");
            EXPECT_EQ(campo->TipoCampo, tcoNumeric);
            EXPECT_FALSE(campo->btVoltar->isVisibleTo(campo));
            campo->edtResposta->setText(QStringLiteral("3"));
            return int(mrOk);
        });
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "70");
        EXPECT_EQ(grade(tela), QString::fromUtf8("CARTÃO DE CRÉDITO|70,00|000001|SIMULADOR|Confirmada|3"));
        EXPECT_TRUE(tela.mImpressao->toPlainText().contains(QLatin1String("CREDITO PARCELADO LOJA 3X")));
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|03|70.0000|000001|SIMULADOR|3|1|0");
}

TEST_F(PagamentoTEFTest, RefusedCardAddsNoLineAndTheSaleIsPaidInCash)
{
    roteiro(QStringLiteral("negar"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "70");
        EXPECT_EQ(grade(tela), "");
        EXPECT_TRUE(answerer().Shown().contains(QStringLiteral("TRANSACAO NEGADA PELO EMISSOR (SIMULADOR)")));
        forma(tela, QStringLiteral("DINHEIRO"), "70");
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|01|70.0000|||0|1|0");
}

// Two card lines, the second refused: the first stays, not confirmed until the total is paid;
// undone, the terminal is told and its row is cancelled; a confirmed line cannot be undone alone.
TEST_F(PagamentoTEFTest, SecondCardRefusedKeepsTheFirstWhichCanBeUndone)
{
    roteiro(QStringLiteral("aprovar;negar;aprovar;aprovar"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "30");
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "40");
        EXPECT_EQ(grade(tela), QString::fromUtf8("CARTÃO DE CRÉDITO|30,00|000001|SIMULADOR|Pendente|1"));
        EXPECT_TRUE(pendentes().contains(QLatin1String("NSU=000001")));

        tela.sgPagamentos->setCurrentCell(0, 0);
        tela.btExcluirPagamento->click();
        EXPECT_EQ(grade(tela), QString::fromUtf8("CARTÃO DE CRÉDITO|30,00|000001|SIMULADOR|Cancelada|1"));
        EXPECT_EQ(simulador(tela).Host(), QStringList{"DESFEITA 000001"});
        EXPECT_EQ(pendentes(), "");

        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "30"); // 000002
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "40");  // 000003, the total: both confirmed
        EXPECT_EQ(simulador(tela).Host(), (QStringList{"DESFEITA 000001", "CNF 000002", "CNF 000003"}));
        tela.sgPagamentos->setCurrentCell(1, 0);
        answerer().ClearShown();
        tela.btExcluirPagamento->click();
        EXPECT_EQ(answerer().Shown().value(0),
                  QStringLiteral("Pagamento TEF [000002] já foi Confirmado.\r\nPara cancelar o mesmo, cancele Toda a Operação"));
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|03|30.0000|000001|SIMULADOR|1|0|1;2|03|30.0000|000002|SIMULADOR|1|1|0;"
                             "3|04|40.0000|000003|SIMULADOR|1|1|0");
}

TEST_F(PagamentoTEFTest, PixShowsTheQrCodePageWhileWaitingAndThenTheLine)
{
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        TQzTEFAPI &api = tef(tela).QzTEFAPI1;
        auto original = api.QuandoEsperarOperacao;
        QStringList visto;
        api.QuandoEsperarOperacao = [&](TQzTEFOperacaoAPI op, bool &cancelar) {
            visto << QStringLiteral("%1|%2|%3")
                         .arg(NomeOperacaoAPI(op), tela.pgPrincipal->currentWidget()->objectName())
                         .arg(!tef(tela).imgQRCode->pixmap().isNull());
            original(op, cancelar);
        };
        forma(tela, QStringLiteral("PIX"), "70");
        EXPECT_EQ(visto, QStringList(3, QStringLiteral("opapiQRCode|tSqrcode|1")));
        EXPECT_EQ(tela.pgPrincipal->currentWidget(), tela.tsOperacao);
        EXPECT_EQ(grade(tela), "PIX|70,00|000001|SIMULADOR|Confirmada|1");
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|05|70.0000|000001|SIMULADOR|1|1|0");
}

TEST_F(PagamentoTEFTest, OperatorStopsATerminalThatWaitsForTheCustomer)
{
    roteiro(QStringLiteral("tempo"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        TQzTEFAPI &api = tef(tela).QzTEFAPI1;
        auto original = api.QuandoEsperarOperacao;
        api.QuandoEsperarOperacao = [&](TQzTEFOperacaoAPI op, bool &cancelar) {
            original(op, cancelar);
            EXPECT_EQ(tela.pStatus->text(), "TRANSACAO TEF");
            tela.btOperacao->click(); // "Cancelar Operação": the next wait stops
        };
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "70");
        EXPECT_EQ(grade(tela), "");
        EXPECT_TRUE(answerer().Shown().contains(QStringLiteral("OPERACAO CANCELADA PELO OPERADOR")));
        EXPECT_TRUE(tela.mLog->toPlainText().contains(QStringLiteral("Operação Cancelada Pelo Operador")));
        return int(mrCancel);
    });
    EXPECT_EQ(lancamentos(), "");
}

// The program dies after the approval of a 30.00 credit line and before its confirmation.
struct CasoPendente {
    const char *nome;
    int inicializacao; // tef_TransacaoPendenteInicializacao
    int pendente;      // tef_TransacaoPendente
    int resposta;      // the operator's answer when asked, or 0
    const char *linha; // the finance row afterwards
    const char *host;
};

class PagamentoTEFPendenteTest : public PagamentoTEFTest, public ::testing::WithParamInterface<CasoPendente> {};

TEST_P(PagamentoTEFPendenteTest, SettledAtTheNextStartBeforeAnyNewPayment)
{
    const CasoPendente c = GetParam();
    empresa(QStringLiteral("tef_TransacaoPendenteInicializacao = %1, tef_TransacaoPendente = %2").arg(c.inicializacao).arg(c.pendente));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "30");
        return int(mrNone);
    });
    delete frmpagamento; // the program ends here
    EXPECT_TRUE(pendentes().contains(QLatin1String("NSU=000001")));
    EXPECT_EQ(lancamentos(), "1|03|30.0000|000001|SIMULADOR|1|0|0");

    const qint64 chave = venda();
    m_pdv = std::make_unique<Tdm_pdv>();
    dm_pdv = m_pdv.get();
    pdv().CARREGAULTVENDAABERTACAIXAATUAL();
    ASSERT_EQ(venda(), chave);
    if (c.resposta)
        answerer().Answer(c.resposta);
    answerer().ClearShown();
    receber([&](Tfrmpagamento &tela) {
        EXPECT_EQ(simulador(tela).Host(), QStringList{QString::fromLatin1(c.host)});
        return int(mrCancel);
    });
    if (c.resposta) {
        EXPECT_TRUE(answerer().Shown().value(0).endsWith(QLatin1String("\n\nConfirmar ?")));
    }
    EXPECT_EQ(lancamentos(), c.linha);
    EXPECT_EQ(pendentes(), "");
}

INSTANTIATE_TEST_SUITE_P(Politicas, PagamentoTEFPendenteTest,
                         ::testing::Values(CasoPendente{"confirmada", 1, 0, 0, "1|03|30.0000|000001|SIMULADOR|1|1|0", "CNF 000001"},
                                           CasoPendente{"estornada", 1, 1, 0, "1|03|30.0000|000001|SIMULADOR|1|0|1", "DESFEITA 000001"},
                                           CasoPendente{"perguntaSim", 1, 2, mrYes, "1|03|30.0000|000001|SIMULADOR|1|1|0", "CNF 000001"},
                                           CasoPendente{"perguntaNao", 1, 2, mrNo, "1|03|30.0000|000001|SIMULADOR|1|0|1", "DESFEITA 000001"},
                                           CasoPendente{"cancelarNaInicializacao", 2, 0, 0, "1|03|30.0000|000001|SIMULADOR|1|0|1", "DESFEITA 000001"}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(PagamentoTEFTest, VendorLibraryThatIsNotThereLeavesTheOtherForms)
{
    config("TEF", "Simulador", 0);
    TIniFile(dm_global->FILECONFIG).WriteString(QStringLiteral("TEF"), QStringLiteral("BibliotecaPayGoWeb"), QStringLiteral("/nao/existe/libtef.so"));
    empresa(QStringLiteral("tef_gp = 1"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        EXPECT_TRUE(answerer().Shown().contains(QStringLiteral("library not found: /nao/existe/libtef.so")));
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"), "70");
        EXPECT_EQ(grade(tela), "");
        forma(tela, QStringLiteral("DINHEIRO"), "70");
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|01|70.0000|||0|1|0");
}

TEST_F(PagamentoTEFTest, ConfigurationPageTestsTheTerminalAndRunsTheAdministrativeMenu)
{
    empresa(QStringLiteral("tef_gp = 1"));
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        TPagamentoTEFAPI &t = tef(tela);
        EXPECT_EQ(t.btMudaPagina->text(), QStringLiteral("Configuração"));
        t.btMudaPagina->click();
        EXPECT_EQ(tela.pgPrincipal->currentWidget(), tela.tsConfiguracao);
        EXPECT_EQ(t.btMudaPagina->text(), QStringLiteral("Operação TEF"));
        EXPECT_FALSE(t.QzTEFAPI1.Inicializado());

        t.btTestarTEF->click();
        EXPECT_EQ(answerer().Last(), "TEF tefApiPayGoWeb ATIVO");
        EXPECT_EQ(tela.pStatus->text(), "CAIXA LIVRE");

        t.btMsgPinPad->click();
        EXPECT_TRUE(simulador(tela).UltimaMensagemPinPad().startsWith(QLatin1String("TERMINAL CONECTADO|")));
        EXPECT_EQ(t.lMensagemOperador->text(), QStringLiteral("Teste de operação"));
        EXPECT_FALSE(t.pMensagem->isHidden());

        answerer().OnModal([](QWidget *w) {
            auto *menu = dynamic_cast<TFormMenuTEF *>(w);
            EXPECT_NE(menu, nullptr);
            if (!menu)
                return int(mrCancel);
            EXPECT_TRUE(menu->UsaTeclasDeAtalho);
            menu->SETITEMSELECIONADO(1); // the report
            return int(mrOk);
        });
        t.btAdministrativo->click();
        EXPECT_TRUE(tela.mImpressao->toPlainText().contains(QLatin1String("RELATORIO DE TRANSACOES")));
        EXPECT_EQ(tela.pStatus->text(), "FINALIZADA");

        t.btMudaPagina->click();
        EXPECT_EQ(tela.pgPrincipal->currentWidget(), tela.tsOperacao);
        EXPECT_TRUE(t.QzTEFAPI1.Inicializado());
        return int(mrCancel);
    });
}

TEST_F(PagamentoTEFTest, IncluirProposesCreditWithTheRemainingAmount)
{
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("DINHEIRO"), "20");
        answerer().OnModal([](QWidget *w) {
            auto *d = dynamic_cast<TFormIncluirPagamento *>(w);
            EXPECT_NE(d, nullptr);
            if (!d)
                return int(mrCancel);
            EXPECT_EQ(d->Codigo(), "03");
            EXPECT_EQ(d->seValorPago->Money(), Currency(50));
            EXPECT_TRUE(d->btGravar->isEnabled());
            return int(mrOk);
        });
        tef(tela).btIncluirPagamentos->click();
        EXPECT_EQ(grade(tela), QString::fromUtf8("DINHEIRO|20,00|||Confirmada|0;|50,00|000001|SIMULADOR|Confirmada|1"));
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|01|20.0000|||0|1|0;2|03|50.0000|000001|SIMULADOR|1|1|0");
}

} // namespace
