// The payment screen driven offscreen, end to end with the receipt: lines taken, shown, cancelled
// and stored, the confirmation, the rows the receipt writes, the steps after the commit and the
// state file that survives a program that died.
#include "pdv/recebimento_fixture.h"

#include "core/emissaonfce.h"
#include "pdv/frmpagamento.h"
#include "pdv/recebimentovenda.h"
#include "platform/currencyedit.h"
#include "platform/field.h"
#include "platform/meminifile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <deque>
#include <stdexcept>

namespace {

using TResposta = std::function<bool(TPerguntaPagamento &)>;

// The operator types this value (and, on the card page, these instalments).
TResposta Valor(const char *valor, int parcelas = 1)
{
    // The capture copies the pointer and not the text, so the argument must outlive the queued
    // answer; string literals do.
    return [=](TPerguntaPagamento &p) {
        p.valor = Currency::FromString(QLatin1String(valor));
        p.parcelas = parcelas;
        return true;
    };
}
// Accepts the question with whatever the screen proposed, because the fields are left untouched.
TResposta Confirma() { return [](TPerguntaPagamento &) { return true; }; }
TResposta Desiste() { return [](TPerguntaPagamento &) { return false; }; }

// Replaces the question dialog of the payment screen by a queue of scripted answers. A test queues
// an answer, then presses the button that raises the question; the hook records the question and
// lets the oldest answer fill it in. The operator's work itself runs inside the modal call of the
// receipt.
class FrmPagamentoTest : public RecebimentoTest {
protected:
    void SetUp() override
    {
        RecebimentoTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before anything else is prepared.
        if (IsSkipped())
            return;
        m_original = PerguntarPagamento;
        PerguntarPagamento = [this](QWidget *, TPerguntaPagamento &p) {
            // Copied before the answer runs, so the tests see what the screen proposed and not
            // what the operator typed.
            perguntas.push_back(p);
            // A question nobody scripted fails the test and counts as given up, so the screen gets
            // an answer and the run can go on.
            if (respostas.empty()) {
                ADD_FAILURE() << "unexpected question, page " << p.pagina;
                return false;
            }
            // Copied out first, because pop_front destroys the stored function.
            TResposta r = respostas.front();
            respostas.pop_front();
            return r(p);
        };
    }
    void TearDown() override
    {
        // The receipt may already have released the screen and left a null pointer, which delete
        // accepts. The screen goes before the hook is restored and before the base class takes its
        // own environment down.
        delete frmpagamento;
        PerguntarPagamento = m_original;
        RecebimentoTest::TearDown();
    }

