// Deliveries on the sale screen: a new order taken by phone (new and registered clients) with
// the fee of its region as the first line, the cards of the running orders with their states
// and search, the courier and the state changes, the concluded deliveries with their filters
// and totals, and a delivery received meanwhile by another terminal.
#include "mesas_fixture.h"

#include "core/frmdlg_geral.h"
#include "pdv/dialogs/paginadelivery.h"
#include "platform/currencyedit.h"
#include "platform/dbedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

// Takes delivery orders through the real pages of the sale screen. The helpers queue an answer for
// the next modal dialog and then trigger the action that opens it, so the queueing has to come
// first.
class DeliveryTest : public MesasTest {
protected:
    void SetUp() override
    {
        MesasTest::SetUp();
        if (IsSkipped())
            return;
        // The expected values of the tests rest on these rows. Regions 1, 2 and 3 charge 7.50,
        // 5.00 and nothing; persons 3 and 4 are couriers; client 40 has the phone 11977776666 and
        // lives in region 2.
        for (const char *sql : {
                 "INSERT INTO entrega_regiao (identrega_regiao, idempresa, descricao, taxa) VALUES "
                 "(1, 1, 'CENTRO', 7.50), (2, 1, 'BAIRRO ALTO', 5.00), (3, 1, 'RETIRADA', 0)",
                 "INSERT INTO atendente (idatendente, idempresa, nome, nomered, flgentregador, ativo) VALUES "
                 "(3, 1, 'CARLOS MOTOBOY', 'CARLOS', 1, 1), (4, 1, 'PEDRO ENTREGADOR', 'PEDRO', 1, 1)",
                 "INSERT INTO pessoa (idpessoa, nomefantasia, razaosocial, tipopessoa, pessoa_clientefornecedor, telefone1, "
                 "ende1_cep, ende1_endereco, ende1_numero, ende1_bairro, identrega_regiao) VALUES "
                 "(40, 'JOSE CLIENTE', 'JOSE CLIENTE', 'F', 'C', '11977776666', '01001000', 'RUA UM', '10', 'CENTRO', 2)",
             })
            db().exec(QString::fromUtf8(sql));
    }

