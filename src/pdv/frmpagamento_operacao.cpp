// The payment screen's operation: status machine, payment lines (memory and fin_lancvenda),
// totals and the confirmation.
#include "pdv/frmpagamento.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/eabort.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <stdexcept>

namespace {

TField &F(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// Leaves through Abort and does not return, so callers use it as a guard: the statements after it
// run only when the check passed.
[[noreturn]] void Falha(const QString &mensagem)
{
    ShowMessage(mensagem);
    Abort();
}

// Ties a status to its caption and to the action of the operation button. SETSTATUSVENDA copies
// botao to FTipoBotaoOperacao and btOperacaoClick acts on it: 1 cancels the sale, 2 frees the
// register, 3 flags the operator's cancel, 0 does nothing.
struct TTextoStatus {
    TStatusVenda status;
    const char *texto;
    int botao;
};
// A status without an entry would keep the caption and button action of the one before it, so a
// new status needs a line here.
const TTextoStatus kStatus[] = {
    {TStatusVenda::stsLivre, "CAIXA LIVRE", 0},         {TStatusVenda::stsIniciada, "EM VENDA", 1},
    {TStatusVenda::stsEmPagamento, "EM PAGAMENTO", 1},  {TStatusVenda::stsCancelada, "CANCELADA", 2},
    {TStatusVenda::stsAguardandoTEF, "TRANSACAO TEF", 3}, {TStatusVenda::stsOperacaoTEF, "OPERAÇÃO TEF", 0},
    {TStatusVenda::stsFinalizada, "FINALIZADA", 2},
};

} // namespace

// ---- amounts shown ------------------------------------------------------------------------

Currency Tfrmpagamento::ValorDoTexto(const QString &texto)
{
    // Separators are dropped and the digits read as cents: "1.234,56" gives 123456 cents, stored
    // as raw 12345600 because Currency counts ten-thousandths. The text must therefore carry
    // exactly two decimals, as TextoDoValor writes it.
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
    bool ok = false;
    // Fifteen digits times 100 still fit in 64 bits. A text without digits fails the conversion
    // and counts as zero.
    const qint64 centavos = digitos.left(15).toLongLong(&ok);
    return ok ? Currency::FromRaw(centavos * 100) : Currency();
}

// Rounding to cents first makes the division exact: 12,34 is raw 123400 and goes to FormatValue as
// 1234.
QString Tfrmpagamento::TextoDoValor(Currency valor)
{
    return TCurrencyEdit::FormatValue(valor.Round(2).Raw() / 100, 2, true);
}

// The Tag of q_venda carries the sale's key, used as idmovimento in the payment rows; 0 when there
// is no dm_pdv.
int Tfrmpagamento::vendaAtual() const { return dm_pdv ? int(dm_pdv->q_venda->Tag()) : 0; }

// Goes negative once more than the total is paid, so callers clamp it at zero before showing or
// proposing it.
Currency Tfrmpagamento::restante() const { return m_venda->GETTOTALVENDA() - m_venda->GETTOTALPAGO(); }

QString Tfrmpagamento::codigoDaForma(int tipoPrimitivo) const
{
    // kinds past the table (deposit, store card, instalments...) are "Outros"
    if (tipoPrimitivo >= 1 && tipoPrimitivo <= 7)
        return QLatin1String(CPAGAMENTOS[tipoPrimitivo - 1].codigo);
    return QStringLiteral("99");
}

void Tfrmpagamento::ADICIONARLINHALOG(const QString &texto) { mLog->appendPlainText(texto); }

void Tfrmpagamento::ADICIONARLINHAIMPRESSAO(const QString &texto)
{
    // The memo gets the text even with the printer off, so a receipt can still be read there.
    mImpressao->appendPlainText(texto);
    if (dm_fiscal && dm_fiscal->QzPosPrinter1.Ativo())
        dm_fiscal->QzPosPrinter1.Imprimir(texto);
}

// The state file follows every change of the lines, so a program that dies between two lines
// comes back with the lines it had.
void Tfrmpagamento::gravarEstado()
{
    // Nothing is written while the register is free, so going back to stsLivre leaves the last
    // saved state in place.
    if (m_venda->Status != TStatusVenda::stsLivre)
        m_venda->GRAVAR();
}

// ---- preparing and the status machine -----------------------------------------------------

void Tfrmpagamento::IRPARAOPERACAOTEF()
{
    ADICIONARLINHALOG(QStringLiteral("- IrParaOperacaoTEF"));
    ATIVAR();
    if (m_tef)
        m_tef->PaginaOperacao();
    pgPrincipal->setCurrentWidget(tsOperacao);
    // Does nothing if the status is already free, since SETSTATUSVENDA ignores a repeated status;
    // otherwise it empties the sale and the receipt memo.
    SETSTATUSVENDA(TStatusVenda::stsLivre);
}

void Tfrmpagamento::ATIVAR()
{
    ADICIONARLINHALOG(QStringLiteral("- Ativar"));
    // a printer that is not set up must not keep the sale from being paid: the card receipts
    // stay in the memo and go into the sale
    try {
        ATIVARPOSPRINTER();
    } catch (const std::exception &e) {
        ADICIONARLINHALOG(QString::fromUtf8(e.what()));
    }
    // Kept outside the try: a terminal that fails to start is reported to the caller, while a
    // printer failure is only logged.
    ATIVARTEF();
}

void Tfrmpagamento::ATIVARPOSPRINTER()
{
    ADICIONARLINHALOG(QStringLiteral("- AtivarPosPrinter"));
    // ATIVAR catches this and puts the text in the log.
    if (!dm_fiscal)
        throw std::runtime_error("Porta não definida");
    dm_fiscal->ATIVARPOSPRINTER();
}

void Tfrmpagamento::desligarImpressora()
{
    if (dm_fiscal)
        dm_fiscal->QzPosPrinter1.Desativar();
}

void Tfrmpagamento::ATIVARTEF()
{
    // HABTEF must hold only when m_tef exists, because m_tef is used right after it without a test
    // of its own.
    if (!HABTEF)
        return;
    ADICIONARLINHALOG(QStringLiteral("- AtivarTEF"));
    m_tef->Ativar();
}

void Tfrmpagamento::DESATIVAR()
{
    ADICIONARLINHALOG(QStringLiteral("- Desativar"));
    desligarImpressora();
    if (HABTEF)
        m_tef->Desativar();
}

void Tfrmpagamento::INICIAROPERACAO()
{
    // The stored state is read for its operation number, which is taken before CLEAR and put back
    // increased by one: 41 becomes 42. Everything else starts empty, including the terminal's
    // answers and the operator's cancel flag.
    m_venda->LER();
    const int numero = m_venda->NumOperacao;
    m_venda->CLEAR();
    m_venda->NumOperacao = numero + 1;
    m_venda->DHInicio = dm_global ? dm_global->DATAHORAATUAL() : QDateTime();
    if (m_tef)
        m_tef->LimparRespostas();
    FCanceladoPeloOperador = false;
}

TStatusVenda Tfrmpagamento::GETSTATUSVENDA() const { return m_venda->Status; }

void Tfrmpagamento::SETSTATUSVENDA(TStatusVenda status)
{
    // A repeated status has no effect at all, not even a save, so code that changed a payment line
    // must call gravarEstado itself.
    if (status == m_venda->Status)
        return;
    ADICIONARLINHALOG(QStringLiteral("- StatusOperacao: ") + NomeStatusVenda(status));
    // Discount and surcharge can be edited only until the first payment attempt; from
    // stsEmPagamento on, the total is changed only by what the terminal reports.
    const bool valores = status == TStatusVenda::stsLivre || status == TStatusVenda::stsIniciada;
    seTotalDesconto->setEnabled(valores);
    seTotalAcrescimo->setEnabled(valores);
    btEfetuarPagamentos->setEnabled(status == TStatusVenda::stsIniciada);
    lNumOperacao->setVisible(status != TStatusVenda::stsLivre);
    for (const TTextoStatus &s : kStatus)
        if (s.status == status) {
            FTipoBotaoOperacao = s.botao;
            pStatus->setText(QString::fromUtf8(s.texto));
        }
    // a confirmed card line cannot be cancelled alone: until "Concluir" the whole operation can
    // still be undone, which reverses its card transactions
    if (status == TStatusVenda::stsFinalizada && temTransacaoTEF())
        FTipoBotaoOperacao = 1;
    // Set before the refresh and the save below, because gravarEstado decides by this field
    // whether to write.
    m_venda->Status = status;
    switch (status) {
    case TStatusVenda::stsLivre:
        ATUALIZARCAIXALIVRENAINTERFACE();
        break;
    case TStatusVenda::stsIniciada:
    case TStatusVenda::stsOperacaoTEF:
        ATUALIZARVENDANAINTERFACE();
        break;
    case TStatusVenda::stsEmPagamento:
        sgPagamentos->setFocus();
        break;
    default:
        break;
    }
    gravarEstado();
}

// Tells whether a line that is not cancelled is known to the terminal. SETSTATUSVENDA uses it to
// keep the cancel action on a finished sale.
bool Tfrmpagamento::temTransacaoTEF() const
{
    if (!m_tef)
        return false;
    for (int i = 0; i < m_venda->Pagamentos.Count(); ++i) {
        const TPagamento &p = *m_venda->Pagamentos.GETOBJECT(i);
        // Only the presence of an answer counts: a transaction the terminal still holds as
        // unconfirmed is found as well.
        if (!p.Cancelada && m_tef->Confirmada(p).has_value())
            return true;
    }
    return false;
}

void Tfrmpagamento::seValorInicialVendaChange()
{
    // ScaledValue is in cents, hence the factor 100 to reach Currency's four decimals.
    const Currency valor = Currency::FromRaw(seValorInicialVenda->ScaledValue() * 100);
    // Only a non-zero amount on a free register opens an operation. In a sale already started, or
    // with zero, just the amount and the totals change.
    if (valor.IsZero() || m_venda->Status != TStatusVenda::stsLivre) {
        m_venda->ValorInicial = valor;
        ATUALIZARTOTAISVENDANAINTERFACE();
        return;
    }
    INICIAROPERACAO();
    // Has to follow INICIAROPERACAO, which clears m_venda.
    m_venda->ValorInicial = valor;
    SETSTATUSVENDA(TStatusVenda::stsIniciada);
}

// ---- the display --------------------------------------------------------------------------

void Tfrmpagamento::ATUALIZARTOTAISVENDANAINTERFACE()
{
    // m_carregando is up only while the code fills the fields, marking these changes as a reload
    // and not as typing.
    m_carregando = true;
    seTotalDesconto->SetValue(m_venda->TotalDesconto.Round(2).Raw() / 100);
    seTotalAcrescimo->SetValue(m_venda->TotalAcrescimo.Round(2).Raw() / 100);
    m_carregando = false;
    const Currency troco = m_venda->GETTROCO();
    edTotalVenda->setText(TextoDoValor(m_venda->GETTOTALVENDA()));
    edTotalPago->setText(TextoDoValor(m_venda->GETTOTALPAGO()));
    // Clamped at zero because btFinalizarClick reads this text back with ValorDoTexto, which keeps
    // digits only: a missing 5,00 would otherwise be taken for a change of 5,00.
    edTroco->setText(TextoDoValor(troco > Currency() ? troco : Currency()));
    edTotalRestante->setText(restante() > Currency() ? TextoDoValor(restante()) : QStringLiteral("0,00"));
}

// Redraws the grid from the lines in memory, takes the terminal's word on confirmation and carries
// both flags to fin_lancvenda. Code that cancels or confirms a line changes the memory side and
// then calls this.
void Tfrmpagamento::ATUALIZARPAGAMENTOSVENDANAINTERFACE()
{
    TQuery *formas = dm_consulta_reports ? dm_consulta_reports->q_fin_formapagto_rec : nullptr;
    TQuery *lv = dm_pdv ? dm_pdv->q_fin_lancvenda : nullptr;
    const bool comLinhas = lv && lv->Active() && !lv->IsEmpty();
    TListaPagamentos &lista = m_venda->Pagamentos;
    sgPagamentos->setRowCount(lista.Count());
    for (int i = 0; i < lista.Count(); ++i) {
        TPagamento &p = *lista.GETOBJECT(i);
        // Without an answer from the terminal the line keeps its flag, either loaded from the
        // table or set by ADICIONARPAGAMENTOSEMTEF.
        if (!p.Cancelada && m_tef)
            if (const std::optional<bool> conf = m_tef->Confirmada(p))
                p.Confirmada = *conf;
        QString forma;
        if (formas && formas->Active() && formas->Locate(QStringLiteral("idfin_formapagto"), p.IdPagtoInterno))
            forma = QLatin1Char(' ') + F(formas, "descricao").AsString();
        // Cancelled wins over confirmed: a confirmed line that was cancelled later has both flags
        // set.
        const QString status = p.Cancelada ? QStringLiteral("Cancelada")
                               : p.Confirmada ? QStringLiteral("Confirmada") : QStringLiteral("Pendente");
        const QStringList celulas{QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), forma,
                                  TextoDoValor(p.ValorPago) + QLatin1Char(' '), p.NSU, p.Rede, status, p.RedeCNPJ,
                                  QString::number(p.QtdParcelas), p.CodigoAutorizacaoTransacao,
                                  QString::number(p.IdClienteInterno)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            QFont fonte = item->font();
            fonte.setStrikeOut(p.Cancelada);
            item->setFont(fonte);
            item->setForeground(p.Cancelada ? Qt::red : Qt::black);
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgPagamentos->setItem(i, c, item);
        }
        // the table follows the line: cancelled, and confirmed once the terminal confirmed it
        if (comLinhas && lv->Locate(QStringLiteral("item"), i + 1)) {
            // Row i of the list is item i + 1 in the table. This holds because lines are flagged
            // as cancelled and not removed, so positions do not shift.
            const int cancelada = p.Cancelada ? 1 : 0;
            const int confirmada = p.Confirmada ? 1 : 0;
            // Posting only on a difference keeps plain redraws from writing to the database.
            if (F(lv, "cancelada").AsInteger() != cancelada || F(lv, "confirmada").AsInteger() != confirmada) {
                lv->Edit();
                F(lv, "cancelada").SetAsInteger(cancelada);
                F(lv, "confirmada").SetAsInteger(confirmada);
                lv->Post();
            }
        }
    }
    btExcluirPagamento->setEnabled(comLinhas);
    ATUALIZARTOTAISVENDANAINTERFACE();
}

