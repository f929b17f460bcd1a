// Operations of the cash-book window: entry and its editable fields, save, compensation,
// reversal, print, today's rows and the filter.
#include "financeiro/frmcaixa_fin.h"

#include "cadastros/cadastroui.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "financeiro/dm_caixa_fin.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginafiltrocaixa.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

TField &F(TDataSet *ds, const char *campo) { return ds->FieldByName(QString::fromLatin1(campo)); }

// Only the value 1 counts as compensated.
bool Compensado(TDataSet *ds) { return F(ds, "compensado").AsInteger() == 1; }

// The filter's document kinds, in the order of its combo.
const char *const kDocumentos[] = {"numerodoc", "cartaonsu", "cheque_numero", "cheque_nomeemitente"};

} // namespace

void Tfrmcaixa_fin::PREPARACAMPOS(int modo)
{
    TDataSet *ds = Principal();
    const bool novo = modo == 1;
    // For a new row the checks on stored data are skipped. A stored row opens these controls only
    // if ALTERAVEL accepts it and it is not compensated: with compensado = 1 the accounts, value
    // and extra tabs are locked, while document number and history are left alone.
    const bool alteravel = novo || (Tdm_caixa_fin::ALTERAVEL(*ds) && !Compensado(ds));
    for (QWidget *w : {static_cast<QWidget *>(cmb_contacaixa), static_cast<QWidget *>(cmb_operacao),
                       static_cast<QWidget *>(cmb_formapagto), static_cast<QWidget *>(bt_formapagto),
                       static_cast<QWidget *>(edt_valor), static_cast<QWidget *>(grp_destino), tab1_complemento, tab2_cartao,
                       tab3_cheque})
        w->setEnabled(alteravel);
    // The movement date of a stored row never changes.
    edt_dtbaixa->setEnabled(novo);
    // Enabling the page does not reopen the controls disabled above, because Qt keeps an explicit
    // disable on a child when its parent is enabled.
    tab0_principal->setEnabled(true);
}

void Tfrmcaixa_fin::AtualizarDestino()
{
    TDataSet *ds = Principal();
    // Operation 8 is the one that keeps a destination; on a closed dataset the field is not read
    // and the group is hidden.
    const bool transferencia = ds->Active() && F(ds, "idfin_operacaocaixa").AsInteger() == 8;
    grp_destino->setVisible(transferencia);
    if (!transferencia && ds->Editing()) {
        // Changing the operation from 8 to another would otherwise leave the old company and
        // account in the row and save them with it. Fields already null are skipped, so they are
        // not written for nothing.
        for (const char *c : {"idempresatransf", "idfin_contacaixatransf"})
            if (!F(ds, c).IsNull())
                F(ds, c).Clear();
    }
}

void Tfrmcaixa_fin::AtualizarBotoes()
{
    TDataSet *ds = Principal();
    const bool linhas = ds->Active() && !ds->IsEmpty();
    // `linhas` is tested first, so the row's fields are read only when the dataset is open and has
    // a row.
    const bool alteravel = linhas && Tdm_caixa_fin::ALTERAVEL(*ds);
    btimpressao->setEnabled(linhas);
    // For a changeable row exactly one of these two buttons is enabled, according to its flag.
    // Without a row, or with a locked one, neither is; reversal ignores the flag.
    btcompensar->setEnabled(alteravel && !Compensado(ds));
    btdesfcompensacao->setEnabled(alteravel && Compensado(ds));
    btestornar->setEnabled(alteravel);
}

void Tfrmcaixa_fin::btNovoClick()
{
    // Opens the lists before the base starts the new row, so they are ready when the combos show
    // it.
    m_dm->ABRIRLISTAS(false);
    TFrmCadastro::btNovoClick();
    // After the base step, which enables the whole data page.
    PREPARACAMPOS(1);
    AtualizarDestino();
}

