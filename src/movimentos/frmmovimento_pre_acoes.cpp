// Items, save, release, cancellation and delivery times of the pre-sale window.
#include "movimentos/frmmovimento_pre.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/dm_movimentacao_pre.h"
#include "movimentos/removeritem.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dialogs/frmdlgselecionaproduto.h"
#include "platform/currencyedit.h"
#include "platform/dbimage.h"
#include "pdv/dm_pdv.h"
#include "platform/datasource.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>
#include <QTabWidget>

// Each pass searches for a product, appends an item for it and hands that item to
// ABRIRJANELAPRODUTO. With chkinscontinua ticked the search reopens after every item, even one
// cancelled in the options dialog; leaving the search without OK is what ends the loop.
void Tfrmmovimento_pre::btitem_adicionar2Click()
{
    TDataSet &cab = *Principal();
    TQuery *itens = m_dm->q_movimento_produto;
    do {
        // Each item copies idmovimento from the header, so an order still being inserted has to be
        // saved first. A header open for editing passes.
        if (cab.State() == TDataSetState::dsInsert) {
            ShowMessage(QStringLiteral("Necessário salvar primeiro!"));
            return;
        }
        if (itens->Editing())
            itens->Cancel();
        Tfrmdlgpesquisaproduto pesquisa(this);
        // The chosen product is read from the current row of dm_pdv's search query, so without
        // that module there is nothing to copy and the method ends as if the search had been
        // cancelled.
        if (TModalRunner::ShowModal(&pesquisa) != mrOk || !dm_pdv) {
            if (itens->Editing())
                itens->Cancel();
            return;
        }
        TQuery *p = dm_pdv->q_pesq_produto;
        itens->Append();
        itens->FieldByName(QStringLiteral("idmovimento")).SetValue(cab.FieldByName(QStringLiteral("idmovimento")).Value());
        // Pairs are source field, then item field. One source may feed two targets: preco_venda
        // fills both preco and preco_venda, and idest_unidade fills both unit fields. A field
        // absent on either side is skipped, so the query and the item need not match exactly.
        for (auto [de, para] : {std::pair{"imagem", "imagem"}, {"idproduto", "idproduto"}, {"idest_unidade", "idest_unidade"},
                                {"idest_unidade", "idest_unidade_prod"}, {"descricao_curta", "descricao_curta"},
                                {"sigla_unidade", "sigla_unidade_prod"}, {"preco_venda", "preco"}, {"preco_venda", "preco_venda"},
                                {"opcaocombo", "opcaocombo"}, {"qtd_min_atacado", "qtd_min_atacado"},
                                {"desc_venda_atacado", "desc_venda_atacado"}, {"desc_preco_venda", "desc_preco_venda"},
                                {"preco_custo", "preco_custo"}})
            if (const TField *f = p->FindField(QString::fromLatin1(de)))
                if (TField *destino = itens->FindField(QString::fromLatin1(para)))
                    destino->SetValue(f->Value());
        itens->FieldByName(QStringLiteral("qtde")).SetAsInteger(1);
        ABRIRJANELAPRODUTO(false, itens->FieldByName(QStringLiteral("item")).AsInteger(), itens);
    } while (chkinscontinua->isChecked());
}

void Tfrmmovimento_pre::btitem_editar2Click()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    // A pending change is dropped first, so the dialog starts from the item's stored values.
    if (itens->Editing())
        itens->Cancel();
    itens->Edit();
    ABRIRJANELAPRODUTO(true, itens->FieldByName(QStringLiteral("item")).AsInteger(), itens);
}

