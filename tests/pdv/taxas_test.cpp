// The fee lines of a table sale: the waiter's service charge priced from the commission lines,
// added by the sector or by hand and removed again, and the cover charge per person.
#include "mesas_fixture.h"

#include "core/frmdlg_geral.h"
#include "platform/currencyedit.h"
#include "platform/field.h"

#include <QSpinBox>

namespace {

class TaxasTest : public MesasTest {
protected:
    // The sale's lines as product x quantity @ price, in item order.
    QString Linhas()
    {
        return sql(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto, 'x', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM qtde)), "
                                  "'@', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM nvl(preco, 0)))) ORDER BY item) "
                                  "FROM movimento_produto WHERE idmovimento = %1").arg(venda()));
    }
    QString Total() { return sql(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(venda())); }
};

TEST_F(TaxasTest, ServiceChargeOnAndOffFollowsTheCommissionLines)
{
    db().exec("UPDATE pdv_setor SET autotaxamesa = 1 WHERE idpdv_setor = 1");
    dm_global->q_sessao_terminal->Refresh();
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_01"));
    Entrar(QStringLiteral("2*7890000000017")); // 12,00 at the waiter's 10 %
    Entrar(QStringLiteral("0011"));            // 20,00 without commission
    EXPECT_EQ(Linhas(), "0:20x1@1.2,1:10x2@6,2:11x1@20");
    EXPECT_EQ(Total(), "33.2");

    tela->APLICARTAXAMESA(); // a second time: still one service line
    EXPECT_EQ(Linhas(), "0:20x1@1.2,1:10x2@6,2:11x1@20");

    // Off: the service line removed (the item-discount right, here a supervisor's)...
    ASSERT_TRUE(dm_pdv->q_venda_produto->Locate(QStringLiteral("item"), 0));
    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    answerer->Answer(mrYes);
    tela->EXCLUIRITEM();
    EXPECT_EQ(Linhas(), "1:10x2@6,2:11x1@20");
    EXPECT_EQ(Total(), "32");
    // ...and on again by hand, with the next item number.
    tela->APLICARTAXAMESA();
    EXPECT_EQ(Linhas(), "1:10x2@6,2:11x1@20,3:20x1@1.2");
    EXPECT_EQ(Total(), "33.2");

    // Without a service product nothing is written.
    db().exec("UPDATE empresa_parametro SET idproduto_servico = NULL WHERE idempresa = 1");
    tela->APLICARTAXAMESA();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Para calcular a taxa da mesa é necessário habilitar o item em configurações!"));
    EXPECT_EQ(Linhas(), "1:10x2@6,2:11x1@20,3:20x1@1.2");
}

TEST_F(TaxasTest, CoverChargePerPerson)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_02"));
    struct Pagina {
        int pessoas; // shown when the page opens
        const char *valor;
        int novas;   // typed
    };
    const Pagina paginas[] = {{1, "15,00", 3}, {3, "15,00", 2}};
    for (const Pagina &p : paginas) {
        answerer->OnModal([&p](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 16);
            EXPECT_EQ(dlg->edt16_qtde->value(), p.pessoas);
            EXPECT_EQ(dlg->edt16_valor->text(), QString::fromLatin1(p.valor));
            dlg->edt16_qtde->setValue(p.novas);
            EXPECT_EQ(dlg->edt16_total->Money(), Currency(15 * p.novas));
            return int(mrOk);
        });
        tela->APLICARTAXACOUVERT();
    }
    // the table is taken by its first line, the cover
    EXPECT_EQ(abertas(QStringLiteral("02")), QString::number(venda()));
    EXPECT_EQ(Linhas(), "1:21x2@15");
    EXPECT_EQ(Total(), "30");
    EXPECT_EQ(sql(QStringLiteral("SELECT subtotal FROM movimento_produto WHERE idmovimento = %1").arg(venda())), "30");

    answerer->OnModal([](QWidget *) { return int(mrCancel); });
    tela->APLICARTAXACOUVERT();
    EXPECT_EQ(Linhas(), "1:21x2@15");
    db().exec("UPDATE empresa_parametro SET idproduto_couvert = NULL WHERE idempresa = 1");
    tela->APLICARTAXACOUVERT();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Para calcular a taxa do couvert é necessário habilitar o item em configurações!"));
}

} // namespace