void Tfrmpagamento::ATUALIZARVENDANAINTERFACE()
{
    lNumOperacao->setText(QStringLiteral("%1").arg(m_venda->NumOperacao, 6, 10, QLatin1Char('0')));
    m_carregando = true;
    // Passed in cents, as SetValue takes it: 50,00 is raw 500000 and becomes 5000.
    seValorInicialVenda->SetValue(m_venda->ValorInicial.Round(2).Raw() / 100);
    m_carregando = false;
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
}

void Tfrmpagamento::ATUALIZARCAIXALIVRENAINTERFACE()
{
    if (m_tef)
        m_tef->LimparMensagens();
    mImpressao->clear();
    // Cleared before the redraw, which then shows an empty grid and zero totals.
    m_venda->CLEAR();
    ATUALIZARVENDANAINTERFACE();
}

// ---- showing the screen -------------------------------------------------------------------

void Tfrmpagamento::FormShow()
{
    btObterCPF->setVisible(dm_global && dm_global->BUSCARPARAMETRO(QStringLiteral("Geral"), QStringLiteral("GerarNFCeVenda"), 0) == 1);
    const int divisor = dm_global ? dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutpagamentoplitter"), 200) : 200;
    // The second pane gets what the first leaves, but at least 100: with a divisor of 200, a
    // height of 600 gives 400 and a height of 250 gives 100 instead of 50.
    Splitter1->setSizes({divisor, std::max(100, Splitter1->height() - divisor)});
    // Must come before CARREGALANCAMENTOS: the grid looks up each form's description in the query
    // opened here.
    LISTARFORMAPAGTO();
    CARREGALANCAMENTOS();
}

