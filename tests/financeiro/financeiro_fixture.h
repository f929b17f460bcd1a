/*
 * Prepares a database session with fixed registrations and gives tests short ways to insert
 * instalments and read results back as text or numbers. SetUp fills the tables before it opens the
 * session, and TearDown takes things down in reverse. The second fixture adds two modules that
 * code reaches through global pointers, so it sets and clears those pointers along with the
 * objects. The keys inserted here are fixed, and tests refer to them directly.
 */
#pragma once
// A session on a test database with the registrations finance needs: a supplier and a client,
// accounts, a cost centre, cash accounts of two companies and payment forms (one compensated at
// once, one card, one cheque).
#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "support/scriptedanswerer.h"
#include "support/sessaoteste.h"
#include "support/testdb.h"

#include "core/dm_global.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <ostream>

// Test failures print a QString through this overload, as readable quoted text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

class FinanceiroTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GTEST_SKIP in the base only ends its own function, so without this check the inserts
        // would still run.
        if (IsSkipped())
            return;
        // The order matters where rows name earlier ones: the payment forms point to cash accounts
        // 1 and 2, and account 3 to company 2. The last statement changes document 20, which
        // Parcela uses.
        for (const char *sql : {
                 "INSERT INTO pessoa (idpessoa, nome, nomefantasia, razaosocial, cpfcnpj, pessoa_clientefornecedor) VALUES "
                 "(10, 'DISTRIBUIDORA ALFA', 'ALFA', 'DISTRIBUIDORA ALFA LTDA', '11444777000161', 'F'), "
                 "(11, 'BRUNO COSTA', 'BRUNO COSTA', 'BRUNO COSTA', '52998224725', 'C'), "
                 "(12, 'CARLA DIAS', 'CARLA 100%', 'CARLA DIAS', '11144477735', 'G')",
                 "INSERT INTO empresa (idempresa, razaosocial, nomefantasia, cpfcnpj) VALUES (2, 'FILIAL LTDA', 'FILIAL', '11222333000262')",
                 "INSERT INTO centro_custo (idcentro_custo, idempresa, descricao, sinteticoanalitico) VALUES (1, 1, 'ADMINISTRATIVO', 2)",
                 "INSERT INTO fin_contagerencial (idfin_contagerencial, descricao, tipolanc, sinteticoanalitico) VALUES "
                 "(1, 'FORNECEDORES', 'CP', 2), (2, 'VENDAS', 'CR', 2), (3, 'TRANSFERÊNCIAS', 'OC', 2)",
                 "INSERT INTO documentofinanceiro (iddocumentofinanceiro, descricao) VALUES (1, 'BOLETO'), (2, 'NOTA FISCAL')",
                 "INSERT INTO fin_contacaixa (idfin_contacaixa, idempresa, descricao) VALUES "
                 "(1, 1, 'CAIXA DA LOJA'), (2, 1, 'BANCO DA LOJA'), (3, 2, 'CAIXA DA FILIAL')",
                 "INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, tipolanc, idfin_contacaixa, compensar, "
                 "hab_preenchimento_dados) VALUES "
                 "(1, 1, 'DINHEIRO', 1, 'AM', 1, 0, 0), (2, 1, 'BOLETO BANCÁRIO', 6, 'CP', 2, 1, 0), "
                 "(3, 1, 'CARTÃO DE CRÉDITO', 3, 'CR', 2, 0, 1), (4, 1, 'CHEQUE', 2, 'AM', 1, 0, 0)",
                 "INSERT INTO cartaooperadora (idcartaooperadora, descricao) VALUES (1, 'REDE')",
                 "INSERT INTO cartaobandeira (idcartaobandeira, descricao) VALUES (1, 'VISA')",
                 "UPDATE documento SET idcentro_custo = 1 WHERE iddocumento = 20"})
            db().exec(QString::fromUtf8(sql));
        m_global = SessaoDeTeste(db().params());
        dm_global->DIRDEFAULT = QStringLiteral(QZ_SOURCE_DIR "/");
        answerer = std::make_unique<TScriptedAnswerer>();
    }
    // This runs after a skipped SetUp as well, when the pointers may still be empty; resetting an
    // empty unique_ptr does nothing.
    void TearDown() override
    {
        answerer.reset();
        m_global.reset();
        // Cleared so that the next test cannot reach the destroyed session.
        dm_global = nullptr;
        DbTest::TearDown();
    }

    // A null value comes back as an empty text, and as 0 from integer.
    QString text(const QString &sql) { return db().scalar(sql).toString(); }
    int integer(const QString &sql) { return db().scalar(sql).toInt(); }
    // One instalment written straight to the table; returns its key.
    int Parcela(const QString &colunas, const QString &valores)
    {
        // The lists go in as raw SQL, so values may be expressions such as CURDATE(). They must
        // match in order and leave out the three fixed columns. Both are filled in by one arg
        // call, so a percent sign in a value is not taken for a marker.
        db().exec(QStringLiteral("INSERT INTO fin_lancamento (idempresa, iddocumento, idcentro_custo, %1) VALUES (1, 20, 1, %2)")
                      .arg(colunas, valores));
        // Gives the new row as long as keys grow and nothing else inserts in between.
        return integer(QStringLiteral("SELECT MAX(idfin_lancamento) FROM fin_lancamento"));
    }
    // Every column of a row as one text, to compare a row before and after.
    QString Registro(const char *tabela, const char *chave, int id)
    {
        QSqlQuery q(db().sql());
        q.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(QLatin1String(tabela), QLatin1String(chave)).arg(id));
        QStringList out;
        // A null is written as a dash to tell it from an empty text. If no row matches, the result
        // is empty.
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.record().fieldName(i) + QLatin1Char('=') + (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        return out.join(QLatin1Char('|'));
    }

    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<TScriptedAnswerer> answerer;
};

// The finance windows also need the registration and lookup-list modules of the session.
class JanelaFinanceiroTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        if (IsSkipped())
            return;
        m_cadastro = std::make_unique<Tdm_cadastro>();
        dm_cadastro = m_cadastro.get();
        m_consulta = std::make_unique<Tdm_consulta_reports>();
        dm_consulta_reports = m_consulta.get();
    }
    void TearDown() override
    {
        // Each global is cleared before its object is destroyed, in the reverse of the order of
        // creation.
        dm_consulta_reports = nullptr;
        m_consulta.reset();
        dm_cadastro = nullptr;
        m_cadastro.reset();
        FinanceiroTest::TearDown();
    }

    // Owns the object that dm_cadastro points to; m_consulta does the same for
    // dm_consulta_reports.
    std::unique_ptr<Tdm_cadastro> m_cadastro;
    std::unique_ptr<Tdm_consulta_reports> m_consulta;
};