void Tfrmcaixa_fin::btEditarClick()
{
    TDataSet *ds = Principal();
    if (!ds->Active() || ds->IsEmpty())
        return;
    m_dm->ABRIRLISTAS(true);
    TFrmCadastro::btEditarClick();
    PREPARACAMPOS(2);
    if (ds->Editing()) {
        // A value may be stored negative, but btSalvarClick refuses anything not above zero, so
        // the user edits the amount without its sign: -150.00 becomes 150.00.
        const Currency valor = F(ds, "valor").AsMoney();
        if (valor < Currency())
            F(ds, "valor").SetAsMoney(-valor);
    }
    AtualizarDestino();
}

void Tfrmcaixa_fin::btCancelarClick()
{
    TFrmCadastro::btCancelarClick();
    // Runs after the base step, so totals and buttons are not worked out from an amount that
    // btEditarClick had made positive.
    m_dm->CALCTOTAISLANC();
    AtualizarBotoes();
}

void Tfrmcaixa_fin::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    // Moves text still pending in an editor into the row, so the checks below see what was typed
    // last.
    ds->UpdateRecord();
    // None of the checks returns after calling this, so stopping the save depends on Recusar not
    // coming back to its caller.
    auto recusar = [this](const char *mensagem, QWidget *foco) {
        cadastroui::Recusar(QString::fromUtf8(mensagem), pg_detalhe, tab0_principal, foco);
    };
    if (F(ds, "idfin_contacaixa").IsNull())
        recusar("Necessário informar a conta caixa!", cmb_contacaixa);
    if (F(ds, "idfin_operacaocaixa").IsNull())
        recusar("Necessário informar a operação!", cmb_operacao);
    if (F(ds, "idfin_formapagto").IsNull())
        recusar("Necessário a moeda da operação!", cmb_formapagto);
    // Refuses zero as well as negative amounts, which works for stored rows because btEditarClick
    // has removed the sign.
    if (F(ds, "valor").AsMoney() <= Currency())
        recusar("Necessário informar o valor!", edt_valor);
    if (F(ds, "dtbaixa").IsNull())
        recusar("Necessário informar a data de baixa!", edt_dtbaixa);
    if (F(ds, "historico").AsString().trimmed().isEmpty())
        recusar("Necessário informar o histórico!", edt_historico);
    // The history is kept in upper case, however it was typed.
    const QString historico = F(ds, "historico").AsString();
    if (historico != historico.toUpper())
        F(ds, "historico").SetAsString(historico.toUpper());
    // Called once the checks are done and just before the base saves, so its changes go out with
    // the same save.
    m_dm->PREPARARGRAVACAO();
    TFrmCadastro::btSalvarClick();
    SALVOU(QStringLiteral("idfin_caixa"));
    // Back into edit: the fields and the value as an edit starts.
    if (ds->State() == TDataSetState::dsEdit) {
        // The open edit is dropped so that btEditarClick can begin a new one, which reloads the
        // lists, applies the locks to the saved row and removes the sign again.
        ds->Cancel();
        btEditarClick();
    }
}

// Overrides the base's delete with nothing, so a call that arrives without the hidden button still
// leaves the row in place.
void Tfrmcaixa_fin::btExcluirClick() {}

void Tfrmcaixa_fin::btPesquisarClick()
{
    const QString texto = edtPesquisa->text();
    // A null QString is replaced by an empty one, so the search term is passed as text and not as
    // a null value.
    m_dm->REABRIR({{QStringLiteral("pesquisa"), texto.isNull() ? QStringLiteral("") : texto}});
    AtualizarBotoes();
}

void Tfrmcaixa_fin::btfiltrahojeClick()
{
    m_dm->FILTRARHOJE();
    AtualizarBotoes();
}

// ---- compensation and reversal -----------------------------------------------------------------