void Tfrmpagamento::LISTARFORMAPAGTO()
{
    TQuery *formas = dm_consulta_reports->q_fin_formapagto_rec;
    formas->Close();
    formas->Open();
    QWidget *area = SBformapagto->widget();
    // The buttons of the last showing go first, or each new showing would add a second set.
    qDeleteAll(area->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly));
    auto *grade = static_cast<QGridLayout *>(area->layout());
    // One to four columns; the lower bound keeps the divisions below away from zero when there are
    // no forms. With six forms there are four columns, and the fifth button (n = 4) lands in row
    // 1, column 0.
    const int colunas = std::min(4, std::max(1, formas->RecordCount()));
    int n = 0;
    for (formas->First(); !formas->Eof(); formas->Next(), ++n) {
        const QString descricao = F(formas, "descricao").AsString();
        auto *b = new QPushButton(descricao, area);
        b->setToolTip(descricao);
        // The key of the form travels on the button; CLIQUEDOBOTAOFORMAPAGTO reads it back to
        // locate the row.
        b->setProperty("tag", F(formas, "idfin_formapagto").AsInteger());
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(45);
        b->setAutoDefault(false);
        grade->addWidget(b, n / colunas, n % colunas);
        connect(b, &QPushButton::clicked, this, [this, b] { guardar([this, b] { CLIQUEDOBOTAOFORMAPAGTO(b); }); });
    }
    // An empty row below the buttons takes the spare height, so they stay together at the top: six
    // forms fill rows 0 and 1 and row 2 stretches.
    grade->setRowStretch(n / colunas + 1, 1);
}

