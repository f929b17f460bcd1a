/*
 * Builds a working terminal session on a test database and keeps one for the whole program. The
 * constructor seeds the rows, connects Tdm_global to that database, loads the session queries and
 * then creates Tdm_pdv, publishing both modules through the global pointers dm_global and dm_pdv.
 * SharedSession creates the session on the first request and hands the same one to later callers,
 * so data written by one benchmark stays visible to the next. CreateProducts fills the catalogue
 * by formula, which makes each product's properties predictable from its number.
 */
#include "support/benchsession.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/query.h"

BenchSession::BenchSession() : m_db(std::make_unique<QzTestDb>())
{
    // INSERT IGNORE keeps a row that the template already holds under the same key instead of
    // failing on the duplicate.
    m_db->exec(QStringLiteral("INSERT IGNORE INTO est_unidade (idest_unidade, sigla_unidade, descricao) "
                              "VALUES (1, 'UN', 'UNIDADE'), (2, 'KG', 'QUILO')"));
    m_db->exec(QStringLiteral("INSERT IGNORE INTO atendente (idatendente, nome, nomered, perc_comissao_mesacom, "
                              "perc_comissao_prod) VALUES (1, 'JOAO DA SILVA', 'JOAO', 10, 5)"));
    m_db->exec(QStringLiteral("UPDATE usuario SET idatendente = 1 WHERE idusuario = 1"));
    // Cash session 50 belongs to the company, terminal and user ids set on m_global below, and
    // must exist before ABRIRCAIXAATUAL runs. item_add_reference writes the id 50 literally, so
    // the two must agree.
    m_db->exec(QStringLiteral("INSERT IGNORE INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, "
                              "idusuario_abertura, dtabertura) VALUES (50, 1, 1, 1, 1, sysdate())"));

    m_global = std::make_unique<Tdm_global>();
    // The global pointer only refers to the module; m_global owns it.
    dm_global = m_global.get();
    const QzTestDbParams p = m_db->params();
    TConnection *c = m_global->ZConnection1;
    c->SetHostName(p.host);
    c->SetPort(p.port);
    c->SetDatabase(p.database);
    c->SetUser(p.user);
    c->SetPassword(p.password);
    c->Connect();
    // The connection is open and made the default before the session queries and Tdm_pdv come into
    // play.
    TConnection::SetDefault(c);
    m_global->PIDEMPRESA = 1;
    m_global->PIDPDV_TERMINAL = 1;
    m_global->PIDUSUARIO = 1;
    ReloadSession();
    m_pdv = std::make_unique<Tdm_pdv>();
    dm_pdv = m_pdv.get();
    m_pdv->ABRIRCAIXAATUAL();
}

// Takes the session down in reverse order: the sale module, then the global module with its
// connection. m_db is the first member declared, so it is destroyed last, after this body. Each
// global pointer is cleared once its module is gone.
BenchSession::~BenchSession()
{
    m_pdv.reset();
    dm_pdv = nullptr;
    m_global.reset();
    dm_global = nullptr;
}

TConnection &BenchSession::conn() { return *m_global->ZConnection1; }

// The keys are constants and not read from the PID fields, so it returns the three queries to
// company 1, terminal 1 and Admin.
void BenchSession::ReloadSession()
{
    auto reabrir = [](TQuery *q, const char *param, const QVariant &v) {
        q->Close();
        q->ParamByName(QString::fromLatin1(param)).SetValue(v);
        q->Open();
    };
    reabrir(m_global->q_sessao_empresa, "idempresa", 1);
    reabrir(m_global->q_sessao_terminal, "idpdv_terminal", 1);
    reabrir(m_global->q_sessao_usuario, "login", QStringLiteral("Admin"));
    // Without a terminal row PIDPDV_SETOR keeps its former value.
    if (!m_global->q_sessao_terminal->IsEmpty())
        m_global->PIDPDV_SETOR = m_global->q_sessao_terminal->FieldByName(QStringLiteral("idpdv_setor")).AsInteger();
}

namespace {
std::unique_ptr<BenchSession> g_shared;
}

// prepare runs only in the call that creates the session and is ignored afterwards. Benchmarks in
// one program therefore need to pass the same function, or accept the data left by the first.
BenchSession &SharedSession(void (*prepare)(BenchSession &))
{
    if (!g_shared) {
        g_shared = std::make_unique<BenchSession>();
        if (prepare)
            prepare(*g_shared);
    }
    return *g_shared;
}

void ReleaseSharedSession() { g_shared.reset(); }