void Tfrmcaixa_fin::Compensar(bool compensar)
{
    if (!PEXTRA1) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    TDataSet *ds = Principal();
    if (!ds->Active() || ds->IsEmpty())
        return;
    if (MessageYesNo(compensar ? QStringLiteral("Compensar Lançamento ?") : QStringLiteral("Desfazer Compensação do Lançamento ?"))
        != mrYes)
        return;
    m_dm->COMPENSAR(F(ds, "idfin_caixa").AsLargeInt(), compensar);
    // The module works on the record by its id, so the row is read again before the buttons are
    // set; they would otherwise follow the old flag.
    ds->Refresh();
    AtualizarBotoes();
}

void Tfrmcaixa_fin::btcompensarClick() { Compensar(true); }

void Tfrmcaixa_fin::btdesfcompensacaoClick() { Compensar(false); }

void Tfrmcaixa_fin::btestornarClick()
{
    if (!PCANCELAR) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        return;
    }
    TDataSet *ds = Principal();
    // The question is asked only when there is a row to reverse.
    if (!ds->Active() || ds->IsEmpty() || MessageYesNo(QStringLiteral("Estornar Lançamento ?")) != mrYes)
        return;
    // Taken before the reversal because Refresh may leave another row current; Locate uses it to
    // return to this one.
    const qint64 id = F(ds, "idfin_caixa").AsLargeInt();
    m_dm->ESTORNAR(id);
    ds->Refresh();
    ds->Locate(QStringLiteral("idfin_caixa"), id);
    m_dm->CALCTOTAISLANC();
    AtualizarBotoes();
    ShowMessage(QStringLiteral("Operação Realizada com Sucesso!"));
}

void Tfrmcaixa_fin::btimpressaoClick() { m_dm->IMPRESSAOLANCAMENTOS(QStringLiteral("CAIXA MOVIMENTO")); }

// ---- filter -----------------------------------------------------------------------------------

