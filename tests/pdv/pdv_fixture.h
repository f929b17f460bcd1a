/*
 * Prepares a till that is ready to use and drives its windows from outside. SetUp fills the
 * tables, signs in and opens the session queries before it creates the two data modules, which
 * tests reach through globals; TearDown deletes them in the opposite order. A modal window blocks
 * the code that opens it, so Supervisor queues its answer beforehand on the shared answerer.
 * ConferirPaginas needs no such answer for its pages, because it shows each dialog itself and
 * clicks the button.
 */
#pragma once
// The sale terminal on a test database: a logged-in session (user "caixa", whose profile has
// no till rights; "super" is the supervisor with every right), the lookup lists, the sale data
// module, a few products (a can by EAN, rice by its own code, two products sold by weight) and
// two payment forms. Messages and modal windows are answered by script.
#include "core/sessao_fixture.h"

#include "core/dm_consulta_reports.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <vector>

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// QString in the global one; failed comparisons then print readable text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

class PdvTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The base may skip the test, but that returns only from its own SetUp; without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        dm_global->CONECTARBANCO();
        // Run in this order, so units and catalogues exist before the products that refer to them.
        // Product 1 is the odd one that tests lean on: not enabled for sale and in no catalogue.
        // Product 13 has a price of 0, and only product 10 has a stock row.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE'), (2, 'KG', 'QUILO')",
                 "UPDATE pdv_setor SET todocatalogo = 1 WHERE idpdv_setor = 1",
                 "UPDATE empresa_parametro SET bal_etiquetaprefix = 2, bal_etiquetacasasd = 3, bal_opcaovalor = 1 WHERE idempresa = 1",
                 "INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'BEBIDAS'), (2, 'MERCEARIA')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
                 "idpdv_catalogo, habvenda, EAN, codbarras, codbalanca, perc_max_desconto, tipoproduto) VALUES "
                 "(1, 'PRODUTO DIVERSO', 'DIVERSOS', 1, 1, 0, NULL, 0, NULL, '0001', NULL, 100, 1), "
                 "(10, 'REFRIGERANTE LATA 350ML', 'REFRI LATA', 1, 6, 3, 1, 1, '7890000000017', '0010', NULL, 10, 1), "
                 "(11, 'ARROZ TIPO 1 5KG', 'ARROZ 5KG', 1, 20, 14, 2, 1, NULL, '0011', NULL, 10, 1), "
                 "(12, 'QUEIJO PRATO', 'QUEIJO KG', 2, 40, 20, 2, 1, NULL, '0012', '000123', 10, 1), "
                 "(13, 'PRESUNTO', 'PRESUNTO KG', 2, 0, 0, 2, 1, NULL, '0013', '000456', 10, 1)",
                 "INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (1, 10, 100)",
                 "INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo, tipolanc, hab_sangria_suprimento, "
                 "ordemrec, ativo) VALUES (1, 'DINHEIRO', 1, 'CR', 1, 1, 1), (2, 'CARTAO DEBITO', 4, 'CR', 1, 2, 1)",
                 "INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo) VALUES (2, 'CAIXA', 1)",
             })
            db().exec(QString::fromUtf8(sql));
        // The passwords go in through ENCRYPT, while the login below is given the plain text.
        db().exec(QStringLiteral("INSERT INTO usuario (idusuario, login, senha, nome, nomered, ativo, idperfil_acesso) VALUES "
                                 "(2, 'caixa', '%1', 'OPERADOR DE CAIXA', 'CAIXA', 1, 2), "
                                 "(3, 'super', '%2', 'SUPERVISOR', 'SUPER', 1, 1)")
                      .arg(ENCRYPT(QStringLiteral("c1"), 0), ENCRYPT(QStringLiteral("s1"), 0)));
        // A refused login ends SetUp here. GoogleTest then leaves out the test body but still runs
        // TearDown.
        ASSERT_EQ(dm_global->VALIDALOGIN(QStringLiteral("caixa"), QStringLiteral("c1")), 1);
        dm_global->PIDEMPRESA = 1;
        dm_global->PIDPDV_TERMINAL = 1;
        // The parameter has to be set before Open, which runs the query with it.
        dm_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        dm_global->q_sessao_empresa->Open();
        dm_global->q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
        dm_global->q_sessao_terminal->Open();
        dm_consulta_reports = new Tdm_consulta_reports;
        dm_pdv = new Tdm_pdv;
    }

    void TearDown() override
    {
        delete dm_pdv;
        // TearDown also runs after a skipped or failed SetUp, so a pointer left from the previous
        // test would be deleted twice; deleting null does nothing.
        dm_pdv = nullptr;
        delete dm_consulta_reports;
        dm_consulta_reports = nullptr;
        SessaoTest::TearDown();
    }

    // An open cash session of terminal 1 whose operator is the session user.
    void AbrirCaixa(int operador = 2)
    {
        // One arg call fills both places marked %1, so the operator is also the user who opened
        // the till.
        db().exec(QStringLiteral("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, "
                                 "idusuario_abertura) VALUES (50, 1, 1, %1, %1)").arg(operador));
        // Comes after the insert, so that the module finds the new row.
        dm_pdv->ABRIRCAIXAATUAL();
    }

    // The next supervisor prompt types these credentials (a null login cancels it).
    void Supervisor(const QString &login, const QString &senha);

    // One case of a general PDV dialog page: what is typed, then the refusal it gets (empty:
    // accepted with OK).
    struct TCasoPagina {
        int pagina;
        // Runs once the dialog is on screen, before the button is clicked.
        std::function<void(Tfrmdlgpdv_geral &)> preencher;
        // Must not be null: the check reads its first character and the trace appends it to a
        // string.
        const char *recusa;
    };
    void ConferirPaginas(const std::vector<TCasoPagina> &casos);

    QString sql(const QString &consulta) { return db().scalar(consulta).toString(); }

    // sendEvent delivers at once and straight to the widget, so focus does not matter and the
    // effect is complete on return. The release is sent even if the press closed a window, so the
    // widget must outlive the press.
    static void Tecla(QWidget *w, int key, const QString &texto = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &release);
    }
    static void Teclar(QWidget *w, const QString &texto)
    {
        // The key code comes from the capital while the text keeps its case: 'a' is sent as key
        // 65, Qt::Key_A, with the text "a". Other characters go with key 0 and count only by their
        // text.
        for (QChar c : texto)
            Tecla(w, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0, QString(c));
    }
};