void CreateProducts(QzTestDb &db, int count)
{
    // The seq_1_to_N tables are MariaDB's sequence tables, whose name sets the number of rows. The
    // count is therefore pasted into the SQL text, as a table name cannot be a bound parameter.
    const QString n = QString::number(count);
    db.exec(QStringLiteral("INSERT INTO est_grupo_produto (idest_grupo_produto, descricao) "
                           "SELECT seq, CONCAT('GRUPO ', seq) FROM seq_1_to_40"));
    db.exec(QStringLiteral("INSERT INTO est_subgrupo_produto (idest_subgrupo_produto, idest_grupo_produto, descricao) "
                           "SELECT seq, 1 + seq MOD 40, CONCAT('SUBGRUPO ', seq) FROM seq_1_to_200"));
    db.exec(QStringLiteral("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) "
                           "SELECT seq, CONCAT('CATALOGO ', seq) FROM seq_1_to_20"));
    // the sector sells catalogues 1 to 15: a quarter of the products are not sold here
    db.exec(QStringLiteral("UPDATE pdv_setor SET todocatalogo = 0"));
    db.exec(QStringLiteral("INSERT IGNORE INTO pdv_setor_catalogo (idpdv_setor, idpdv_catalogo) "
                           "SELECT s.idpdv_setor, c.seq FROM pdv_setor s JOIN seq_1_to_15 c"));
    // Each column follows from seq. For seq 21: id 1021, unit 2 because 21 is a multiple of 7,
    // price 1 + 21 / 4 = 6.25, cost 3.125, catalogue 2, no EAN because 21 is a multiple of 3, and
    // scale code 000021. Every 31st product has habvenda 0, and every 11th carries company 1 where
    // the others have NULL.
    db.exec(QStringLiteral(
        "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
        "idpdv_catalogo, idest_grupo_produto, idest_subgrupo_produto, habvenda, ativo, EAN, codbarras, codreferencia, "
        "codbalanca, qtd_min_atacado, perc_desc_atacado, perc_desc_unit, itemcomissao, tipoproduto, idempresa) "
        "SELECT 1000 + seq, "
        "       CONCAT(CASE WHEN seq MOD 97 = 0 THEN 'GOIABADA CASCAO ' ELSE 'PRODUTO GENERICO ' END, seq, ' EMBALAGEM ', seq MOD 13), "
        "       CONCAT(CASE WHEN seq MOD 97 = 0 THEN 'GOIABADA ' ELSE 'PROD ' END, seq), "
        "       1 + (seq MOD 7 = 0), 1 + (seq MOD 50) / 4, 0.5 + (seq MOD 50) / 8, 1 + seq MOD 20, "
        "       1 + seq MOD 40, 1 + seq MOD 200, seq MOD 31 <> 0, 1, "
        "       CASE WHEN seq MOD 3 <> 0 THEN CONCAT('789', LPAD(seq, 10, '0')) END, "
        "       LPAD(seq, 8, '0'), CONCAT('REF', seq), "
        "       CASE WHEN seq MOD 7 = 0 THEN LPAD(seq MOD 1000000, 6, '0') END, "
        "       CASE WHEN seq MOD 5 = 0 THEN 10 ELSE 0 END, CASE WHEN seq MOD 5 = 0 THEN 5 ELSE 0 END, "
        "       seq MOD 2, 1, 1, CASE WHEN seq MOD 11 = 0 THEN 1 END "
        "  FROM seq_1_to_%1").arg(n));
    // Every 10th product gets a table price exactly 1 above its own: product 1010 has 3.50 in
    // produto and 4.50 here, in force since yesterday.
    db.exec(QStringLiteral(
        "INSERT INTO produto_tpreco (idproduto, preco_venda, ativo, dtvigencia) "
        "SELECT 1000 + seq, 2 + (seq MOD 50) / 4, 1, sysdate() - INTERVAL 1 DAY FROM seq_1_to_%1 WHERE seq MOD 10 = 0").arg(n));
    // Every 50th product is on promotion from yesterday until 30 days ahead, so a count of 100
    // gives two, 1050 and 1100, and a count below 50 gives none.
    db.exec(QStringLiteral(
        "INSERT INTO produto_promocao (idempresa, idproduto, dthrinicio, dthrfim, qtd_min_atacado, perc_desc_atacado) "
        "SELECT 1, 1000 + seq, sysdate() - INTERVAL 1 DAY, sysdate() + INTERVAL 30 DAY, 6, 10 "
        "  FROM seq_1_to_%1 WHERE seq MOD 50 = 0").arg(n));
    // Refreshes the optimizer's statistics after the bulk inserts, so that query plans rest on the
    // real table sizes.
    db.exec(QStringLiteral("ANALYZE TABLE produto, produto_tpreco, produto_promocao"));
}