    // Runs the receipt; `operador` works the payment screen and returns how it closes it.
    TResultadoRecebimento receber(const std::function<int(Tfrmpagamento &)> &operador)
    {
        // The handler takes the place of the modal loop: receberVenda below waits in it while the
        // operator works the screen, and the number returned is the modal result the receipt acts
        // on.
        answerer().OnModal([&](QWidget *w) {
            auto *tela = dynamic_cast<Tfrmpagamento *>(w);
            EXPECT_NE(tela, nullptr);
            // Some other window opened modally is a failure; it is closed as cancelled so that the
            // receipt can still return.
            if (!tela)
                return int(mrCancel);
            tela->show();
            const int resultado = operador(*tela);
            tela->hide();
            return resultado;
        });
        return receberVenda(nullptr);
    }
    // Presses a payment-form button by its caption.
    void forma(Tfrmpagamento &tela, const QString &descricao)
    {
        for (QPushButton *b : tela.SBformapagto->widget()->findChildren<QPushButton *>())
            if (b->text() == descricao) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no payment form " << descricao.toStdString();
    }
    // "Concluir", confirmed on the question, and the screen's own OK once it closes.
    int concluir(Tfrmpagamento &tela)
    {
        // Queued before the click, because the question is raised while the click is being
        // handled.
        respostas.push_back(Confirma());
        tela.btFinalizar->click();
        // The screen sets its result some time after the click, so events are pumped until mrOk
        // appears. The limit of five seconds turns a screen that does not close into a failed
        // expectation instead of an endless wait.
        const QDeadlineTimer prazo(5000);
        while (tela.result() != mrOk && !prazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return tela.result();
    }
    // Sale total, paid, remaining, change and status in one string, so that one comparison shows
    // the whole state: "87,50|100,00|0,00|12,50|FINALIZADA".
    QString totais(Tfrmpagamento &tela)
    {
        return QStringList{tela.edTotalVenda->text(), tela.edTotalPago->text(), tela.edTotalRestante->text(),
                           tela.edTroco->text(), tela.pStatus->text()}
            .join(QLatin1Char('|'));
    }
    // One entry per grid row, cancelled lines included, with rows parted by semicolons. The texts
    // are taken unformatted, so the blanks before the form and after the amount belong to the
    // expected strings.
    QString grade(Tfrmpagamento &tela)
    {
        QStringList linhas;
        for (int r = 0; r < tela.sgPagamentos->rowCount(); ++r) {
            QStringList c;
            for (int col : {0, 1, 2, 5, 7})
                c << tela.sgPagamentos->item(r, col)->text();
            linhas << c.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char(';'));
    }
    // Messages and questions shown, without the modal windows.
    QStringList mensagens()
    {
        QStringList out = answerer().Shown();
        // Modal windows are logged in the same list with a "[modal]" prefix; without this filter
        // the payment screen itself would count as a message.
        out.removeIf([](const QString &t) { return t.startsWith(QLatin1String("[modal]")); });
        return out;
    }
    // Joined without a separator, so DIRDEFAULT must already end in one.
    QString arquivoVenda() const { return dm_global->DIRDEFAULT + QStringLiteral("Venda.ini"); }

    std::deque<TResposta> respostas;
    // back() is the latest question, and the confirmation asked by concluir is recorded here too,
    // so a payment question has to be examined before concluding.
    std::vector<TPerguntaPagamento> perguntas;
    std::function<bool(QWidget *, TPerguntaPagamento &)> m_original;
};

// (A) through the screen: 87.50 paid with 100.00 cash
TEST_F(FrmPagamentoTest, CashWithChangeClosesWithOkAndTheReceiptWritesEveryRow)
{
    // Five units at 17.50 make the 87.50 of this sale.
    novaVenda({{10, 5}});
    const auto resultado = receber([&](Tfrmpagamento &tela) {
        EXPECT_EQ(totais(tela), "87,50|0,00|87,50|0,00|EM VENDA");
        respostas.push_back(Valor("100"));
        forma(tela, QStringLiteral("DINHEIRO"));
        EXPECT_EQ(perguntas.back().pagina, 2);
        EXPECT_EQ(perguntas.back().valor, Currency::FromString(QStringLiteral("87.5"))); // the remaining amount
        EXPECT_EQ(totais(tela), "87,50|100,00|0,00|12,50|FINALIZADA");
        EXPECT_EQ(grade(tela), "001| DINHEIRO|100,00 |Confirmada|0");
        // Once the total is covered the focus sits on the conclude button, so the sale can be
        // closed from the keyboard.
        EXPECT_EQ(tela.focusWidget(), tela.btFinalizar);
        return concluir(tela);
    });
    EXPECT_EQ(resultado, TResultadoRecebimento::Recebido);
    EXPECT_EQ(frmpagamento, nullptr); // released after the receipt
    EXPECT_EQ(mensagens(), QStringList());

    // Status 6 marks the received sale, where an open one still has 0. The sale keeps the 100.00
    // handed over and the 12.50 change side by side, and the helper puts the sale's key in place
    // of %1.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', idstatusmovimento, total, valorrecebido, valortroco, "
                                    "idpdv_caixa, movgerarestoque) r, 1 o FROM movimento WHERE idmovimento = %1")),
              "6|87.5000|100.0000|12.5000|50|1");
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', item, tipopagamento, valorpago, idpagtointerno, confirmada, "
                                    "cancelada, idusuariocad) r, item o FROM fin_lancvenda WHERE idmovimento = %1")),
              "1|01|100.0000|1|1|0|1");
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', quantidade, saldoatual) r, 1 o FROM produto_deposito_hist "
                                    "WHERE idmovimento = %1")),
              "-5.0000|15.0000");
    // Finance books 87.50, the cash less its change, and not the 100.00 received. CONCAT_WS drops
    // NULL values, so nvl is needed to keep an empty column visible and the positions fixed.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', l.valor, l.status, c.valor, nvl(c.idpdv_caixa, 'null')) r, 1 o "
                                    "FROM fin_lancamento l JOIN fin_lancamentocaixa lc ON lc.idfin_lancamento = l.idfin_lancamento "
                                    "JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa WHERE l.idmovimento = %1")),
              "87.5000|1|87.5000|null");
    // A single cash row: the change is netted into it and gets no row of its own.
    EXPECT_EQ(contar(QStringLiteral("fin_caixa")), 1);

    // the state file holds the finished operation, number 1 on a terminal that had none
    TMemIniFile ini(arquivoVenda());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Venda"), QStringLiteral("NumOperacao"), 0), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Venda"), QStringLiteral("Status"), 0), 6);
    // Sections count from zero while the grid counts from 001, so the first line is Pagto000.
    // Amounts are stored with a decimal point and four places, unlike the displayed texts.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Pagto000"), QStringLiteral("Valor"), QString()), "100.0000");
}