// Rebuilds the lines in memory from the sale's rows, so a sale opened again shows what was already
// received. The rows must come in item order without gaps, since later updates find a row by list
// position plus one.
void Tfrmpagamento::CARREGALANCAMENTOS()
{
    TQuery *lv = dm_pdv->q_fin_lancvenda;
    lv->Close();
    lv->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(vendaAtual());
    lv->ParamByName(QStringLiteral("cancelada")).Clear();
    lv->Open();
    for (lv->First(); !lv->Eof(); lv->Next()) {
        TPagamento *p = m_venda->Pagamentos.NEW();
        p->TipoPagamento = F(lv, "tipopagamento").AsString();
        // Moved as a whole number of ten-thousandths, so no amount passes through floating point.
        p->ValorPago = Currency::FromRaw(F(lv, "valorpago").AsFixed4());
        p->IdPagtoInterno = F(lv, "idpagtointerno").AsInteger();
        p->IdClienteInterno = F(lv, "idclienteinterno").AsInteger();
        p->CodigoAutorizacaoTransacao = F(lv, "codigoautorizacaotransacao").AsString();
        p->CodigoBandeiraPadrao = F(lv, "codigobandeirapadrao").AsString();
        p->NomeAdministradora = F(lv, "nomeadministradora").AsString();
        p->QtdParcelas = F(lv, "qtdparcelas").AsInteger();
        p->Bandeira = F(lv, "bandeira").AsString();
        p->NSU = F(lv, "nsu").AsString();
        p->Rede = F(lv, "rede").AsString();
        p->NumeroDoc = F(lv, "numerodoc").AsString();
        p->ChequeCodigoAgencia = F(lv, "chequecodigoagencia").AsString();
        p->ChequeContaCorrente = F(lv, "chequecontacorrente").AsString();
        p->ChequePreDatado = F(lv, "chequepredatado").AsInteger();
        p->ChequeNomeEmitente = F(lv, "chequenomeemitente").AsString();
        p->ChequeTel = F(lv, "chequetel").AsString();
        p->IdBancoInterno = F(lv, "idbancointerno").AsInteger();
        p->Cancelada = F(lv, "cancelada").AsInteger() == 1;
        p->Confirmada = F(lv, "confirmada").AsInteger() == 1;
    }
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
    gravarEstado();
    // A sale already covered is finished at once. The count is tested too, because a sale with
    // total zero and no lines would also satisfy the comparison.
    if (m_venda->Pagamentos.Count() > 0 && m_venda->GETTOTALPAGO() >= m_venda->GETTOTALVENDA())
        FINALIZARVENDA();
}

