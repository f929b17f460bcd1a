// The sale screen's routines that end or leave the current sale and keep the screen in step
// with the cash session.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/frmprincipal.h"
#include "pdv/dialogs/dialogosfiscais.h"
#include "pdv/dm_pdv.h"
#include "pdv/frmcaixapdv.h"
#include "pdv/recebimentovenda.h"
#include "platform/connection.h"
#include "platform/transactionscope.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <memory>

namespace {

// A sale still being inserted counts as a sale even when the dataset reports itself empty; a
// closed query, or an empty one in any other state, means there is none.
bool SemVenda(TQuery *venda)
{
    return !venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert);
}

// Reads a field for display without raising: a closed or empty query, or a column the query lacks,
// gives an empty text, which OuNaoIdentificado turns into its placeholder.
QString Campo(TQuery *q, const char *nome)
{
    if (!q->Active() || q->IsEmpty())
        return {};
    TField *f = q->FindField(QString::fromLatin1(nome));
    return f ? f->AsString() : QString();
}

QString OuNaoIdentificado(const QString &texto)
{
    return texto.isEmpty() ? QStringLiteral("NÃO IDENTIFICADO") : texto;
}

} // namespace

void Tfrmprincipalpdv::OPCAOCANCELAR()
{
    if (ALTERACAOBLOQUEADA())
        return;
    TQuery *venda = dm_pdv->q_venda;
    if (SemVenda(venda)) {
        ShowMessage(QStringLiteral("Venda não iniciada!"));
        limparCodigo();
        return;
    }
    // A sale still in insert has no stored row to mark as cancelled, so dropping the insert and
    // closing the item queries is enough, with no question and no transaction.
    if (venda->State() == TDataSetState::dsInsert) {
        venda->Cancel();
        dm_pdv->q_venda_produto->Close();
        dm_pdv->q_venda_produto_combo->Close();
        LIBERARPROXIMAVENDA();
        return;
    }
    if (MessageYesNo(QStringLiteral("Deseja Cancelar ") + venda->FieldByName(QStringLiteral("STATUSVENDA")).AsString()
                     + QStringLiteral(" ? ")) != mrYes)
        return;
    // Cancelling keeps the row and marks it. Pending header, item and combo changes are written
    // first, then status 2 and the cancelling user, all in one transaction so that a failure part
    // way cannot leave half of it stored.
    RunInTransaction(*dm_global->ZConnection1, [venda] {
        venda->CheckBrowseMode();
        dm_pdv->q_venda_produto->CheckBrowseMode();
        if (dm_pdv->q_venda_produto_combo->UpdatesPending())
            dm_pdv->q_venda_produto_combo->ApplyUpdates();
        venda->Edit();
        venda->FieldByName(QStringLiteral("idstatusmovimento")).SetAsInteger(2);
        venda->FieldByName(QStringLiteral("idusuariocancelou")).SetAsInteger(dm_global->PIDUSUARIO);
        venda->Post();
    });
    LIBERARPROXIMAVENDA();
}

// Lets go of the current sale and moves to the last open one of the session. The order matters:
// the queries are emptied and the tag zeroed before the load, and STATUSCAIXA comes after it
// because it reads the tag and the query state the load leaves behind.
void Tfrmprincipalpdv::LIBERARPROXIMAVENDA()
{
    edtCodBarras->clear();
    edtpesquisaproduto->clear();
    TQuery *venda = dm_pdv->q_venda;
    for (TQuery *q : {venda, dm_pdv->q_venda_produto, dm_pdv->q_venda_produto_combo}) {
        // Cached changes are thrown away here, not saved, so a caller that wants to keep them must
        // apply them first, as OPCAOCANCELAR does.
        if (q->Active() && q->CachedUpdates())
            q->CancelUpdates();
        q->Close();
        q->Params().ClearValues();
    }
    // The tag carries the id of the stored current sale, which receberVenda reads as idmovimento;
    // zero means there is none.
    venda->SetTag(0);
    dm_pdv->CARREGAULTVENDAABERTACAIXAATUAL();
    STATUSCAIXA();
    MOSTRARPAGINAPRODUTO(pg_principal->currentIndex());
    itensMudaram();
    vendaMudou();
}

