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
#include "support/escposreader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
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

// A card sent to the terminal pays at most what remains to pay; only cash gives change. Nothing reaches the terminal
// and no row is written for a refused amount.
struct CasoValorCartao {
    const char *nome;
    const char *forma;
    const char *valor;
    const char *lancamentos; // the finance rows afterwards
};

class PagamentoTEFValorTest : public PagamentoTEFTest, public ::testing::WithParamInterface<CasoValorCartao> {};

TEST_P(PagamentoTEFValorTest, CardAboveTheRemainingAmountIsRefused)
{
    const CasoValorCartao c = GetParam();
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("DINHEIRO"), "20"); // 50.00 remain
        answerer().ClearShown();
        forma(tela, QString::fromUtf8(c.forma), c.valor);
        if (QString::fromUtf8(c.lancamentos).count(QLatin1Char(';')) == 0) {
            EXPECT_EQ(simulador(tela).Host(), QStringList{});
        }
        return int(mrCancel);
    });
    EXPECT_EQ(lancamentos(), QString::fromUtf8(c.lancamentos));
    if (QString::fromUtf8(c.lancamentos).count(QLatin1Char(';')) == 0) {
        EXPECT_EQ(answerer().Shown().value(0),
                  QString::fromUtf8("O valor do cartão (%1) é maior que o restante a pagar (50,00).\n"
                                    "Somente o pagamento em dinheiro pode gerar troco.")
                      .arg(Tfrmpagamento::TextoDoValor(Currency::FromString(QString::fromLatin1(c.valor)))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formas, PagamentoTEFValorTest,
    ::testing::Values(CasoValorCartao{"debitoTEF", "CARTÃO DE DÉBITO", "50.01", "1|01|20.0000|||0|1|0"},
                      CasoValorCartao{"creditoTEF", "CARTÃO DE CRÉDITO", "80", "1|01|20.0000|||0|1|0"},
                      CasoValorCartao{"pixTEF", "PIX", "60", "1|01|20.0000|||0|1|0"},
                      CasoValorCartao{"debitoExato", "CARTÃO DE DÉBITO", "50", "1|01|20.0000|||0|1|0;2|04|50.0000|000001|SIMULADOR|1|1|0"},
                      CasoValorCartao{"dinheiroComTroco", "DINHEIRO", "60", "1|01|20.0000|||0|1|0;2|01|60.0000|||0|1|0"}),
    [](const auto &info) { return std::string(info.param.nome); });

// Once the total is paid the card line is confirmed and cannot be cancelled alone; until
// "Concluir" the whole operation can be undone, which reverses the confirmed transaction.
TEST_F(PagamentoTEFTest, ConfirmedCardIsUndoneByCancellingTheOperation)
{
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "70");
        EXPECT_EQ(simulador(tela).Host(), QStringList{"CNF 000001"});
        EXPECT_EQ(tela.pStatus->text(), "FINALIZADA");
        tela.btOperacao->click();
        EXPECT_EQ(simulador(tela).Host(), (QStringList{"CNF 000001", "DESFEITA 000001"}));
        EXPECT_EQ(grade(tela), QString::fromUtf8("CARTÃO DE DÉBITO|70,00|000001|SIMULADOR|Cancelada|1"));
        EXPECT_EQ(tela.pStatus->text(), "CANCELADA");
        EXPECT_EQ(tela.edTotalRestante->text(), "70,00");
        forma(tela, QStringLiteral("DINHEIRO"), "70");
        EXPECT_EQ(tela.pStatus->text(), "FINALIZADA"); // nothing of the terminal left to undo
        return concluir(tela);
    });
    EXPECT_EQ(lancamentos(), "1|04|70.0000|000001|SIMULADOR|1|1|1;2|01|70.0000|||0|1|0");
}

// With the receipt printer set up, the card receipts go to it as they are added; the NSU counter
// lives in the TEF folder.
TEST_F(PagamentoTEFTest, CardReceiptsArePrintedOnTheReceiptPrinter)
{
    Tdm_fiscal fiscal;
    dm_fiscal = &fiscal;
    const QString porta = dm_global->DIRDEFAULT + QStringLiteral("impressora.prn");
    TIniFile(dm_global->FILECONFIG).WriteString(QStringLiteral("PosPrinter"), QStringLiteral("Porta"), porta);
    config("PosPrinter", "Modelo", 1);
    config("PosPrinter", "Colunas", 48);
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        EXPECT_TRUE(fiscal.QzPosPrinter1.Ativo());
        EXPECT_TRUE(tef(tela).cbEnviarImpressora->isChecked());
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "30");
        forma(tela, QStringLiteral("DINHEIRO"), "40");
        return concluir(tela);
    });
    EXPECT_FALSE(fiscal.QzPosPrinter1.Ativo()); // released with the screen
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const EscPosReader leitor(f.readAll());
    ASSERT_TRUE(leitor.ok()) << leitor.erro().toStdString();
    const QStringList linhas = leitor.textos();
    EXPECT_EQ(linhas.count(QStringLiteral("*** SIMULADOR TEF - NAO E TRANSACAO REAL ***")), 4);
    EXPECT_LT(linhas.indexOf(QStringLiteral("VIA ESTABELECIMENTO")), linhas.indexOf(QStringLiteral("VIA CLIENTE")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("VALOR: R$ 30,00")));
    EXPECT_EQ(leitor.cortes, (QStringList{"total", "total"}));
    // the sale keeps the same text
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT comprovante FROM movimento WHERE idmovimento = %1").arg(venda()))
                    .toString()
                    .contains(QLatin1String("VIA CLIENTE")));
    QSettings contador(dm_global->DIRDEFAULT + QStringLiteral("TEF/simulador.ini"), QSettings::IniFormat);
    EXPECT_EQ(contador.value(QStringLiteral("NSU")).toInt(), 1);
    EXPECT_FALSE(QFile::exists(dm_global->DIRDEFAULT + QStringLiteral("simulador.ini")));

    dm_fiscal = nullptr;
}

// The terminal's message panel keeps the operator's last text during the operation and empties
// when the till is free again.
TEST_F(PagamentoTEFTest, MessagePanelEmptiesWhenTheTillIsFree)
{
    novaVenda({{10, 4}});
    receber([&](Tfrmpagamento &tela) {
        TPagamentoTEFAPI &t = tef(tela);
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"), "70");
        EXPECT_FALSE(t.pMensagem->isHidden());
        EXPECT_EQ(t.lMensagemOperador->text(), "TRANSACAO APROVADA (SIMULADOR)");
        EXPECT_TRUE(t.pMensagemCliente->isHidden()); // the terminal is done with the customer
        tela.btOperacao->click(); // the operation undone
        tela.btOperacao->click(); // the till released
        EXPECT_EQ(tela.pStatus->text(), "CAIXA LIVRE");
        EXPECT_TRUE(t.pMensagem->isHidden());
        EXPECT_TRUE(t.pMensagemOperador->isHidden());
        EXPECT_TRUE(t.pMensagemCliente->isHidden());
        EXPECT_TRUE(tela.mImpressao->toPlainText().isEmpty());
        return int(mrCancel);
    });
}

} // namespace
