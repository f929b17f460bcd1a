// Operations of the payables and receivables window: new instalment and series, save, marks,
// settlement, cancellation, undo, print and filter.
#include "financeiro/frmlancamento_fin.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "financeiro/dm_lancamento_fin.h"
#include "financeiro/frmdlg_lancamento_fin.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginafiltrolancamento.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Hands back a reference, so callers read and write the current row through it, as btNovoClick
// does with dtemissao.
TField &F(TDataSet *ds, const char *campo) { return ds->FieldByName(QString::fromLatin1(campo)); }

// The first `bytes` bytes of a text in UTF-8, never cutting a character in two.
QString CortarBytes(const QString &texto, int bytes)
{
    QString out = texto;
    // The size is measured again after each chop because accented letters take two bytes. "AÇÃO"
    // has four characters but six bytes, so a limit of 5 drops just the O, and a limit of 4 leaves
    // "AÇ", which is three bytes.
    while (out.toUtf8().size() > bytes)
        out.chop(1);
    return out;
}

// A combo with nothing chosen gives an invalid QVariant, which btfiltroClick sends on as a
// parameter without a value.
QVariant ChaveOuNulo(const TDBLookupComboBox *c) { return c->KeyValue().isNull() ? QVariant() : c->KeyValue(); }

} // namespace

// The list restricted to the marked rows while it lives; afterwards the list is whole again and
// back on the row that was current.
class Tfrmlancamento_fin::Restricao {
public:
    // The bookmark is taken in the initialiser list, before the filter goes on, so it names the
    // row the user was on even when that row is not marked.
    explicit Restricao(TDataSet *ds) : m_ds(ds), m_pos(ds->GetBookmark())
    {
        // An edit still open on the current row is settled first, so that the filter sees the
        // final value of sel.
        m_ds->CheckBrowseMode();
        m_ds->SetFilter(QStringLiteral("sel=1"));
        m_ds->SetFiltered(true);
    }
    // Covers the ways out that do not lift the filter themselves: an answer of No, a cancelled
    // dialog, an exception, or the plain end of a print.
    ~Restricao() { Levantar(); }
    // Callers lift the filter early when they are about to show a message or read the list again.
    // The destructor calls this once more, and the flag turns that second call into nothing.
    void Levantar()
    {
        if (!m_ativa)
            return;
        m_ativa = false;
        m_ds->SetFiltered(false);
        m_ds->SetFilter(QString());
        Voltar();
    }
    // Also called on its own after a Refresh, which can move the current row. If the bookmark no
    // longer names a row, the list stays where it is.
    void Voltar()
    {
        if (m_ds->Active() && m_ds->BookmarkValid(m_pos))
            m_ds->GotoBookmark(m_pos);
    }
    // The row's key, to find it again after the list is read anew.
    static QVariant Chave(TDataSet *ds) { return ds->IsEmpty() ? QVariant() : F(ds, "idfin_lancamento").Value(); }

private:
    TDataSet *m_ds;
    TBookmark m_pos;
    bool m_ativa = true;
};

void Tfrmlancamento_fin::REGISTRAR()
{
    // The hub keeps this lambda and calls it for an opening, so nothing is built here. One window
    // class serves both payables and receivables, told apart only by POPERACAO.
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmlancamento_fin"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        auto *dm = new Tdm_lancamento_fin;
        // Set before the window is constructed, so the constructor already receives a module that
        // knows its side. An opening without a window entry, or without an operation in it, falls
        // back to "CP".
        dm->POPERACAO = a.janela && a.janela->operacao ? QString::fromLatin1(a.janela->operacao) : QStringLiteral("CP");
        auto *f = new Tfrmlancamento_fin(dm);
        f->PMODOBUSCA = a.modobusca;
        return f;
    });
}

bool Tfrmlancamento_fin::TemMarcados()
{
    TDataSet *ds = Principal();
    // The list stays closed until the first search; nothing can be marked on it then.
    if (!ds->Active())
        return false;
    // Settles a mark that was only just ticked, so that the lookup below counts it.
    ds->CheckBrowseMode();
    // Looks for a row with sel = 1 and reads sel back from it. A null result converts to 0, so a
    // list without marks gives false.
    return ds->Lookup(QStringLiteral("sel"), {1}, QStringLiteral("sel")).toInt() == 1;
}