// Leaves the sale without touching its stored status, unlike OPCAOCANCELAR: edits not yet posted
// are cancelled, then the next open sale is loaded.
void Tfrmprincipalpdv::RETORNARVENDA()
{
    tmr_atualizarlista->stop();
    TQuery *venda = dm_pdv->q_venda;
    if (dm_pdv->q_venda_produto->Editing())
        dm_pdv->q_venda_produto->Cancel();
    if (venda->Editing())
        venda->Cancel();
    if (dm_pdv->q_venda_produto_combo->Active())
        dm_pdv->q_venda_produto_combo->CancelUpdates();
    LIBERARPROXIMAVENDA();
}

// Derives the labels, pages and buttons afresh from the session query and the current sale, so it
// can follow any change to either. With the session open, a browsed row with tag 0 shows the till
// as free, while the same tag on a row in insert shows a sale in progress.
void Tfrmprincipalpdv::STATUSCAIXA()
{
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    const bool caixaAberto = caixa->Active() && !caixa->IsEmpty();
    // a table sale not yet stored is current too ("Ocupar Agora")
    const bool temVenda = !SemVenda(dm_pdv->q_venda)
                          && (dm_pdv->q_venda->Tag() > 0 || dm_pdv->q_venda->State() == TDataSetState::dsInsert);
    if (!caixaAberto) {
        lbStatus->setText(QStringLiteral("Caixa Fechado!"));
        pg_painel->setCurrentIndex(0);
    } else if (!temVenda) {
        lbStatus->setText(QStringLiteral("Caixa Livre!"));
        pg_painel->setCurrentIndex(0);
    } else {
        lbStatus->setText(QStringLiteral("Venda em Andamento"));
        pg_painel->setCurrentIndex(1);
    }
    const bool emVenda = caixaAberto && temVenda;
    btCancelar->setEnabled(emVenda);
    btReceber->setEnabled(emVenda);
    btPreConta->setEnabled(emVenda);
    // Each call also returns the body to its first page and stops the list timer, so a caller that
    // wants another page must select it afterwards.
    pg_body->setCurrentIndex(0);
    tmr_atualizarlista->stop();

    TQuery *terminal = dm_global->q_sessao_terminal;
    TQuery *empresa = dm_global->q_sessao_empresa;
    lbOperador->setText(QStringLiteral("Operador: \n") + OuNaoIdentificado(Campo(caixa, "nmoperadorsub")));
    lbsetor->setText(QStringLiteral("Setor: \n") + OuNaoIdentificado(Campo(terminal, "dcsetor")));
    lbCaixa->setText(QStringLiteral("Caixa Nº: \n") + OuNaoIdentificado(Campo(caixa, "nrcomprovante")));
    lbEmpresa->setText(QStringLiteral("Estabel.: \n") + OuNaoIdentificado(Campo(empresa, "nomefantasia")));
    lbTerminal->setText(QStringLiteral("Terminal: \n") + OuNaoIdentificado(Campo(terminal, "dcterminal")));
    lbTerminal2->setText(Campo(terminal, "dcterminal"));
    lbEmpresa2->setText(Campo(empresa, "nomefantasia"));

    const QString geral = QStringLiteral("Geral");
    const bool contingencia = dm_global->BUSCARPARAMETRO(geral, QStringLiteral("GerarNFCeVendaContig"), 0) == 1;
    const bool gerarNfce = dm_global->BUSCARPARAMETRO(geral, QStringLiteral("GerarNFCeVenda"), 1) == 1;
    lblinfonfce->setText(contingencia ? QStringLiteral("Nota Fiscal de Consumidor Eletrônica.\nEmissão em contigência.")
                                      : QStringLiteral("Nota Fiscal de Consumidor Eletrônica.\nEmissão on-line."));
    pnl_infonfce->setVisible(gerarNfce);
    // The notice stays hidden only when the environment field reads exactly 1; Campo gives an
    // empty text for a missing company or column, and that shows it too.
    pnl_header_aviso->setVisible(gerarNfce && Campo(empresa, "nf_webservice_ambiente") != QStringLiteral("1"));
    EXIBEPENDENCIABALLBUTTONS();
}

