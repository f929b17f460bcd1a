// Receipt of the current sale: the received header, the stock movement and the finance rows of
// every payment line, written together or not at all.
#include "pdv/dm_pdv.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/query.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Records the payment of the current sale. GRAVARRECEBIMENTO checks that a sale and a cash session
// are open and runs GravarRecebimento, repeating it when the database reports a deadlock, which is
// error 1213 in MySQL and MariaDB. GravarRecebimento works in one transaction: it closes the sale
// header, sends pending items, moves stock and ends with GravarParcelas. That method reads the
// payment lines into TLinha values, takes the change out of the cash ones and writes finance rows
// for each installment. The queries' Tag carries the key of the row just handled, and later rows
// are linked through it.
constexpr int kDeadlock = 1213;

// The same wording that MENSAGEMIMPORTACAO returns for CaixaFechado; change both together.
const QString kCaixaFechado = QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !");

bool Aberta(TQuery *q) { return q && q->Active() && !q->IsEmpty(); }

// A null, closed or empty query and an unknown column all give an empty QVariant, so optional
// settings can be read without checks at each call.
QVariant Campo(TQuery *q, const char *nome)
{
    if (!Aberta(q))
        return {};
    TField *f = q->FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}

// An empty value becomes 0, so a flag whose row or column is absent reads as switched off.
int Inteiro(TQuery *q, const char *nome) { return Campo(q, nome).toInt(); }

TField &F(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// Money moves as an integer with four decimals, 12.34 as 123400, so no floating-point rounding
// gets in.
void SetValor(TField &f, Currency v) { f.SetAsFixed4(v.Raw()); }

// "1234-5" gives 1234 and 5; without "-" the whole text is the number and the digit is empty.
QPair<QString, QString> NumeroEDigito(const QString &texto)
{
    // Only the first dash splits: "12-34-5" gives "12" and "34-5".
    const int traco = texto.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return {texto, QString()};
    return {texto.left(traco), texto.mid(traco + 1)};
}

// One payment line as the receipt reads it.
struct TLinha {
    // Also the key under which the caller may pass a different value for this line in
    // valoresLinhas.
    int item = 0;
    // Net of change once DescontarTroco has run; zero then means the line is skipped.
    Currency valor;
    int parcelas = 1;
    int idformapagto = 0;
    int idcliente = 0;
    // Decides what else is written: 1 is cash and can give change, 2 fills the cheque columns, 3
    // and 4 look up card data, 7 draws on the customer's credit. It stays 0 when the payment form
    // is not found, and then none of these apply.
    int tipoPrimitivo = 0;
    // Days between installments, and from the sale to the first one.
    int numdiasvenc = 0;
    // Kept as a QVariant so that a payment form without an account passes on no value instead of
    // 0.
    QVariant idcontacaixa;
    bool compensar = false;
    QString numerodoc, nsu, autorizacao, rede, bandeira;
    QString agencia, conta, emitente, telefone;
    int predatado = 0;
    int idbanco = 0;
};

// The change leaves the drawer in cash: it is taken from the cash lines as a whole, the last one
// first, so no line ever goes below zero.
void DescontarTroco(QList<TLinha> &linhas, Currency troco)
{
    // With cash 50, card 30, cash 20 and change 25, the last line drops to 0, the card is passed
    // over and the first line drops to 45.
    for (auto it = linhas.rbegin(); it != linhas.rend() && troco > Currency(); ++it) {
        if (it->tipoPrimitivo != 1)
            continue;
        const Currency parte = std::min(it->valor, troco);
        it->valor -= parte;
        troco -= parte;
    }
}

// Installments rounded to cents; the last one takes what rounding left over.
QList<Currency> Parcelas(Currency valor, int n)
{
    // Needs n of at least 1, which the caller ensures. 100.00 in 3 gives 33.33, 33.33 and 33.34;
    // 200.00 in 3 gives 66.67, 66.67 and 66.66. Since the last part is computed by subtraction,
    // the parts add up to the exact value; with n = 1 it is the whole value.
    QList<Currency> out;
    const Currency parte = Currency::FromRaw(valor.Raw() / n).Round(2);
    Currency soma;
    for (int i = 1; i < n; ++i) {
        out << parte;
        soma += parte;
    }
    out << valor - soma;
    return out;
}

} // namespace