// The value goes straight into sel, where 1 is what TemMarcados and Restricao look for. A closed
// or empty list is left alone.
void Tfrmlancamento_fin::MARCARTODOS(int valor)
{
    TDataSet *ds = Principal();
    if (ds->Active() && !ds->IsEmpty())
        dm_consulta_reports->MARCAR(ds, QStringLiteral("sel"), valor);
}

// The note page is not touched here, so the note stays editable when the other two pages are
// locked. The state outlasts the record, which is why a new row and a cancelled edit both switch
// the pages on again.
void Tfrmlancamento_fin::HabilitarAbas(bool dados)
{
    tab0_principal->setEnabled(dados);
    tab1_complemento->setEnabled(dados);
}

void Tfrmlancamento_fin::btNovoClick()
{
    // An earlier edit of a paid or cancelled instalment may have left the pages disabled.
    HabilitarAbas(true);
    TFrmCadastro::btNovoClick();
    // Must follow the base call, which starts the new row this date is written to.
    F(Principal(), "dtemissao").SetAsDateTime(dm_global->DATAHORAATUAL());
    CALCTOTAL();
}

void Tfrmlancamento_fin::btEditarClick()
{
    // A paid or cancelled instalment keeps everything but its note.
    HabilitarAbas(F(Principal(), "status").AsInteger() == 0);
    TFrmCadastro::btEditarClick();
    CALCTOTAL();
}

void Tfrmlancamento_fin::btCancelarClick()
{
    TFrmCadastro::btCancelarClick();
    HabilitarAbas(true);
    // The totals are worked out again once the base class has dropped the edit.
    m_dm->CALCTOTAISLANC();
}

void Tfrmlancamento_fin::btSalvarClick()
{
    TDataSet *ds = Principal();
    // Brings what is still being typed in a control into the record, so the checks below test what
    // the user sees.
    ds->UpdateRecord();
    // Shows the message, brings the right page forward so the control can take the focus, and ends
    // in Abort. Abort throws, so a refused check needs no return and neither the later checks nor
    // the save run.
    auto recusar = [this](const QString &mensagem, auto *foco, QWidget *aba) {
        ShowMessage(mensagem);
        pg_detalhe->setCurrentWidget(aba);
        foco->setFocus();
        Abort();
    };
    if (F(ds, "idpessoa").IsNull())
        recusar(QStringLiteral("Necessário informar o fornecedor!"), cmb_titular, tab0_principal);
    if (F(ds, "iddocumentofinanceiro").IsNull())
        recusar(QStringLiteral("Necessário informar o tipo de documento!"), cmb_tipodocumento, tab0_principal);
    if (F(ds, "idfin_contagerencial").IsNull())
        recusar(QStringLiteral("Necessário informar a conta gerencial!"), cmb_contagerencial, tab0_principal);
    if (F(ds, "dtemissao").IsNull())
        recusar(QStringLiteral("Necessário informar a data de emissão!"), edt_dtemissao, tab0_principal);
    if (F(ds, "numerodoc").AsString().trimmed().isEmpty())
        recusar(QStringLiteral("Necessário informar o número do documento!"), edt_numerodoc, tab0_principal);
    if (F(ds, "dtvencimento").IsNull())
        recusar(QStringLiteral("Necessário informar a data de vencimento!"), edt_dtvencimento, tab0_principal);
    // Compares days only. btNovoClick stores the issue date with its time of day, so with an issue
    // at 14:30 a due date on that same day still passes.
    if (F(ds, "dtvencimento").AsDate() < F(ds, "dtemissao").AsDate())
        recusar(QStringLiteral("A data de vencimento está inferior a data de emissão!"), edt_dtvencimento, tab0_principal);
    // A default Currency is zero, so both zero and negative amounts are refused.
    if (F(ds, "valor").AsMoney() <= Currency())
        recusar(QStringLiteral("Necessário informar o valor!"), edt_valor, tab0_principal);
    if (F(ds, "idcentro_custo").IsNull())
        recusar(QStringLiteral("Necessário informar o centro de custo!"), cmb_ccusto, tab1_complemento);
    TFrmCadastro::btSalvarClick();
    // Runs after the base save and names the key field of the saved row.
    SALVOU(QStringLiteral("idfin_lancamento"));
}

// Excluding never deletes a row: it cancels the marked instalments, not the current one, under the
// same permission and question as the cancel button.
void Tfrmlancamento_fin::btExcluirClick() { brcancparcelaClick(); }