    static void Escolher(TDBLookupComboBox *c, const QVariant &chave)
    {
        // A null key picks the first entry, which stands for no choice. An unknown key gives -1
        // and fails the assertion below.
        const int i = chave.isNull() ? 0 : c->findData(chave);
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        // Setting the index from code does not emit activated(), so the signal is sent by hand to
        // run what a choice of the operator would run.
        emit c->activated(i);
    }
    // Typed into an edit: a data-aware one writes its field.
    static void Digitar(QLineEdit *e, const QString &texto)
    {
        e->setText(texto);
        // setText() does not emit textEdited() either. A data-aware edit must also write its
        // record, or the field would keep the old value.
        emit e->textEdited(texto);
        if (auto *db = dynamic_cast<TDBEdit *>(e))
            db->UpdateRecord();
    }
    // The next page 27 is filled by `preencher` and confirmed with its own button.
    void NaPaginaDelivery(std::function<void(TPaginaDelivery &)> preencher)
    {
        // The filling function is captured by value because it runs only when the dialog opens,
        // after this helper has returned.
        answerer->OnModal([preencher](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            EXPECT_EQ(dlg->PAGINAATIVA(), 27);
            dlg->show();
            preencher(*dlg->PAGINA<TPaginaDelivery>(27));
            dlg->btSelecionar->click();
            // If the page refuses the data its result is not mrOk, and the order is then given up
            // instead of leaving the dialog open.
            return dlg->result() == mrOk ? int(mrOk) : int(mrCancel);
        });
    }
    // A new order: phone typed and looked up, then the name (when given) and the region.
    void NovoPedido(const QString &telefone, const QString &nome, const QVariant &regiao)
    {
        NaPaginaDelivery([=](TPaginaDelivery &p) {
            Digitar(p.edtcli_tel, telefone);
            // Calling the exit handler stands for leaving the phone field, which is what looks up
            // the client.
            p.edtcli_telExit();
            if (!nome.isEmpty())
                Digitar(p.edtcli_nome, nome);
            // An invalid QVariant leaves the region that came with the client. This differs from
            // Escolher(), where a null key actively selects no region.
            if (regiao.isValid())
                Escolher(p.cmb_entrega_regiao, regiao);
        });
        tela->btdelivery_novoClick();
    }
    // The next page 11 of the general dialog answers a state (0 production, 1 out, 2 delivered).
    void ResponderStatus(int escolha)
    {
        // Only queues the answer. Whatever opens page 11 next will receive it, be it the status
        // button or a refused change.
        answerer->OnModal([escolha](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 11);
            dlg->rg11_statusdelivery->button(escolha)->click();
            return int(mrOk);
        });
    }
    void Status(int escolha)
    {
        ResponderStatus(escolha);
        tela->btAtualizarStatusDeliveryClick();
    }
    QString Linhas()
    {
        // Gives the lines of the current sale as item:product@price. Trailing zeros go first and
        // then a dot left at the end, so 7.50 reads 7.5 and 20.00 reads 20. An order without lines
        // gives an empty text.
        return sql(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto, '@', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM preco))) "
                                  "ORDER BY item) FROM movimento_produto WHERE idmovimento = %1").arg(venda()));
    }
    // Reads one column of the current sale from the database, so it shows what was stored and not
    // what the screen holds.
    QString Coluna(const char *coluna)
    {
        return sql(QStringLiteral("SELECT %1 FROM movimento WHERE idmovimento = %2").arg(QLatin1String(coluna)).arg(venda()));
    }
    // The card is named after the order number padded to six digits, so order 42 is
    // delivery_000042. The result is null when the order is not listed.
    QPushButton *Cartao(qint64 idmovimento) { return Tile(QStringLiteral("delivery_%1").arg(idmovimento, 6, 10, QLatin1Char('0'))); }
};