// ---- taking a payment ---------------------------------------------------------------------

void Tfrmpagamento::CLIQUEDOBOTAOFORMAPAGTO(QObject *Sender)
{
    TQuery *formas = dm_consulta_reports->q_fin_formapagto_rec;
    const int idforma = Sender->property("tag").toInt();
    if (!formas->Locate(QStringLiteral("idfin_formapagto"), idforma))
        return;
    const int tipo = F(formas, "tipo_primitivo").AsInteger();
    // Kind 1 is still accepted when the sale is covered; the others stop there, for example with
    // 50,00 paid of 50,00.
    if (tipo != 1 && ValorDoTexto(edTotalPago->text()) >= ValorDoTexto(edTotalVenda->text()))
        Falha(QStringLiteral("O total pago já está concluído!"));

    TPerguntaPagamento pergunta;
    pergunta.formaPagamento = F(formas, "descricao").AsString();
    pergunta.dadosVisiveis = true; // only a card form hides its data groups by its flag
    // Proposes what is left, or zero if the sale is overpaid: 60,00 paid of 50,00 proposes 0,00,
    // not -10,00.
    pergunta.valor = std::max(Currency(), restante());
    // Kinds 2, 7 and 8 keep their own pages even with the terminal on. The card page 3, for kinds
    // 3 and 4, is reached only with it off, since this test comes first in the chain below.
    const bool porTerminal = HABTEF && tipo != 2 && tipo != 7 && tipo != 8;
    if (porTerminal)
        pergunta.pagina = 2;
    else if (tipo == 2)
        pergunta.pagina = 4;
    else if (tipo == 3 || tipo == 4) {
        pergunta.pagina = 3;
        pergunta.credito = tipo == 3;
        // FindField is used because the column may be absent; the card data groups are then
        // hidden, as with a flag other than 1.
        TField *dados = formas->FindField(QStringLiteral("hab_preenchimento_dados"));
        pergunta.dadosVisiveis = dados && dados->AsInteger() == 1;
    } else if (tipo == 7)
        pergunta.pagina = 6;
    else if (tipo == 8) {
        pergunta.pagina = 5;
        pergunta.historico = QStringLiteral("RECEBIMENTO POR DEPÓSITO");
        pergunta.datadeposito = dm_global ? dm_global->DATAHORAATUAL().date() : QDate();
    } else if (tipo == 11)
        pergunta.pagina = 37;

    if (HABTEF)
        gpopcoespagamento->setEnabled(false);
    bool confirmado = false;
    try {
        confirmado = PerguntarPagamento(this, pergunta);
    } catch (...) {
        // An error in the question must also enable the group again, or no further form could be
        // chosen from it.
        gpopcoespagamento->setEnabled(true);
        throw;
    }
    gpopcoespagamento->setEnabled(true);
    if (!confirmado)
        return;

    const QString codigo = codigoDaForma(tipo);
    // ADICIONARPAGAMENTO decides again by code: only 2 to 5 reach the terminal, so a form asked on
    // page 2 with another code, such as "99", is still recorded without it.
    if (porTerminal) {
        ADICIONARPAGAMENTO(codigo, idforma, 0, pergunta.valor);
    } else {
        TPagamento dados;
        dados.TipoPagamento = codigo;
        dados.ValorPago = pergunta.valor;
        dados.IdPagtoInterno = idforma;
        switch (pergunta.pagina) {
        case 4:
            dados.NumeroDoc = pergunta.nrocheque;
            // The check digit is joined with a dash only if given: 1234 and 5 become "1234-5",
            // 1234 alone stays "1234". The account below follows the same rule.
            dados.ChequeCodigoAgencia = pergunta.agencia + (pergunta.digag.isEmpty() ? QString() : QLatin1Char('-') + pergunta.digag);
            dados.ChequeContaCorrente = pergunta.cc + (pergunta.digcc.isEmpty() ? QString() : QLatin1Char('-') + pergunta.digcc);
            dados.ChequePreDatado = pergunta.predatado ? 1 : 0;
            dados.ChequeNomeEmitente = pergunta.emitente;
            dados.ChequeTel = pergunta.telefone;
            dados.IdBancoInterno = pergunta.idbanco;
            dados.IdClienteInterno = pergunta.idcliente;
            break;
        case 3:
            dados.QtdParcelas = pergunta.parcelas;
            dados.Rede = pergunta.operadora;
            dados.Bandeira = pergunta.bandeira;
            dados.NSU = pergunta.nsu;
            break;
        case 6:
            // One credit per customer. Cancelled lines are skipped, so the credit can be added
            // again after cancelling it, and a customer key of 0 matches nothing.
            for (int i = 0; i < m_venda->Pagamentos.Count(); ++i) {
                const TPagamento &p = *m_venda->Pagamentos.GETOBJECT(i);
                if (!p.Cancelada && p.IdClienteInterno == pergunta.idcliente && p.IdClienteInterno > 0)
                    Falha(QStringLiteral("O crédito deste cliente já foi adicionado!\nPara alterar é necessário cancelar na opção abaixo."));
            }
            dados.IdClienteInterno = pergunta.idcliente;
            break;
        case 5:
            dados.NumeroDoc = pergunta.documento;
            dados.IdClienteInterno = pergunta.idcliente;
            break;
        default:
            break;
        }
        ADICIONARPAGAMENTOSEMTEF(dados);
    }
    if (m_venda->GETTOTALPAGO() >= m_venda->GETTOTALVENDA())
        btFinalizar->setFocus();
}