TEST_F(FrmPagamentoTest, ReturningLeavesTheSaleOpenAndTheLinesComeBackWithTheirState)
{
    novaVenda({{10, 4}}); // 70.00
    auto resultado = receber([&](Tfrmpagamento &tela) {
        respostas.push_back(Valor("30"));
        forma(tela, QStringLiteral("PIX"));
        respostas.push_back(Valor("20"));
        forma(tela, QStringLiteral("DINHEIRO"));
        // Cancelling works on the current grid row. The PIX line stays listed in red and struck
        // out but no longer counts: 20 of 70 is paid and 50 remains.
        tela.sgPagamentos->setCurrentCell(0, 0);
        tela.btExcluirPagamento->click();
        EXPECT_EQ(totais(tela), "70,00|20,00|50,00|0,00|EM PAGAMENTO");
        EXPECT_EQ(tela.sgPagamentos->item(0, 1)->foreground().color(), QColor(Qt::red));
        EXPECT_TRUE(tela.sgPagamentos->item(0, 1)->font().strikeOut());
        // Enter is "Concluir", here with too little paid
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sent straight to the screen, so the check does not depend on which child has the focus.
        QApplication::sendEvent(&tela, &enter);
        EXPECT_EQ(answerer().Last(), "Valor pago está inferior ao total da venda!");
        tela.btCancelar->click();
        return tela.result();
    });
    EXPECT_EQ(resultado, TResultadoRecebimento::NaoConfirmado);
    EXPECT_NE(frmpagamento, nullptr); // the same screen serves the next attempt
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idstatusmovimento FROM movimento")).toInt(), 0);
    // Returning still stores both lines, the cancelled one with its mark, while no finance row
    // exists yet. The next attempt relies on these lines.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', item, tipopagamento, valorpago, cancelada) r, item o "
                                    "FROM fin_lancvenda WHERE idmovimento = %1")),
              "1|05|30.0000|1;2|01|20.0000|0");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamento")), 0);

    // The second attempt shows the stored lines again under a new operation number. The status
    // starts at EM VENDA although 20 is already paid; it was EM PAGAMENTO when the first attempt
    // was left.
    resultado = receber([&](Tfrmpagamento &tela) {
        EXPECT_EQ(grade(tela), "001| PIX|30,00 |Cancelada|0;002| DINHEIRO|20,00 |Confirmada|0");
        EXPECT_EQ(totais(tela), "70,00|20,00|50,00|0,00|EM VENDA");
        EXPECT_EQ(tela.lNumOperacao->text(), "000002");
        respostas.push_back(Valor("50"));
        forma(tela, QStringLiteral("CARTÃO DE DÉBITO"));
        return concluir(tela);
    });
    EXPECT_EQ(resultado, TResultadoRecebimento::Recebido);
    // The cancelled PIX produces no finance row; the 20 of the first attempt and the 50 of the
    // second make up the 70.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', idfin_formapagto, valor) r, idfin_lancamento o "
                                    "FROM fin_lancamento WHERE idmovimento = %1")),
              "1|20.0000;4|50.0000");
}