TEST_F(DeliveryTest, NewOrderForAnUnknownPhoneCreatesTheClientAndChargesTheRegionFeeAsItemZero)
{
    AbrirCaixa();
    Mostrar();
    tela->btDelivery->click();
    EXPECT_EQ(tela->pg_body->currentIndex(), 2);
    EXPECT_EQ(tela->pnlinfodelivery->text(), QStringLiteral("Nenhum pedido até o momento!"));

    NaPaginaDelivery([](TPaginaDelivery &p) {
        EXPECT_FALSE(p.edtcli_tel->isReadOnly()); // no client yet
        Digitar(p.edtcli_tel, QStringLiteral("(11) 98888-7777"));
        p.edtcli_telExit();
        // The punctuation of the typed phone is removed before the lookup, and the client is
        // stored with the digits alone.
        EXPECT_EQ(p.edtcli_tel->text(), QStringLiteral("11988887777"));
        EXPECT_TRUE(p.edtcli_nome->text().isEmpty());
        Digitar(p.edtcli_nome, QStringLiteral("ANA SOUZA"));
        Digitar(p.edtdb_entrega_ende, QStringLiteral("RUA DAS FLORES"));
        Digitar(p.DBEdit28, QStringLiteral("JARDIM"));
        Digitar(p.DBEdit29, QStringLiteral("55"));
        // the region brings its fee; no region, no fee
        Escolher(p.cmb_entrega_regiao, 1);
        EXPECT_EQ(p.edtvalfrete->text(), QStringLiteral("7,50"));
        EXPECT_TRUE(p.edttaxa->isVisibleTo(&p));
        // Taking the region away must clear the fee it brought. It is chosen again at the end so
        // that the order is confirmed with region 1.
        Escolher(p.cmb_entrega_regiao, QVariant());
        EXPECT_EQ(p.edtvalfrete->Money(), Currency());
        EXPECT_FALSE(p.edttaxa->isVisibleTo(&p));
        Escolher(p.cmb_entrega_regiao, 1);
    });
    tela->btdelivery_novoClick();

    ASSERT_GT(venda(), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(origempedido, '/', transportar, '/', idstatusmovimento, '/', identrega_regiao, '/', "
                                 "entrega_logradouro, '/', entrega_numero, '/', entrega_bairro, '/', dtprevisaoinipreparo IS NOT NULL) "
                                 "FROM movimento WHERE idmovimento = %1").arg(venda())),
              QStringLiteral("3/1/0/1/RUA DAS FLORES/55/JARDIM/1"));
    // The fee is a product line of its own: item 0, product 22, at the 7.50 of region 1.
    EXPECT_EQ(Linhas(), "0:22@7.5");
    // No product has been entered yet, so the total is the fee alone.
    EXPECT_EQ(Coluna("total"), "7.5");
    // exactly one new client, with the order's address as its main address
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(COUNT(*), '/', MAX(p.idpessoa = m.idpessoa), '/', MAX(p.nomefantasia), '/', "
                                 "MAX(p.razaosocial), '/', MAX(p.tipopessoa), MAX(p.pessoa_clientefornecedor), '/', MAX(p.ende1_endereco), "
                                 "'/', MAX(p.ende1_numero), '/', MAX(p.identrega_regiao)) FROM pessoa p JOIN movimento m "
                                 "ON m.idmovimento = %1 WHERE p.telefone1 = '11988887777'").arg(venda())),
              QStringLiteral("1/1/ANA SOUZA/ANA SOUZA/FC/RUA DAS FLORES/55/1"));
    // the order is shown with its delivery header; items follow the fee line
    EXPECT_EQ(tela->pg_body->currentIndex(), 0);
    EXPECT_EQ(tela->pg_painel->currentIndex(), 1);
    EXPECT_EQ(tela->pg_venda_cabecalho->currentWidget()->objectName(), QStringLiteral("tab3_delivery"));
    // The first product sold becomes item 1 and leaves the fee line at item 0.
    Entrar(QStringLiteral("0011"));
    EXPECT_EQ(Linhas(), "0:22@7.5,1:11@20");
}

