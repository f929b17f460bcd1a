// New, edit, save, close, cancel and print of a stock document.
#include "movimentos/frmmovimentodocumento.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "movimentos/dm_movimentacao_devol.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginadeposito_material.h"
#include "pdv/dialogs/paginaentradanf.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace {

using T = TDmMovimentacaoBase::TTipo;

// Puts the reason of the failure, read as UTF-8, under a fixed first line.
QString Aviso(const std::exception &e)
{
    return QStringLiteral("Não foi possível salvar as informações! \n") + QString::fromUtf8(e.what());
}

} // namespace

// What the user has to choose beforehand, the sale of a return or the deposit of a count, is asked
// before the base class starts the new record. Giving up in those dialogs therefore leaves no
// half-started document.
void TFrmMovimentoDocumento::btNovoClick()
{
    const T tipo = m_dm->Tipo();
    // Filled and read for a return only; it carries the sale's id from the search to
    // PREENCHERDEVOLUCAO.
    int venda = 0;
    if (tipo == T::Devolucao) {
        Tfrmdlgpesquisavendas pesquisa(this);
        pesquisa.btSelecionar->setVisible(true);
        pesquisa.cmbpesquisa->setCurrentIndex(3);
        pesquisa.cmbpesquisaChange();
        // The search begins on the day the current cash register was opened, when there is one;
        // otherwise the start date stays as the dialog set it.
        if (dm_pdv && dm_pdv->q_pdv_caixa->Active() && !dm_pdv->q_pdv_caixa->IsEmpty())
            pesquisa.edt_inicio->setDate(dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("dtabertura")).AsDate());
        pesquisa.edt_fim->setDate(dm_global->DATAHORAATUAL().date());
        pesquisa.lbinfodevol->setVisible(true);
        // Run before the dialog is shown, so it opens with the sales already listed.
        pesquisa.PESQUISAR();
        if (TModalRunner::ShowModal(&pesquisa) != mrOk)
            return;
        venda = dm_pdv->q_pesq_vendas->FieldByName(QStringLiteral("idmovimento")).AsInteger();
    }
    // Without a deposit there is no new count. btSalvarClick also comes through here to start the
    // next count, so a header still in edit is cancelled before the window returns to its first
    // page.
    if (tipo == T::Inventario && !EscolherDeposito()) {
        if (Principal()->Editing())
            Principal()->Cancel();
        pgprincipal->setCurrentIndex(0);
        AtualizarComandos();
        return;
    }
    TFrmCadastro::btNovoClick();
    if (tipo == T::Inventario) {
        // The page may still be disabled from a closed count opened earlier by btEditarClick.
        tab1_material->setEnabled(true);
        pnl_operacaoitens->hide();
        ListarTudo();
        TOTITENS();
        if (auto *numero = findChild<QWidget *>(QStringLiteral("edtnrdoc")))
            numero->setFocus();
    }
    if (tipo == T::Devolucao) {
        // Comes after the base class call, because the sale's data is filled into the header
        // created there.
        static_cast<Tdm_movimentacao_devol *>(m_dm)->PREENCHERDEVOLUCAO(venda);
        // Ties the return to the current cash register; btSalvarClick refuses a return whose
        // idpdv_caixa is empty.
        if (dm_pdv && dm_pdv->q_pdv_caixa->Active() && !dm_pdv->q_pdv_caixa->IsEmpty())
            Principal()->FieldByName(QStringLiteral("idpdv_caixa"))
                .SetValue(dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).Value());
        if (edtprazo_dtinicio)
            edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
        // the refund is proposed as store credit when the company has such a form
        if (cmb_formapagto2 && dm_consulta_reports) {
            const QVariant credito = dm_consulta_reports->q_lista_fin_formapagto_cp->Lookup(
                QStringLiteral("tipo_primitivo"), {7}, QStringLiteral("idfin_formapagto"));
            cmb_formapagto2->SetKeyValue(credito);
        }
        if (edtvalorpagto)
            edtvalorpagto->clear();
    } else if (edtprazo_dtinicio) {
        // Proposes a single installment starting today, with an interval of 30. Only the date edit
        // is tested for null, so the three controls have to be created together.
        edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
        edtprazo_parc->setValue(1);
        edtprazo_interv->setValue(30);
    }
    EditorItens(false);
    AtualizarComandos();
}

