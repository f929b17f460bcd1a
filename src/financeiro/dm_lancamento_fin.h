#pragma once
// Payables and receivables, one row of fin_lancamento per instalment: the list with its derived
// columns (status text, days overdue, net value with interest and fine) and totals, the status
// updates, the remainder copy of a partial payment, the instalments settled together, the print,
// and the writings of the window: a series of instalments, a settlement into the cash book,
// cancellation and undo.
#include "platform/base/currency.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QObject>
#include <QString>

class TDataSet;
class TDataSource;
class TMemTable;
class TQuery;
class TUpdateSQL;

class Tdm_lancamento_fin : public QObject {
public:
    explicit Tdm_lancamento_fin(QObject *parent = nullptr);
    ~Tdm_lancamento_fin() override;

    // "CP" payables (window 38) or "CR" receivables (window 39), set by the opener.
    QString POPERACAO = QStringLiteral("CP");
    // 1: the search shows cancelled rows too ("Exibir Cancelados").
    int V_EXIBECANCELADOS = 0;

    TQuery *q_fin_lancamento;
    TUpdateSQL *upd_fin_lancamento;
    TMemTable *mem_total;
    TDataSource *ds_total;
    TQuery *q_fin_caixa;
    TQuery *q_fin_lancamentocaixa;
    TQuery *upd_staus_lancamento;
    TQuery *upd_staus_lancamento_can;
    TQuery *q_dup_fin_lancamento_dif;
    TQuery *q_lanc_baixa_associadas;
    TDataSource *ds_lanc_baixa_associadas;
    TQuery *sp_lanc_cancelabaixa;
    TQuery *q_documento;

    void CALCTOTAISLANC();
    void IMPRESSAOLANCAMENTOS(const QString &titulo);

    // ---- net value on the client, in money with four decimals
    struct TEncargos {
        QDateTime dtemissao, dtvencimento, dtpagto;
        Currency valor, juros, multa, acrescimo, desconto;
    };
    struct TLiquido {
        int dias = 0; // whole days late (negative before the due date)
        Currency inicial, juros, multa, liquido;
    };
    // Days run to the payment date when there is one, else to `agora` (the server's clock).
    static TLiquido CALCULARLIQUIDO(const TEncargos &e, const QDateTime &agora);
    // The charges of the current row of a dataset holding the instalment's columns.
    static TEncargos ENCARGOS(const TDataSet &ds);

    // ---- writings of the window
    struct TSerie {
        int iddocumentofinanceiro = 0, idfin_contagerencial = 0, idcentro_custo = 0, idpessoa = 0;
        int idfin_formapagto = 0; // 0: no forecast form
        QDateTime dtemissao, vencimento;
        QString numerodoc, historico;
        Currency valor, juros, multa, acrescimo, desconto;
        int parcelas = 1, intervalo = 0;
    };
    // Appends and posts the instalments one by one (each committed on its own), then lists every
    // instalment of that holder and document. Returns how many were written.
    int GERARPARCELAS(const TSerie &serie);

    struct TParcelaBaixa {
        qint64 idfin_lancamento = 0;
        Currency valorpago; // its net value as the list computed it
    };
    // Declares the fields of a table of payment lines shaped like fin_caixa rows.
    static void DEFINIRLINHASPAGAMENTO(TMemTable &linhas);
    // One transaction: a cash row per payment line (negative for payables) linked to every
    // instalment, the instalments paid, and with one instalment and `diferenca` > 0 the remainder
    // copy. `linhas` holds the payment lines shaped as fin_caixa rows. Rolls back and raises on
    // any failure.
    void EFETIVARBAIXA(TDataSet &linhas, const QList<TParcelaBaixa> &parcelas, const QDateTime &dtpagto,
                       Currency diferenca);
    // Cancels one open instalment (committed on its own).
    void CANCELARPARCELA(qint64 idfin_lancamento);
    // Undoes the settlement of one instalment and of those paid with it, all or nothing.
    void DESFAZERBAIXA(qint64 idfin_lancamento);
    // Opens q_lanc_baixa_associadas for the instalment; true when others were paid with it.
    bool ABRIRASSOCIADAS(qint64 idfin_lancamento);

    // Reopens the list with the given parameters set after all were cleared.
    void REABRIR(const QList<QPair<QString, QVariant>> &parametros);

private:
    void CriarLista();
    void CriarComandos();
    void AntesDeAbrir(TDataSet &ds);
    void NovaParcela(TDataSet &ds);
};