TEST_F(DeliveryTest, RegisteredPhoneBringsItsAddressAndIsRenamedOnlyWhenTheOperatorSaysSo)
{
    AbrirCaixa();
    Mostrar();
    struct Caso {
        const char *nome;     // typed over the registered one (empty: kept)
        int resposta;         // to the rename question (0: none asked)
        const char *cadastro; // the person's name afterwards
    };
    // The rename question is expected only when the typed name differs from the registered one,
    // and only a yes changes the person.
    const Caso casos[] = {{"", 0, "JOSE CLIENTE"}, {"JOSE DA SILVA", mrNo, "JOSE CLIENTE"}, {"JOSE DA SILVA", mrYes, "JOSE DA SILVA"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The name is restored before each case so that no row depends on the answer given in an
        // earlier one.
        db().exec("UPDATE pessoa SET nomefantasia = 'JOSE CLIENTE', razaosocial = 'JOSE CLIENTE' WHERE idpessoa = 40");
        NaPaginaDelivery([&c](TPaginaDelivery &p) {
            Digitar(p.edtcli_tel, QStringLiteral("11977776666"));
            p.edtcli_telExit();
            EXPECT_EQ(p.edtcli_nome->text(), QStringLiteral("JOSE CLIENTE"));
            EXPECT_EQ(p.edtdb_entrega_ende->text(), QStringLiteral("RUA UM"));
            EXPECT_EQ(p.cmb_entrega_regiao->KeyValue().toInt(), 2);
            EXPECT_EQ(p.edtvalfrete->text(), QStringLiteral("5,00"));
            if (*c.nome)
                Digitar(p.edtcli_nome, QString::fromLatin1(c.nome));
        });
        // An answer is queued only where the question is expected; the pending count of zero after
        // the order shows that it was used.
        if (c.resposta)
            answerer->Answer(c.resposta);
        answerer->ClearShown();
        tela->btdelivery_novoClick();
        EXPECT_EQ(answerer->Pending(), 0);
        EXPECT_EQ(Coluna("idpessoa"), "40");
        EXPECT_EQ(Linhas(), "0:22@5");
        // Both names follow the answer together, while the registered address stays as it was.
        EXPECT_EQ(sql("SELECT CONCAT(nomefantasia, '/', razaosocial, '/', ende1_endereco) FROM pessoa WHERE idpessoa = 40"),
                  QStringLiteral("%1/%1/RUA UM").arg(QString::fromLatin1(c.cadastro)));
    }
    // Three orders for the same phone must not add a second person.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pessoa WHERE telefone1 = '11977776666'"), "1");

    // a registered phone replaced by an unknown one takes the client's address off the order
    NaPaginaDelivery([](TPaginaDelivery &p) {
        Digitar(p.edtcli_tel, QStringLiteral("11977776666"));
        p.edtcli_telExit();
        // The lookup runs a second time on the same page, so everything the first client filled in
        // has to be emptied.
        Digitar(p.edtcli_tel, QStringLiteral("11955554444"));
        p.edtcli_telExit();
        EXPECT_TRUE(p.edtcli_nome->text().isEmpty());
        EXPECT_TRUE(p.edtdb_entrega_ende->text().isEmpty());
        EXPECT_TRUE(p.cmb_entrega_regiao->KeyValue().isNull());
        EXPECT_EQ(p.edtvalfrete->Money(), Currency());
        Digitar(p.edtcli_nome, QStringLiteral("NOVO CLIENTE"));
    });
    tela->btdelivery_novoClick();
    // Null columns are turned into "-" because CONCAT gives null as soon as one of its parts is
    // null.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(nvl(m.entrega_logradouro, '-'), '/', nvl(m.identrega_regiao, '-'), '/', p.telefone1) "
                                 "FROM movimento m JOIN pessoa p ON p.idpessoa = m.idpessoa WHERE m.idmovimento = %1").arg(venda())),
              QStringLiteral("-/-/11955554444"));
    EXPECT_EQ(Linhas(), ""); // no region, no fee line
}

TEST_F(DeliveryTest, OrderPageRefusalsCancelAndClosedCash)
{
    // Each row gives the page, how it is filled and the refusal expected. The phone is asked for
    // before the name, and the row with an empty message has to pass, even with blanks around the
    // name.
    ConferirPaginas({
        {27, [](Tfrmdlgpdv_geral &) {}, "Necessário informar o telefone do cliente !"},
        {27,
         [](Tfrmdlgpdv_geral &d) {
             auto *p = d.PAGINA<TPaginaDelivery>(27);
             p->edtcli_tel->setText(QStringLiteral("1133334444"));
             p->edtcli_telExit();
         },
         "Necessário informar o nome do cliente !"},
        {27,
         [](Tfrmdlgpdv_geral &d) {
             auto *p = d.PAGINA<TPaginaDelivery>(27);
             p->edtcli_tel->setText(QStringLiteral("1133334444"));
             p->edtcli_telExit();
             p->edtcli_nome->setText(QStringLiteral("  FULANO "));
         },
         ""},
    });

    Mostrar();
    // The cash has not been opened yet, so the order is refused.
    tela->btdelivery_novoClick();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário Abrir o Caixa!"));

    AbrirCaixa();
    // Movements and persons are counted together, because a cancelled order must leave neither
    // behind.
    const QString antes = sql("SELECT CONCAT(COUNT(*), '/', (SELECT COUNT(*) FROM pessoa)) FROM movimento");
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        auto *p = dlg->PAGINA<TPaginaDelivery>(27);
        p->edtcli_tel->setText(QStringLiteral("11977776666"));
        // The client is looked up before the cancel, so the page has already filled in order data
        // that must be dropped.
        p->edtcli_telExit();
        return int(mrCancel);
    });
    tela->btdelivery_novoClick();
    EXPECT_EQ(sql("SELECT CONCAT(COUNT(*), '/', (SELECT COUNT(*) FROM pessoa)) FROM movimento"), antes);
    // The sale query must not be left in edit mode by the cancelled page.
    EXPECT_FALSE(dm_pdv->q_venda->Editing());
}