// Expects PDATASET already in insert or edit state on the item to be completed, which both callers
// arrange. The row stays open while the dialog runs, and is then either completed by
// ADICIONAPRODUTOVENDA or cancelled here.
void Tfrmmovimento_pre::ABRIRJANELAPRODUTO(bool PEDITA, int PITEM, TDataSet *PDATASET)
{
    auto dlg = std::make_unique<TfrmdlgSelecionaProduto>(this);
    dlg->LIGAR(PDATASET, m_dm->q_venda_produto_combo, m_dm->ds_venda_produto_combo, m_dm->q_produto_combo_grupo,
               m_dm->q_produto_combo_grupo_item, m_dm->q_est_unidade, m_dm->ds_est_unidade);
    dlg->SETDATASOURCE(PDATASET);
    const TField *imagem = PDATASET->FindField(QStringLiteral("imagem"));
    dlg->dbi_imgproduto->setVisible(imagem && !imagem->IsNull());
    dlg->CARREGARCOMBOS();
    if (PEDITA)
        dlg->setProperty("Tag", 1);
    // A new item starts at quantity 1 and discount 0 whatever the row holds; an edited one starts
    // from its own values.
    dlg->edtQtde->SetFloat(PEDITA ? PDATASET->FieldByName(QStringLiteral("qtde")).AsFloat() : 1);
    dlg->edtDesconto->SetFloat(PEDITA ? PDATASET->FieldByName(QStringLiteral("desconto")).AsFloat() : 0);
    // The attendant is not chosen per item here. The label is found through its buddy link, so it
    // disappears along with the field.
    dlg->cmb_atendente->hide();
    for (QLabel *rotulo : dlg->findChildren<QLabel *>())
        if (rotulo->buddy() == dlg->cmb_atendente)
            rotulo->hide();
    dlg->PEDITA = PEDITA;
    dlg->edtobs->setPlainText(PDATASET->FieldByName(QStringLiteral("observacao")).AsString());
    PDATASET->SetTag(PITEM);
    // choices of other items not saved yet stay in the cache
    dlg->MOSTRARCOMBOS(PEDITA, PITEM);
    // On OK the price passed on comes from edtPrecoMaisCombo, not from the item's preco field, and
    // the quantity comes from edtqtde2.
    if (TModalRunner::ShowModal(dlg.get()) == mrOk) {
        m_dm->ADICIONAPRODUTOVENDA(PDATASET, dlg->edtqtde2->AsFloat(), dlg->edtPrecoMaisCombo->AsFloat(),
                                   dlg->edtDesconto->AsFloat(), dlg->edtobs->toPlainText().trimmed());
    } else if (PDATASET->Editing()) {
        // For an added item this discards the appended row; for an edited one it restores the
        // previous values.
        PDATASET->Cancel();
    }
}

void Tfrmmovimento_pre::DESCONTOITEM()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    // A result below 1 means that nobody authorised the discount, and the method ends without a
    // message.
    if (dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_descontoitem")) < 1)
        return;
    // The limit is a percentage kept per product. It goes to the page together with the price and
    // the current discount; after OK the page's value is taken as it stands.
    const double limite = dm_global->GETCAMPOTABELANUMBER(
        QStringLiteral("perc_max_desconto"), QStringLiteral("produto"), QStringLiteral("idproduto = :idproduto"),
        {{QStringLiteral("idproduto"), itens->FieldByName(QStringLiteral("idproduto")).Value()}});
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    auto *pagina = dlg->PAGINA<TPaginaDescAcresc>(1);
    pagina->edtProduto->setText(itens->FieldByName(QStringLiteral("descricao_curta")).AsString());
    pagina->edtPrecoInicial->SetFloat(itens->FieldByName(QStringLiteral("preco")).AsFloat());
    pagina->edtValDescontoAcresc->SetFloat(itens->FieldByName(QStringLiteral("desconto")).AsFloat());
    pagina->edtMaxPercDesc->SetFloat(limite);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // The item enters edit state only after OK, so cancelling the dialog leaves nothing to undo.
    // Post comes before the total is recalculated so that the new discount counts.
    itens->Edit();
    itens->FieldByName(QStringLiteral("desconto")).SetAsFloat(pagina->edtValDescontoAcresc->AsFloat());
    itens->Post();
    m_dm->CALCULATOTALNOTA();
}

void Tfrmmovimento_pre::btremoverClick()
{
    if (RemoverMarcados(m_dm->q_movimento_produto))
        TOTALIZAR();
}

void Tfrmmovimento_pre::MarcarItens(int valor)
{
    if (dm_consulta_reports)
        dm_consulta_reports->MARCAR(m_dm->q_movimento_produto, QStringLiteral("sel"), valor);
}

// The checks run in order and the first failure stops the save with the record still open, so the
// user can correct it and try again.
void Tfrmmovimento_pre::btSalvarClick()
{
    TDataSet &cab = *Principal();
    // Brings values still held in the screen's controls into the record, so the checks below see
    // what was just typed.
    cab.UpdateRecord();
    // Only an existing order is tested: any status other than 0 locks it. An order being inserted
    // skips this check.
    if (cab.State() == TDataSetState::dsEdit && cab.FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() != 0) {
        ShowMessage(QStringLiteral("Este movimento não pode ser mais alterado!"));
        return;
    }
    if (cab.FieldByName(QStringLiteral("idpessoa")).IsNull()) {
        ShowMessage(QStringLiteral("Necessário informar o cliente!"));
        pg_detalhe->setCurrentWidget(tab0_principal);
        cmbpessoa->setFocus();
        return;
    }
    if (cab.FieldByName(QStringLiteral("dtvalidade")).IsNull()) {
        ShowMessage(QStringLiteral("Necessário informar a data de validade!"));
        return;
    }
    if (cab.FieldByName(QStringLiteral("iddeposito")).IsNull()) {
        ShowMessage(QStringLiteral("Necessário informar o depósito!"));
        return;
    }
    if (!PCADASTRAR) {
        ShowMessage(QStringLiteral("Você não possui permissão!"));
        return;
    }
    // Totals are refreshed before GRAVAR so that the order is stored with figures matching its
    // items.
    TOTALIZAR();
    try {
        m_dm->GRAVAR();
        // Reloads the header on the order just saved, using the dataset's Tag as the idmovimento
        // to look for.
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(cab.Tag()));
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Não foi possível salvar as informações! \n") + QString::fromUtf8(e.what()), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (chkpermanecer->isChecked()) {
        // The box is ticked again after btNovoClick so that the option holds for the next order,
        // whatever preparing a new record does to it.
        btNovoClick();
        chkpermanecer->setChecked(true);
    } else {
        PREPARATELA(0);
        btEditarClick();
    }
    ShowMessage(QStringLiteral("Gravado com sucesso.!"));
}