TEST_F(FrmPagamentoTest, CoveredTotalTakesOnlyCashAndStoreCreditOncePerCustomer)
{
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        respostas.push_back([](TPerguntaPagamento &p) {
            p.idcliente = 2;
            p.valor = Currency(40);
            return true;
        });
        forma(tela, QStringLiteral("CRÉDITO LOJA"));
        EXPECT_EQ(perguntas.back().pagina, 6);
        // The page opens and is answered before the refusal, since the customer is known only from
        // the answer. The second credit is refused although 30 is still to be paid.
        respostas.push_back([](TPerguntaPagamento &p) {
            p.idcliente = 2;
            return true;
        });
        forma(tela, QStringLiteral("CRÉDITO LOJA"));
        EXPECT_EQ(answerer().Last(), "O crédito deste cliente já foi adicionado!\nPara alterar é necessário cancelar na opção abaixo.");
        // Cancelling the first credit frees the customer again: the check for a repeated credit
        // looks past cancelled lines, and the full 70 is proposed once more.
        tela.sgPagamentos->setCurrentCell(0, 0);
        tela.btExcluirPagamento->click();
        respostas.push_back([](TPerguntaPagamento &p) {
            p.idcliente = 2;
            return true; // proposed 70.00 kept
        });
        forma(tela, QStringLiteral("CRÉDITO LOJA"));
        EXPECT_EQ(totais(tela), "70,00|70,00|0,00|0,00|FINALIZADA");

        // covered: a card is refused, cash opens with nothing proposed
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"));
        EXPECT_EQ(answerer().Last(), "O total pago já está concluído!");
        respostas.push_back(Desiste());
        forma(tela, QStringLiteral("DINHEIRO"));
        // Cash may still be added over a covered total, as change, but with nothing left to pay
        // the proposal is zero.
        EXPECT_EQ(perguntas.back().valor, Currency());
        return concluir(tela);
    });
    // (E) the balance moves once, with its history
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(saldocredito AS CHAR) FROM pessoa WHERE idpessoa = 2")).toString(),
              "80.0000");
    // The cancelled credit of 40 must leave no mark here; the final 70 is moved, with one history
    // row.
    EXPECT_EQ(contar(QStringLiteral("pessoa_credito_hist"), QStringLiteral("idpessoa = 2 AND valor = -70")), 1);
}

// (F) a split of cash, PIX and a card in three instalments
TEST_F(FrmPagamentoTest, SplitPaymentReachesTheFinanceRowsRoundedToCents)
{
    // Ten units at 17.50 and four at 2.50 make 185. After 40 by PIX the card page proposes 145;
    // 100 on the card leaves 45, so 50 in cash gives 5 of change.
    novaVenda({{10, 10}, {11, 4}}); // 185.00
    receber([&](Tfrmpagamento &tela) {
        respostas.push_back(Valor("40"));
        forma(tela, QStringLiteral("PIX"));
        respostas.push_back([](TPerguntaPagamento &p) {
            EXPECT_TRUE(p.credito);
            p.valor = Currency(100);
            p.parcelas = 3;
            p.operadora = QStringLiteral("CIELO");
            p.bandeira = QStringLiteral("VISA");
            p.nsu = QStringLiteral("4455");
            return true;
        });
        forma(tela, QStringLiteral("CARTÃO DE CRÉDITO"));
        EXPECT_EQ(perguntas.back().pagina, 3);
        EXPECT_EQ(perguntas.back().valor, Currency(145));
        respostas.push_back(Valor("50"));
        forma(tela, QStringLiteral("DINHEIRO"));
        EXPECT_EQ(totais(tela), "185,00|190,00|0,00|5,00|FINALIZADA");
        return concluir(tela);
    });
    // 100 in three parts is 33.33 twice and 33.34 last, so the final instalment takes the odd cent
    // and the sum stays exact. Instalments fall due 30 days apart, and the operator and its fee
    // appear on the card rows alone. Cash is booked as 50 - 5 = 45.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', l.idfin_formapagto, l.numparcela, l.valor, "
                                    "DATEDIFF(l.dtvencimento, CURDATE()), nvl(c.idcartaooperadora, '-'), nvl(c.taxaadm, '-')) r, "
                                    "l.idfin_lancamento o FROM fin_lancamento l "
                                    "JOIN fin_lancamentocaixa lc ON lc.idfin_lancamento = l.idfin_lancamento "
                                    "JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa WHERE l.idmovimento = %1")),
              "5|1|40.0000|0|-|-;3|1|33.3300|30|1|3.9000;3|2|33.3300|60|1|3.9000;3|3|33.3400|90|1|3.9000;1|1|45.0000|0|-|-");
}