// Public entry to the receipt. It returns only when everything is written; otherwise it throws,
// with a text for the user when the sale or the cash session is missing.
void Tdm_pdv::GRAVARRECEBIMENTO(const TRecebimento &recebimento)
{
    if (!Aberta(q_venda))
        throw std::runtime_error("Venda não iniciada!");
    // A session that is not loaded gets one chance to be opened before the receipt is refused.
    if (!Aberta(q_pdv_caixa))
        ABRIRCAIXAATUAL();
    if (!Aberta(q_pdv_caixa))
        throw std::runtime_error(kCaixaFechado.toStdString());

    // a pending edit of the sale (the CPF for the NFC-e) is the payment screen's: written first,
    // so that a receipt run again starts from it
    if (q_venda->Editing())
        q_venda->Post();
    // Asked before the first attempt. A deadlock rolls back the whole transaction, so if the
    // caller had already started one, its earlier work is gone too and repeating just this part
    // would save half of it.
    const bool propria = !dm_global->ZConnection1->InTransaction();
    // Has no end condition: it leaves by the return after success or by the throw, at the latest
    // on the third failure.
    for (int tentativa = 1;; ++tentativa) {
        try {
            GravarRecebimento(recebimento);
            return;
        } catch (const EDatabaseError &e) {
            // another terminal's receipt took the same stock rows in the other order and the
            // server undid this one whole: it runs again
            if (e.ErrorCode() != kDeadlock || !propria || tentativa == 3)
                throw;
        }
    }
}