TEST_F(DeliveryTest, CardsFollowTheStatesSetWithTheCourierAndTheSearchBox)
{
    AbrirCaixa();
    Mostrar();
    // Without a name and a region, the order keeps those of the registered client.
    NovoPedido(QStringLiteral("11977776666"), QString(), QVariant());
    const qint64 jose = venda();
    NovoPedido(QStringLiteral("11922223333"), QStringLiteral("MARIA ENTREGA"), 1);
    const qint64 maria = venda();

    // the courier is chosen on the delivery data ("Frete"), which keeps the fee line
    NaPaginaDelivery([](TPaginaDelivery &p) {
        EXPECT_TRUE(p.edtcli_tel->isReadOnly()); // the order has its client
        EXPECT_EQ(p.edtvalfrete->text(), QStringLiteral("7,50"));
        Escolher(p.cmb_transportador, 3);
    });
    // Opens page 27 again for the current order, MARIA's, as it was the last one created. Only the
    // courier changes, and the fee line must be neither lost nor doubled.
    tela->btDadosEntregaClick();
    EXPECT_EQ(Coluna("idatendente_transp"), "3");
    EXPECT_EQ(Linhas(), "0:22@7.5");

    struct Passo {
        int escolha;      // page 11: 0 production, 1 out, 2 delivered; -1 the forecast passes
        const char *cor;  // of MARIA's card ("" the default look)
        const char *dica; // start of its hint
    };
    // The steps build on each other: the late card needs the production state set just before it.
    // In this order each state replaces a different one, which also covers the way back from "out"
    // to production.
    const Passo passos[] = {{1, "#82cdfb", "Saiu p/ entrega em "},
                            {0, "#ff8040", "Em produção"},
                            {-1, "#ffff00", "Em Produção - (c/ atraso)"},
                            {2, "#00df00", "A receber pagamento"}};
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.dica);
        // There is no button for a delay, so the forecast is moved one hour into the past, by the
        // database clock.
        if (p.escolha < 0)
            db().exec(QStringLiteral("UPDATE movimento SET dtprevisaoentrega = sysdate() - INTERVAL 1 HOUR WHERE idmovimento = %1")
                          .arg(maria));
        else
            Status(p.escolha);
        // The list is loaded again because the new state or forecast is already stored but the old
        // card may still be on the screen.
        tela->btDelivery->click();
        QPushButton *cartao = Cartao(maria);
        ASSERT_NE(cartao, nullptr);
        EXPECT_TRUE(cartao->toolTip().startsWith(QString::fromUtf8(p.dica))) << cartao->toolTip().toStdString();
        EXPECT_TRUE(cartao->styleSheet().contains(QLatin1String(p.cor), Qt::CaseInsensitive)) << cartao->styleSheet().toStdString();
        // Loading the list leaves the order, so its card is clicked to make it the current sale
        // again for the next Status() call.
        tela->CLIQUEDOBOTAODELIVERY(cartao);
        EXPECT_EQ(venda(), maria);
    }
    // In the end the order has a delivery time and no departure time, although the first step had
    // sent it out.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(entrega_datasaida IS NULL, '/', entrega_dataentrega IS NOT NULL) FROM movimento "
                                 "WHERE idmovimento = %1").arg(maria)),
              "1/1");

    // the search box keeps the loaded orders whose number, client or phone holds the text
    tela->btDelivery->click();
    EXPECT_EQ(tela->stsbardelivery->text(), "2");
    struct Busca {
        QString texto;
        bool jose, maria;
    };
    // "7777" is part of JOSE's phone 11977776666 and not of MARIA's. The name is found in lower
    // case too, and the empty text restores both cards.
    for (const Busca &b : {Busca{QStringLiteral("7777"), true, false}, Busca{QStringLiteral("maria"), false, true},
                           Busca{QString::number(maria), false, true}, Busca{QString(), true, true}}) {
        SCOPED_TRACE(b.texto.toStdString());
        tela->edtdelivery_pesquisa->setText(b.texto);
        EXPECT_EQ(Cartao(jose) != nullptr, b.jose);
        EXPECT_EQ(Cartao(maria) != nullptr, b.maria);
    }
}

