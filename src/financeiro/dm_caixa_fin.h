#pragma once
// The cash book: one fin_caixa row per entry or withdrawal on a cash or bank account, with its
// lookup lists, totals, compensation, reversal, the transfer-in mirror of a transfer and the print.
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QString>

class TDataSet;
class TDataSource;
class TMemTable;
class TQuery;
class TUpdateSQL;

class Tdm_caixa_fin : public QObject {
public:
    explicit Tdm_caixa_fin(QObject *parent = nullptr);
    ~Tdm_caixa_fin() override;

    TQuery *q_fin_caixa;
    TUpdateSQL *upd_fin_caixa;
    TMemTable *mem_total;
    TDataSource *ds_total;

    // Lookup lists; each admits the row's own value through its "own" parameter.
    TQuery *q_lista_fin_operacaocaixa;
    TDataSource *ds_lista_fin_operacaocaixa;
    TQuery *q_lista_fin_contacaixa;
    TDataSource *ds_lista_fin_contacaixa;
    TQuery *q_lista_fin_formapagto;
    TDataSource *ds_lista_fin_formapagto;
    TQuery *q_lista_contagerencial;
    TDataSource *ds_lista_contagerencial;
    TQuery *q_ccusto;
    TDataSource *ds_ccusto;
    TQuery *q_empresa;
    TDataSource *ds_empresa;
    TQuery *q_lista_fin_contacaixa2;
    TDataSource *ds_lista_fin_contacaixa2;

    TQuery *upd_compensa_caixa;
    TQuery *sp_caixa_estorno;
    TQuery *q_documento;

    void CALCTOTAISLANC();
    void IMPRESSAOLANCAMENTOS(const QString &titulo);

    // Lists reopened for a new row (own values cleared) or for the current row's own values.
    void ABRIRLISTAS(bool proprios);
    // Destination accounts of a company, plus the row's own destination account.
    void ABRIRCONTASDESTINO(const QVariant &idempresa, const QVariant &idconta);
    // Sign of an operation (fin_operacaocaixa.sinal; 1 when unknown).
    int SINAL(int idfin_operacaocaixa);
    // Just before a row is written: the value takes its operation's sign and only a transfer
    // out keeps its destination.
    void PREPARARGRAVACAO();

    void COMPENSAR(qint64 idfin_caixa, bool compensar);
    void ESTORNAR(qint64 idfin_caixa);
    // Today's rows of the company (server date), reversals included.
    void FILTRARHOJE();
    void REABRIR(const QList<QPair<QString, QVariant>> &parametros);

    // True for a row that may still change: neither reversed nor a reversal row.
    static bool ALTERAVEL(const TDataSet &ds);

private:
    void CriarLista();
    void CriarListas();
    void NovaLinha(TDataSet &ds);
    void ConferirAntesDeGravar(TDataSet &ds);
};