// Answers true only when a deposit was confirmed and found again in the list. A missing list or
// page, a cancelled dialog and an empty choice all give false, and btNovoClick then stops.
bool TFrmMovimentoDocumento::EscolherDeposito()
{
    TQuery *depositos = dm_consulta_reports ? dm_consulta_reports->q_deposito : nullptr;
    if (!depositos)
        return false;
    // Closed and reopened so that the list offers the deposits as they are now.
    depositos->Close();
    depositos->Open();
    depositos->First();
    Tfrmdlgpdv_geral dlg(this);
    auto *pagina = dlg.PAGINA<TPaginaDepositoMaterial>(15);
    if (!pagina)
        return false;
    // The first deposit is proposed; with an empty list the combo keeps no proposal.
    if (!depositos->IsEmpty())
        pagina->cmb_depositomaterial->SetKeyValue(depositos->FieldByName(QStringLiteral("iddeposito")).Value());
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return false;
    // Read while the dialog still exists, since the page belongs to it. Locate then does two jobs:
    // it confirms the deposit and makes it the current row.
    const QVariant escolhido = pagina->cmb_depositomaterial->KeyValue();
    // the new header takes its deposit from the list's current row
    return escolhido.isValid() && !escolhido.isNull() && depositos->Locate(QStringLiteral("iddeposito"), escolhido);
}

// The base class opens the record first; the pages are then locked according to how far the
// document has gone.
void TFrmMovimentoDocumento::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    // Status 0 is the open one; with any other status the header, items and installments are
    // disabled.
    const bool aberto = Principal()->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 0;
    const bool financeiro = Principal()->FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
    const bool estoque = Principal()->FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
    const bool nf = m_dm->Tipo() == T::NotaFiscal || m_dm->Tipo() == T::Devolucao;
    // Invoices and returns are also locked by the steps already carried out. With stock generated
    // but not the financial part, header and items are locked while the installments can still be
    // changed; once the financial part exists, those are locked too.
    tab0_principal->setEnabled(aberto && (!nf || (!financeiro && !estoque)));
    tab1_material->setEnabled(aberto && (!nf || (!financeiro && !estoque)));
    if (tab2_fatura)
        tab2_fatura->setEnabled(aberto && (!nf || !financeiro));
    EditorItens(false);
    if (edtprazo_dtinicio)
        edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
    // A count is left out here because its totals are taken further down, after ListarTudo has
    // brought back the items a search may have hidden.
    if (aberto && m_dm->Tipo() != T::Inventario)
        TOTITENS();
    if (m_dm->Tipo() == T::Inventario) {
        // Printing is off while a count is being edited, and items can be added only while it is
        // open.
        btdocumento->setEnabled(false);
        btitem_adicionar->setEnabled(aberto);
        ListarTudo();
        pnl_operacaoitens->setVisible(!m_dm->q_movimento_produto->IsEmpty());
        TOTITENS();
        // Sorted last, once the items are loaded, so the count opens in order of product
        // description.
        OrdenarItens(dbg_produto->Model()->ColumnOfField(QStringLiteral("descricao_curta")), Qt::AscendingOrder);
    }
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btCancelarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    // a count typed in the grid and not yet posted is a change too
    const bool pendente = itens->UpdatesPending() || (itens->Editing() && itens->Modified())
                          || (m_dm->q_movimento_pagto && m_dm->q_movimento_pagto->UpdatesPending());
    if (Editando() && pendente && MessageYesNo(QStringLiteral("Cancelar as alterações ?")) != mrYes)
        return;
    // The item row is dropped before the base class cancels the header it belongs to.
    if (itens->Editing())
        itens->Cancel();
    TFrmCadastro::btCancelarClick();
    EditorItens(false);
    AtualizarComandos();
}

// Deleting means cancelling the document: the request goes to btrejeitarClick, under the same
// conditions that show and enable its button. Otherwise the user is told it is no longer possible.
void TFrmMovimentoDocumento::btExcluirClick()
{
    if (btrejeitar->isVisible() && btrejeitar->isEnabled())
        btrejeitarClick();
    else
        ShowMessage(QStringLiteral("Não é mais possível realizar esta operação!"));
}

