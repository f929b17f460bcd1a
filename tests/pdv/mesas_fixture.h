/*
 * Places a live sale screen over a prepared database and lets a test act on it from two sides.
 * Entrar and Clicar go through the screen's own widgets, while the OutroTerminal helpers write the
 * same tables behind its back, so the screen may hold outdated data until it reads again. venda()
 * and abertas() then show which sale the screen has in hand and which ones the database counts as
 * holding a table. Tiles are looked up by name, so a test has to open the map before clicking one.
 */
#pragma once
// The sale screen of a restaurant: tables 01 to 03 in the terminal's sector (and a table of
// another sector, an inactive one), a waiter with 10 % commission linked to the operator, a
// commission product, service and cover products, tab tags 12, 120 and 7. "Another terminal" is
// played through the test's own database connection, which is a session of its own.
#include "pdv_fixture.h"

#include "cadastros/dm_cadastro.h"
#include "pdv/frmprincipalpdv.h"
#include "platform/dataset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <memory>

class MesasTest : public PdvTest {
protected:
    // Order matters: the rows are written first, the session queries are refreshed so that they
    // carry the new parameters, and the screen is built last, on top of both. Sector 1, user 2 and
    // company 1 are only updated here and must come from the base fixture.
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before the database is touched.
        if (IsSkipped())
            return;
        for (const char *sql : {
                 "INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao) VALUES (2, 1, 1, 'VARANDA')",
                 "INSERT INTO mesa (codmesa, idpdv_setor, ativo) VALUES ('01', 1, 1), ('02', 1, 1), ('03', 1, 1), "
                 "('04', 1, 0), ('01', 2, 1)",
                 "INSERT INTO tag_comanda (codcomanda, idempresa) VALUES ('12', 1), ('120', 1), ('7', 1)",
                 "INSERT INTO atendente (idatendente, idempresa, nome, nomered, perc_comissao_mesacom, ativo) VALUES "
                 "(1, 1, 'JOAO GARCOM', 'JOAO', 10, 1), (2, 1, 'MARIA GARCONETE', 'MARIA', 5, 1)",
                 "UPDATE usuario SET idatendente = 1 WHERE idusuario = 2",
                 "UPDATE produto SET itemcomissao = CASE WHEN idproduto = 10 THEN 1 ELSE 0 END",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
                 "habvenda, codbarras, tipoproduto, itemcomissao) VALUES "
                 "(20, 'TAXA DE SERVICO', 'SERVICO', 1, 0, 0, 1, '0020', 3, 0), "
                 "(21, 'COUVERT ARTISTICO', 'COUVERT', 1, 0, 0, 1, '0021', 3, 0), "
                 "(22, 'TAXA DE ENTREGA', 'ENTREGA', 1, 0, 0, 1, '0022', 3, 0)",
                 "UPDATE empresa_parametro SET idproduto_servico = 20, idproduto_couvert = 21, idproduto_entrega = 22, "
                 "idest_unidade_padrao = 1 WHERE idempresa = 1",
                 "UPDATE pdv_setor SET valorcouvert = 15, autotaxamesa = 0 WHERE idpdv_setor = 1",
             })
            db().exec(QString::fromUtf8(sql));
        dm_global->q_sessao_usuario->Refresh();
        dm_global->q_sessao_empresa->Refresh();
        dm_global->q_sessao_terminal->Refresh();
        dm_cadastro = new Tdm_cadastro;
        tela = std::make_unique<Tfrmprincipalpdv>();
    }
    // Undoes SetUp in reverse: the screen goes before the data module it was built after, and the
    // global pointer is cleared so that it does not dangle into the next test. It also runs after
    // a skipped SetUp, when tela is empty.
    void TearDown() override
    {
        tela.reset();
        delete dm_cadastro;
        dm_cadastro = nullptr;
        PdvTest::TearDown();
    }

    void Mostrar()
    {
        tela->show();
        QApplication::processEvents();
    }
    void Entrar(const QString &codigo)
    {
        tela->edtCodBarras->setText(codigo);
        Tecla(tela->edtCodBarras, Qt::Key_Return);
    }
    // The tile of a table (or tab) on the page shown.
    QPushButton *Tile(const QString &nome)
    {
        return tela->findChild<QPushButton *>(nome);
    }
    void Clicar(const QString &nome)
    {
        QPushButton *t = Tile(nome);
        // A failed assertion leaves only this helper; the test is marked as failed but carries on.
        ASSERT_NE(t, nullptr) << nome.toStdString();
        t->click();
    }
    qint64 venda() const { return dm_pdv->q_venda->Tag(); }

    // Another terminal stores an open table sale (with an item of product 11 at 20,00 when asked).
    int OutroTerminalAbreMesa(const QString &mesa, bool comItem)
    {
        db().exec(QStringLiteral("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, codmesa, statusmesa, "
                                 "idstatusmovimento, total, subtotal) VALUES (1, 4, 1, 1, '%1', 1, 0, %2, %2)")
                      .arg(mesa, comItem ? QStringLiteral("20") : QStringLiteral("0")));
        // The highest id is the row just inserted, provided that nothing else inserts a sale in
        // between.
        const int id = db().scalar(QStringLiteral("SELECT MAX(idmovimento) FROM movimento")).toInt();
        if (comItem)
            OutroTerminalAdicionaItem(id);
        return id;
    }
    void OutroTerminalAdicionaItem(int idmovimento)
    {
        // The next item number is the highest one plus 1; nvl turns the null of a sale without
        // items into 0, so its first item is 1.
        db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, preco, qtde, "
                                 "subtotal, desconto, total) SELECT %1, nvl(MAX(item), 0) + 1, 11, 1, 20, 1, 20, 0, 20 "
                                 "FROM movimento_produto WHERE idmovimento = %1").arg(idmovimento));
        // MySQL applies the assignments from left to right, so subtotal takes the total just
        // computed: 20 after one item, 40 after two.
        db().exec(QStringLiteral("UPDATE movimento SET total = (SELECT SUM(total) FROM movimento_produto WHERE idmovimento = %1), "
                                 "subtotal = total WHERE idmovimento = %1").arg(idmovimento));
    }
    // Ids of the sales holding a table of sector 1, joined by commas, so equality with one id also
    // proves that there is no second. A received sale still counts while statusmesa is 1; one with
    // status 2 never does.
    QString abertas(const QString &mesa)
    {
        return sql(QStringLiteral("SELECT GROUP_CONCAT(idmovimento ORDER BY idmovimento) FROM movimento WHERE codmesa = '%1' "
                                  "AND idpdv_setor = 1 AND origempedido = 1 AND idstatusmovimento <> 2 "
                                  "AND (idstatusmovimento = 0 OR statusmesa = 1)").arg(mesa));
    }

    std::unique_ptr<Tfrmprincipalpdv> tela;
};
