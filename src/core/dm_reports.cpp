/*
 * Runs the report module: builds its queries once, turns a report name into an XML template path,
 * and prints or previews that template with the datasets, variables and bands it is given. A
 * management report goes from an option number to a table row, then to a query, and ends in the
 * shared print routine. The ranking code fills an in-memory rank column each time a list opens,
 * using cached updates so the numbers stay out of the database. The company parameter comes from
 * the session module as a query opens, so the session must be set before that.
 */
#include "core/dm_reports.h"

#include "core/dm_global.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/report/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdlib>

Tdm_reports *dm_reports = nullptr;

// The default asks the user with a save dialog that proposes "Lista." plus the extension, so "pdf"
// suggests "Lista.pdf". It is a replaceable function object, which lets a caller answer without a
// window.
std::function<QString(const QString &, const QString &)> Tdm_reports::PerguntarArquivo = [](const QString &extensao, const QString &filtro) {
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Salvar como"), QStringLiteral("Lista.") + extensao, filtro);
};

Tdm_reports::Tdm_reports(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_reports"));
    CriarConsultasVenda();
    CriarConsultasComissao();
    CriarConsultasProdutos();
    CriarConsultasMovimento();
    CriarConsultasGerencial();
    // The first instance becomes the global one and later instances leave it alone; the destructor
    // clears the pointer only if it still refers to itself.
    if (!dm_reports)
        dm_reports = this;
}

Tdm_reports::~Tdm_reports()
{
    if (dm_reports == this)
        dm_reports = nullptr;
}

// Every :idempresa is the session company, set when the query opens.
TQuery *Tdm_reports::Consulta(const char *nome)
{
    // The module is the parent, so Qt deletes the query with it and callers must not.
    auto *q = new TQuery(this);
    q->setObjectName(QString::fromLatin1(nome));
    // The id is read at open time, not at creation, when it is still 0. A query without :idempresa
    // is left as it is, and so is the parameter when no session module exists.
    q->BeforeOpen = [q](TDataSet &) {
        if (TParam *p = q->Params().FindParam(QStringLiteral("idempresa")); p && dm_global)
            p->SetAsInteger(dm_global->PIDEMPRESA);
    };
    return q;
}

// ---- printing a template ---------------------------------------------------------------------