TEST_F(DeliveryTest, AnOrderReceivedByAnotherTerminalIsConcludedWithoutUndoingTheReceipt)
{
    AbrirCaixa();
    Mostrar();
    NovoPedido(QStringLiteral("11977776666"), QString(), QVariant());
    const qint64 pedido = venda();
    // This first product goes in normally, so the order has two lines, the fee and the item,
    // before the other terminal steps in.
    Entrar(QStringLiteral("0011"));
    // another terminal receives it while this one still shows it
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6, idusuariocaixa = 3, dtbaixacaixa = sysdate() "
                             "WHERE idmovimento = %1").arg(pedido));

    // still undelivered: a change is refused and the delivery state is asked
    ResponderStatus(2); // on the page the refusal opens
    answerer->ClearShown();
    // The same product is entered again, but the order is now received. The entry is refused, and
    // the state page that opens takes the queued answer "delivered".
    Entrar(QStringLiteral("0011"));
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("O recebimento já foi realizado deste pedido!\nÉ necessário concluír a entrega.")))
        << answerer->Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(answerer->Pending(), 0);
    // The status 6 and the cashier 3 written by the other terminal survive, the delivery time is
    // filled in, and the refused product adds no third line.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(idstatusmovimento, '/', entrega_dataentrega IS NOT NULL, '/', idusuariocaixa, '/', "
                                 "(SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1)) FROM movimento WHERE idmovimento = %1")
                      .arg(pedido)),
              "6/1/3/2"); // the fee line and the one item
    // delivered and received: off the running list, on the concluded one
    tela->btDelivery->click();
    EXPECT_EQ(Cartao(pedido), nullptr);
}

