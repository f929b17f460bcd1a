/*
 * Prepares a terminal ready to sell and receive, with helpers that make a sale and read back the
 * rows it left. SetUp seeds the database first, then creates the data modules, connects them to
 * that same database and publishes them through the global pointers by which the program reaches
 * them. A test can then call novaVenda, run the code it is about and check the tables with linhas
 * or contar, where %1 stands for the current sale. TearDown releases the modules before the base
 * class closes down.
 */
#pragma once
// A logged-in terminal with an open cash session, payment forms, card operators and a product
// that keeps stock, on a test database; the settings file and "Venda.ini" live in a folder of
// the test's own and messages are answered by script.
#include "support/scriptedanswerer.h"
#include "support/testdb.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/inifile.h"
#include "platform/query.h"

#include <QTemporaryDir>
#include <memory>
#include <ostream>

// googletest finds this overload through the namespace of QString, so it must stay in the global
// one. Without it a failed comparison would print the text as a list of characters.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

class RecebimentoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that method, so it has to be tested again
        // here before the database is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // Tests can count on these keys and figures: product 10 sells at 17.5 and starts with 20
        // in stock, and operator 1 has a rate of 2.5 for 1 instalment and 3.9 for 2 to 6. Session
        // 50 is open because it has no closing date.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
                 "habvenda, habestoque, codbarras, tipoproduto) VALUES "
                 "(10, 'PIZZA BROTO', 'PIZZA', 1, 17.5, 8, 1, 1, '0010', 1), "
                 "(11, 'AGUA 500ML', 'AGUA', 1, 2.5, 1, 1, 1, '0011', 1)",
                 "INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (1, 10, 20), (1, 11, 100)",
                 "UPDATE pdv_setor SET idcentro_custo = 7, idfin_contagerencial = 8, baixarestoquevenda = 1 "
                 "WHERE idpdv_setor = 1",
                 "UPDATE empresa_parametro SET global_idfin_contagerencial = 9, idpessoapadrao = 1 WHERE idempresa = 1",
                 "INSERT INTO pessoa (idpessoa, nome, nomefantasia, saldocredito, limiteconta) VALUES "
                 "(1, 'CONSUMIDOR', 'CONSUMIDOR', 0, 0), (2, 'ANA LIMA', 'ANA LIMA', 150, 0)",
                 "INSERT INTO fin_contacaixa (idfin_contacaixa, idempresa, descricao) VALUES "
                 "(1, 1, 'CAIXA LOJA'), (2, 1, 'BANCO')",
                 "INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, tipolanc, "
                 "numdiasvenc, idfin_contacaixa, compensar, ordemrec) VALUES "
                 "(1, 1, 'DINHEIRO', 1, 'AM', 0, 1, 1, 1), (2, 1, 'CHEQUE', 2, 'CR', 0, 2, 0, 2), "
                 "(3, 1, 'CARTÃO DE CRÉDITO', 3, 'CR', 30, 2, 0, 3), (4, 1, 'CARTÃO DE DÉBITO', 4, 'CR', 1, 2, 0, 4), "
                 "(5, 1, 'PIX', 5, 'CR', 0, 2, 1, 5), (6, 1, 'VALE', 6, 'CR', 0, 2, 0, 6), "
                 "(7, 1, 'CRÉDITO LOJA', 7, 'CR', 0, 1, 0, 7), (8, 1, 'DEPÓSITO', 8, 'CR', 0, 2, 0, 8), "
                 "(9, 1, 'CARTÃO LOJA', 11, 'CR', 0, 2, 0, 9)",
                 "INSERT INTO cartaooperadora (idcartaooperadora, descricao) VALUES (1, 'CIELO'), (2, 'REDE')",
                 "INSERT INTO cartaooperadora_taxa (idcartaooperadora, deparcela, ateparcela, valor) VALUES "
                 "(1, 1, 1, 2.5), (1, 2, 6, 3.9), (2, 1, 12, 2.2)",
                 "INSERT INTO cartaobandeira (idcartaobandeira, descricao) VALUES (1, 'VISA'), (2, 'MASTERCARD')",
                 "INSERT INTO banco (idbanco, codpadrao, descricao) VALUES (1, '001', 'BANCO DO BRASIL')",
                 "INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura) "
                 "VALUES (50, 1, 1, 1, 1)"})
            db().exec(QString::fromUtf8(sql));

        m_global = std::make_unique<Tdm_global>();
        dm_global = m_global.get();
        // The paths point into the temporary folder before the other modules are created, so
        // settings are read and written there.
        dm_global->DIRDEFAULT = m_dir.path() + QLatin1Char('/');
        dm_global->FILECONFIG = m_dir.filePath(QStringLiteral("config.ini"));
        // The program's connection takes the parameters of the test database, so rows written
        // through db() and rows written by the modules meet in the same tables.
        const QzTestDbParams p = db().params();
        TConnection *c = m_global->ZConnection1;
        c->SetHostName(p.host);
        c->SetPort(p.port);
        c->SetDatabase(p.database);
        c->SetUser(p.user);
        c->SetPassword(p.password);
        c->Connect();
        m_global->PIDEMPRESA = 1;
        m_global->PIDPDV_TERMINAL = 1;
        m_global->PIDPDV_SETOR = 1;
        m_global->PIDDEPOSITO = 1;
        m_global->PIDUSUARIO = 1;
        m_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        m_global->q_sessao_empresa->Open();
        m_global->q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
        m_global->q_sessao_terminal->Open();
        m_global->q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(QStringLiteral("Admin"));
        m_global->q_sessao_usuario->Open();
        m_consulta = std::make_unique<Tdm_consulta_reports>();
        dm_consulta_reports = m_consulta.get();
        m_pdv = std::make_unique<Tdm_pdv>();
        dm_pdv = m_pdv.get();
        m_answerer = std::make_unique<TScriptedAnswerer>();
    }
    void TearDown() override
    {
        // Release runs from the last object created to the first, so m_global, which holds the
        // connection, outlives the modules made after it. Resetting an empty pointer does nothing,
        // which covers a SetUp that returned early.
        m_answerer.reset();
        m_pdv.reset();
        m_consulta.reset();
        dm_consulta_reports = nullptr;
        m_global.reset();
        dm_global = nullptr;
        DbTest::TearDown();
    }

    Tdm_pdv &pdv() { return *m_pdv; }
    TScriptedAnswerer &answerer() { return *m_answerer; }
    void config(const char *secao, const char *chave, int valor)
    {
        TIniFile(dm_global->FILECONFIG).WriteInteger(QString::fromLatin1(secao), QString::fromLatin1(chave), valor);
    }

    // A sale of the open cash session with these items (product, quantity).
    qint64 novaVenda(std::initializer_list<std::pair<int, double>> itens)
    {
        pdv().ABRIRCAIXAATUAL();
        for (const auto &[produto, qtde] : itens) {
            // PESQUISAPRODUTO fills q_pesq_produto, which the next call takes as the item to add,
            // so the two calls belong together. A result other than 1 is reported, but the loop
            // goes on.
            pdv().PESQUISAPRODUTO(QString::number(produto), 3);
            EXPECT_EQ(pdv().ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv().q_pesq_produto, qtde, 0, 0, QString()), 1);
        }
        return venda();
    }
    // The Tag of q_venda holds the key of the current sale, so %1 in the helpers follows along
    // when another sale is started.
    qint64 venda() { return pdv().q_venda->Tag(); }

    // The sale's key in place of %1.
    QString comVenda(const QString &sql) { return sql.contains(QLatin1String("%1")) ? sql.arg(venda()) : sql; }
    // Rows of a select (columns r and o) joined as r per row, ";" between rows, in o order.
    QString linhas(const QString &sql)
    {
        // Sorting is done inside GROUP_CONCAT, since the order of a subquery is not kept. Without
        // rows the result is NULL, which reads as an empty string; rows 10 and 20 come back as
        // "10;20".
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(x.r ORDER BY x.o SEPARATOR ';') FROM (%1) x")
                               .arg(comVenda(sql)))
            .toString();
    }
    int contar(const QString &tabela, const QString &onde = QStringLiteral("1=1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, comVenda(onde))).toInt();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_consulta_reports> m_consulta;
    std::unique_ptr<Tdm_pdv> m_pdv;
    std::unique_ptr<TScriptedAnswerer> m_answerer;
};
