// The sales search on a seeded day of sales: filters and totals, and the fiscal actions against
// the fake authority (cancellation, voiding, dropping the XML).
#include "vendasfiscais_fixture.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginacancelanf.h"
#include "platform/dblookupcombobox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The tests on this fixture share one route: put sales in the database, set the controls of the
// search form, run PESQUISAR, then read the outcome from dm_pdv->q_pesq_vendas and the status bar.
// The form uses that same query, so its current row matters to the menu actions that follow a
// search.
class PesquisaVendasTest : public VendasFiscaisTest {
protected:
    // 101 authorised NFC-e nº 12; 102 pending nº 120; 103 cancelled; 104 nº 1234 with 4,00
    // returned; 105 the return; 106 still open and 107 without value are never listed.
    void semear()
    {
        // Status 6 marks finished sales, 2 the cancelled one and 1 the one still open. A statusnf
        // of 0 beside a key and XML makes 102 pending, against 100 for 101. The dates come from
        // sysdate(), so the rows fall on the day the test runs.
        db().exec(QStringLiteral(
            "INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, idpdv_caixa, dtcadastro, "
            "dtemissao, subtotal, total, nrodocumento, chavenf, xmlnf, statusnf, idpessoa) VALUES "
            "(101, 1, 4, 6, 50, sysdate(), sysdate(), 30, 30, '12', '35261200000000000000650010000000121000000012', '<x/>', 100, NULL),"
            "(102, 1, 4, 6, 50, sysdate(), sysdate(), 20, 20, '120', '35261200000000000000650010000001201000001205', '<x/>', 0, NULL),"
            "(103, 1, 4, 2, 50, sysdate(), sysdate(), 15, 15, NULL, NULL, NULL, NULL, NULL),"
            "(104, 1, 4, 6, 50, sysdate(), sysdate(), 10, 10, '1234', NULL, NULL, NULL, NULL),"
            "(105, 1, 18, 6, NULL, sysdate(), sysdate(), 4, 4, NULL, NULL, NULL, NULL, NULL),"
            "(106, 1, 4, 1, 50, sysdate(), sysdate(), 9, 9, NULL, NULL, NULL, NULL, NULL),"
            "(107, 1, 4, 6, 50, sysdate(), sysdate(), 0, 0, NULL, NULL, NULL, NULL, NULL)"));
        // This link ties the 4,00 of 105 to sale 104. Both the returned total and the refusal to
        // cancel 104 depend on it.
        db().exec(QStringLiteral("INSERT INTO movimento_rel (idmovimento1, idmovimento2) VALUES (104, 105)"));
    }

    QStringList chaves()
    {
        // Keys come back in query order, so comparing them with a list also checks the sorting,
        // highest key first. The walk leaves the query at its end.
        QStringList r;
        TQuery *q = dm_pdv->q_pesq_vendas;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(QStringLiteral("idmovimento")).AsString();
        return r;
    }

    static QString barra(Tfrmdlgpesquisavendas &f)
    {
        // Passing the four texts in a single arg call keeps a percent sign inside one of them from
        // being taken as a marker for the next.
        return QStringLiteral("%1|%2|%3|%4").arg(f.StatusBar1[1]->text(), f.StatusBar1[3]->text(),
                                                 f.StatusBar1[5]->text(), f.StatusBar1[7]->text());
    }

    // Searches one sale by its key.
    void localizar(Tfrmdlgpesquisavendas &f, int id)
    {
        // Entry 0 of the combo searches by key. The assertion ends this helper alone, not the
        // calling test. Boxes such as chkexibecancel stay as the caller left them, which decides
        // whether a cancelled sale can be found.
        f.cmbpesquisa->setCurrentIndex(0);
        f.edtpesquisa->setText(QString::number(id));
        f.PESQUISAR();
        ASSERT_EQ(chaves(), QStringList{QString::number(id)});
    }
};