// Works in a fixed order: status and required fields, the item being typed, totals, installments,
// the user's confirmations, then the writing and what follows it. The checks rely on Abortar
// ending the save, and a refused question returns with nothing written.
void TFrmMovimentoDocumento::btSalvarClick()
{
    TDataSet &cab = *Principal();
    const T tipo = m_dm->Tipo();
    // Takes in what is still being typed in the focused control, so the checks below see the same
    // values as the user.
    cab.UpdateRecord();
    auto vazio = [&cab](const char *c) { return cab.FieldByName(QString::fromLatin1(c)).AsString().trimmed().isEmpty(); };
    // Read now, because saving takes the header out of the insert state.
    const bool novo = cab.State() == TDataSetState::dsInsert;
    const int status = cab.FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
    if (tipo == T::Devolucao && status == 2)
        Abortar(QStringLiteral("Não é mais possível salvar!\nMotivo: Movimento cancelado."), nullptr);
    if (tipo == T::Devolucao && status == 6)
        Abortar(QStringLiteral("Não é mais possível salvar!\nMotivo: Movimento já foi concluído."), nullptr);
    // A count or miscellaneous entry that already exists can be saved only with status 0; a new
    // one passes whatever its status holds.
    if (!novo && status != 0 && (tipo == T::Inventario || tipo == T::Diversos))
        Abortar(QStringLiteral("Este movimento não pode ser mais alterado!"), nullptr);
    // A transfer needs an origin deposit, a destination company and a destination deposit, and no
    // person. The other kinds need a person, except the count.
    if (tipo == T::Transferencia) {
        if (vazio("iddeposito"))
            Abortar(QStringLiteral("Necessário informar o depósito origem!"), tab0_principal);
        if (vazio("idempresadestino"))
            Abortar(QStringLiteral("Necessário informar a empresa destino!"), tab0_principal);
        if (vazio("iddepositodestino"))
            Abortar(QStringLiteral("Necessário informar o depósito destino!"), tab0_principal);
    } else if (tipo != T::Inventario && vazio("idpessoa")) {
        Abortar(tipo == T::Devolucao ? QStringLiteral("Necessário informar o cliente!") : QStringLiteral("Necessário informar o fornecedor!"),
                tab0_principal);
    }
    if (tipo == T::NotaFiscal && vazio("nrodocumento"))
        Abortar(QStringLiteral("Necessário informar o número da nota fiscal!"), tab0_principal);
    if (vazio("dtemissao"))
        Abortar(QStringLiteral("Necessário informar a data de emissão!"), tab0_principal);
    if ((tipo == T::NotaFiscal || tipo == T::Devolucao) && vazio("datanf"))
        Abortar(QStringLiteral("Necessário informar a data de entrada!"), tab0_principal);
    if (tipo == T::Inventario && vazio("historico"))
        Abortar(QStringLiteral("Necessário informar o histórico!"), tab0_principal);
    // The transfer's deposit was tested above. The page passed along differs because the count has
    // its deposit in the header page.
    if (tipo != T::Transferencia && vazio("iddeposito"))
        Abortar(QStringLiteral("Necessário informar o depósito!"), tipo == T::Inventario ? tab0_principal : tab3_complemento);
    if (tipo == T::Devolucao && vazio("idpdv_caixa"))
        Abortar(QStringLiteral("Necessário informar o caixa terminal!"), tab0_principal);
    TQuery *itens = m_dm->q_movimento_produto;
    // A row still in edit is settled before the totals: without a product it is an unused line and
    // is dropped, otherwise it is posted and counts in the sums.
    if (itens->Editing()) {
        if (itens->FieldByName(QStringLiteral("idproduto")).IsNull())
            itens->Cancel();
        else
            itens->Post();
    }
    TOTITENS();
    TQuery *parcelas = m_dm->q_movimento_pagto;
    const bool temParcelas = parcelas && parcelas->Active() && !parcelas->IsEmpty();
    // A return that generates financial entries needs at least one payment line; one that does not
    // may be saved without.
    if (tipo == T::Devolucao && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1 && !temParcelas)
        Abortar(QStringLiteral("Necessário informar a forma de pagamento!"), tab2_fatura, cmb_formapagto2);
    if (temParcelas) {
        // The installments are recounted before they are checked and summed.
        m_dm->RECONTAPARCELAS();
        switch (CHECAPARCELA()) {
        case 1: Abortar(QStringLiteral("Necessário informa a forma de pagamento para a parcela paga!"), tab2_fatura); break;
        case 2: Abortar(QStringLiteral("Necessário informa o valor da parcela!"), tab2_fatura); break;
        case 3: Abortar(QStringLiteral("Necessário informa o vencimento da parcela!"), tab2_fatura); break;
        default: break;
        }
        // Differences up to a cent are taken as rounding. Installments of 99.95 against a total of
        // 100.00 bring up the question; 100.00 against 100.00 does not. The user may accept the
        // difference.
        if (std::fabs(CALCFATURA() - cab.FieldByName(QStringLiteral("total")).AsFloat()) > 0.01
            && MessageYesNo(tipo == T::Devolucao ? QStringLiteral("O total do pagamento está diferente do total da nota.\nDeseja Continuar?")
                                                 : QStringLiteral("O total da fatura está diferente do total da nota.\nDeseja Continuar?"))
                   != mrYes)
            return;
    } else if (tipo == T::NotaFiscal
               && MessageYesNo(QStringLiteral("Ainda não foi definido a fatura.\nDeseja Continuar?")) != mrYes) {
        return;
    }
    if (tipo == T::Devolucao && MessageYesNo(QStringLiteral("Salvar e concluír a devolução?")) != mrYes)
        return;

    // every item is written, not only those the search shows
    ListarTudo();
    int id = 0;
    try {
        // A return is written by its own module's method, outside the transaction opened for the
        // other kinds. Either way the document's id is read from the header's Tag afterwards.
        if (tipo == T::Devolucao) {
            static_cast<Tdm_movimentacao_devol *>(m_dm)->GRAVARDEVOLUCAO();
            id = int(cab.Tag());
        } else {
            // Header, items, installments and number update share one transaction. Commit is the
            // last step, so an exception in any of them leaves the scope without it.
            TTransactionScope tx(*dm_global->ZConnection1);
            if (TField *f = cab.FindField(QStringLiteral("seqitem")); f && tipo != T::Inventario)
                f->SetAsInteger(itens->RecordCount());
            // The header goes first: the items and installments need the id that this save leaves
            // in Tag.
            TFrmCadastro::btSalvarClick();
            id = int(cab.Tag());
            m_dm->ATUALIZAMATERIAIS(id);
            if (parcelas && parcelas->Active())
                dm_cadastro->SETID(parcelas, QStringLiteral("idmovimento"), true, id);
            // The statement exists only in the modules that set it, hence the null test; it runs
            // before the commit, with the rest of the document.
            if (m_dm->upd_nrodoc_movimento) {
                m_dm->upd_nrodoc_movimento->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(id);
                m_dm->upd_nrodoc_movimento->ExecSQL();
            }
            tx.Commit();
        }
        EditorItens(false);
        // Brings the saved document back into the header by its id, for the steps after the save.
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(id));
    } catch (const EAbort &) {
        // An abort passes through without a message. This handler has to stay before the general
        // one, which would report it as a failure to save.
        throw;
    } catch (const std::exception &e) {
        MessageDlg(Aviso(e), TMsgDlgType::mtWarning, mbOK);
        // After the warning the abort stops the caller as well, so nothing goes on as if the
        // document had been saved.
        Abort();
    }
    PREPARATELA(0);
    if (tipo == T::Devolucao) {
        ShowMessage(QStringLiteral("Gravado com sucesso!"));
    } else if (tipo == T::Inventario || tipo == T::NotaFiscal) {
        // After saving a count there are three ways on: with chkpermanecer ticked a new count
        // begins, in search mode the window leaves the edit, and otherwise the same count is
        // reopened for more typing. An invoice always takes the last one.
        if (tipo == T::Inventario && chkpermanecer->isChecked()) {
            btNovoClick();
            // Ticked again after btNovoClick, so that the choice holds for the following counts.
            chkpermanecer->setChecked(true);
        } else if (tipo == T::Inventario && PMODOBUSCA) {
            btCancelarClick();
        } else {
            cab.Edit();
            PREPARATELA(1);
            btEditarClick();
        }
        ShowMessage(tipo == T::Inventario ? QStringLiteral("Gravado com sucesso!\nApós concluir o inventário é ncessário voltar, e clicar em \"encerrar\"")
                                          : QStringLiteral("Gravado com sucesso!"));
    } else if (Aberto()) {
        // a saved quote, order, entry or transfer goes straight to its approval
        AtualizarComandos();
        // The button's state was refreshed just above from the saved document, so approval starts
        // only where the command itself would be offered.
        if (btaprovar->isEnabled())
            btaprovarClick();
    } else {
        ShowMessage(QStringLiteral("Gravado com sucesso!"));
    }
}

