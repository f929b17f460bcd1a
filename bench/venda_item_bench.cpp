// Adding one item to a sale (ADICIONAPRODUTOVENDA with its totals) at the 2nd, 20th and 50th
// item, beside the same rows written by plain prepared statements. The counter "statements" is
// what one add sends to the server.
#include "support/benchsession.h"

#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

void Produtos(BenchSession &s) { CreateProducts(s.db(), 2000); }

int Adicionar(Tdm_pdv &pdv, int produto)
{
    pdv.PESQUISAPRODUTO(QString::number(produto), 3);
    return pdv.ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv.q_pesq_produto, 2, 0, 0, QString());
}

// A new sale holding n - 1 items; each timed add puts the n-th and the untimed part takes it out.
void item_add(benchmark::State &st)
{
    BenchSession &s = SharedSession(Produtos);
    Tdm_pdv &pdv = s.pdv();
    const int n = int(st.range(0));
    pdv.q_venda->Close();
    pdv.q_venda_produto->Close();
    for (int i = 1; i < n; ++i)
        Adicionar(pdv, 1000 + i);
    qint64 statements = 0;
    for (auto _ : st) {
        st.PauseTiming();
        pdv.PESQUISAPRODUTO(QStringLiteral("1500"), 3); // the search is the screen's, not the add's
        st.ResumeTiming();
        const qint64 before = s.conn().StatementCount();
        if (pdv.ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv.q_pesq_produto, 2, 0, 0, QString()) != 1)
            throw std::runtime_error("item not added");
        statements = s.conn().StatementCount() - before;
        st.PauseTiming();
        pdv.q_venda_produto->Last();
        pdv.q_venda_produto->Delete();
        st.ResumeTiming();
    }
    st.counters["statements"] = double(statements);
}

QSqlQuery Preparada(TConnection &c, const char *sql)
{
    QSqlQuery q(c.SqlDatabase());
    if (!q.prepare(QString::fromLatin1(sql)))
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

void Executar(QSqlQuery &q, const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// The rows an add writes: the item number, the item, the sale totals, in one transaction.
void item_add_reference(benchmark::State &st)
{
    BenchSession &s = SharedSession(Produtos);
    QSqlDatabase db = s.conn().SqlDatabase();
    QSqlQuery venda = Preparada(s.conn(), "INSERT INTO movimento (idempresa, iddocumento, idstatusmovimento, idpdv_caixa, "
                                          "dtcadastro, idusuariocad) VALUES (1, 4, 0, 50, sysdate(), 1)");
    Executar(venda, {});
    const QVariant id = venda.lastInsertId();
    QSqlQuery seq = Preparada(s.conn(), "UPDATE movimento SET seqitem = nvl(seqitem, 0) + 1 WHERE idmovimento = ?");
    QSqlQuery item = Preparada(s.conn(),
        "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, preco, qtde, subtotal, acrescimo, "
        "desconto, total, codfornecedor, observacao, custoatual, idusuariocad, flgimpresso, perc_comissao, idatendente, "
        "estoquebaixado, precooriginal, dtcadastro) "
        "SELECT ?, seqitem, 1500, 1, 5.5, 2, 11, 0, 0, 11, '', '', 3, 1, 0, 5, 1, 0, 5.5, sysdate() "
        "FROM movimento WHERE idmovimento = ?");
    QSqlQuery totais = Preparada(s.conn(),
        "UPDATE movimento m JOIN (SELECT SUM(total) t, SUM(subtotal) st, SUM(desconto * qtde) d, COUNT(*) n "
        "FROM movimento_produto WHERE idmovimento = ?) x SET m.total = x.t, m.subtotal = x.st, m.desconto = x.d "
        "WHERE m.idmovimento = ?");
    for (auto _ : st) {
        if (!db.transaction())
            throw std::runtime_error("no transaction");
        Executar(seq, {id});
        Executar(item, {id, id});
        Executar(totais, {id, id});
        if (!db.commit())
            throw std::runtime_error("no commit");
    }
}

} // namespace

BENCHMARK(item_add)->Name("item add")->Arg(2)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(item_add_reference)->Name("item add/reference")->Unit(benchmark::kMillisecond);