TEST_F(PesquisaVendasTest, FiltrosETotais)
{
    semear();
    Tfrmdlgpesquisavendas f;
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    struct Caso {
        int modo;
        const char *texto;
        bool cancelados, pendentes;
        const char *esperado;
        const char *totais; // quantity|sales|returned|final
    };
    // The three plain sales give 30 + 20 + 10 = 60,00, less 4,00 returned makes 56,00. Showing
    // cancelled sales raises the quantity to 4, but the 15,00 of sale 103 stays out of the sum.
    // The pending filter leaves just 102 even with the cancelled box ticked. Key "1a01" finds 101
    // because the letter is ignored, part of a number is enough for 123 to find 1234, and "%" does
    // not act as a wildcard.
    const Caso casos[] = {
        {3, "", false, false, "104,102,101", "3|60,00|4,00|56,00"},
        {3, "", true, false, "104,103,102,101", "4|60,00|4,00|56,00"},
        {3, "", true, true, "102", "1|20,00|0,00|20,00"},
        {0, "1a01", false, false, "101", "1|30,00|0,00|30,00"},
        {0, "", false, false, "", "0|0,00|0,00|0,00"},
        {0, "106", false, false, "", "0|0,00|0,00|0,00"},
        {1, "50", false, false, "104,102,101", "3|60,00|4,00|56,00"},
        {4, "12", false, false, "104,102,101", "3|60,00|4,00|56,00"},
        {4, "123", false, false, "104", "1|10,00|4,00|6,00"},
        {5, "3526120000000000000065001000000", false, false, "102,101", "2|50,00|0,00|50,00"},
        {5, "%", false, false, "", "0|0,00|0,00|0,00"},
        {2, "NÃO", false, false, "", "0|0,00|0,00|0,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.modo) + " " + c.texto);
        // One form serves the whole table, so each pass sets the mode, text, dates and both boxes
        // again; a value left from the previous case would change the result.
        f.cmbpesquisa->setCurrentIndex(c.modo);
        f.edtpesquisa->setText(QString::fromUtf8(c.texto));
        f.edt_inicio->setDate(hoje);
        f.edt_fim->setDate(hoje);
        f.chkexibecancel->setChecked(c.cancelados);
        f.chkpendentes->setChecked(c.pendentes);
        f.PESQUISAR();
        // Skipping empty parts gives an empty list for the cases without rows; a plain split would
        // return one empty string and never equal the empty result.
        QStringList esperado = QString::fromLatin1(c.esperado).split(QLatin1Char(','), Qt::SkipEmptyParts);
        EXPECT_EQ(chaves(), esperado);
        EXPECT_EQ(barra(f), QString::fromLatin1(c.totais));
    }
    // A day without sales.
    f.cmbpesquisa->setCurrentIndex(3);
    // The range ends yesterday, while the seeded sales carry today's date.
    f.edt_inicio->setDate(hoje.addDays(-3));
    f.edt_fim->setDate(hoje.addDays(-1));
    f.PESQUISAR();
    EXPECT_TRUE(chaves().isEmpty());
}

TEST_F(PesquisaVendasTest, AcoesSegundoOEstadoDaNota)
{
    semear();
    Tfrmdlgpesquisavendas f;
    // Sale 103 is cancelled, and the search hides cancelled sales unless this box is ticked.
    f.chkexibecancel->setChecked(true);
    struct Caso {
        int id;
        bool consultar, autorizar, emitir, excluir, cancelar;
    };
    const Caso casos[] = {
        {101, true, false, false, false, true},  // authorised
        {102, true, true, false, true, true},    // pending
        {103, false, false, true, false, false}, // cancelled
        {104, false, false, false, true, true},  // number without key or XML
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        localizar(f, c.id);
        // The handler is called directly so that the menu is worked out for the row just found
        // before its enabled states are read.
        f.ds_pesq_vendasDataChange();
        EXPECT_EQ(f.MenuConsNFCE->isEnabled(), c.consultar);
        EXPECT_EQ(f.MenuAutorizarNFCE->isEnabled(), c.autorizar);
        EXPECT_EQ(f.MenuIEmitirNFCENormal->isEnabled(), c.emitir && c.cancelar);
        EXPECT_EQ(f.MenuExcluirXML->isEnabled(), c.excluir);
        EXPECT_EQ(f.MenuCancel->isEnabled(), c.cancelar);
    }
    // Choosing a cancelled sale is refused; a sale with a return cannot be cancelled.
    localizar(f, 103);
    f.btSelecionarClick();
    EXPECT_EQ(answerer->Last(), QStringLiteral("O movimento já foi cancelado!"));
    localizar(f, 104);
    // The menu entry is enabled for 104, as the table above expects; the refusal comes from the
    // click itself, once the linked return is found.
    f.MenuCancelClick();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Não é possível cancelar este movimento.\nMotivo: Já houve devolução de ítens."));
}

// The cancellation page driven as the operator does: justification, the supervisor's
// credentials, the confirmation. `ajuste` changes the page before confirming.
class CancelamentoTest : public PesquisaVendasTest {
protected:
    void cancelar(Tfrmdlgpesquisavendas &f, const QString &justificativa, bool *ficouAberto = nullptr)
    {
        // The handler must be in place before MenuCancelClick, which opens the dialog. Captures
        // are by value, so ficouAberto is copied as a pointer and its target has to outlive the
        // call.
        answerer->OnModal([=, this](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            // A failed EXPECT does not stop the lambda, so this return keeps a null dialog from
            // being used.
            if (!dlg)
                return int(mrCancel);
            dlg->show();
            auto *p = dlg->PAGINA<TPaginaCancelaNF>(33);
            EXPECT_EQ(p->edt33_nrcomprovante->text(), dm_pdv->q_pesq_vendas->FieldByName(QStringLiteral("nrcomprovante")).AsString());
            p->edt33_justif->setText(justificativa);
            Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
            // The credentials and the yes are prepared before the click, because the click runs
            // the whole cancellation, prompts included.
            answerer->Answer(mrYes);
            dlg->btSelecionar->click();
            const bool aberto = dlg->result() != int(mrOk);
            if (ficouAberto)
                *ficouAberto = aberto;
            dlg->hide();
            return aberto ? int(mrCancel) : int(mrOk);
        });
        f.MenuCancelClick();
    }

    double estoque() { return db().scalar(QStringLiteral("SELECT saldoestoque FROM produto_deposito WHERE iddeposito = 1 AND idproduto = 10")).toDouble(); }
};

TEST_F(CancelamentoTest, NotaAutorizadaCanceladaNaSefazEVendaEstornada)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}, {QStringLiteral("eve"), QStringLiteral("135")}});
    const int id = venda(201);
    emitir(id);
    ASSERT_EQ(col(id, "statusnf").toInt(), 100) << col(id, "motivonf").toString().toStdString();
    // The balance is read after the sale is made, so the later comparison measures the
    // cancellation alone, which puts 2 units back.
    const double antes = estoque();
    Tfrmdlgpesquisavendas f;
    localizar(f, id);
    cancelar(f, QStringLiteral("Cliente desistiu da compra"));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    const QStringList eventos = autoridade.recebidos(QStringLiteral("eve"));
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("<xJust>Cliente desistiu da compra</xJust>")));
    // The event has to quote the protocol the sale received when it was authorised.
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("<nProt>") + col(id, "protocolonf").toString()));
    EXPECT_EQ(answerer->Last(), QStringLiteral("Venda cancelada com sucesso!"));
    EXPECT_EQ(col(id, "idstatusmovimento").toInt(), 2);
    EXPECT_EQ(col(id, "idusuariocancelou").toInt(), 3); // the supervisor who authorised it
    EXPECT_EQ(col(id, "motivocancelou").toString(), QStringLiteral("Cliente desistiu da compra"));
    EXPECT_EQ(col(id, "canc_statusnf").toInt(), 128);
    EXPECT_EQ(col(id, "canc_protocolonf").toString().size(), 15);
    EXPECT_FALSE(col(id, "canc_datanf").isNull());
    EXPECT_DOUBLE_EQ(estoque(), antes + 2);
    EXPECT_EQ(sql(QStringLiteral("SELECT historico FROM produto_deposito_hist WHERE idmovimento = 201 ORDER BY 1 DESC LIMIT 1")),
              QStringLiteral("(CANCELADA) VENDA PDV Nº000201"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento = 201 AND operacao = 'CP'")),
              QStringLiteral("0")); // no refund asked
}

