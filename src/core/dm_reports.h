#pragma once
// Reports module: the management reports, the kitchen order, the stock-count sheet, the
// stock-document prints, the grid export, and the lists of the commission settlement and of the
// live sales overview. Templates are read from "Reports" beside the executable at every print.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class TDataSet;
class TDBGrid;
class TQuery;

class Tdm_reports : public QObject {
public:
    explicit Tdm_reports(QObject *parent = nullptr);
    ~Tdm_reports() override;

    // ---- report datasets (Part names of the queries)
    TQuery *q_empresa;
    TQuery *q_impvenda_principal;
    TQuery *q_imppedido;
    TQuery *q_est_inventario;
    TQuery *q_movimento_nf;
    TQuery *q_movimento_fin;
    TQuery *q_faturamento;
    TQuery *q_faturamento1;
    TQuery *q_produtos_vendidos;
    TQuery *q_clientes_venda;
    TQuery *q_atendente_venda;
    TQuery *q_lista_produtos;
    TQuery *q_produto_etiquetas;
    TQuery *q_comissao_mesa;
    TQuery *q_comissao_vendas;
    TQuery *q_comissao_entregador;
    TQuery *q_ger_teminal_caixa;
    TQuery *q_ger_vendas;
    TQuery *q_ger_vendas_prod;

    // ---- prints
    void IMPRESSAORELATORIODIV(const QString &periodo, const QString &subtitulo, int opcao);
    bool IMPRESSAOPREPAROPEDIDO(int idmovimento, bool imptodos, bool visualizar);
    void IMPRESSAOINVENTARIO(int idmovimento, int opcao);
    void IMPRESSAOMOVIMENTONF(int idmovimento);
    void IMPRESSAOMOVIMENTOMIN(int idmovimento);
    // format "xls" (a .xlsx workbook, sheet "Lista") or "pdf"; anything else does nothing.
    void EXPORTRXGRID(TDBGrid *grid, const QString &formato, bool paisagem);

    void CALCRANKINGCLIENTE();
    void CALCRANKINGATENDENTE();
    void CALCRANKINGPRODUTO();

    void q_comissao_entregadorBeforePost(TDataSet &ds);

    // One print of a template (the report name of the Part, e.g. "Reports/PDVcupom.fr3", is read
    // as our XML template of the same name): the datasets under the names the template uses,
    // variables as report expressions, bands shown or hidden, then preview or print on the
    // default printer. A missing or broken template, an unknown field or nothing to print shows
    // its message and returns false.
    static bool IMPRIMIRMODELO(const QString &arquivo, const QList<QPair<QString, TDataSet *>> &datasets,
                               const QHash<QString, QString> &variaveis, const QHash<QString, bool> &bandas,
                               bool visualizar);
    // The template file of a report name in the Reports folder beside the executable.
    static QString ARQUIVOMODELO(const QString &nome);
    // Where the export dialog would ask: tests answer it with a file name (empty: cancelled).
    static std::function<QString(const QString &extensao, const QString &filtro)> PerguntarArquivo;

private:
    void CriarConsultasVenda();
    void CriarConsultasComissao();
    void CriarConsultasProdutos();
    void CriarConsultasMovimento();
    void CriarConsultasGerencial();
    void CalcularRanking(TQuery *q, const QString &campo);
    void ComRanking(TQuery *q, const std::function<void()> &calcular);
    TQuery *Consulta(const char *nome);
};

extern Tdm_reports *dm_reports;