// Collects in etapas which steps the approval is to carry out and hands them to the data module.
// It works on a saved, open document, so it returns at once while one is being edited.
void TFrmMovimentoDocumento::btaprovarClick()
{
    if (!Aberto() || Editando())
        return;
    TDataSet &cab = *Principal();
    // Read again first, so that the flags tested below are the stored ones.
    cab.Refresh();
    const T tipo = m_dm->Tipo();
    TDmMovimentacaoBase::TAprovacao etapas;
    // The count passes etapas on with its default values; the choice of steps is made for the
    // other kinds.
    if (tipo == T::Inventario) {
        if (MessageYesNo(QStringLiteral("Encerrar Inventário ?\nApós o encerramento, o saldo de estoque será atualizado automaticamente!"))
            != mrYes)
            return;
    } else if (m_documento == 6) {
        etapas.encerrar = true;
        etapas.status = 1;
    } else if (tipo == T::NotaFiscal) {
        // page 19 bound to the header: each box enabled while its step is still to do
        const bool fin = cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        const bool est = cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
        const bool enc = cab.FieldByName(QStringLiteral("movencerrarnf")).AsInteger() == 1;
        Tfrmdlgpdv_geral dlg(this);
        auto *pagina = dlg.PAGINA<TPaginaEntradaNf>(19);
        pagina->ds_movimento_nf->SetDataSet(&cab);
        // The header is put in edit so that the page's check boxes can write to its fields.
        cab.Edit();
        // On the first approval the proposal is to close the invoice, with the financial and stock
        // steps as its document type defines them.
        if (!fin && !est && !enc) {
            cab.FieldByName(QStringLiteral("movencerrarnf")).SetAsInteger(1);
            cab.FieldByName(QStringLiteral("movgerarfinanceiro")).SetValue(m_dm->q_documento->FieldByName(QStringLiteral("gera_fin")).Value());
            cab.FieldByName(QStringLiteral("movgerarestoque")).SetValue(m_dm->q_documento->FieldByName(QStringLiteral("mov_estoque")).Value());
        }
        // A step already done cannot be unticked or asked for again.
        pagina->chk19_financeiro->setEnabled(!fin);
        pagina->chk19_estoque->setEnabled(!est);
        const bool ok = TModalRunner::ShowModal(&dlg) == mrOk;
        if (ok)
            cab.UpdateRecord();
        // A step is requested only if it was not done before and is ticked now. With the financial
        // part done and stock newly ticked, financeiro is false and estoque is true.
        etapas.financeiro = !fin && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        etapas.estoque = !est && cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
        etapas.encerrar = cab.FieldByName(QStringLiteral("movencerrarnf")).AsInteger() == 1;
        etapas.somenteNovas = true;
        pagina->ds_movimento_nf->SetDataSet(nullptr);
        // The edit served only to hold the ticks, so it is cancelled on OK as well; the decision
        // has already been copied to etapas. The page's source is detached first, so it does not
        // follow the cancel.
        cab.Cancel();
        if (!ok)
            return;
    } else {
        if (MessageYesNo(QStringLiteral("Encerrar este movimento ?")) != mrYes)
            return;
        etapas.encerrar = true;
        // A transfer never asks for the financial step, whatever its header flag says.
        etapas.financeiro = tipo != T::Transferencia && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        etapas.estoque = cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
    }
    try {
        m_dm->APROVAR(etapas);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        // After a failure the header is read again, so the window shows the stored state and not
        // one left halfway.
        cab.Refresh();
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

// Cancels the saved document through the data module, after a confirmation. It also serves
// btExcluirClick. While a document is being edited, or when none is loaded, it returns without
// asking.
void TFrmMovimentoDocumento::btrejeitarClick()
{
    if (Editando() || !Principal()->Active() || Principal()->IsEmpty())
        return;
    if (MessageYesNo(m_dm->Tipo() == T::Inventario ? QStringLiteral("Cencelar Inventário ?") : QStringLiteral("Cencelar Movimento ?"))
        != mrYes)
        return;
    try {
        // A failure is shown as a message and the header is read again, as in the approval;
        // success is announced only after CANCELAR has returned.
        m_dm->CANCELAR();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        Principal()->Refresh();
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

// Needs the report module and a loaded document. A count has two prints to choose from, so it
// opens the menu; the other kinds print directly by idmovimento.
void TFrmMovimentoDocumento::btdocumentoClick()
{
    TDataSet *ds = Principal();
    if (!dm_reports || !ds->Active() || ds->IsEmpty())
        return;
    // The point at the button's left edge and full height, turned into screen coordinates, makes
    // the menu drop just below it.
    if (m_dm->Tipo() == T::Inventario)
        pop_inventario->popup(btdocumento->mapToGlobal(QPoint(0, btdocumento->height())));
    else
        dm_reports->IMPRESSAOMOVIMENTONF(ds->FieldByName(QStringLiteral("idmovimento")).AsInteger());
}