TEST_F(CancelamentoTest, RecusaDaSefazNaoMudaNada)
{
    for (const char *cenario : {"573", "580"}) {
        SCOPED_TRACE(cenario);
        cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}, {QStringLiteral("eve"), QString::fromLatin1(cenario)}});
        // The scenario code doubles as the sale's key, so the two passes work on different sales,
        // 573 and 580.
        const int id = venda(QString::fromLatin1(cenario).toInt());
        emitir(id);
        ASSERT_EQ(col(id, "statusnf").toInt(), 100);
        const double antes = estoque();
        Tfrmdlgpesquisavendas f;
        localizar(f, id);
        bool aberto = false;
        cancelar(f, QStringLiteral("Cliente desistiu da compra"), &aberto);
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(answerer->Last().contains(QStringLiteral("Rejeição"))) << answerer->Last().toStdString();
        EXPECT_EQ(col(id, "idstatusmovimento").toInt(), 6);
        EXPECT_TRUE(col(id, "canc_statusnf").isNull());
        EXPECT_TRUE(col(id, "canc_protocolonf").isNull());
        EXPECT_TRUE(col(id, "dtcancelamento").isNull());
        EXPECT_DOUBLE_EQ(estoque(), antes);
    }
}

TEST_F(CancelamentoTest, SemNotaAutorizadaCancelaSoAVendaEJustificativaObrigatoria)
{
    // emitir is not called here, so the sale has no authorised note and its cancellation must send
    // no event to the authority.
    const int id = venda(301);
    Tfrmdlgpesquisavendas f;
    localizar(f, id);
    // An empty justification keeps the dialog open and changes nothing.
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        dlg->show();
        // Blanks count as an empty justification. Credentials are supplied, so the justification
        // is what stops the dialog, and no mrYes is queued because this check comes before the
        // confirmation.
        dlg->PAGINA<TPaginaCancelaNF>(33)->edt33_justif->setText(QStringLiteral("   "));
        Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
        dlg->btSelecionar->click();
        EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário informar a justificativa !"));
        EXPECT_NE(dlg->result(), int(mrOk));
        return int(mrCancel);
    });
    f.MenuCancelClick();
    EXPECT_EQ(col(id, "idstatusmovimento").toInt(), 6);

    cancelar(f, QStringLiteral("Venda lançada em duplicidade"));
    EXPECT_EQ(col(id, "idstatusmovimento").toInt(), 2);
    EXPECT_TRUE(col(id, "canc_statusnf").isNull());
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("eve")).isEmpty());
}

} // namespace