// A card sent to the terminal pays at most what remains: the change leaves the drawer in cash,
// and a card charged above the sale could only be given back by undoing its transaction.
void Tfrmpagamento::recusarTrocoDeCartao(const QString &codigo, Currency valor) const
{
    if (codigo != QLatin1String("03") && codigo != QLatin1String("04") && codigo != QLatin1String("05"))
        return;
    const Currency falta = std::max(Currency(), restante());
    // Both sides are rounded to cents, the precision the operator sees: with 9,996 remaining the
    // screen shows 10,00, and a card of 10,00 is accepted.
    if (valor.Round(2) > falta.Round(2))
        Falha(QStringLiteral("O valor do cartão (%1) é maior que o restante a pagar (%2).\n"
                             "Somente o pagamento em dinheiro pode gerar troco.")
                  .arg(TextoDoValor(valor), TextoDoValor(falta)));
}

void Tfrmpagamento::ADICIONARPAGAMENTOSEMTEF(const TPagamento &dados)
{
    // Works on a copy because fields that only a terminal fills are blanked, and the line counts
    // as confirmed at once, with no terminal to wait for.
    TPagamento linha = dados;
    linha.CodigoBandeiraPadrao.clear();
    linha.NomeAdministradora.clear();
    linha.Confirmada = true;
    // the row first: a line the table does not have would be shown as paid and never received
    INSERETABELABD(m_venda->Pagamentos.Count() + 1, linha, linha.ValorPago);
    TPagamento *p = m_venda->Pagamentos.NEW();
    // NEW's own time is saved around the assignment, which would overwrite it with the one in
    // linha.
    const QDateTime hora = p->Hora;
    *p = linha;
    p->Hora = hora;
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
    gravarEstado();
    // Each payment added ends with this test, so the sale finishes by itself once the total is
    // covered.
    if (m_venda->GETTOTALPAGO() >= m_venda->GETTOTALVENDA())
        FINALIZARVENDA();
}

// Routes a payment by its code. With the terminal on, codes 2 to 5 are charged there and the line
// is filled from the approval; any other goes to ADICIONARPAGAMENTOSEMTEF.
void Tfrmpagamento::ADICIONARPAGAMENTO(const QString &Indice, int pIdPagtoInterno, int pIdClienteInterno, Currency AValor)
{
    const int n = Indice.toInt();
    if (!(HABTEF && n >= 2 && n <= 5)) {
        TPagamento dados;
        dados.TipoPagamento = Indice;
        dados.ValorPago = AValor;
        dados.IdPagtoInterno = pIdPagtoInterno;
        dados.IdClienteInterno = pIdClienteInterno;
        ADICIONARPAGAMENTOSEMTEF(dados);
        return;
    }
    // Has to stay ahead of EfetuarPagamento: afterwards the card may already be charged.
    recusarTrocoDeCartao(Indice, AValor);
    const std::optional<TPagamentoTEF::TAprovacao> aprovacao = m_tef->EfetuarPagamento(m_venda->NumOperacao, Indice, AValor);
    // Set even when the card was refused, so one attempt is enough to lock discount and surcharge.
    // The refused attempt itself adds no line.
    SETSTATUSVENDA(TStatusVenda::stsEmPagamento);
    if (!aprovacao)
        return;

    TPagamento dados;
    dados.TipoPagamento = Indice;
    dados.ValorPago = AValor;
    dados.IdPagtoInterno = pIdPagtoInterno;
    dados.IdClienteInterno = pIdClienteInterno;
    dados.CodigoAutorizacaoTransacao = aprovacao->autorizacao;
    dados.CodigoBandeiraPadrao = aprovacao->bandeiraPadrao;
    dados.NomeAdministradora = aprovacao->administradora;
    dados.QtdParcelas = aprovacao->parcelas;
    dados.Bandeira = aprovacao->bandeira;
    dados.NSU = aprovacao->nsu;
    dados.Rede = aprovacao->rede;
    dados.RedeCNPJ = aprovacao->redeCNPJ;
    dados.Confirmada = aprovacao->confirmada;
    const Currency diferenca = aprovacao->valorTotal - AValor.Round(2);
    dados.Saque = aprovacao->saque;
    // Cash withdrawn on the card counts as paid and not as a surcharge: 100,00 asked with 50,00
    // withdrawn gives a line of 150,00, and btFinalizarClick accepts the 50,00 as cash for the
    // change.
    if (dados.Saque > 0)
        dados.ValorPago += Currency::FromDouble(dados.Saque);
    else if (diferenca > Currency())
        m_venda->TotalAcrescimo += diferenca;
    dados.Desconto = aprovacao->desconto;
    // A discount granted by the terminal lowers the line and raises the sale's discount by the
    // same amount: 100,00 asked with 10,00 off records 90,00 paid and 10,00 of discount.
    if (dados.Desconto > 0) {
        dados.ValorPago -= Currency::FromDouble(dados.Desconto);
        m_venda->TotalDesconto += Currency::FromDouble(dados.Desconto);
    } else if (diferenca < Currency()) {
        // Less was approved than asked and no discount explains it: 80,00 of 100,00 makes a line
        // of 80,00, and the other 20,00 stays to be paid.
        dados.ValorPago += diferenca;
    }

    INSERETABELABD(m_venda->Pagamentos.Count() + 1, dados, AValor);
    TPagamento *p = m_venda->Pagamentos.NEW();
    const QDateTime hora = p->Hora;
    *p = dados;
    p->Hora = hora;
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
    gravarEstado();
    if (m_venda->GETTOTALPAGO() >= m_venda->GETTOTALVENDA())
        FINALIZARVENDA();
}