void Tfrmlancamento_fin::btPesquisarClick()
{
    const QString texto = edtPesquisa->text();
    // A null text is swapped for an empty one, so the search parameter carries a text even when
    // the box was left blank.
    m_dm->REABRIR({{QStringLiteral("pesquisa"), texto.isNull() ? QStringLiteral("") : texto}});
}

// ---- series --------------------------------------------------------------------------------

void Tfrmlancamento_fin::btNovoExtraClick()
{
    // The series has its own dialog and does not pass through btSalvarClick, so the permission to
    // add is tested here.
    if (!PCADASTRAR) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    Tfrmdlg_lancamento_fin dlg(this);
    dlg.P_POPERACAO = m_dm->POPERACAO;
    dlg.SELECIONARPAGINA(Tfrmdlg_lancamento_fin::pgGerarParcelas);
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    dlg.edt_dtemissao->setDate(hoje);
    dlg.edt_vencimento->setDate(hoje);
    TQuery *ccusto = dm_consulta_reports->q_centro_custo_sintetico;
    // Suggests the cost centre on the current row of the shared query, and only when that query is
    // already open. It is not opened for this.
    if (ccusto->Active() && !ccusto->IsEmpty())
        dlg.cmb_ccusto->SetKeyValue(F(ccusto, "idcentro_custo").Value());
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    Tdm_lancamento_fin::TSerie s;
    // A key without a value converts to 0, so a combo left blank reaches GERARPARCELAS as id 0.
    s.iddocumentofinanceiro = dlg.cmb_tipodocumento->KeyValue().toInt();
    s.idfin_contagerencial = dlg.cmb_contagerencial->KeyValue().toInt();
    s.idcentro_custo = dlg.cmb_ccusto->KeyValue().toInt();
    s.idpessoa = dlg.cmb_titular->KeyValue().toInt();
    s.idfin_formapagto = dlg.cmb_formapagto->KeyValue().isNull() ? 0 : dlg.cmb_formapagto->KeyValue().toInt();
    // Both dates come from controls without a time and are fixed at midnight.
    s.dtemissao = QDateTime(dlg.edt_dtemissao->date(), QTime(0, 0));
    s.vencimento = QDateTime(dlg.edt_vencimento->date(), QTime(0, 0));
    s.numerodoc = dlg.edt_numerodoc->text();
    s.historico = dlg.edt_historico->text();
    s.valor = dlg.edt_valor->Money();
    s.juros = dlg.edt_juros->Money();
    s.multa = dlg.edt_multa->Money();
    s.acrescimo = dlg.edt_acrescimo->Money();
    s.desconto = dlg.edt_desconto->Money();
    s.parcelas = dlg.edt_qtdeparcelas->value();
    s.intervalo = dlg.edt_intervalo->value();
    try {
        m_dm->GERARPARCELAS(s);
    } catch (...) {
        // The instalments written before the error stay; the list is left as it is.
        Principal()->Cancel();
        // The error ends here as a message and does not reach the caller. The return below keeps
        // the success message from following it.
        ShowMessage(TEventGuard::MessageOf(std::current_exception()));
        return;
    }
    ShowMessage(QStringLiteral("Lançamentos Gerados com Sucesso !"));
}

// ---- settlement ------------------------------------------------------------------------------

