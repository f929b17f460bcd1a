/*
 * Seeds a test database, opens a logged-in session on it and publishes the data modules through
 * the global pointers, so that derived tests can call the modules directly. SetUp writes the seed
 * rows through db() first and only then connects Tdm_global with the same parameters, so the
 * modules work on a second session to the same database. The num, integer and saldo helpers read
 * back through db(), apart from the modules' connection. OutroTerminal brings a further connection
 * on a thread of its own for tests about row locks. Derived fixtures call this SetUp first and
 * this TearDown last.
 */
#pragma once
// The stock documents on a test database: a connected session (company 1, terminal 1, the
// seed's admin), the registration and lookup modules, two deposits, a few products with stock,
// a supplier and a client, and a second connection that can hold a row locked from another
// thread while this one works (two terminals at once).
#include "support/testdb.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/field.h"
#include "platform/query.h"
#include "support/scriptedanswerer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <thread>

// GoogleTest finds this overload by argument-dependent lookup, because it stands in the global
// namespace with QString, and a failed comparison then shows readable quoted text. It is inline
// because the header may be included by several test sources.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

class MovimentosTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so the rest has to be
        // stopped here by hand. A derived SetUp needs the same check after calling this one.
        if (IsSkipped())
            return;
        // Rows come before the rows that refer to them: units, then products, then conversions and
        // stock. Deposit 1 is only updated, so the base seed must already hold it. Product 90 has
        // habestoque 0 and gets no stock row.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE'), (2, 'CX', 'CAIXA')",
                 "INSERT INTO deposito (iddeposito, idempresa, descricao, padrao) VALUES (2, 1, 'DEPÓSITO LOJA 2', 0)",
                 "UPDATE deposito SET padrao = 1 WHERE iddeposito = 1",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, habvenda, "
                 "habestoque, EAN, codbarras, tipoproduto) VALUES "
                 "(10, 'REFRIGERANTE LATA', 'REFRI LATA', 1, 6, 3, 1, 1, '7890000000017', '0010', 1), "
                 "(11, 'ARROZ 5KG', 'ARROZ 5KG', 1, 20, 14, 1, 1, NULL, '0011', 1), "
                 "(12, 'FEIJAO 1KG', 'FEIJAO 1KG', 1, 8, 5, 1, 1, NULL, '0012', 1), "
                 "(90, 'TAXA DE ENTREGA', 'TAXA ENTREGA', 1, 0, 0, 1, 0, NULL, '0090', 2)",
                 "INSERT INTO produto_unid_conversao (idproduto, idest_unidade_equivalente, qtd_unidade_controle) VALUES (10, 2, 12)",
                 "INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (1, 10, 100), (1, 11, 40), (1, 12, 20)",
                 "INSERT INTO pessoa (idpessoa, razaosocial, nomefantasia, cpfcnpj, pessoa_clientefornecedor, ativo, telefone1) VALUES "
                 "(5, 'DISTRIBUIDORA SUL LTDA', 'DISTRIBUIDORA SUL', '11444777000161', 'F', 1, NULL), "
                 "(6, 'MARIA CLIENTE', 'MARIA', '52998224725', 'C', 1, '(11) 98765-4321')",
                 "INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo, tipolanc, ativo) VALUES "
                 "(1, 'DINHEIRO', 1, 'AM', 1), (7, 'CRÉDITO LOJA', 7, 'AM', 1)",
                 "INSERT INTO atendente (idatendente, nome, nomered, perc_comissao_prod) VALUES (1, 'JOAO DA SILVA', 'JOAO', 5)"})
            db().exec(QString::fromUtf8(sql));
        // The unique_ptr owns the module and the global pointer only borrows it, so the two are
        // set and cleared as a pair.
        m_global = std::make_unique<Tdm_global>();
        dm_global = m_global.get();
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
        m_global->PIDUSUARIO = 1;
        // Each parameter is set before its Open, which runs the query with it. The user is given
        // twice, as id 1 above and as a login here, so a change to one needs the other.
        m_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        m_global->q_sessao_empresa->Open();
        m_global->q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
        m_global->q_sessao_terminal->Open();
        m_global->q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(QStringLiteral("Admin"));
        m_global->q_sessao_usuario->Open();
        m_cadastro = std::make_unique<Tdm_cadastro>();
        dm_cadastro = m_cadastro.get();
        m_consulta = std::make_unique<Tdm_consulta_reports>();
        dm_consulta_reports = m_consulta.get();
        answerer = std::make_unique<TScriptedAnswerer>();
    }
    void TearDown() override
    {
        // Teardown runs in reverse, so Tdm_global and its connection go last. Each global pointer
        // is cleared after its module's destructor has run, and does not dangle into the next
        // test. After a skipped SetUp the resets find empty pointers and do nothing.
        answerer.reset();
        m_consulta.reset();
        dm_consulta_reports = nullptr;
        m_cadastro.reset();
        dm_cadastro = nullptr;
        m_global.reset();
        dm_global = nullptr;
        DbTest::TearDown();
    }

    double num(const QString &sql) { return db().scalar(sql).toDouble(); }
    int integer(const QString &sql) { return db().scalar(sql).toInt(); }
    double saldo(int deposito, int produto)
    {
        // The inner select gives NULL when the product has no row in that deposit, and nvl turns
        // it into 0, so a missing row and an empty stock read the same.
        return num(QStringLiteral("SELECT nvl((SELECT saldoestoque FROM produto_deposito WHERE iddeposito=%1 AND idproduto=%2), 0)")
                       .arg(deposito)
                       .arg(produto));
    }

    // Another terminal: on its own connection and thread, runs `sql` in a transaction, reports
    // once it holds its locks, and commits a moment later. The caller's work started after the
    // report waits for that commit and must then see what the other terminal wrote.
    class OutroTerminal {
    public:
        OutroTerminal(const QzTestDbParams &p, QStringList sql)
        {
            // The future must be taken before the lambda, whose capture moves the promise away.
            // Parameters and statements are captured by value, since the thread outlives this
            // constructor.
            std::promise<QString> pronto;
            m_pronto = pronto.get_future();
            m_thread = std::thread([p, sql, pronto = std::move(pronto)]() mutable {
                const QString nome = QStringLiteral("outro_terminal");
                QString erro;
                {
                    // Qt allows a connection to be used only in the thread that created it, hence
                    // the opening here. The inner block ends the life of the handle and the query
                    // before removeDatabase, which needs them gone. The name is fixed, so only one
                    // OutroTerminal may live at a time.
                    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
                    d.setHostName(p.host);
                    d.setPort(p.port);
                    d.setDatabaseName(p.database);
                    d.setUserName(p.user);
                    d.setPassword(p.password);
                    if (!d.open()) {
                        pronto.set_value(d.lastError().text());
                    } else {
                        QSqlQuery q(d);
                        q.exec(QStringLiteral("START TRANSACTION"));
                        // The first failing statement fills erro, and the rest are then skipped.
                        for (const QString &s : sql)
                            if (erro.isEmpty() && !q.exec(s))
                                erro = q.lastError().text() + QStringLiteral(" in ") + s;
                        // Reported before the pause and the commit, so the caller wakes while the
                        // locks are still held and has about 400 ms to run into them.
                        pronto.set_value(erro);
                        std::this_thread::sleep_for(std::chrono::milliseconds(400));
                        q.exec(erro.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
                        d.close();
                    }
                }
                QSqlDatabase::removeDatabase(nome);
            });
        }
        ~OutroTerminal()
        {
            // Destroying a joinable std::thread would end the process. The join also makes sure
            // the transaction is finished before the test's TearDown begins.
            if (m_thread.joinable())
                m_thread.join();
        }
        // Waits until the other terminal holds its locks; the error of its statements, if any.
        QString Pronto() { return m_pronto.get(); }

    private:
        std::future<QString> m_pronto;
        std::thread m_thread;
    };

    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_cadastro> m_cadastro;
    std::unique_ptr<Tdm_consulta_reports> m_consulta;
    std::unique_ptr<TScriptedAnswerer> answerer;
};