// Writes one payment row. Item has to be the position the line will take in memory, so callers
// pass Count() + 1 before they call NEW.
void Tfrmpagamento::INSERETABELABD(int Item, const TPagamento &linha, Currency ValorPago)
{
    TQuery *lv = dm_pdv->q_fin_lancvenda;
    // A query that is closed or has no rows is opened again with the current sale's key before the
    // row is added.
    if (!lv->Active() || lv->IsEmpty()) {
        lv->Close();
        lv->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(vendaAtual());
        lv->ParamByName(QStringLiteral("cancelada")).Clear();
        lv->Open();
    }
    lv->Append();
    F(lv, "idmovimento").SetAsInteger(vendaAtual());
    F(lv, "item").SetAsInteger(Item);
    F(lv, "idusuariocad").SetAsInteger(dm_global->PIDUSUARIO);
    F(lv, "tipopagamento").SetAsString(linha.TipoPagamento);
    F(lv, "valorpago").SetAsFixed4(ValorPago.Raw());
    F(lv, "idpagtointerno").SetAsInteger(linha.IdPagtoInterno);
    F(lv, "idclienteinterno").SetAsInteger(linha.IdClienteInterno);
    F(lv, "codigoautorizacaotransacao").SetAsString(linha.CodigoAutorizacaoTransacao);
    F(lv, "codigobandeirapadrao").SetAsString(linha.CodigoBandeiraPadrao);
    F(lv, "nomeadministradora").SetAsString(linha.NomeAdministradora);
    F(lv, "qtdparcelas").SetAsInteger(linha.QtdParcelas);
    F(lv, "bandeira").SetAsString(linha.Bandeira);
    F(lv, "nsu").SetAsString(linha.NSU);
    F(lv, "rede").SetAsString(linha.Rede);
    F(lv, "numerodoc").SetAsString(linha.NumeroDoc);
    F(lv, "chequecodigoagencia").SetAsString(linha.ChequeCodigoAgencia);
    F(lv, "chequecontacorrente").SetAsString(linha.ChequeContaCorrente);
    F(lv, "chequepredatado").SetAsInteger(linha.ChequePreDatado);
    F(lv, "chequenomeemitente").SetAsString(linha.ChequeNomeEmitente);
    F(lv, "chequetel").SetAsString(linha.ChequeTel);
    F(lv, "idbancointerno").SetAsInteger(linha.IdBancoInterno);
    F(lv, "confirmada").SetAsInteger(linha.Confirmada ? 1 : 0);
    try {
        lv->Post();
    } catch (...) {
        // Drops the half-filled row so the query leaves insert state, then the error goes on and
        // stops the caller before it adds the line in memory.
        lv->Cancel();
        throw;
    }
    // Opened again so that the rows, the new one included, are read back before the grid refresh
    // looks them up by item.
    lv->Close();
    lv->Open();
}

// ---- cancelling a line --------------------------------------------------------------------

void Tfrmpagamento::btExcluirPagamentoClick()
{
    // The grid row is also the index in Pagamentos, as both are filled in the same order; -1 means
    // no row is selected.
    const int linha = sgPagamentos->currentRow();
    if (linha < 0)
        return;
    if (HABTEF)
        EXCLUIRPAGAMENTO(linha);
    else
        EXCLUIRPAGAMENTOSEMTEF(linha);
    SETSTATUSVENDA(TStatusVenda::stsEmPagamento);
    // Needed although SETSTATUSVENDA saves too: if the status already was stsEmPagamento it
    // returns early, and the cancelled line would not reach the state file.
    gravarEstado();
}

void Tfrmpagamento::EXCLUIRPAGAMENTOSEMTEF(int linha)
{
    TPagamento *p = m_venda->Pagamentos.GETOBJECT(linha);
    // A line already cancelled is ignored here, while EXCLUIRPAGAMENTO raises an error for it.
    if (!p || p->Cancelada)
        return;
    EXCLUIRPAGAMENTODB(linha + 1);
    p->Cancelada = true;
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
}