void Tfrmlancamento_fin::btaprovarClick()
{
    // The marks are tested before the permission, so a user without PEXTRA1 sees the permission
    // message only with something marked.
    if (!TemMarcados()) {
        ShowMessage(QStringLiteral("Selecione o registro !"));
        return;
    }
    if (!PEXTRA1) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    TDataSet *ds = Principal();
    {
        // The inner block ends the guard's life before the totals at the end of the method are
        // worked out.
        Restricao restricao(ds);
        QList<Tdm_lancamento_fin::TParcelaBaixa> parcelas;
        QVariant pessoa, forma;
        bool diversos = false;
        QString titular, documento;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // One marked row whose status is not 0 calls off the whole settlement, before the
            // dialog is built and anything is written.
            if (F(ds, "status").AsInteger() != 0) {
                // Lifted before the message, so the user sees the whole list behind it.
                restricao.Levantar();
                ShowMessage(QStringLiteral("Selecionar a parcela somente com o status em aberto !"));
                return;
            }
            // Holder, document number and payment method are taken from the first marked row.
            // Later rows are only compared by person.
            if (parcelas.isEmpty()) {
                titular = F(ds, "nomefantasia").AsString();
                documento = F(ds, "numerodoc").AsString();
                forma = F(ds, "idfin_formapagto").Value();
            } else if (F(ds, "idpessoa").Value() != pessoa) {
                diversos = true;
            }
            // Each row is compared with the one before it, and diversos is never reset. For
            // persons A, A, B it turns true at B; for A, B, A it is true from the second row on.
            pessoa = F(ds, "idpessoa").Value();
            // Id and net total are copied out of the list, so EFETIVARBAIXA does not depend on
            // which row is current or on the filter.
            parcelas.append({F(ds, "idfin_lancamento").AsLargeInt(), F(ds, "TOTAL_LIQUIDO").AsMoney()});
        }

        // Closed and opened again so that the dialog offers the accounts as they are now.
        dm_consulta_reports->q_fin_contacaixa2->Close();
        dm_consulta_reports->q_fin_contacaixa2->Open();
        Tfrmdlg_lancamento_fin dlg(this);
        dlg.P_POPERACAO = m_dm->POPERACAO;
        dlg.SELECIONARPAGINA(Tfrmdlg_lancamento_fin::pgEfetivarBaixa);
        TMemTable *tmp = dlg.q_fin_lancamento_tmp;
        // A second pass over the same filtered rows fills the dialog's memory table. Null fields
        // are skipped and stay null in the copy.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            tmp->Append();
            for (const char *c : {"idfin_lancamento", "dtemissao", "dtvencimento", "valor", "juros", "multa", "acrescimo", "desconto",
                                  "dtpagto"})
                if (!F(ds, c).IsNull())
                    F(tmp, c).SetValue(F(ds, c).Value());
            tmp->Post();
        }
        dlg.edtpagto->setDate(dm_global->DATAHORAATUAL().date());
        // Needs the rows copied above, since the dialog adds up its own memory table.
        dlg.CALCTOTALLANC();
        // Only a suggestion, taken from the first marked row even when the others carry a
        // different method.
        if (forma.isValid() && !forma.isNull())
            dlg.cmb_formapagtobaixa->SetKeyValue(forma);
        // Three wordings: different persons give a count only, several instalments of one person
        // give the count and the name, and a single one gives its document number and name. One
        // payable with document 123 reads "PAGTO REF. DOC.Nº: 123 - " followed by the holder.
        const bool pagar = m_dm->POPERACAO == QLatin1String("CP");
        const int n = parcelas.size();
        QString historico;
        if (diversos)
            historico = pagar ? QStringLiteral("PAGTO %1 PARCELAS DE FORNECEDORES DIVERSOS").arg(n)
                              : QStringLiteral("RECEB. %1 PARCELAS DE CLIENTES DIVERSOS").arg(n);
        else if (n > 1)
            historico = (pagar ? QStringLiteral("PAGTO %1 PARCELAS ") : QStringLiteral("RECEB. %1 PARCELAS ")).arg(n)
                        + QStringLiteral(" - ") + titular;
        else
            historico = (pagar ? QStringLiteral("PAGTO REF. DOC.Nº: ") : QStringLiteral("RECEB. REF. DOC.Nº: ")) + documento
                        + QStringLiteral(" - ") + titular;
        // The limit is counted in bytes, so a text with many accents is cut before its 255th
        // character.
        dlg.edthistpricopagto->setText(CortarBytes(historico, 255));
        if (TModalRunner::ShowModal(&dlg) == mrOk) {
            try {
                m_dm->EFETIVARBAIXA(*dlg.q_fin_caixa_tmp, parcelas, dlg.DATAPAGTO(), dlg.DIFERENCA());
            } catch (...) {
                // On failure the filter is lifted and the totals are redone, but the list is not
                // read again.
                restricao.Levantar();
                MessageDlg(QStringLiteral("Não foi possível salvar as informações! \n") + TEventGuard::MessageOf(std::current_exception()),
                           TMsgDlgType::mtWarning, mbOK);
                m_dm->CALCTOTAISLANC();
                return;
            }
            // The order matters: lift the filter, read the whole list again, then return to the
            // row, which the refresh may have left.
            restricao.Levantar();
            ds->Refresh();
            restricao.Voltar();
            ShowMessage(QStringLiteral("Operação Realizada com Sucesso!"));
        }
    }
    // Also reached when the dialog is cancelled; the early returns above skip it.
    m_dm->CALCTOTAISLANC();
}

// ---- cancellation and undo -------------------------------------------------------------------