void Tfrmcaixa_fin::btfiltroClick()
{
    Tdm_consulta_reports *c = dm_consulta_reports;
    for (TQuery *q : {c->q_operador, c->q_pesq_fin_formapagto}) {
        q->Close();
        q->Open();
    }
    // The query's own parameters serve as the memory of the last filter. The dialog is filled from
    // them, and a null parameter means that its criterion is off.
    TQuery *q = m_dm->q_fin_caixa;
    auto param = [q](const char *nome) { return q->ParamByName(QString::fromLatin1(nome)).Value(); };
    auto definido = [q](const char *nome) { return !q->ParamByName(QString::fromLatin1(nome)).IsNull(); };
    Tfrmdlgpdv_geral dlg(this);
    auto *p = dlg.PAGINA<TPaginaFiltroCaixa>(22);

    // Only one date range can be shown. If both were set, the settlement date would win and the
    // creation date would be ignored.
    const bool baixa = definido("dtbaixaini");
    const bool criacao = !baixa && definido("dtcadastroini");
    p->chk22_data->setChecked(baixa || criacao);
    // setChecked does not emit clicked, so the page's click handler is called by hand after the
    // state is set; the other check boxes below need the same.
    p->chk22_dataClick();
    if (baixa || criacao) {
        p->cmb22_tipodata->setCurrentIndex(baixa ? 0 : 1);
        p->edt22_dtinicio->setDate(param(baixa ? "dtbaixaini" : "dtcadastroini").toDate());
        p->edt22_dtfim->setDate(param(baixa ? "dtbaixafim" : "dtcadastrofim").toDate());
    }
    // Pairs each combo with its parameter, and a null key empties the combo. The loop after the
    // dialog uses the same pairs, so a new criterion belongs in both.
    for (auto [combo, nome] : {std::pair{p->cmb22_contacaixa, "idfin_contacaixa"}, std::pair{p->cmb22_formapagto, "idfin_formapagto"},
                               std::pair{p->cmb22_operadora, "idcartaooperadora"}, std::pair{p->cmb22_cartaobandeira, "idcartaobandeira"},
                               std::pair{p->cmb22_operador, "idusuariocad"}})
        combo->SetKeyValue(definido(nome) ? param(nome) : QVariant());
    // Button 0 is compensated, 1 not compensated and 2 no restriction: a null parameter selects 2,
    // a stored 1 selects 0 and a stored 0 selects 1.
    p->rg22_compensado->button(!definido("compensado") ? 2 : param("compensado").toInt() == 1 ? 0 : 1)->setChecked(true);
    // The box works in reverse: ticked means no restriction on reversed rows, and unticked sends
    // estornado = 0 below.
    p->chk22_estornos->setChecked(!definido("estornado"));
    p->chk22_doc->setChecked(false);
    // The first document parameter that is set wins, and its index doubles as the combo's index,
    // so kDocumentos and the combo must keep the same order.
    for (int i = 0; i < 4; ++i)
        if (definido(kDocumentos[i])) {
            p->chk22_doc->setChecked(true);
            p->chk22_docClick();
            p->cmb22_doc->setCurrentIndex(i);
            p->edt21_docs->setText(param(kDocumentos[i]).toString());
            break;
        }
    // The handler already ran in the loop if a document was found; this covers the other case.
    if (!p->chk22_doc->isChecked())
        p->chk22_docClick();
    p->chk22_entrevalores->setChecked(definido("valorini"));
    p->chk22_entrevaloresClick();
    if (definido("valorini")) {
        p->edt22_valorini->SetMoney(Currency::FromString(param("valorini").toString()));
        p->edt22_valorfim->SetMoney(Currency::FromString(param("valorfim").toString()));
    }
    // Any result but OK leaves the list and its parameters as they were, since both change only in
    // REABRIR at the end.
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;

    QList<QPair<QString, QVariant>> parametros{{QStringLiteral("filtro"), 1}};
    if (p->chk22_data->isChecked()) {
        const bool porBaixa = p->cmb22_tipodata->currentIndex() == 0;
        parametros.append({porBaixa ? QStringLiteral("dtbaixaini") : QStringLiteral("dtcadastroini"), p->edt22_dtinicio->date()});
        parametros.append({porBaixa ? QStringLiteral("dtbaixafim") : QStringLiteral("dtcadastrofim"), p->edt22_dtfim->date()});
    } else {
        // Leaving the date out is stated with its own parameter instead of just omitting the
        // range.
        parametros.append({QStringLiteral("semdata"), 1});
    }
    for (auto [combo, nome] : {std::pair{p->cmb22_contacaixa, "idfin_contacaixa"}, std::pair{p->cmb22_formapagto, "idfin_formapagto"},
                               std::pair{p->cmb22_operadora, "idcartaooperadora"}, std::pair{p->cmb22_cartaobandeira, "idcartaobandeira"},
                               std::pair{p->cmb22_operador, "idusuariocad"}})
        if (!combo->KeyValue().isNull())
            parametros.append({QString::fromLatin1(nome), combo->KeyValue()});
    // An unselected combo gives index -1, which qBound turns into 0, so the array is read only
    // from 0 to 3 and the search falls back to numerodoc.
    if (p->chk22_doc->isChecked())
        parametros.append({QString::fromLatin1(kDocumentos[qBound(0, p->cmb22_doc->currentIndex(), 3)]), p->edt21_docs->text()});
    if (p->chk22_entrevalores->isChecked()) {
        // The limits travel as text and are read back with FromString on the next opening. They
        // are sent as a pair, which is why testing valorini alone is enough there.
        parametros.append({QStringLiteral("valorini"), p->edt22_valorini->Money().ToString()});
        parametros.append({QStringLiteral("valorfim"), p->edt22_valorfim->Money().ToString()});
    }
    const int compensado = p->rg22_compensado->checkedId();
    // Undoes the mapping used to fill the dialog: button 0 sends 1 and button 1 sends 0. Button 2,
    // or -1 when none is checked, sends nothing.
    if (compensado == 0 || compensado == 1)
        parametros.append({QStringLiteral("compensado"), compensado == 0 ? 1 : 0});
    if (!p->chk22_estornos->isChecked())
        parametros.append({QStringLiteral("estornado"), 0});
    m_dm->REABRIR(parametros);
    AtualizarBotoes();
}