#include "core/frmdlg_geral.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include <QLineEdit>
#include <QPushButton>

inline void PdvTest::ConferirPaginas(const std::vector<TCasoPagina> &casos)
{
    for (const TCasoPagina &c : casos) {
        SCOPED_TRACE(std::to_string(c.pagina) + " " + c.recusa);
        Tfrmdlgpdv_geral dlg;
        // A page that cannot be selected ends the whole table, not just its row.
        ASSERT_NE(dlg.SELECIONARPAGINA(c.pagina), nullptr);
        dlg.show();
        c.preencher(dlg);
        // Cleared after the filling, so that only messages raised by the click are judged.
        answerer->ClearShown();
        dlg.btSelecionar->click();
        // A refusal must keep the dialog open for correction; acceptance must close it with OK and
        // show no message.
        if (*c.recusa) {
            EXPECT_EQ(answerer->Last(), QString::fromUtf8(c.recusa));
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(answerer->Shown().isEmpty());
            EXPECT_EQ(dlg.result(), int(mrOk));
        }
    }
}

inline void PdvTest::Supervisor(const QString &login, const QString &senha)
{
    // Captures by value, because the handler runs after this method has returned and its arguments
    // may be gone.
    answerer->OnModal([=](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        // Only a null QString cancels; an empty login is typed like any other.
        if (!dlg || login.isNull())
            return int(mrCancel);
        dlg->edtusuario1->setText(login);
        dlg->edtsenha1->setText(senha);
        return int(mrOk);
    });
}