void Tfrmlancamento_fin::brcancparcelaClick()
{
    if (!TemMarcados()) {
        ShowMessage(QStringLiteral("Selecione o registro !"));
        return;
    }
    if (!PCANCELAR) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    TDataSet *ds = Principal();
    {
        Restricao restricao(ds);
        // The ids are collected before anything is cancelled, so the loop that writes does not
        // walk the list.
        QList<qint64> ids;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (F(ds, "status").AsInteger() != 0) {
                restricao.Levantar();
                ShowMessage(QStringLiteral("Selecionar a parcela somente com o status em aberto !"));
                return;
            }
            ids << F(ds, "idfin_lancamento").AsLargeInt();
        }
        if (MessageYesNo(QStringLiteral("Cancelar Parcela(s) Selecionada(s) ?")) == mrYes) {
            QString erro;
            try {
                // The first error ends the loop. With ids 10, 11 and 12 and a failure at 11,
                // number 10 has already been through and 12 is not tried.
                for (qint64 id : ids)
                    m_dm->CANCELARPARCELA(id);
            } catch (...) {
                erro = TEventGuard::MessageOf(std::current_exception());
            }
            // Runs after success and after an error alike, so the list shows whatever was
            // cancelled before a failure.
            restricao.Levantar();
            ds->Refresh();
            restricao.Voltar();
            if (erro.isEmpty())
                ShowMessage(QStringLiteral("Operação Realizada com Sucesso !"));
            else
                ShowMessage(erro);
        }
    }
    m_dm->CALCTOTAISLANC();
}

void Tfrmlancamento_fin::btcancelpagtoClick()
{
    if (!TemMarcados()) {
        ShowMessage(QStringLiteral("Selecione pelo menos um registro !"));
        return;
    }
    if (!PEXTRA2) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    TDataSet *ds = Principal();
    {
        Restricao restricao(ds);
        // Holds what the confirmation dialog shows, read before the first undo so the loop below
        // needs nothing more from the list.
        struct Marcado {
            qint64 id;
            QString documento, titular, valor;
            QDate vencimento;
        };
        QList<Marcado> marcados;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // Undoing asks for status 1 on every marked row, the opposite of settling and
            // cancelling, which ask for 0.
            if (F(ds, "status").AsInteger() != 1) {
                restricao.Levantar();
                ShowMessage(QStringLiteral("Selecione parcela(s) somente com o status quitado !"));
                return;
            }
            marcados.append({F(ds, "idfin_lancamento").AsLargeInt(), F(ds, "numerodoc").AsString(), F(ds, "nomefantasia").AsString(),
                             F(ds, "TOTAL_LIQUIDO").DisplayText(), F(ds, "dtvencimento").AsDate()});
        }
        // Leaves without redoing the totals, as nothing was written. The guard's destructor lifts
        // the filter.
        if (MessageYesNo(QStringLiteral("Desfazer a baixa do pagamento ?")) != mrYes)
            return;
        QString erro;
        try {
            for (const Marcado &m : marcados) {
                // False means the instalment was settled alone and can be undone without a further
                // question.
                if (!m_dm->ABRIRASSOCIADAS(m.id)) {
                    m_dm->DESFAZERBAIXA(m.id);
                    continue;
                }
                // Settled together with others: undoing reopens them too, so ask first.
                Tfrmdlg_lancamento_fin dlg(this);
                dlg.P_POPERACAO = m_dm->POPERACAO;
                dlg.SELECIONARPAGINA(Tfrmdlg_lancamento_fin::pgAssociados);
                dlg.lb_nrodoc->setText(m.documento);
                dlg.lb_titular->setText(m.titular);
                dlg.lb_vencimento->setText(m.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
                dlg.lb_valor->setText(m.valor);
                // Shows the rows that ABRIRASSOCIADAS has just opened for this instalment, so that
                // call has to come first.
                dlg.dbg_associados->SetDataSource(m_dm->ds_lanc_baixa_associadas);
                dlg.dbg_associados->SetColumns({Coluna("numerodoc", "Nº Doc."), Coluna("nomefantasia", "Titular"),
                                                Coluna("historico", "Histórico"), Coluna("TOTAL_LIQUIDO", "Valor", "#,##0.00")});
                // Declining skips this instalment only, and the loop goes on to the next one.
                if (TModalRunner::ShowModal(&dlg) == mrOk)
                    m_dm->DESFAZERBAIXA(m.id);
            }
        } catch (...) {
            erro = TEventGuard::MessageOf(std::current_exception());
        }
        restricao.Levantar();
        ds->Refresh();
        restricao.Voltar();
        if (erro.isEmpty())
            ShowMessage(QStringLiteral("Operação Realizada com Sucesso!"));
        else
            ShowMessage(erro);
    }
    m_dm->CALCTOTAISLANC();
}

