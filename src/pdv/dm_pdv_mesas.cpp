// Tables and tabs of the sale terminal: the table map and tab lists, the open sale of a table
// or tab, the reservations of a table, the footer counts, and the rule that a table or tab is
// taken by one sale only.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "pdv/eocupacao.h"
#include "pdv/sqlentrega.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/field.h"
#include "platform/query.h"
#include "platform/transactionscope.h"
#include "platform/updatesql.h"

#include <initializer_list>

namespace {

// A table sale that holds its table: not cancelled, and open or still occupying it.
const char *const kMesaOcupada = R"SQL(
       x.iddocumento = 4 AND x.origempedido = 1 AND x.idstatusmovimento <> 2
   AND (x.idstatusmovimento = 0 OR x.statusmesa = 1))SQL";

// Joins the parts exactly as given, with no separator, so each part must bring its own spaces,
// line breaks and commas. kMesaOcupada starts with a line break and can therefore follow a part
// that ends in AND.
QString Sql(std::initializer_list<QString> partes)
{
    QString s;
    for (const QString &p : partes)
        s += p;
    return s;
}

// Runs a lookup whose parameters are already set and returns the idmovimento of its first row, or
// 0 when there is none. It closes the query again, so the next call reads fresh data.
int ChaveDe(TQuery *q)
{
    q->Open();
    const int chave = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("idmovimento")).AsInteger();
    q->Close();
    return chave;
}

} // namespace

// Creates a query owned by this module, read-only and not yet opened. A caller that needs to write
// must lift the read-only state itself, as q_mesa_reserva does.
TQuery *Tdm_pdv::ConsultaLeitura(const char *nome, const QString &sql)
{
    auto *q = new TQuery(this);
    q->setObjectName(QString::fromLatin1(nome));
    // Without dm_global the query is still created, only without a connection.
    if (dm_global && dm_global->ZConnection1)
        q->SetConnection(dm_global->ZConnection1);
    q->SetSQL(sql);
    q->SetReadOnly(true);
    return q;
}

TDataSource *Tdm_pdv::NovaFonte(const char *nome, TDataSet *ds)
{
    auto *s = new TDataSource(this);
    s->setObjectName(QString::fromLatin1(nome));
    s->SetDataSet(ds);
    return s;
}