TEST_F(FrmPagamentoTest, ChequeAndDepositPagesFillTheirLines)
{
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        respostas.push_back([](TPerguntaPagamento &p) {
            p.valor = Currency(30);
            p.nrocheque = QStringLiteral("000777");
            p.agencia = QStringLiteral("1234");
            p.digag = QStringLiteral("5");
            p.cc = QStringLiteral("98765");
            p.emitente = QStringLiteral("ANA LIMA");
            p.telefone = QStringLiteral("11999");
            p.predatado = true;
            p.idbanco = 1;
            p.idcliente = 2;
            return true;
        });
        forma(tela, QStringLiteral("CHEQUE"));
        EXPECT_TRUE(perguntas.back().dadosVisiveis); // the cheque's data group shows
        // The answer leaves the amount alone, so the deposit takes the proposed 70 - 30 = 40.
        // History and date must already be filled in when the page opens.
        respostas.push_back([](TPerguntaPagamento &p) {
            EXPECT_EQ(p.historico, QStringLiteral("RECEBIMENTO POR DEPÓSITO"));
            EXPECT_TRUE(p.datadeposito.isValid());
            p.documento = QStringLiteral("DOC-1");
            p.idcliente = 2;
            return true;
        });
        forma(tela, QStringLiteral("DEPÓSITO"));
        EXPECT_EQ(perguntas.back().pagina, 5);
        return concluir(tela);
    });
    // The payment line joins branch and check digit as 1234-5. The nvl calls keep the empty cheque
    // columns of the deposit in place, which CONCAT_WS would otherwise drop when NULL.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', item, tipopagamento, valorpago, numerodoc, nvl(chequecodigoagencia, ''), "
                                    "nvl(chequecontacorrente, ''), chequepredatado, nvl(chequenomeemitente, ''), nvl(chequetel, ''), "
                                    "idbancointerno, idclienteinterno) r, item o FROM fin_lancvenda WHERE idmovimento = %1")),
              "1|02|30.0000|000777|1234-5|98765|1|ANA LIMA|11999|1|2;2|99|40.0000|DOC-1|||0|||0|2");
    // The cash row splits the joined text again into branch 1234 and digit 5, so the dash in the
    // payment line matters.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', cheque_codigoagencia, cheque_digitoagencia) r, idfin_caixa o "
                                    "FROM fin_caixa WHERE cheque_numero IS NOT NULL")),
              "1234|5");
}

// With 10 in cash and 80 by PIX, 90 is paid on 70 and the change is 20, more than the 10 of cash
// taken. The status already reads FINALIZADA, so the refusal comes at the conclude button, before
// the confirmation question.
TEST_F(FrmPagamentoTest, ChangeLargerThanTheCashTakenIsRefused)
{
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        respostas.push_back(Valor("10"));
        forma(tela, QStringLiteral("DINHEIRO"));
        respostas.push_back(Valor("80"));
        forma(tela, QStringLiteral("PIX"));
        EXPECT_EQ(totais(tela), "70,00|90,00|0,00|20,00|FINALIZADA");
        tela.btFinalizar->click();
        EXPECT_EQ(answerer().Last(), "O troco não pode ser maior que o valor pago em dinheiro!");
        tela.btCancelar->click();
        return tela.result();
    });
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idstatusmovimento FROM movimento")).toInt(), 0);
}