// ---- print and filter ------------------------------------------------------------------------

void Tfrmlancamento_fin::btdocumentoClick()
{
    if (!TemMarcados()) {
        ShowMessage(QStringLiteral("Selecione o registro !"));
        return;
    }
    // Lives until the method ends, so the list is still restricted to the marked rows while the
    // report is produced.
    Restricao restricao(Principal());
    m_dm->IMPRESSAOLANCAMENTOS(m_dm->POPERACAO == QLatin1String("CP") ? QStringLiteral("RELATÓRIO DE DESPESA")
                                                                      : QStringLiteral("RELATÓRIO DE RECEITA"));
}

void Tfrmlancamento_fin::btfiltroClick()
{
    Tdm_consulta_reports *c = dm_consulta_reports;
    // Closed and opened again so that the combos list current users, persons and accounts.
    for (TQuery *q : {c->q_operador, c->q_lista_pessoa2, c->q_lista_fin_contagerencial}) {
        q->Close();
        q->Open();
    }
    TQuery *q = m_dm->q_fin_lancamento;
    // The query's own parameters serve as the memory of the last filter: these two helpers read
    // them to fill the dialog again.
    auto param = [q](const char *nome) { return q->ParamByName(QString::fromLatin1(nome)).Value(); };
    auto definido = [q](const char *nome) { return !q->ParamByName(QString::fromLatin1(nome)).IsNull(); };
    Tfrmdlgpdv_geral dlg(this);
    auto *p = dlg.PAGINA<TPaginaFiltroLancamento>(21);
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    // The position in this table equals the index in the date-type combo, both when the dialog is
    // filled and when it is read back.
    const struct { int indice; const char *ini, *fim; } tipos[] = {
        {0, "dtemissaoini", "dtemissaofim"}, {1, "dtvencimentoini", "dtvencimentofim"}, {2, "dtpagtoini", "dtpagtofim"}};
    // Without an earlier period the dialog starts on due date, from today to today.
    p->cmb21_tipodata->setCurrentIndex(1);
    p->edt21_dtinicio->setDate(hoje);
    p->edt21_dtfim->setDate(hoje);
    // The first pair whose start is set wins, and its end date is taken from the same pair.
    for (const auto &t : tipos)
        if (definido(t.ini)) {
            p->cmb21_tipodata->setCurrentIndex(t.indice);
            p->edt21_dtinicio->setDate(param(t.ini).toDate());
            p->edt21_dtfim->setDate(param(t.fim).toDate());
            break;
        }
    for (auto [combo, nome] : {std::pair{p->cmb21_operador, "idusuariocad"}, std::pair{p->cmb21_contagerencial, "idfin_contagerencial"},
                               std::pair{p->cmb21_titular, "idpessoa"}, std::pair{p->cmb21_formapagto, "idfin_formapagto"}})
        combo->SetKeyValue(definido(nome) ? param(nome) : QVariant());
    // Index 0 stands for no status filter, so the values are shifted by one: status 0 is index 1
    // and status 1 is index 2.
    p->cmb21_status->setCurrentIndex(definido("status") ? param("status").toInt() + 1 : 0);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    // A combo without a selection reports -1, which is clamped to 0, the issue date.
    const auto &t = tipos[qBound(0, p->cmb21_tipodata->currentIndex(), 2)];
    // Only the chosen date pair is sent. The other two are left out of the list.
    QList<QPair<QString, QVariant>> parametros{{QStringLiteral("filtro"), 1},
                                               {QString::fromLatin1(t.ini), p->edt21_dtinicio->date()},
                                               {QString::fromLatin1(t.fim), p->edt21_dtfim->date()},
                                               {QStringLiteral("idusuariocad"), ChaveOuNulo(p->cmb21_operador)},
                                               {QStringLiteral("idfin_contagerencial"), ChaveOuNulo(p->cmb21_contagerencial)},
                                               {QStringLiteral("idpessoa"), ChaveOuNulo(p->cmb21_titular)},
                                               {QStringLiteral("idfin_formapagto"), ChaveOuNulo(p->cmb21_formapagto)}};
    // Reverses the shift made above. At index 0 the status is not sent at all.
    if (p->cmb21_status->currentIndex() > 0)
        parametros.append({QStringLiteral("status"), p->cmb21_status->currentIndex() - 1});
    m_dm->REABRIR(parametros);
}