// One attempt at the receipt. It must be able to run again from the start, so it sets values
// outright instead of adding to what an earlier attempt left.
void Tdm_pdv::GravarRecebimento(const TRecebimento &recebimento)
{
    EmTransacao([&] {
        // One moment is used for the whole receipt, so cash date, payment date, clearing date and
        // due dates agree even if the work runs past midnight.
        const QDateTime agora = dm_global->DATAHORAATUAL();
        TQuery *terminal = dm_global->q_sessao_terminal;

        // the sale header
        if (!q_venda->Editing())
            q_venda->Edit();
        TDataSet *v = q_venda;
        // Filled only when empty: a sale that already has a cost centre or deposit keeps it. The
        // deposit chosen here is the one whose stock rows are locked below.
        for (const char *coluna : {"idcentro_custo", "iddeposito"})
            if (F(v, coluna).IsNull())
                F(v, coluna).SetValue(Campo(terminal, coluna));
        // Overwrites the session the sale was started in, so the money counts in the cash session
        // that receives it.
        F(v, "idpdv_caixa").SetValue(Campo(q_pdv_caixa, "idpdv_caixa"));
        F(v, "idusuariocaixa").SetAsInteger(dm_global->PIDUSUARIO);
        F(v, "dtbaixacaixa").SetAsDateTime(agora);
        SetValor(F(v, "total"), recebimento.total);
        SetValor(F(v, "valorrecebido"), recebimento.valorRecebido);
        SetValor(F(v, "valortroco"), recebimento.troco);
        // Status 6 is what the sales search shows as "Finalizado" and what the pre-sale import
        // takes as paid.
        F(v, "idstatusmovimento").SetAsInteger(6);
        if (!recebimento.comprovante.isEmpty())
            F(v, "comprovante").SetAsString(recebimento.comprovante);
        // Only a table in state 1 is set to 0, and only when the caller asks; other states stay as
        // they are.
        if (recebimento.liberarMesa && F(v, "statusmesa").AsInteger() == 1)
            F(v, "statusmesa").SetAsInteger(0);
        // Read from the terminal's session row; with no such row the setting counts as off and
        // stock is left alone. The choice is stored on the sale too, as a record of whether this
        // receipt moved stock.
        const bool baixaEstoque = Inteiro(terminal, "baixarestoquevenda") == 1;
        F(v, "movgerarestoque").SetAsInteger(baixaEstoque ? 1 : 0);
        q_venda->Post();

        // items and combo parts still pending
        q_venda_produto_combo->SetFiltered(false);
        if (q_venda_produto->Active())
            q_venda_produto->CheckBrowseMode();
        if (q_venda_produto_combo->Active()) {
            q_venda_produto_combo->CheckBrowseMode();
            // The stock procedure runs on the server and sees only rows already sent, so combo
            // parts still held in the client must go out before it is called.
            if (q_venda_produto_combo->UpdatesPending())
                q_venda_produto_combo->ApplyUpdates();
        }

        const qint64 venda = q_venda->Tag();
        if (baixaEstoque) {
            // Created on first use and kept in a member, so later receipts reuse the same query;
            // the module is its parent.
            if (!m_spEstoqueMov) {
                m_spEstoqueMov = new TQuery(this);
                m_spEstoqueMov->SetConnection(dm_global->ZConnection1);
                m_spEstoqueMov->SetSQL(QStringLiteral(
                    "call sp_atualiza_estoque_mov(:pidmovimento, :phistorico, :pidusuario, :psinal);"));
            }
            // the sale's balance rows taken in product order first, so that two terminals selling
            // the same products never wait on each other in opposite orders
            if (!m_travaEstoque) {
                m_travaEstoque = new TQuery(this);
                m_travaEstoque->SetConnection(dm_global->ZConnection1);
                m_travaEstoque->SetSQL(QStringLiteral(
                    "SELECT pd.idproduto FROM produto_deposito pd WHERE pd.iddeposito = :iddeposito AND pd.idproduto IN "
                    "(SELECT mp.idproduto FROM movimento_produto mp WHERE mp.idmovimento = :idmovimento) "
                    "ORDER BY pd.idproduto FOR UPDATE"));
                m_travaEstoque->SetReadOnly(true);
            }
            m_travaEstoque->Close();
            m_travaEstoque->ParamByName(QStringLiteral("iddeposito")).SetValue(F(v, "iddeposito").Value());
            m_travaEstoque->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(venda);
            // Opened for its locks alone. Closing the result does not free them: they last until
            // the transaction ends, which covers the procedure call below.
            m_travaEstoque->Open();
            m_travaEstoque->Close();
            m_spEstoqueMov->ParamByName(QStringLiteral("pidmovimento")).SetAsLargeInt(venda);
            // The sale number is padded to six digits, so sale 42 reads "VENDA PDV Nº 000042";
            // longer numbers are not cut by the padding.
            m_spEstoqueMov->ParamByName(QStringLiteral("phistorico"))
                .SetAsString((QStringLiteral("VENDA PDV Nº") + QStringLiteral("%1").arg(venda, 6, 10, QLatin1Char('0'))).left(255));
            m_spEstoqueMov->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
            m_spEstoqueMov->ParamByName(QStringLiteral("psinal")).SetAsInteger(-1);
            m_spEstoqueMov->ExecSQL();
        }

        // Still inside the transaction, so an error in the finance rows also undoes the header and
        // the stock movement.
        GravarParcelas(recebimento, agora);
    });
}