// The NFC-e service of a fiscal module that refuses the sale.
class FiscalRecusa : public Tdm_fiscal {
public:
    QString documento;
    bool GERARXMLENVIARNOTA(int, const QString &CPFCNPJ, bool, bool, bool, const QString &) override
    {
        // Kept before the throw, so the test can still read which document reached the service.
        documento = CPFCNPJ;
        throw std::runtime_error("Rejeição 539: Duplicidade de NF-e");
    }
};

// (D) and the prints: a failing step after the commit is shown as it is, with the sale saved.
TEST_F(FrmPagamentoTest, FailuresAfterTheCommitShowTheirOwnErrorAndKeepTheSale)
{
    // The expected messages carry a prefix saying that the sale was saved, followed by the error
    // of the failing step itself. NFC-e fails once with no fiscal module and once with one that
    // throws.
    struct Caso {
        bool fiscal;
        bool cupom;
        QStringList esperado;
    } casos[] = {
        {false, false, {QStringLiteral("A venda foi gravada, mas a NFC-e não foi emitida:\nNFC-e não disponível nesta versão do sistema.")}},
        {true, false, {QStringLiteral("A venda foi gravada, mas a NFC-e não foi emitida:\nRejeição 539: Duplicidade de NF-e")}},
        {false, true, {}},
    };
    for (const Caso &c : casos) {
        FiscalRecusa fiscal;
        // The global only borrows the local object, which therefore has to outlive the receipt.
        dm_fiscal = c.fiscal ? &fiscal : nullptr;
        config("Geral", "GerarNFCeVenda", c.cupom ? 0 : 1);
        config("Geral", "CupomNaoFiscal", c.cupom ? 1 : 0);
        novaVenda({{10, 5}});
        // Dropped per case, so that mensagens() compares only what this receipt showed.
        answerer().ClearShown();
        const auto resultado = receber([&](Tfrmpagamento &tela) {
            if (!c.cupom) {
                respostas.push_back([](TPerguntaPagamento &p) {
                    p.cpf = QStringLiteral("52998224725");
                    return true;
                });
                tela.btObterCPF->click();
                EXPECT_EQ(tela.lbCPF->text(), "Cpf/Cnpj: 52998224725");
            } else {
                // With NFC-e switched off there is no document to ask for, so the button stays
                // hidden.
                EXPECT_FALSE(tela.btObterCPF->isVisibleTo(&tela));
            }
            respostas.push_back(Valor("100"));
            forma(tela, QStringLiteral("DINHEIRO"));
            return concluir(tela);
        });
        // Reset before the local module goes out of scope at the end of the pass, or the global
        // would point to a destroyed object.
        dm_fiscal = nullptr;
        EXPECT_EQ(resultado, TResultadoRecebimento::Recebido);
        QStringList esperado = c.esperado;
        // This text contains the data directory, known only at run time, so it is put together
        // here and not in the table.
        if (c.cupom) // the customer copy, with no report engine attached
            esperado << QStringLiteral("A venda foi gravada, mas a via do cliente não foi impressa:\nImpressão indisponível: ")
                            + dm_global->DIRDEFAULT + QStringLiteral("Reports/PDVcupom.fr3");
        EXPECT_EQ(mensagens(), esperado);
        EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', idstatusmovimento, valortroco, nvl(nfcpfcnpj, '-')) r, 1 o "
                                        "FROM movimento WHERE idmovimento = %1")),
                  c.cupom ? "6|12.5000|-" : "6|12.5000|52998224725");
        // Exactly one row each: the failure after the commit neither undoes the receipt nor makes
        // it run twice.
        EXPECT_EQ(contar(QStringLiteral("fin_lancamento"), QStringLiteral("idmovimento = %1")), 1);
        EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa lc JOIN fin_lancamento l ON l.idfin_lancamento = lc.idfin_lancamento"),
                         QStringLiteral("l.idmovimento = %1")),
                  1);
        EXPECT_EQ(contar(QStringLiteral("produto_deposito_hist"), QStringLiteral("idmovimento = %1")), 1);
        if (c.fiscal) {
            EXPECT_EQ(fiscal.documento, "52998224725");
        }
        // Closes the sale query and resets its tag, so that the next pass does not start on the
        // sale just received.
        pdv().q_venda->Close();
        pdv().q_venda->SetTag(0);
    }
}