void Tfrmmovimento_pre::btaprovarClick()
{
    // The returned number is at least 1 when authorised and is handed on to LIBERAR as the
    // authoriser.
    const int autorizador = dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("ret_fat_prevendaaprovar"));
    if (autorizador < 1) {
        ShowMessage(QStringLiteral("Você não possui permissão para esta operação!"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Deseja aprovar o pedido ?")) != mrYes)
        return;
    try {
        m_dm->LIBERAR(autorizador);
    } catch (const std::exception &e) {
        // Re-reads the order after a failure so the screen shows what is stored.
        Principal()->Refresh();
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

// Payment at the till is tested twice: before asking anything, and again through CANCELAR, whose
// false result shows the same message. The order may be paid while the permission and confirmation
// dialogs are open.
void Tfrmmovimento_pre::btrejeitarClick()
{
    const QString pago = QStringLiteral("O pedido já foi concluído no caixa!\nSerá necessário realizar a devolução e cadastrar um novo pedido!");
    if (m_dm->PAGOCAIXA()) {
        ShowMessage(pago);
        return;
    }
    const int autorizador = dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("ret_fat_prevendacancelar"));
    if (autorizador < 1) {
        ShowMessage(QStringLiteral("Você não possui permissão para esta operação!"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Deseja cancelar o pedido ?")) != mrYes)
        return;
    try {
        if (!m_dm->CANCELAR(autorizador)) {
            ShowMessage(pago);
            return;
        }
    } catch (const std::exception &e) {
        Principal()->Refresh();
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

// Tag 0 records the departure time in entrega_datasaida; any other value records the delivery time
// in entrega_dataentrega. The dialog works directly on the order's header.
void Tfrmmovimento_pre::btentregaClick(int tag)
{
    TDataSet &cab = *Principal();
    if (!cab.Active() || cab.IsEmpty())
        return;
    if (dm_consulta_reports)
        ReabrirConsulta(dm_consulta_reports->q_transportador);
    Tfrmdlg_geral dlg(this);
    dlg.pg_principal->setCurrentWidget(dlg.tab10_dataentrega);
    dlg.ds_movimento->SetDataSet(&cab);
    const QString campo = tag == 0 ? QStringLiteral("entrega_datasaida") : QStringLiteral("entrega_dataentrega");
    dlg.edtdatahora->SetDataField(campo);
    if (dm_consulta_reports) {
        dlg.cmb_transportador->SetListSource(dm_consulta_reports->ds_transportador);
        dlg.cmb_transportador->SetKeyField(QStringLiteral("idatendente"));
        dlg.cmb_transportador->SetListField(QStringLiteral("nmatendente"));
    }
    dlg.setWindowTitle(tag == 0 ? QStringLiteral("Informe o horário partida:") : QStringLiteral("Informe o horário entrega:"));
    cab.Edit();
    // The current time is only a suggestion for an empty field. A departure already stored as
    // 14:00 is shown as 14:00, not replaced.
    if (cab.FieldByName(campo).IsNull())
        cab.FieldByName(campo).SetAsDateTime(dm_global->DATAHORAATUAL());
    const bool ok = TModalRunner::ShowModal(&dlg) == mrOk;
    // The dialog is local and the header outlives it, so the link is cut before the record is
    // posted or cancelled.
    dlg.ds_movimento->SetDataSet(nullptr);
    if (ok && cab.Editing()) {
        cab.UpdateRecord();
        // Confirming either time also marks the order for transport, even if it was not marked
        // before.
        cab.FieldByName(QStringLiteral("transportar")).SetAsInteger(1);
        cab.Post();
        cab.Refresh();
    } else if (cab.Editing()) {
        // Also discards the suggested time, so closing without OK leaves the order as it was.
        cab.Cancel();
    }
}