QString Tdm_reports::ARQUIVOMODELO(const QString &nome)
{
    // The reports keep the names they had with the older engine (".fr3"); our templates are XML.
    QString arquivo = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The last four characters are swapped whatever their case: "RELComissao.FR3" becomes
    // "Reports/RELComissao.xml" under the base folder.
    if (arquivo.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        arquivo = arquivo.left(arquivo.size() - 4) + QStringLiteral(".xml");
    if (QFileInfo(arquivo).isAbsolute())
        return arquivo;
    const QString base = dm_global && !dm_global->DIRDEFAULT.isEmpty() ? dm_global->DIRDEFAULT : QCoreApplication::applicationDirPath();
    // Names may come with or without the folder; the test keeps it from being added twice.
    if (!arquivo.startsWith(QLatin1String("Reports/")))
        arquivo.prepend(QStringLiteral("Reports/"));
    return QDir(base).filePath(arquivo);
}

bool Tdm_reports::IMPRIMIRMODELO(const QString &arquivo, const QList<QPair<QString, TDataSet *>> &datasets,
                                 const QHash<QString, QString> &variaveis, const QHash<QString, bool> &bandas, bool visualizar)
{
    // Only report errors become a message and false; any other exception goes on to the caller.
    try {
        TReport rep;
        rep.LoadFromFile(ARQUIVOMODELO(arquivo));
        for (const auto &d : datasets)
            rep.SetData(d.first, d.second);
        for (auto it = variaveis.constBegin(); it != variaveis.constEnd(); ++it)
            rep.SetVariable(it.key(), it.value());
        for (auto it = bandas.constBegin(); it != bandas.constEnd(); ++it)
            rep.SetBandVisible(it.key(), it.value());
        // Asked only after every dataset is bound, since the answer depends on them, and before
        // Prepare so that an empty report yields a message instead of pages.
        if (rep.DataEmpty()) {
            ShowMessage(QStringLiteral("Não há dados para imprimir no relatório \"%1\".").arg(QFileInfo(rep.FileName()).fileName()));
            return false;
        }
        const TPreparedReport pronto = rep.Prepare();
        if (visualizar)
            ShowPreview(pronto);
        else
            PrintReport(pronto, QString());
        return true;
    } catch (const EReportError &e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
        return false;
    }
}

namespace {

// A report string expression: the text between single quotes, inner quotes doubled.
QString Texto(const QString &valor) { return QLatin1Char('\'') + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace

void Tdm_reports::IMPRESSAORELATORIODIV(const QString &periodo, const QString &subtitulo, int opcao)
{
    struct Relatorio { int opcao; const char *titulo; const char *modelo; const char *dataset; };
    // Options 6 and 10, and likewise 7 and 11, share a template and a dataset name; they differ in
    // title and in the query chosen further down.
    static const Relatorio tabela[] = {
        {1, "Relatório de Faturamento", "RELFaturamento.fr3", "frxdb_faturamento"},
        {2, "Relatório de Produtos Mais Vendidos", "RELProdutosVendidos.fr3", "frxdb_produtos_vendidos"},
        {3, "Ranking de Vendas por Cliente", "RELClientesRanking.fr3", "frxdb_clientes_venda"},
        {4, "Relatório de Produtos", "RELProdutosListaProdutos.fr3", "frxdb_lista_produtos"},
        {5, "Relatório de Etiquetas", "RELProdutoEtiquetas.fr3", "frxdb_produto_etiquetas"},
        {6, "Relatório de Comissão da Mesa ou Comanda", "RELComissao.fr3", "frxdb_comissao"},
        {7, "Comissão da Mesa ou Comanda", "RELComissao2.fr3", "frxdb_comissao"},
        {8, "Relatório de Comissão de Entregas", "RELComissaoEntregador.fr3", "frxdb_comissao_entregador"},
        {9, "Comissão de Entregas", "RELComissaoEntregador2.fr3", "frxdb_comissao_entregador"},
        {10, "Relatório de Comissão Vendas", "RELComissao.fr3", "frxdb_comissao"},
        {11, "Comissão de Vendas", "RELComissao2.fr3", "frxdb_comissao"},
        {12, "Ranking de Vendas por Vendedor", "RELVendedorRanking.fr3", "frxdb_atendente_venda"},
    };
    const Relatorio *r = nullptr;
    for (const Relatorio &t : tabela)
        if (t.opcao == opcao)
            r = &t;
    // An unknown option ends silently, before any query is touched.
    if (!r)
        return;
    // Built anew at each call because one entry depends on the option: 10 and 11 put the sales
    // commission under the name that 6 and 7 use for table service.
    const QHash<QString, TQuery *> consultas = {
        {QStringLiteral("frxdb_faturamento"), q_faturamento},
        {QStringLiteral("frxdb_produtos_vendidos"), q_produtos_vendidos},
        {QStringLiteral("frxdb_clientes_venda"), q_clientes_venda},
        {QStringLiteral("frxdb_lista_produtos"), q_lista_produtos},
        {QStringLiteral("frxdb_produto_etiquetas"), q_produto_etiquetas},
        {QStringLiteral("frxdb_comissao"), opcao == 10 || opcao == 11 ? q_comissao_vendas : q_comissao_mesa},
        {QStringLiteral("frxdb_comissao_entregador"), q_comissao_entregador},
        {QStringLiteral("frxdb_atendente_venda"), q_atendente_venda},
    };
    const QString dataset = QString::fromLatin1(r->dataset);
    // The company block goes with every management report.
    if (!q_empresa->Active())
        q_empresa->Open();
    // Only the company query is opened here; the list query is handed over as the caller left it,
    // with its period and filters. Variables are expressions, so text must be quoted: D'Ávila is
    // passed as 'D''Ávila'.
    IMPRIMIRMODELO(QString::fromLatin1(r->modelo), {{dataset, consultas.value(dataset)}, {QStringLiteral("frxdb_empresa"), q_empresa}},
                   {{QStringLiteral("ptitulo"), Texto(QString::fromUtf8(r->titulo))},
                    {QStringLiteral("pperiodo"), Texto(periodo)},
                    {QStringLiteral("psubtitulo"), Texto(subtitulo)}},
                   {}, true);
}

// ---- ranking ---------------------------------------------------------------------------------

// Dense ranking in the query's order: a row within one cent of the row above shares its rank.
void Tdm_reports::CalcularRanking(TQuery *q, const QString &campo)
{
    if (!q->Active() || q->IsEmpty())
        return;
    q->DisableControls();
    q->First();
    int rank = 0;
    qint64 anterior = 0;
    // Without this flag a first row worth 0 would equal the initial previous value and get rank 0
    // instead of 1.
    bool primeiro = true;
    while (!q->Eof()) {
        const qint64 valor = q->FieldByName(campo).AsFixed4();
        // The comparison is with the row just above, not with the first of the group, so small
        // steps chain: 50.00, 49.99 and 49.98 all get rank 1, and a following 49.90 gets rank 2.
        if (primeiro || std::llabs(valor - anterior) > 100) // one cent in four decimals
            ++rank;
        primeiro = false;
        anterior = valor;
        q->Edit();
        q->FieldByName(QStringLiteral("rank")).SetAsInteger(rank);
        q->Post();
        q->Next();
    }
    q->First();
    q->EnableControls();
}

// The rank column lives in memory only: computed when the list opens, dropped when it closes.
void Tdm_reports::ComRanking(TQuery *q, const std::function<void()> &calcular)
{
    // With cached updates the Post of each rank stays in memory instead of becoming an UPDATE.
    q->SetCachedUpdates(true);
    // This takes the query's single AfterOpen slot, so another handler assigned later would
    // replace the ranking.
    q->AfterOpen = [calcular](TDataSet &ds) {
        if (TField *f = ds.FindField(QStringLiteral("rank")))
            f->SetReadOnly(false);
        calcular();
    };
    q->BeforeClose = [](TDataSet &ds) { ds.CancelUpdates(); };
}

void Tdm_reports::CALCRANKINGCLIENTE() { CalcularRanking(q_clientes_venda, QStringLiteral("tot_pago")); }
void Tdm_reports::CALCRANKINGATENDENTE() { CalcularRanking(q_atendente_venda, QStringLiteral("tot_pago")); }
// Ranks by quantity, so the tolerance here means 0.01 of a unit rather than one cent.
void Tdm_reports::CALCRANKINGPRODUTO() { CalcularRanking(q_ger_vendas_prod, QStringLiteral("qtd")); }
