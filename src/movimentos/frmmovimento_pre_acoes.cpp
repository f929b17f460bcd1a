// Items, save, release, cancellation and delivery times of the pre-sale window.
#include "movimentos/frmmovimento_pre.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/dm_movimentacao_pre.h"
#include "movimentos/removeritem.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dm_pdv.h"
#include "platform/datasource.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QTabWidget>

bool Tfrmmovimento_pre::Quantidade(double &qtde)
{
    QString texto = QString::number(qtde, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
    if (!InputQuery(QStringLiteral("Pré-Venda"), QStringLiteral("Quantidade:"), texto))
        return false;
    bool ok = false;
    qtde = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || qtde <= 0) {
        ShowMessage(QStringLiteral("Informe a quantidade!"));
        return false;
    }
    return true;
}

void Tfrmmovimento_pre::btitem_adicionar2Click()
{
    TDataSet &cab = *Principal();
    if (cab.State() == TDataSetState::dsInsert) {
        ShowMessage(QStringLiteral("Necessário salvar primeiro!"));
        return;
    }
    TQuery *itens = m_dm->q_movimento_produto;
    if (itens->Editing())
        itens->Cancel();
    Tfrmdlgpesquisaproduto pesquisa(this);
    if (TModalRunner::ShowModal(&pesquisa) != mrOk || !dm_pdv)
        return;
    TQuery *p = dm_pdv->q_pesq_produto;
    double qtde = 1;
    if (!Quantidade(qtde))
        return;
    itens->Append();
    itens->FieldByName(QStringLiteral("idmovimento")).SetValue(cab.FieldByName(QStringLiteral("idmovimento")).Value());
    for (auto [de, para] : {std::pair{"idproduto", "idproduto"}, {"idest_unidade", "idest_unidade"},
                            {"idest_unidade", "idest_unidade_prod"}, {"descricao_curta", "descricao_curta"},
                            {"sigla_unidade", "sigla_unidade_prod"}, {"preco_venda", "preco"}, {"preco_venda", "preco_venda"},
                            {"opcaocombo", "opcaocombo"}, {"qtd_min_atacado", "qtd_min_atacado"},
                            {"desc_venda_atacado", "desc_venda_atacado"}, {"desc_preco_venda", "desc_preco_venda"},
                            {"preco_custo", "preco_custo"}})
        if (const TField *f = p->FindField(QString::fromLatin1(de)))
            itens->FieldByName(QString::fromLatin1(para)).SetValue(f->Value());
    const int item = itens->FieldByName(QStringLiteral("item")).AsInteger();
    // a combo with fixed contents brings every option of its groups
    if (p->FindField(QStringLiteral("opcaocombo")) && p->FieldByName(QStringLiteral("opcaocombo")).AsInteger() == 2) {
        ReabrirConsulta(m_dm->q_produto_combo_grupo_item, {{QStringLiteral("idproduto"), p->FieldByName(QStringLiteral("idproduto")).Value()}});
        TQuery *opcoes = m_dm->q_produto_combo_grupo_item;
        TQuery *combos = m_dm->q_venda_produto_combo;
        if (!combos->Active())
            combos->Open();
        for (opcoes->First(); !opcoes->Eof(); opcoes->Next()) {
            combos->Append();
            combos->FieldByName(QStringLiteral("item")).SetAsInteger(item);
            combos->FieldByName(QStringLiteral("idproduto_combo")).SetValue(opcoes->FieldByName(QStringLiteral("idproduto_item")).Value());
            combos->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetValue(opcoes->FieldByName(QStringLiteral("idpdv_combo_grupo")).Value());
            combos->FieldByName(QStringLiteral("qtde")).SetAsInteger(1);
            combos->FieldByName(QStringLiteral("preco")).SetValue(opcoes->FieldByName(QStringLiteral("preco_venda_itcombo")).Value());
            combos->FieldByName(QStringLiteral("total")).SetValue(opcoes->FieldByName(QStringLiteral("preco_venda_itcombo")).Value());
            combos->FieldByName(QStringLiteral("descricao_curta")).SetValue(opcoes->FieldByName(QStringLiteral("descricao_curta")).Value());
            combos->Post();
        }
    }
    m_dm->ADICIONAPRODUTOVENDA(itens, qtde, 0, 0, QString());
    TOTALIZAR();
}

void Tfrmmovimento_pre::btitem_editar2Click()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    double qtde = itens->FieldByName(QStringLiteral("qtde")).AsFloat();
    if (!Quantidade(qtde))
        return;
    itens->Edit();
    m_dm->ADICIONAPRODUTOVENDA(itens, qtde, itens->FieldByName(QStringLiteral("preco")).AsFloat(),
                               itens->FieldByName(QStringLiteral("desconto")).AsFloat(),
                               itens->FieldByName(QStringLiteral("observacao")).AsString());
    TOTALIZAR();
}

void Tfrmmovimento_pre::btremoverClick()
{
    if (RemoverItemAtual(m_dm->q_movimento_produto))
        TOTALIZAR();
}

void Tfrmmovimento_pre::btSalvarClick()
{
    TDataSet &cab = *Principal();
    cab.UpdateRecord();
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
    TOTALIZAR();
    try {
        m_dm->GRAVAR();
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(cab.Tag()));
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Não foi possível salvar as informações! \n") + QString::fromUtf8(e.what()), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (chkpermanecer->isChecked()) {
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
        Principal()->Refresh();
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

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
    if (cab.FieldByName(campo).IsNull())
        cab.FieldByName(campo).SetAsDateTime(dm_global->DATAHORAATUAL());
    const bool ok = TModalRunner::ShowModal(&dlg) == mrOk;
    dlg.ds_movimento->SetDataSet(nullptr);
    if (ok && cab.Editing()) {
        cab.UpdateRecord();
        cab.FieldByName(QStringLiteral("transportar")).SetAsInteger(1);
        cab.Post();
        cab.Refresh();
    } else if (cab.Editing()) {
        cab.Cancel();
    }
}