// Works in two passes: first it collects the payment lines in memory, because the change can only
// be shared out once all cash lines are known, then it writes. Each installment gets one row in
// q_fin_lancamento, one in q_fin_caixa and one in q_fin_lancamentocaixa that joins them. It opens
// no transaction and relies on the one in GravarRecebimento.
void Tdm_pdv::GravarParcelas(const TRecebimento &recebimento, const QDateTime &agora)
{
    const qint64 venda = q_venda->Tag();
    TQuery *terminal = dm_global->q_sessao_terminal;
    TQuery *empresa = dm_global->q_sessao_empresa;
    Tdm_consulta_reports *consulta = dm_consulta_reports;
    // Payment forms and card tables are read through this module, so the receipt cannot go on
    // without it; the exception leaves the transaction unfinished.
    if (!consulta)
        throw std::runtime_error("Listas de consulta não carregadas.");

    // the payment lines the screen left: not cancelled, and confirmed (a card transaction the
    // terminal never confirmed was not charged)
    q_fin_lancvenda->Close();
    q_fin_lancvenda->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(venda);
    q_fin_lancvenda->ParamByName(QStringLiteral("cancelada")).SetAsInteger(0);
    q_fin_lancvenda->Open();
    TQuery *formas = consulta->q_pesq_fin_formapagto;
    formas->Close();
    // Closed and opened again so that the lines are matched against the payment forms as they
    // stand now.
    formas->Open();
    QList<TLinha> linhas;
    for (q_fin_lancvenda->First(); !q_fin_lancvenda->Eof(); q_fin_lancvenda->Next()) {
        TDataSet *lv = q_fin_lancvenda;
        if (F(lv, "confirmada").AsInteger() != 1)
            continue;
        TLinha l;
        l.item = F(lv, "item").AsInteger();
        // A value given by the caller for this item wins over the stored valorpago, even when it
        // is zero.
        l.valor = recebimento.valoresLinhas.contains(l.item) ? recebimento.valoresLinhas.value(l.item)
                                                             : Currency::FromRaw(F(lv, "valorpago").AsFixed4());
        // A missing or zero count becomes 1; Parcelas divides by it.
        l.parcelas = std::max(1, F(lv, "qtdparcelas").AsInteger());
        l.idformapagto = F(lv, "idpagtointerno").AsInteger();
        l.idcliente = F(lv, "idclienteinterno").AsInteger();
        l.numerodoc = F(lv, "numerodoc").AsString();
        l.nsu = F(lv, "nsu").AsString();
        l.autorizacao = F(lv, "codigoautorizacaotransacao").AsString();
        l.rede = F(lv, "rede").AsString();
        l.bandeira = F(lv, "bandeira").AsString();
        l.agencia = F(lv, "chequecodigoagencia").AsString();
        l.conta = F(lv, "chequecontacorrente").AsString();
        l.predatado = F(lv, "chequepredatado").AsInteger();
        l.emitente = F(lv, "chequenomeemitente").AsString();
        l.telefone = F(lv, "chequetel").AsString();
        l.idbanco = F(lv, "idbancointerno").AsInteger();
        // When the form is not found, the defaults stay: no special handling, due the same day and
        // not cleared.
        if (formas->Locate(QStringLiteral("idfin_formapagto"), l.idformapagto)) {
            l.tipoPrimitivo = F(formas, "tipo_primitivo").AsInteger();
            l.numdiasvenc = F(formas, "numdiasvenc").AsInteger();
            l.idcontacaixa = F(formas, "idfin_contacaixa").Value();
            l.compensar = F(formas, "compensar").AsInteger() == 1;
        }
        linhas << l;
    }
    q_fin_lancvenda->Close();
    // Done before the split, so that the installments add up to what was really kept and not to
    // what was handed over.
    DescontarTroco(linhas, recebimento.troco);

    // The company's tef_gp counts only while the TEF parameter is on; otherwise the card brand is
    // looked up with 0.
    const int tefGp = dm_global->BUSCARPARAMETRO(QStringLiteral("TEF"), QStringLiteral("habtef"), 0) != 0
                          ? Inteiro(empresa, "tef_gp") : 0;
    const QVariant centroCusto = Campo(terminal, "idcentro_custo");
    // Two accounts are in play: the terminal's goes on the cash rows, the company's on the
    // q_fin_lancamento rows.
    const QVariant contaGerencialTerminal = Campo(terminal, "idfin_contagerencial");
    const QVariant contaGerencialEmpresa = Campo(empresa, "global_idfin_contagerencial");
    const QVariant pessoaPadrao = Campo(empresa, "idpessoapadrao");
    const QString historico = QStringLiteral("VENDA PDV Nº %1").arg(venda);
    const int usuario = dm_global->PIDUSUARIO;

    // The three sets are opened with their parameters cleared, since they serve only to append new
    // rows.
    auto abrirVazia = [](TQuery *q) {
        q->Close();
        q->Params().ClearValues();
        q->Open();
    };
    abrirVazia(q_fin_lancamento);
    abrirVazia(q_fin_caixa);
    abrirVazia(q_fin_lancamentocaixa);

    for (const TLinha &l : linhas) {
        if (l.valor <= Currency())
            continue; // a cash line the change used up leaves nothing to record
        // Declared inside the loop so that a card line's data cannot carry over to the next
        // payment line.
        QVariant operadora, bandeira, taxa;
        if (l.tipoPrimitivo == 3 || l.tipoPrimitivo == 4) {
            TQuery *op = consulta->q_pesq_cartaooperadora;
            op->Close();
            op->ParamByName(QStringLiteral("rede")).SetAsString(l.rede);
            op->Open();
            operadora = Campo(op, "idcartaooperadora");
            TQuery *bd = consulta->q_pesq_cartaobandeira;
            bd->Close();
            bd->ParamByName(QStringLiteral("tef_gp")).SetAsInteger(tefGp);
            bd->ParamByName(QStringLiteral("campo")).SetAsString(l.bandeira);
            bd->Open();
            bandeira = Campo(bd, "idcartaobandeira");
            // The rate depends on operator and number of installments, so without an operator
            // there is nothing to look up and the rate stays empty.
            if (operadora.isValid() && !operadora.isNull()) {
                TQuery *tx = consulta->q_taxa_cartao;
                tx->Close();
                tx->ParamByName(QStringLiteral("idcartaooperadora")).SetValue(operadora);
                tx->ParamByName(QStringLiteral("parcela")).SetAsInteger(l.parcelas);
                tx->Open();
                taxa = Campo(tx, "valor");
            }
        }

        const QList<Currency> parcelas = Parcelas(l.valor, l.parcelas);
        // Counts from 1 because the number is stored as numparcela and multiplies the due days;
        // the list itself starts at 0.
        for (int i = 1; i <= parcelas.size(); ++i) {
            const Currency valor = parcelas[i - 1];

            TDataSet *fl = q_fin_lancamento;
            q_fin_lancamento->Append();
            F(fl, "idempresa").SetAsInteger(dm_global->PIDEMPRESA);
            F(fl, "operacao").SetAsString(QStringLiteral("CR"));
            F(fl, "iddocumento").SetAsInteger(4);
            F(fl, "iddocumentofinanceiro").SetAsInteger(1);
            F(fl, "idcentro_custo").SetValue(centroCusto);
            F(fl, "idfin_contagerencial").SetValue(contaGerencialEmpresa);
            F(fl, "idmovimento").SetAsLargeInt(venda);
            F(fl, "idusuariocad").SetAsInteger(usuario);
            F(fl, "numerodoc").SetAsString(l.numerodoc);
            // A line without its own customer is booked to the company's default person.
            if (l.idcliente > 0)
                F(fl, "idpessoa").SetAsInteger(l.idcliente);
            else
                F(fl, "idpessoa").SetValue(pessoaPadrao);
            F(fl, "status").SetAsInteger(1);
            F(fl, "historico").SetAsString(historico);
            F(fl, "idfin_formapagto").SetAsInteger(l.idformapagto);
            F(fl, "numparcela").SetAsInteger(i);
            F(fl, "qtdeparcela").SetAsInteger(parcelas.size());
            // With 30 days and 3 installments, the due dates fall 30, 60 and 90 days after the
            // sale; with 0 days they are all today.
            F(fl, "dtvencimento").SetAsDate(agora.date().addDays(qint64(l.numdiasvenc) * i));
            F(fl, "mesreferencia").SetAsString(agora.toString(QStringLiteral("MM/yyyy")));
            SetValor(F(fl, "valor"), valor);
            // The full value is entered as paid today, even for installments that fall due later.
            SetValor(F(fl, "valorpago"), valor);
            F(fl, "dtpagto").SetAsDateTime(agora);
            F(fl, "idusuariopagto").SetAsInteger(usuario);
            q_fin_lancamento->Post();
            // The key of the row just posted, kept for the link row written at the end of this
            // pass.
            const qint64 idlancamento = q_fin_lancamento->Tag();

            // Runs once per installment with the negated value, so the calls together take exactly
            // the line's value from the customer's credit.
            if (l.tipoPrimitivo == 7) {
                if (!m_spContaCredito) {
                    m_spContaCredito = new TQuery(this);
                    m_spContaCredito->SetConnection(dm_global->ZConnection1);
                    m_spContaCredito->SetSQL(QStringLiteral(
                        "call sp_atualiza_contacredito(:pidpessoa, :pvalor, :phistorico, :pidusuario);"));
                }
                m_spContaCredito->ParamByName(QStringLiteral("pidpessoa")).SetAsInteger(l.idcliente);
                m_spContaCredito->ParamByName(QStringLiteral("pvalor")).SetAsDecimal((-valor).ToString(4));
                m_spContaCredito->ParamByName(QStringLiteral("phistorico"))
                    .SetAsString(QStringLiteral("PAGAMENTO - VENDA Nº %1").arg(venda));
                m_spContaCredito->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(usuario);
                m_spContaCredito->ExecSQL();
            }

            TDataSet *cx = q_fin_caixa;
            q_fin_caixa->Append();
            F(cx, "idfin_operacaocaixa").SetAsInteger(1);
            F(cx, "idcentro_custo").SetValue(centroCusto);
            F(cx, "idusuariocad").SetAsInteger(usuario);
            F(cx, "idfin_formapagto").SetAsInteger(l.idformapagto);
            F(cx, "idfin_contacaixa").SetValue(l.idcontacaixa);
            SetValor(F(cx, "valor"), valor);
            F(cx, "historico").SetAsString(historico);
            F(cx, "numerodoc").SetAsString(l.numerodoc);
            // Operator, brand and rate are written only when found; otherwise the columns keep
            // what the new row had.
            if (operadora.isValid() && !operadora.isNull())
                F(cx, "idcartaooperadora").SetValue(operadora);
            if (bandeira.isValid() && !bandeira.isNull())
                F(cx, "idcartaobandeira").SetValue(bandeira);
            if (taxa.isValid() && !taxa.isNull())
                F(cx, "taxaadm").SetValue(taxa);
            F(cx, "cartaonsu").SetAsString(l.nsu);
            F(cx, "CARTAOAUTORIZACAO").SetAsString(l.autorizacao);
            // The cheque number is the line's document number. Branch and account arrive as one
            // text each and are split at the dash, so "1234-5" fills number and check digit
            // separately.
            if (l.tipoPrimitivo == 2) {
                const auto agencia = NumeroEDigito(l.agencia);
                const auto conta = NumeroEDigito(l.conta);
                F(cx, "cheque_numero").SetAsString(l.numerodoc);
                F(cx, "cheque_idbanco").SetAsInteger(l.idbanco);
                F(cx, "cheque_codigoagencia").SetAsString(agencia.first);
                F(cx, "cheque_digitoagencia").SetAsString(agencia.second);
                F(cx, "cheque_contacorrente").SetAsString(conta.first);
                F(cx, "cheque_digitocc").SetAsString(conta.second);
                F(cx, "cheque_predatado").SetAsInteger(l.predatado);
                F(cx, "cheque_nomeemitente").SetAsString(l.emitente);
                F(cx, "cheque_tel").SetAsString(l.telefone);
            }
            // Payment forms marked this way are recorded as cleared at once, by the same user and
            // at the same moment as the receipt.
            if (l.compensar) {
                F(cx, "compensado").SetAsInteger(1);
                F(cx, "dtcompensado").SetAsDateTime(agora);
                F(cx, "idusuariocompensado").SetAsInteger(usuario);
            }
            F(cx, "idfin_contagerencial").SetValue(contaGerencialTerminal);
            q_fin_caixa->Post();

            // Comes last because it needs the keys of both rows, and the cash row has its key only
            // after its Post.
            q_fin_lancamentocaixa->Append();
            F(q_fin_lancamentocaixa, "idfin_caixa").SetAsLargeInt(q_fin_caixa->Tag());
            F(q_fin_lancamentocaixa, "idfin_lancamento").SetAsLargeInt(idlancamento);
            q_fin_lancamentocaixa->Post();
        }
    }
}