void Tfrmpagamento::EXCLUIRPAGAMENTO(int indice)
{
    TPagamento *p = m_venda->Pagamentos.GETOBJECT(indice);
    if (!p)
        throw std::runtime_error(QStringLiteral("Indice de pagamento [%1] inválido").arg(indice).toStdString());
    if (p->Cancelada)
        throw std::runtime_error(QStringLiteral("Pagamento [%1] já foi Cancelado").arg(indice).toStdString());
    // The terminal comes first: if it fails to undo the transaction, the error leaves both the row
    // and the line uncancelled. A line without NSU has nothing to undo there.
    if (!p->NSU.isEmpty() && m_tef)
        m_tef->CancelarTransacao(*p);
    EXCLUIRPAGAMENTODB(indice + 1);
    p->Cancelada = true;
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
}

// Marks the row and does not delete it, which keeps the item numbers in step with the list
// positions. A row that is not found is passed over.
void Tfrmpagamento::EXCLUIRPAGAMENTODB(int item)
{
    TQuery *lv = dm_pdv->q_fin_lancvenda;
    if (!lv->Active() || !lv->Locate(QStringLiteral("item"), item))
        return;
    lv->Edit();
    F(lv, "cancelada").SetAsInteger(1);
    lv->Post();
}

// ---- finishing ----------------------------------------------------------------------------

void Tfrmpagamento::FINALIZARVENDA()
{
    try {
        SETSTATUSVENDA(TStatusVenda::stsFinalizada);
        if (m_tef) {
            m_tef->ConfirmarPendentes();
            // Stores the new confirmations in the table before the receipts are printed.
            ATUALIZARPAGAMENTOSVENDANAINTERFACE();
            m_tef->ImprimirComprovantes();
        }
    } catch (...) {
        CANCELARVENDA();
        throw;
    }
}

void Tfrmpagamento::CANCELARVENDA()
{
    ADICIONARLINHALOG(QStringLiteral("- CancelarVenda"));
    if (m_tef)
        m_tef->CancelarOuEstornarTodas();
    // Runs after the terminal has undone its transactions, so their new state reaches the grid and
    // the table before the status changes.
    ATUALIZARPAGAMENTOSVENDANAINTERFACE();
    SETSTATUSVENDA(TStatusVenda::stsCancelada);
}

void Tfrmpagamento::btOperacaoClick()
{
    switch (FTipoBotaoOperacao) {
    case 1:
        CANCELARVENDA();
        break;
    case 2:
        // Leads to ATUALIZARCAIXALIVRENAINTERFACE, which empties the sale and the screen for the
        // next customer.
        SETSTATUSVENDA(TStatusVenda::stsLivre);
        if (m_tef)
            m_tef->LimparRespostas();
        break;
    case 3:
        ADICIONARLINHALOG(QStringLiteral("  Operação Cancelada Pelo Operador"));
        // Only raises the flag; the status and the lines stay as they are. INICIAROPERACAO lowers
        // it for the next operation.
        FCanceladoPeloOperador = true;
        break;
    default:
        break;
    }
}

void Tfrmpagamento::btFinalizarClick()
{
    // Compares the amounts as shown, in cents, so a hidden fraction of a cent cannot block the
    // sale.
    if (ValorDoTexto(edTotalPago->text()) < ValorDoTexto(edTotalVenda->text()))
        Falha(QStringLiteral("Valor pago está inferior ao total da venda!"));
    // the change leaves the drawer in cash: it cannot exceed the cash taken (and the cash the
    // card terminal granted as a withdrawal)
    Currency dinheiro;
    for (int i = 0; i < m_venda->Pagamentos.Count(); ++i) {
        const TPagamento &p = *m_venda->Pagamentos.GETOBJECT(i);
        if (p.Cancelada)
            continue;
        if (p.TipoPagamento == QLatin1String("01"))
            dinheiro += p.ValorPago;
        // Added whatever the form, because the withdrawal sits inside a card line's ValorPago,
        // which is not counted as cash above.
        dinheiro += Currency::FromDouble(p.Saque);
    }
    // For a sale of 80,00, cash 30,00 and cheque 60,00 give 10,00 of change and pass; cash 5,00
    // and cheque 100,00 give 25,00 and are refused.
    if (ValorDoTexto(edTroco->text()) > dinheiro)
        Falha(QStringLiteral("O troco não pode ser maior que o valor pago em dinheiro!"));

    TPerguntaPagamento pergunta;
    pergunta.pagina = 8;
    pergunta.troco = ValorDoTexto(edTroco->text());
    if (!PerguntarPagamento(this, pergunta))
        return;
    // Disabled until the form closes half a second later, so a second click cannot ask for the
    // confirmation again.
    btFinalizar->setEnabled(false);
    QTimer::singleShot(500, this, [this] { done(mrOk); });
}

void Tfrmpagamento::FormClose()
{
    // The session's company row must be open and present before tef_gp is read; the pin pad
    // message is sent only when that value is positive.
    if (HABTEF && dm_global && dm_global->q_sessao_empresa->Active() && !dm_global->q_sessao_empresa->IsEmpty()
        && F(dm_global->q_sessao_empresa, "tef_gp").AsInteger() > 0)
        m_tef->MensagemPinPad(QStringLiteral("**CAIXA LIVRE**"));
    // Stands outside the condition, so the printer is released on closing with or without a
    // terminal.
    desligarImpressora();
}