TEST_F(DeliveryTest, ConcludedDeliveriesFilteredWithTheirTotals)
{
    AbrirCaixa();
    Mostrar();
    struct Pedido {
        const char *telefone, *nome;
        int regiao, entregador;
        bool entregue;
    };
    // All three orders are received below, but the last one is not delivered, so it must not
    // appear in any of the totals.
    const Pedido pedidos[] = {{"11977776666", "", 2, 3, true},
                              {"11922223333", "MARIA ENTREGA", 1, 4, true},
                              {"11911110000", "SEM ENTREGA", 1, 4, false}};
    for (const Pedido &p : pedidos) {
        NovoPedido(QString::fromLatin1(p.telefone), QString::fromLatin1(p.nome), p.regiao);
        // Product 11 at 20 is added to each order, which makes them 25 and 27.50 with their fees.
        Entrar(QStringLiteral("0011"));
        // Receipt, courier and delivery are written directly, which spares the payment and the
        // state pages for each order.
        db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6, idatendente_transp = %1, entrega_dataentrega = %2 "
                                 "WHERE idmovimento = %3")
                      .arg(p.entregador)
                      .arg(p.entregue ? QStringLiteral("sysdate()") : QStringLiteral("NULL"))
                      .arg(venda()));
    }
    tela->btDelivery->click();
    tela->pgdelivery_principal->setCurrentIndex(1); // runs the search
    struct Filtro {
        int modo;
        QVariant chave; // user or courier
        QString texto;
        const char *linhas, *frete, *vendas;
    };
    // The mode selects what is searched: 0 the user, 1 the courier, 2 the client's name and 3 the
    // phone. Without a filter the two delivered orders give 5.00 + 7.50 = 12.50 in fees and 25.00
    // + 27.50 = 52.50 in sales. Courier 4 has two orders but only one was delivered, hence a
    // single line.
    const Filtro filtros[] = {{0, QVariant(), {}, "2", "12,50", "52,50"},
                              {0, 3, {}, "0", "0,00", "0,00"},
                              {1, 4, {}, "1", "7,50", "27,50"},
                              {2, QVariant(), QStringLiteral("jose"), "1", "5,00", "25,00"},
                              {3, QVariant(), QStringLiteral("2222"), "1", "7,50", "27,50"}};
    for (const Filtro &f : filtros) {
        SCOPED_TRACE(f.modo);
        tela->cmbpeddelivery->setCurrentIndex(f.modo);
        // Each key goes to the combo box of its own mode; the other modes search by the text
        // below.
        if (f.modo == 0)
            Escolher(tela->cmbusuario, f.chave);
        if (f.modo == 1)
            Escolher(tela->cmbtransportador, f.chave);
        tela->edrpesq_delivery->setText(f.texto);
        tela->btfiltro2Click();
        // The labels at 1, 3 and 5 hold the values: number of deliveries, sum of fees and sum of
        // sales.
        EXPECT_EQ(tela->stsbarpesqdelivery[1]->text(), QString::fromLatin1(f.linhas));
        EXPECT_EQ(tela->stsbarpesqdelivery[3]->text(), QString::fromLatin1(f.frete));
        EXPECT_EQ(tela->stsbarpesqdelivery[5]->text(), QString::fromLatin1(f.vendas));
    }
    // another day's period lists nothing
    tela->cmbpeddelivery->setCurrentIndex(0);
    // The user filter is removed first, so that the empty result can only come from the period.
    Escolher(tela->cmbusuario, QVariant());
    // The period becomes three to two days ago, and the orders were all made today.
    tela->edtini_peddelivery->setDate(tela->edtini_peddelivery->date().addDays(-3));
    tela->edtfim_peddelivery->setDate(tela->edtfim_peddelivery->date().addDays(-2));
    tela->btfiltro2Click();
    EXPECT_EQ(tela->stsbarpesqdelivery[1]->text(), "0");
}

TEST_F(DeliveryTest, TheThreeMinuteRefreshShowsAnotherTerminalsOrderOnlyOnTheRunningPage)
{
    AbrirCaixa();
    Mostrar();
    tela->btDelivery->click();
    EXPECT_TRUE(tela->tmr_atualizarlista->isActive());
    // The order is written for client 40 without going through this screen, so only a new load of
    // the list can bring it in.
    db().exec("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, transportar, idstatusmovimento, "
              "idpessoa, dtemissao, total) VALUES (1, 4, 1, 3, 1, 0, 40, sysdate(), 0)");
    const qint64 outro = db().scalar(QStringLiteral("SELECT MAX(idmovimento) FROM movimento")).toLongLong();
    tela->pgdelivery_principal->setCurrentIndex(1);
    // The slot is called directly instead of waiting for the interval. On the concluded page it
    // must not load the running orders.
    tela->tmr_atualizarlistaTimer();
    EXPECT_EQ(Cartao(outro), nullptr);
    tela->pgdelivery_principal->setCurrentIndex(0);
    // Back on the running page, the same call finds the order and shows its client.
    tela->tmr_atualizarlistaTimer();
    ASSERT_NE(Cartao(outro), nullptr);
    EXPECT_TRUE(Cartao(outro)->text().contains(QStringLiteral("Cliente: JOSE CLIENTE")));
    // Going back to the sale must stop the timer, since the list it refreshes is no longer shown.
    tela->RETORNARVENDA();
    EXPECT_FALSE(tela->tmr_atualizarlista->isActive());
}

} // namespace