// (G) the program dies between two payment lines
TEST_F(FrmPagamentoTest, ProgramThatDiedBetweenTwoLinesComesBackWithTheLinesTaken)
{
    novaVenda({{10, 4}}); // 70.00
    receber([&](Tfrmpagamento &tela) {
        respostas.push_back(Valor("25"));
        forma(tela, QStringLiteral("PIX"));
        respostas.push_back(Valor("15"));
        forma(tela, QStringLiteral("DINHEIRO"));
        // Neither confirmed nor cancelled, so what survives is what the screen had written when
        // each line was taken.
        return int(mrNone); // no close: the program ends here
    });
    // An unfinished screen would otherwise serve the next attempt and show the lines from its own
    // memory, proving nothing about what was stored.
    delete frmpagamento;

    // what the file kept
    TVenda estado(arquivoVenda());
    estado.LER();
    EXPECT_EQ(estado.NumOperacao, 1);
    EXPECT_EQ(estado.Status, TStatusVenda::stsIniciada);
    EXPECT_EQ(estado.ValorInicial, Currency(70));
    // ASSERT stops the test here, because the indexed reads below need both lines.
    ASSERT_EQ(estado.Pagamentos.Count(), 2);
    EXPECT_EQ(estado.Pagamentos.GETOBJECT(0)->TipoPagamento, "05");
    EXPECT_EQ(estado.Pagamentos.GETOBJECT(0)->ValorPago, Currency(25));
    EXPECT_EQ(estado.Pagamentos.GETOBJECT(1)->TipoPagamento, "01");
    EXPECT_EQ(estado.Pagamentos.GETOBJECT(1)->ValorPago, Currency(15));

    // a new run: the sale data module and the screen start afresh on the same sale
    const qint64 chave = venda();
    m_pdv = std::make_unique<Tdm_pdv>();
    // The assignment above destroys the old module, so the plain global pointer has to follow at
    // once, before anything reads it.
    dm_pdv = m_pdv.get();
    pdv().CARREGAULTVENDAABERTACAIXAATUAL();
    ASSERT_EQ(venda(), chave);
    // Both lines return confirmed, 25 + 15 = 40, leaving 30. The number rises to 2 although the
    // sale is the same, because the operation that was cut off had used 1.
    receber([&](Tfrmpagamento &tela) {
        EXPECT_EQ(grade(tela), "001| PIX|25,00 |Confirmada|0;002| DINHEIRO|15,00 |Confirmada|0");
        EXPECT_EQ(totais(tela), "70,00|40,00|30,00|0,00|EM VENDA");
        EXPECT_EQ(tela.lNumOperacao->text(), "000002");
        respostas.push_back(Valor("30"));
        forma(tela, QStringLiteral("DINHEIRO"));
        return concluir(tela);
    });
    // The two cash payments keep separate finance rows, 15 from before the break and 30 after it;
    // with the PIX of 25 they make 70.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', idfin_formapagto, valor) r, idfin_lancamento o "
                                    "FROM fin_lancamento WHERE idmovimento = %1")),
              "5|25.0000;1|15.0000;1|30.0000");
}

// In displayed texts the dot groups thousands and the comma marks decimals, so 1.234,56 must be
// read as 1234.56; an empty text counts as zero. In the other direction 1234567.891 is shown with
// two places, so a trip through the text loses the third decimal.
TEST_F(FrmPagamentoTest, AmountsReadFromTheDisplayedTexts)
{
    struct {
        const char *texto;
        const char *valor;
    } casos[] = {{"1.234,56", "1234.56"}, {"0,00", "0"}, {"", "0"}, {"98.765.432,10", "98765432.10"}};
    for (const auto &c : casos)
        EXPECT_EQ(Tfrmpagamento::ValorDoTexto(QLatin1String(c.texto)), Currency::FromString(QLatin1String(c.valor))) << c.texto;
    EXPECT_EQ(Tfrmpagamento::TextoDoValor(Currency::FromString(QStringLiteral("1234567.891"))), "1.234.567,89");
}

} // namespace