void Tfrmprincipalpdv::HABCABECALHOVENDA()
{
    const int origem = origemVenda();
    // An origin without a page of its own falls back to page 0. With 4 pages, origin 2 selects
    // page 2 and origin 7 selects page 0; the header itself is hidden only for origin 0.
    pg_venda_cabecalho->setCurrentIndex(origem >= 0 && origem < pg_venda_cabecalho->count() ? origem : 0);
    pg_venda_cabecalho->setVisible(origem != 0);
    const bool inserindo = dm_pdv->q_venda->State() == TDataSetState::dsInsert;
    btnStatusMesa->setText(inserindo ? QStringLiteral("Ocupar Agora") : QStringLiteral("Liberar Mesa"));
}

void Tfrmprincipalpdv::OPCAOVENDAS()
{
    ABRIRMINHASVENDAS(this);
}

void Tfrmprincipalpdv::OPCAOPEDIDO()
{
    QString chave;
    // The window returns the chosen order's key through chave; without the hub or a choice nothing
    // is imported.
    if (!dm_controle || !dm_controle->ABRIRJANELA(47, true, chave))
        return;
    const Tdm_pdv::TImportacaoPedido r = dm_pdv->IMPORTARPEDIDO(chave.toInt());
    if (r != Tdm_pdv::TImportacaoPedido::Importado) {
        ShowMessage(Tdm_pdv::MENSAGEMIMPORTACAO(r));
        return;
    }
    STATUSCAIXA();
}

void Tfrmprincipalpdv::OPCAOMEUCAIXA()
{
    auto caixa = std::make_unique<TfrmCaixaPDV>(this);
    TModalRunner::ShowModal(caixa.get());
    caixa.reset();
    // The session may have changed while the window was open, so it is loaded again before
    // STATUSCAIXA reads it.
    dm_pdv->ABRIRCAIXAATUAL();
    STATUSCAIXA();
}

void Tfrmprincipalpdv::OPCAOCONFIGURACAO()
{
    // The settings screen lives in an area above this one: the hub opens it by its window code,
    // and the screen itself checks the user's right.
    QString chave;
    dm_controle->ABRIRJANELA(45, false, chave);
    STATUSCAIXA();
}

void Tfrmprincipalpdv::OPCAOPAGAMENTO()
{
    if (ALTERACAOBLOQUEADA())
        return;
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    if (!caixa->Active() || caixa->IsEmpty()) {
        ShowMessage(QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !"));
        return;
    }
    // Having a session open is not enough: its current operator must be the logged-in user.
    if (caixa->FieldByName(QStringLiteral("idusuario_operador_atual")).AsInteger() != dm_global->PIDUSUARIO) {
        ShowMessage(QStringLiteral("Você não está habilitado para ser o operador deste caixa! \nÉ necessário realizar a substituição."));
        limparCodigo();
        return;
    }
    TQuery *venda = dm_pdv->q_venda;
    // Stricter than SemVenda: the tag must be positive as well, so a table sale still in insert
    // cannot be paid before it is stored.
    if (SemVenda(venda) || venda->Tag() <= 0) {
        ShowMessage(QStringLiteral("Venda não iniciada!"));
        limparCodigo();
        return;
    }
    if (venda->FieldByName(QStringLiteral("total")).AsFloat() <= 0) {
        ShowMessage(QStringLiteral("O total deve ser maior que ZERO!"));
        limparCodigo();
        return;
    }
    if (!venda->FieldByName(QStringLiteral("codmesa")).AsString().isEmpty()
        && venda->FieldByName(QStringLiteral("idatendente")).IsNull())
        btAtendenteClick();
    oferecerImpressaoPedido();
    // Only a stored receipt releases the sale; after an unconfirmed or failed one it stays current
    // and can be paid again.
    if (receberVenda(this) == TResultadoRecebimento::Recebido)
        LIBERARPROXIMAVENDA();
    else
        STATUSCAIXA();
}

void Tfrmprincipalpdv::OPCAORETAGUARDA()
{
    auto retaguarda = std::make_unique<TFrmPrincipal>();
    TModalRunner::ShowModal(retaguarda.get());
    retaguarda.reset();
    dm_pdv->ABRIRCAIXAATUAL();
    STATUSCAIXA();
}