// Builds the queries for tables, tabs, reservations and footer counts, but opens none of them. The
// conditions for an occupied table and an open tab are each written once and used for both the
// lookup and the check before saving, so the two can't drift apart.
void Tdm_pdv::criarMesasComandas()
{
    auto consulta = [this](const char *nome, const QString &sql) { return ConsultaLeitura(nome, sql); };
    auto fonte = [this](const char *nome, TDataSet *ds) { return NovaFonte(nome, ds); };
    // These helpers capture nothing and read dm_global at each opening, so one helper can serve
    // several queries and follows a change of sector or company.
    auto setor = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global->PIDPDV_SETOR);
    };
    auto empresa = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    };

    // Gives one row per active table, with empty sale columns when the table is free. MAX picks a
    // single sale, so a table can't appear twice. Once idatendente is set, free tables drop out,
    // because they have no attendant to compare. A table counts as reserved when it has a
    // reservation for today that is not closed.
    q_lista_mesa = consulta("q_lista_mesa", Sql({R"SQL(
SELECT ms.idmesa, ms.codmesa, ms.codmesa AS descricao, m.idmovimento, m.dtcadastro,
       DATE_FORMAT(nvl(m.dtemissao, m.dtcadastro), '%d/%m/%Y %H:%i') AS dtabertura,
       CASE WHEN EXISTS (SELECT 1 FROM mesa_reserva r
                          WHERE r.codmesa = ms.codmesa AND DATE(r.dthora) = DATE(sysdate())
                            AND r.dthoraencerrado IS NULL) THEN 1 ELSE 0 END AS reservado,
       nvl(a.nomered, a.nome) AS nmatendente,
       nvl(cli.nomefantasia, m.nmcliente) AS nmcliente,
       nvl(m.subtotal, 0) AS subtotal, nvl(m.total, 0) AS total,)SQL",
                                                   SqlStsRecebido(), R"SQL(
  FROM mesa ms
  LEFT JOIN movimento m ON m.idmovimento =
       (SELECT MAX(x.idmovimento) FROM movimento x
         WHERE x.idpdv_setor = ms.idpdv_setor AND x.codmesa = ms.codmesa AND)SQL",
                                                   kMesaOcupada, R"SQL()
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
 WHERE ms.ativo = 1 AND ms.idpdv_setor = :idpdv_setor
   AND (:idatendente IS NULL OR m.idatendente = :idatendente)
 ORDER BY ms.codmesa)SQL"}));
    q_lista_mesa->BeforeOpen = setor;
    ds_lista_mesa = fonte("ds_lista_mesa", q_lista_mesa);

    // Kept without ORDER BY or LIMIT so that each use can add its own ending: the lookup takes the
    // newest sale, the check before saving excludes the sale itself and adds a lock.
    const QString mesaAberta = Sql({R"SQL(
SELECT x.idmovimento FROM movimento x
 WHERE x.idpdv_setor = :idpdv_setor AND x.codmesa = :codmesa AND)SQL",
                                    kMesaOcupada});
    q_cons_mesa_aberta = consulta("q_cons_mesa_aberta", mesaAberta + QStringLiteral(" ORDER BY x.idmovimento DESC LIMIT 1"));
    q_cons_mesa_aberta->BeforeOpen = setor;

    q_mesa_reserva = consulta("q_mesa_reserva", QStringLiteral(R"SQL(
SELECT 'Encerrar' AS encerrar, r.*, p.nomefantasia, p.telefone1, nvl(u.nomered, u.nome) AS nmoperador
  FROM mesa_reserva r
  LEFT JOIN pessoa p ON p.idpessoa = r.idpessoa
  LEFT JOIN usuario u ON u.idusuario = r.idusuariocad
 WHERE r.codmesa = :codmesa AND r.dthora >= CAST(sysdate() AS DATE) AND r.dthoraencerrado IS NULL
 ORDER BY r.dthora, r.idmesa_reserva)SQL"));
    // ConsultaLeitura made this query read-only, but reservations are edited in it. The update
    // object supplies the statements, since the select joins other tables. Setting dthoraencerrado
    // takes a reservation out of this list at the next opening.
    q_mesa_reserva->SetReadOnly(false);
    upd_mesa_reserva = new TUpdateSQL(this);
    upd_mesa_reserva->setObjectName(QStringLiteral("upd_mesa_reserva"));
    upd_mesa_reserva->SetInsertSQL(QStringLiteral(
        "INSERT INTO mesa_reserva (codmesa, idusuariocad, idpessoa, dthora, dthoraencerrado, observacao) "
        "VALUES (:codmesa, :idusuariocad, :idpessoa, :dthora, :dthoraencerrado, :observacao)"));
    // The OLD_ parameter carries the key as it was loaded, which finds the row to change. The
    // registering user is missing from this statement, so an edit keeps the one stored by the
    // insert.
    upd_mesa_reserva->SetModifySQL(QStringLiteral(
        "UPDATE mesa_reserva SET codmesa = :codmesa, idpessoa = :idpessoa, dthora = :dthora, "
        "dthoraencerrado = :dthoraencerrado, observacao = :observacao WHERE idmesa_reserva = :OLD_idmesa_reserva"));
    upd_mesa_reserva->SetDeleteSQL(QStringLiteral("DELETE FROM mesa_reserva WHERE idmesa_reserva = :OLD_idmesa_reserva"));
    q_mesa_reserva->SetUpdateObject(upd_mesa_reserva);
    ds_mesa_reserva = fonte("ds_mesa_reserva", q_mesa_reserva);

    q_cons_tag = consulta("q_cons_tag", QStringLiteral(
        "SELECT t.* FROM tag_comanda t WHERE t.codcomanda = :codcomanda AND t.idempresa = :idempresa"));
    q_cons_tag->BeforeOpen = empresa;

    // A tab is open in status 0 or 5 and is looked up by company, while a table is looked up by
    // sector and can also be held through statusmesa.
    const QString comandaAberta = QStringLiteral(
        "SELECT x.idmovimento FROM movimento x WHERE x.idempresa = :idempresa AND x.codcomanda = :codcomanda "
        "AND x.iddocumento = 4 AND x.origempedido = 4 AND x.idstatusmovimento IN (0, 5)");
    q_cons_comanda = consulta("q_cons_comanda", comandaAberta + QStringLiteral(" ORDER BY x.idmovimento DESC LIMIT 1"));
    q_cons_comanda->BeforeOpen = empresa;

    q_lista_comanda = consulta("q_lista_comanda", Sql({R"SQL(
SELECT m.idmovimento, m.codcomanda, LPAD(m.idmovimento, 6, '0') AS nropedido,
       DATE_FORMAT(nvl(m.dtemissao, m.dtcadastro), '%d/%m/%Y %H:%i') AS dtabertura,
       nvl(a.nomered, a.nome) AS nmatendente,
       nvl(cli.nomefantasia, m.nmcliente) AS nmcliente, cli.telefone1 AS telefone, cli.ende1_bairro AS bairro,)SQL",
                                                      SqlStatusEntrega(QStringLiteral("Em Produção - (c/ atraso)")), R"SQL(,
       nvl(m.subtotal, 0) AS subtotal, nvl(m.total, 0) AS total,)SQL",
                                                      SqlStsRecebido(), R"SQL(
  FROM movimento m
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
 WHERE m.idempresa = :idempresa AND m.iddocumento = 4 AND m.origempedido = 4 AND m.idstatusmovimento IN (0, 5)
   AND (:codcomanda IS NULL OR m.codcomanda = :codcomanda)
 ORDER BY m.dtemissao DESC, m.idmovimento DESC)SQL"}));
    q_lista_comanda->BeforeOpen = empresa;
    ds_lista_comanda = fonte("ds_lista_comanda", q_lista_comanda);

    // Returns a single row with the footer counts. The first one takes today's orders with
    // document 2 and status 6, and leaves out an order once a sale with status 6 names it as its
    // origin.
    q_pendencias = consulta("q_pendencias", Sql({R"SQL(
SELECT (SELECT COUNT(*) FROM movimento p
         WHERE p.idempresa = :idempresa AND p.iddocumento = 2 AND p.idstatusmovimento = 6
           AND DATE(p.dtemissao) = DATE(sysdate())
           AND NOT EXISTS (SELECT 1 FROM movimento v WHERE v.idmovimento_origem = p.idmovimento
                              AND v.idstatusmovimento = 6)) AS pedidos,
       (SELECT COUNT(*) FROM movimento x WHERE x.idpdv_setor = :idpdv_setor
           AND x.iddocumento = 4 AND x.origempedido = 1 AND x.idstatusmovimento <> 2
           AND (x.idstatusmovimento IN (0, 5) OR x.statusmesa = 1)) AS mesas,
       (SELECT COUNT(*) FROM movimento x WHERE x.idpdv_setor = :idpdv_setor
           AND x.iddocumento = 4 AND x.origempedido = 4 AND x.idstatusmovimento IN (0, 5)) AS comandas,
       (SELECT COUNT(*) FROM movimento x WHERE x.idpdv_setor = :idpdv_setor
           AND x.iddocumento = 4 AND x.origempedido = 3 AND x.idstatusmovimento IN (0, 5)) AS deliveries)SQL"}));
    // This query needs both sector and company, and a dataset has one BeforeOpen. The helpers are
    // captured by copy because they are called long after this method has returned.
    q_pendencias->BeforeOpen = [setor, empresa](TDataSet &ds) {
        setor(ds);
        empresa(ds);
    };

    // The locks that make taking a table or a tab one step: the registration row is held until
    // the sale is stored, and the open sales are read as committed, not from a snapshot.
    m_travaMesa = consulta("m_travaMesa", QStringLiteral(
        "SELECT idmesa FROM mesa WHERE idpdv_setor = :idpdv_setor AND codmesa = :codigo FOR UPDATE"));
    // The parameter is renamed to :codigo so that conferirOcupacao can fill the table and the tab
    // queries in the same way. Excluding the sale's own idmovimento keeps a sale from blocking
    // itself.
    m_ocupacaoMesa = consulta("m_ocupacaoMesa", QString(mesaAberta).replace(QStringLiteral(":codmesa"), QStringLiteral(":codigo"))
                                                    + QStringLiteral(" AND x.idmovimento <> :idmovimento LOCK IN SHARE MODE"));
    m_travaComanda = consulta("m_travaComanda", QStringLiteral(
        "SELECT idtag_comanda FROM tag_comanda WHERE idempresa = :idempresa AND codcomanda = :codigo FOR UPDATE"));
    m_ocupacaoComanda = consulta("m_ocupacaoComanda",
                                 QString(comandaAberta).replace(QStringLiteral(":codcomanda"), QStringLiteral(":codigo"))
                                     + QStringLiteral(" AND x.idmovimento <> :idmovimento LOCK IN SHARE MODE"));
}

// ---- opening --------------------------------------------------------------------------------

void Tdm_pdv::ABRIRVENDA(int idmovimento)
{
    // An unfinished item belongs to the sale being left, so it is dropped before another sale is
    // loaded.
    if (q_venda_produto->Editing())
        q_venda_produto->Cancel();
    AbrirVenda(idmovimento);
}

// Returns the key of the sale that holds the table, or 0 when it is free. The query is closed
// first so that the new code takes effect at the next opening; the sector is filled in by
// BeforeOpen.
int Tdm_pdv::MESAABERTA(const QString &codmesa)
{
    q_cons_mesa_aberta->Close();
    q_cons_mesa_aberta->ParamByName(QStringLiteral("codmesa")).SetAsString(codmesa);
    return ChaveDe(q_cons_mesa_aberta);
}

int Tdm_pdv::COMANDAABERTA(const QString &codcomanda)
{
    q_cons_comanda->Close();
    q_cons_comanda->ParamByName(QStringLiteral("codcomanda")).SetAsString(codcomanda);
    return ChaveDe(q_cons_comanda);
}

namespace {

// The session user's attendant name (the sale shows it until an attendant is chosen).
QVariant AtendenteDaSessao()
{
    TQuery *usuario = dm_global->q_sessao_usuario;
    TField *f = usuario->Active() && !usuario->IsEmpty() ? usuario->FindField(QStringLiteral("nmatendente")) : nullptr;
    return f ? f->Value() : QVariant();
}

} // namespace

// The sale is only prepared in memory. The table is claimed when the row is posted, so two
// terminals can get this far with the same table and the second to save is refused.
void Tdm_pdv::NOVAVENDAMESA(const QString &codmesa)
{
    novaVendaDeLista(1, "codmesa", codmesa, QStringLiteral("MESA Nº ") + codmesa);
}

// Unlike a table, a new tab is stored at once, which claims its code. The caller must therefore
// expect EOcupacao from here.
void Tdm_pdv::NOVAVENDACOMANDA(const QString &codcomanda)
{
    novaVendaDeLista(4, "codcomanda", codcomanda, QStringLiteral("NOVA COMANDA"));
    GRAVARVENDA();
}

// The sale, its items and combo parts emptied, then a new sale row of that kind for that code.
void Tdm_pdv::novaVendaDeLista(int origem, const char *campoCodigo, const QString &codigo, const QString &titulo)
{
    if (q_venda_produto->Editing())
        q_venda_produto->Cancel();
    // Combo parts may still be waiting as pending updates of the previous sale; they are discarded
    // so that they don't end up with the new one.
    if (q_venda_produto_combo->Active())
        q_venda_produto_combo->CancelUpdates();
    // A null key of integer type: in SQL a comparison with NULL matches no row, so the three
    // datasets open empty.
    const QVariant nenhum(QMetaType::fromType<int>());
    // Tag holds the key of the loaded sale. While it is 0, LIBERARMESA and ATUALIZARSTATUSENTREGA
    // return without doing anything.
    q_venda->SetTag(0);
    Reabrir(q_venda, QStringLiteral("idmovimento"), nenhum);
    Reabrir(q_venda_produto, QStringLiteral("idmovimento"), nenhum);
    Reabrir(q_venda_produto_combo, QStringLiteral("idmovimento"), nenhum);
    q_venda->Append();
    // Read once, so that registration and opening carry exactly the same time.
    const QDateTime agora = dm_global->DATAHORAATUAL();
    auto set = [this](const char *campo, const QVariant &v) { q_venda->FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    set("iddocumento", 4);
    set("idempresa", dm_global->PIDEMPRESA);
    set("dtcadastro", agora);
    // the lists show the opening time, so the row carries it from the start
    set("dtemissao", agora);
    set("nmatendente", AtendenteDaSessao());
    set("STATUSVENDA", titulo);
    set("origempedido", origem);
    // Deliveries pass no column here, and their codigo is ignored.
    if (campoCodigo)
        set(campoCodigo, codigo);
}

// Stores the pending sale row and reads it again. A refused table or tab reaches the caller as
// EOcupacao, after the sale in memory has been put in order.
void Tdm_pdv::GRAVARVENDA()
{
    if (!q_venda->Active())
        return;
    try {
        // CheckBrowseMode posts a pending change. The transaction around it makes the locks from
        // conferirOcupacao last until the row is stored; without it another terminal could take
        // the table between check and write.
        RunInTransaction(*dm_global->ZConnection1, [this] { q_venda->CheckBrowseMode(); });
    } catch (const EOcupacao &) {
        // A refused new sale was never stored, so its row is dropped and the key goes back to 0.
        // For an existing sale only the resynchronisation below is needed.
        if (q_venda->State() == TDataSetState::dsInsert) {
            q_venda->Cancel();
            q_venda->SetTag(0);
        }
        RessincronizarVenda();
        throw;
    }
    if (q_venda->Tag() > 0)
        Reabrir(q_venda, QStringLiteral("idmovimento"), q_venda->Tag());
}

// ---- one sale per table or tab ------------------------------------------------------------

void Tdm_pdv::q_vendaBeforePost(TDataSet &ds)
{
    // Checks occupation only when a table or tab sale is new or changes its code, so saving other
    // columns of a sale takes no lock.
    const int origem = ds.FieldByName(QStringLiteral("origempedido")).AsInteger();
    const bool novo = ds.State() == TDataSetState::dsInsert;
    // An inserted row always counts as changed. Otherwise the texts are compared: moving from
    // table 5 to 7 is checked, saving again on table 5 is not.
    auto mudou = [&ds, novo](const char *campo) {
        TField &f = ds.FieldByName(QString::fromLatin1(campo));
        return novo || f.AsString() != f.OldValue().toString();
    };
    if (origem == 1 && mudou("codmesa")) {
        const QString codigo = ds.FieldByName(QStringLiteral("codmesa")).AsString();
        // The sector comes from the sale row, not from the terminal: these two queries have no
        // BeforeOpen to fill it in, so both must be given it here.
        m_travaMesa->ParamByName(QStringLiteral("idpdv_setor")).SetValue(ds.FieldByName(QStringLiteral("idpdv_setor")).Value());
        m_ocupacaoMesa->ParamByName(QStringLiteral("idpdv_setor")).SetValue(ds.FieldByName(QStringLiteral("idpdv_setor")).Value());
        conferirOcupacao(ds, m_travaMesa, m_ocupacaoMesa, codigo,
                         QStringLiteral("A mesa %1 já está ocupada por outra venda!\n"
                                        "Atualize as mesas e abra a mesa novamente.").arg(codigo));
    } else if (origem == 4 && mudou("codcomanda")) {
        const QString codigo = ds.FieldByName(QStringLiteral("codcomanda")).AsString();
        m_travaComanda->ParamByName(QStringLiteral("idempresa")).SetValue(ds.FieldByName(QStringLiteral("idempresa")).Value());
        m_ocupacaoComanda->ParamByName(QStringLiteral("idempresa")).SetValue(ds.FieldByName(QStringLiteral("idempresa")).Value());
        conferirOcupacao(ds, m_travaComanda, m_ocupacaoComanda, codigo,
                         QStringLiteral("A comanda %1 já está aberta em outra venda!\n"
                                        "Informe o código novamente para abrir a comanda.").arg(codigo));
    }
}

// Locks the registration row of the table or tab, then looks for another open sale on it, and
// throws EOcupacao if there is one. The order matters: checking before locking would let two
// terminals both find the table free. It must run inside a transaction.
void Tdm_pdv::conferirOcupacao(TDataSet &ds, TQuery *trava, TQuery *ocupacao, const QString &codigo, const QString &mensagem)
{
    // Only the lock is wanted, so the result is not read. Closing the dataset doesn't release it;
    // a second terminal waits at Open until the first one's transaction ends, and then finds its
    // sale.
    trava->Close();
    trava->ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
    trava->Open();
    trava->Close();
    ocupacao->Close();
    ocupacao->ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
    TField &chave = ds.FieldByName(QStringLiteral("idmovimento"));
    // A new sale has no key yet and passes 0, while sale 42 passes 42 and is left out of the
    // search.
    ocupacao->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(chave.IsNull() ? 0 : chave.AsLargeInt());
    const bool ocupada = ChaveDe(ocupacao) != 0;
    if (!ocupada)
        return;
    // Both kinds share this method, so the lock query passed in tells which one was refused.
    const bool comanda = trava == m_travaComanda;
    // The handler is optional and runs before the exception is thrown, so when the call comes
    // through GRAVARVENDA the transaction is still open at this point.
    if (OnOcupacaoRecusada)
        OnOcupacaoRecusada(comanda);
    throw EOcupacao(mensagem, comanda);
}

// Holds the sale's row until the surrounding transaction ends, so it is of use only inside one. It
// uses a query of its own and leaves q_venda and its position alone.
void Tdm_pdv::TRAVARVENDA(qint64 idmovimento)
{
    TQuery trava;
    trava.SetConnection(dm_global->ZConnection1);
    trava.SetSQL(QStringLiteral("SELECT idmovimento FROM movimento WHERE idmovimento = :idmovimento FOR UPDATE"));
    trava.ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(idmovimento);
    trava.Open();
    trava.Close();
}

// Frees the table of the loaded sale. The result is ComValor when an open sale still has value,
// Liberada when the table was freed, and Nada when there was nothing to do.
Tdm_pdv::TLiberacaoMesa Tdm_pdv::LIBERARMESA()
{
    const qint64 chave = q_venda->Tag();
    if (chave <= 0)
        return TLiberacaoMesa::Nada;
    // The decision must rest on the stored row, so changes not yet saved are discarded.
    if (q_venda->Editing())
        q_venda->Cancel();
    TLiberacaoMesa resultado = TLiberacaoMesa::Nada;
    RunInTransaction(*dm_global->ZConnection1, [&] {
        // the row and its items are held while deciding, so no item arrives in between
        TRAVARVENDA(chave);
        TQuery trava;
        trava.SetConnection(dm_global->ZConnection1);
        // The items are added up as well as reading the sale's total, and either one above zero
        // keeps the table. A sale without items gives 0 through nvl.
        trava.SetSQL(QStringLiteral("SELECT nvl(SUM(total), 0) AS total FROM movimento_produto WHERE idmovimento = :idmovimento "
                                    "LOCK IN SHARE MODE"));
        trava.ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(chave);
        trava.Open();
        const Currency itens = trava.FieldByName(QStringLiteral("total")).AsMoney();
        trava.Close();
        // Loaded after the locks, so status and total can't change before the Post. If the sale no
        // longer exists, the return only leaves the lambda and the result stays Nada.
        AbrirVenda(int(chave));
        if (q_venda->IsEmpty())
            return;
        const int status = q_venda->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
        const bool ocupa = q_venda->FieldByName(QStringLiteral("statusmesa")).AsInteger() == 1;
        // An open sale is cancelled only when it is worth nothing. With one item of 45.00 it is
        // left as it is and ComValor is returned.
        if (status == 0) {
            if (q_venda->FieldByName(QStringLiteral("total")).AsMoney() > Currency() || itens > Currency()) {
                resultado = TLiberacaoMesa::ComValor;
                return;
            }
            q_venda->Edit();
            // Status 2 takes the sale out of the kMesaOcupada condition; clearing statusmesa as
            // well leaves no trace of occupation on the row.
            q_venda->FieldByName(QStringLiteral("idstatusmovimento")).SetAsInteger(2);
            q_venda->FieldByName(QStringLiteral("statusmesa")).SetAsInteger(0);
            q_venda->Post();
            resultado = TLiberacaoMesa::Liberada;
        } else if (status == 6 && ocupa) {
            // A sale with status 6 keeps that status and only gives up the table. Any other
            // status, or status 6 without the table, changes nothing.
            q_venda->Edit();
            q_venda->FieldByName(QStringLiteral("statusmesa")).SetAsInteger(0);
            q_venda->Post();
            resultado = TLiberacaoMesa::Liberada;
        }
    });
    return resultado;
}
