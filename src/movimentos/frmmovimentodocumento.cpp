/*
 * Builds a single window for several kinds of stock document and adapts it to the data module type
 * and document number it receives. The constructor lays out the list page, the data page with its
 * tabs and the buttons, then links each button to its handler. From then on, every data change on
 * ds_principal runs AtualizarComandos, which sets the document buttons and the totals from the
 * current record. Searches and filters all end in ReabrirConsulta on q_movimento, with a different
 * set of parameters. The small named classes at the end only pair a data module with a document
 * number, and REGISTRARJANELASMOVIMENTO makes them available to Tdm_controle by class name.
 */
#include "movimentos/frmmovimentodocumento.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "movimentos/removeritem.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "movimentos/dm_movimentacao.h"
#include "movimentos/dm_movimentacao_devol.h"
#include "movimentos/dm_movimentacao_div.h"
#include "movimentos/dm_movimentacao_nf.h"
#include "movimentos/dm_movimentacao_transf.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginaentradanf.h"
#include "pdv/dialogs/paginafiltrodiversos.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/dbgridcolumn.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "movimentos/controlesjanela.h"

namespace {

using controlesjanela::Botao;
using controlesjanela::Campo;

using T = TDmMovimentacaoBase::TTipo;

// Adds a lookup box as a form row. Two data sources take part: ds and campo are the document field
// that receives the choice, while lista, chave and mostra supply the options, their key and the
// text shown. For "cmbempresadest" the key idempresa of the list ends up in the field
// idempresadestino.
TDBLookupComboBox *Lista(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo, TDataSource *ds,
                         const char *campo, TDataSource *lista, const char *chave, const char *mostra,
                         const QString &vazio = QString())
{
    auto *c = Campo<TDBLookupComboBox>(pai, f, nome, rotulo, ds, campo);
    c->SetListSource(lista);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    // With no vazio text the box keeps its own default for an empty value, so callers pass it only
    // when they want a caption such as "<Selecione>".
    if (!vazio.isEmpty())
        c->SetDisplayEmpty(vazio);
    return c;
}

// Reads a lookup query afresh. An open query is closed first so that its rows are fetched again,
// and a null pointer is ignored, which lets the constructor pass a whole list of queries without
// testing them one by one.
void Reabrir(TQuery *q)
{
    if (!q)
        return;
    if (q->Active())
        q->Close();
    q->Open();
}

} // namespace

// The base class gets the query of dm before this part exists, so dm must be a valid, already
// created module. The order of the body matters: the widgets come first, then the click links,
// then the data change hook, and last the first refresh of the lookups and buttons, because the
// refresh uses widgets without testing them.
TFrmMovimentoDocumento::TFrmMovimentoDocumento(TDmMovimentacaoBase *dm, int documento, QWidget *parent)
    : TFrmCadastro(dm->q_movimento, parent), m_dm(dm), m_documento(documento)
{
    dm->setParent(this); // released with the window
    dm->ABREDOCUMENTO(documento);
    setObjectName(QStringLiteral("frmmovimento"));
    resize(1100, 680);
    // Fixed for the life of the window. The type chooses most of the layout; the document number
    // is looked at only where two documents of the same type may differ, such as 1, 6 and 16.
    const T tipo = dm->Tipo();
    TDataSource *ds = ds_principal;

    // ---- list page: document commands above the grid
    auto *comandos = new QFrame(pg0_lista);
    comandos->setObjectName(QStringLiteral("pnl_comandos"));
    auto *lc = new QHBoxLayout(comandos);
    const bool pedido = documento == 6 || documento == 1;
    // The invoice type is tested before the order numbers, so it reads "Gerar" whatever its
    // number. Otherwise documents 1 and 6 read "Aprovar" and the rest "Encerrar"; the button and
    // its handler are the same in all cases.
    btaprovar = Botao(comandos, lc, "btaprovar", tipo == T::NotaFiscal ? QStringLiteral("Gerar")
                                                 : pedido             ? QStringLiteral("Aprovar")
                                                                      : QStringLiteral("Encerrar"));
    btrejeitar = Botao(comandos, lc, "btrejeitar", QStringLiteral("Cancelar"));
    btdocumento = Botao(comandos, lc, "btdocumento", tipo == T::Inventario ? QStringLiteral("Inventário")
                                                                           : QStringLiteral("Impressão"));
    btfiltro = Botao(comandos, lc, "btfiltro", tipo == T::Inventario || tipo == T::NotaFiscal ? QStringLiteral("Filtro")
                                                                                               : QStringLiteral("Mais Filtro"));
    // For counts and invoices the pointer stays unset, and FormShow and btfiltroClick use that as
    // the sign that the window has no "today" list.
    if (tipo != T::Inventario && tipo != T::NotaFiscal)
        btfiltrohoje = Botao(comandos, lc, "btfiltrohoje", QStringLiteral("Cad. Hoje"));
    lc->addStretch();
    // Position 0 puts the command bar above whatever the base window placed on the page. The cast
    // is unchecked, so the layout of pg0_lista has to remain a QVBoxLayout.
    static_cast<QVBoxLayout *>(pg0_lista->layout())->insertWidget(0, comandos);
    // A return can't be approved, cancelled or deleted from here. The buttons are hidden rather
    // than left out because AtualizarComandos enables and disables them without a null test.
    if (tipo == T::Devolucao) {
        btaprovar->hide();
        btrejeitar->hide();
        btExcluir->hide();
    }
    // Used as the grid heading and, except for the Diversos type, as the label of the person
    // field. Diversos shows "Cliente/Fornecedor:" on the data page but still "Cliente" or
    // "Fornecedor" in the grid.
    const QString pessoa = tipo == T::Devolucao || documento == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    QVector<TDBGridColumn> colunas;
    if (tipo == T::Inventario) {
        // Built apart from the list below because it needs two flags set: it is drawn as a check
        // box and can't be toggled from the grid.
        TDBGridColumn bloqueado = Coluna(QStringLiteral("movbloqueio"), QStringLiteral("Mov. Bloqueado"));
        bloqueado.CheckBox = true;
        bloqueado.ReadOnly = true;
        colunas = {Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Dt. Cadastro")),
                   Coluna(QStringLiteral("dtemissao"), QStringLiteral("Dt. Emissão")),
                   Coluna(QStringLiteral("nrodocumento"), QStringLiteral("Nº Doc./Série")),
                   Coluna(QStringLiteral("historico"), QStringLiteral("Histórico")),
                   Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito")),
                   Coluna(QStringLiteral("dcstatus"), QStringLiteral("Status")),
                   Coluna(QStringLiteral("movini"), QStringLiteral("Dt. Início")),
                   Coluna(QStringLiteral("movfim"), QStringLiteral("Dt.Fim")),
                   Coluna(QStringLiteral("subtotal"), QStringLiteral("Subtotal"), QStringLiteral("#,##0.00")),
                   bloqueado,
                   Coluna(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00")),
                   Coluna(QStringLiteral("usuariocad"), QStringLiteral("Cadastrado por")),
                   Coluna(QStringLiteral("dtaprovacao"), QStringLiteral("Dt. Aprovação")),
                   Coluna(QStringLiteral("usuarioaut"), QStringLiteral("Autorizado por")),
                   Coluna(QStringLiteral("dtcancelamento"), QStringLiteral("Dt. Cancelado")),
                   Coluna(QStringLiteral("usuariocancelou"), QStringLiteral("Cancelado por")),
                   Coluna(QStringLiteral("dcccusto"), QStringLiteral("Centro de Custo")),
                   Coluna(QStringLiteral("idmovimento"), QStringLiteral("Id"))};
        if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
            rotulo->setText(QStringLiteral("Pesquisar nº documento, histórico ou depósito:  "));
    } else {
        colunas = {Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Dt. Cadastro")),
                   Coluna(QStringLiteral("dtemissao"), QStringLiteral("Dt. Emissão")),
                   Coluna(QStringLiteral("nrodocserie"), QStringLiteral("Nº Doc./Série"))};
        // A transfer has no person, so this place in the grid goes to the origin deposit, the
        // destination company and the destination deposit.
        if (tipo != T::Transferencia)
            colunas.append(Coluna(QStringLiteral("nomefornecedor"), pessoa));
        if (tipo == T::Transferencia) {
            colunas.append(Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito Origem")));
            colunas.append(Coluna(QStringLiteral("nmempresadest"), QStringLiteral("Empresa Destino")));
            colunas.append(Coluna(QStringLiteral("dcdepositodest"), QStringLiteral("Depóstio Destino")));
        }
        colunas.append(Coluna(QStringLiteral("historico"), QStringLiteral("Histórico")));
        colunas.append(Coluna(QStringLiteral("dcstatus"), QStringLiteral("Status")));
        colunas.append(Coluna(QStringLiteral("subtotal"), QStringLiteral("Subtotal"), QStringLiteral("#,##0.00")));
        colunas.append(Coluna(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00")));
        // The transfer already shows dcdeposito as its origin deposit; adding it here too would
        // repeat the column.
        if (tipo != T::Transferencia)
            colunas.append(Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito")));
        colunas.append(Coluna(QStringLiteral("usuariocad"), QStringLiteral("Cadastrado por")));
        colunas.append(Coluna(QStringLiteral("dtaprovacao"), tipo == T::NotaFiscal ? QStringLiteral("Dt. Aprovação") : QStringLiteral("Dt. Encerramento")));
        colunas.append(Coluna(QStringLiteral("usuarioaut"), tipo == T::NotaFiscal ? QStringLiteral("Autorizado por") : QStringLiteral("Encerrado por")));
        colunas.append(Coluna(QStringLiteral("dtcancelamento"), QStringLiteral("Dt. Cancelado")));
        colunas.append(Coluna(QStringLiteral("usuariocancelou"), QStringLiteral("Cancelado por")));
        colunas.append(Coluna(QStringLiteral("idmovimento"), QStringLiteral("Id")));
    }
    dbgrid_principal->SetColumns(colunas);
    // Called for each cell, so the status is read from the row being drawn and not from the
    // current record. Status 2 turns the whole row red. For other rows only the dcstatus column is
    // coloured: grey-blue for 0, blue for 1 and green for the rest. A row without a status value
    // converts to 0 and gets the colour of an open document.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int col, QColor &fg, QColor &, QFont &) {
        const int status = dbgrid_principal->Model()->Value(row, QStringLiteral("idstatusmovimento")).toInt();
        const TField *f = dbgrid_principal->Model()->ColumnField(col);
        if (status == 2)
            fg = QColor(255, 0, 0);
        else if (f && f->FieldName() == QLatin1String("dcstatus"))
            fg = status == 0 ? QColor(128, 128, 192) : status == 1 ? QColor(0, 0, 255) : QColor(0, 128, 0);
    };

    // ---- data page
    Tdm_consulta_reports *l = dm_consulta_reports;
    auto *principal = new QFormLayout(tab0_principal);
    if (tipo == T::Inventario) {
        MontarPrincipalContagem(principal);
    } else {
        Campo<TDBDateEdit>(tab0_principal, principal, "edtdtemisao", QStringLiteral("Data de Emissão:"), ds, "dtemissao");
        // A return takes its identity from the sale it refers to, so in place of number and series
        // it shows the sale number, which can't be edited.
        if (tipo != T::Devolucao) {
            Campo<TDBEdit>(tab0_principal, principal, "edtnrdoc",
                           tipo == T::NotaFiscal ? QStringLiteral("Nº da Nota Fiscal:") : QStringLiteral("Nº do Documento:"), ds,
                           "nrodocumento");
            Campo<TDBEdit>(tab0_principal, principal, "edtnrserie", QStringLiteral("Série:"), ds, "serie");
            if (tipo != T::NotaFiscal)
                principal->addRow(QString(), new QLabel(QStringLiteral("Caso não preencher, o sistema gera o nº do documento automático")));
        } else {
            auto *venda = Campo<TDBEdit>(tab0_principal, principal, "DBEdit4", QStringLiteral("Nº da Venda:"), ds, "nrcomprovante");
            venda->SetReadOnly(true);
        }
        if (tipo == T::NotaFiscal || tipo == T::Devolucao)
            Campo<TDBDateEdit>(tab0_principal, principal, "edtentrada", QStringLiteral("Data de Entrada:"), ds, "datanf");
        // Each list below depends on the shared lookup module. When dm_consulta_reports is null
        // the window still opens, only without these boxes.
        if (l && tipo != T::Transferencia)
            Lista(tab0_principal, principal, "cmbpessoa", tipo == T::Diversos ? QStringLiteral("Cliente/Fornecedor:") : pessoa + QLatin1Char(':'),
                  ds, "idpessoa", l->ds_lista_pessoa, "idpessoa", "nomefantasia");
        // The three boxes are kept in local pointers because the history text is composed from
        // what they display, not from the ids stored in the fields.
        if (l && tipo == T::Transferencia) {
            auto *origem = Lista(tab0_principal, principal, "cmbdeposito", QStringLiteral("Depósito Origem:"), ds, "iddeposito",
                                 l->ds_deposito, "iddeposito", "descricao");
            auto *empresa = Lista(tab0_principal, principal, "cmbempresadest", QStringLiteral("Empresa Destino:"), ds,
                                  "idempresadestino", l->ds_empresa, "idempresa", "nomefantasia");
            auto *destino = Lista(tab0_principal, principal, "cmbdeposito2", QStringLiteral("Depósito Destino:"), ds,
                                  "iddepositodestino", l->ds_deposito_emp, "iddeposito", "descricao");
            // the history of a new transfer names both deposits (and both companies when they differ)
            auto historico = [this, origem, empresa, destino] {
                TDataSet *cab = Principal();
                // Only a record being inserted is touched, so opening or editing a saved transfer
                // never rewrites its history. Nothing is written until both deposits show a name.
                // While inserting, each later change of a box replaces the text, including words
                // typed by the user.
                if (cab->State() != TDataSetState::dsInsert || origem->DisplayText().isEmpty() || destino->DisplayText().isEmpty())
                    return;
                // The destination is compared with the company of the session. If equal, deposits
                // A and B give "TRANSF. DO DEPÓSITO A P/ B"; if not, companies X and Y are added,
                // giving "TRANSF. DO DEPÓSITO A(X) P/ B(Y)". Passing all texts to a single arg
                // call matters: a deposit name that contains "%2" is then not taken for a
                // placeholder.
                const bool mesma = cab->FieldByName(QStringLiteral("idempresadestino")).AsInteger() == dm_global->PIDEMPRESA;
                // The session query may be closed or empty, and reading a field from it would then
                // have no record behind it; the origin company is left blank in that case.
                const QString sessao = dm_global->q_sessao_empresa->Active() && !dm_global->q_sessao_empresa->IsEmpty()
                                           ? dm_global->q_sessao_empresa->FieldByName(QStringLiteral("nomefantasia")).AsString()
                                           : QString();
                cab->FieldByName(QStringLiteral("historico"))
                    .SetAsString(mesma ? QStringLiteral("TRANSF. DO DEPÓSITO %1 P/ %2").arg(origem->DisplayText(), destino->DisplayText())
                                       : QStringLiteral("TRANSF. DO DEPÓSITO %1(%2) P/ %3(%4)")
                                             .arg(origem->DisplayText(), sessao, destino->DisplayText(), empresa->DisplayText()));
            };
            // Any of the three boxes may be the last one filled in, so each of them triggers the
            // same composition.
            for (TDBLookupComboBox *c : {origem, empresa, destino})
                connect(c, &TDBLookupComboBox::KeyValueChanged, this, [historico] { TEventGuard::Run(historico); });
        }
        if (l && tipo == T::Devolucao)
            Lista(tab0_principal, principal, "cmb_caixaterminal", QStringLiteral("Caixa Terminal:"), ds, "idpdv_caixa",
                  l->ds_lista_caixaterminais, "idpdv_caixa", "descricao", QStringLiteral("<Selecione>"));
        Campo<TDBEdit>(tab0_principal, principal, "edthistorico", QStringLiteral("Histórico"), ds, "historico");

    }

    // items
    tab1_material = new QWidget;
    tab1_material->setObjectName(QStringLiteral("tab1_material"));
    pg_detalhe->addTab(tab1_material, QStringLiteral("Material"));
    auto *lm = new QVBoxLayout(tab1_material);
    // The count builds its own item page and leaves pnl_editoritem unset, which EditorItens relies
    // on.
    if (tipo == T::Inventario)
        MontarMaterialContagem(lm);
    else {
        auto *barra = new QHBoxLayout;
        btitem_adicionar = Botao(tab1_material, barra, "btitem_adicionar", QStringLiteral("Adicionar"));
        btitem_editar = Botao(tab1_material, barra, "btitem_editar", QStringLiteral("Editar"));
        btremover = Botao(tab1_material, barra, "btremover", QStringLiteral("Remover"));
        btmarcartodos = Botao(tab1_material, barra, "btmarcartodos", QStringLiteral("Marcar Todos"));
        btdesmarcartodos = Botao(tab1_material, barra, "SpeedButton2", QStringLiteral("Desmarcar Todos"));
        barra->addStretch();
        lm->addLayout(barra);
        // In a return the items come from the sale, so they can be edited but not added, removed
        // or marked. The hidden buttons must still exist, since EditorItens switches them without
        // a null test.
        if (tipo == T::Devolucao) {
            for (QWidget *w : {btitem_adicionar, btremover, btmarcartodos, btdesmarcartodos})
                w->hide();
        }
        pnl_editoritem = new QFrame(tab1_material);
        pnl_editoritem->setObjectName(QStringLiteral("pnl_editoritem"));
        auto *editor = new QHBoxLayout(pnl_editoritem);
        // The editor fields and the grid share this data source, so the editor always works on the
        // row that is current in the grid.
        TDataSource *di = dm->ds_movimento_produto;
        auto *fe = new QFormLayout;
        editor->addLayout(fe, 1);
        // The product can be chosen only where items can be added. A return, or a window without
        // the lookup module, shows the description read-only, and cmb_item is then left unset.
        if (tipo != T::Devolucao && l) {
            cmb_item = Lista(pnl_editoritem, fe, "cmb_item", QStringLiteral("Produto *"), di, "idproduto", l->ds_lista_produto,
                             "idproduto", "descricao_curta");
        } else {
            auto *p = Campo<TDBEdit>(pnl_editoritem, fe, "DBEdit3", QStringLiteral("Produto:"), di, "descricao_curta");
            p->SetReadOnly(true);
        }
        m_itemQtde = Campo<TDBCurrencyEdit>(pnl_editoritem, fe, "edtitem_qtde",
                                            tipo == T::Devolucao ? QStringLiteral("Qtde a Devolver:") : QStringLiteral("Quantidade *"),
                                            di, "qtde");
        // Transfers carry quantities but no prices, so m_itemPreco stays unset for them; the
        // price, discount and total columns are left out of the grid for the same reason.
        if (tipo != T::Transferencia)
            m_itemPreco = Campo<TDBCurrencyEdit>(pnl_editoritem, fe, "edtitem_preco", QStringLiteral("Preço Unit. *"), di, "preco");
        if (tipo == T::NotaFiscal || tipo == T::Diversos)
            Campo<TDBCurrencyEdit>(pnl_editoritem, fe, "edtitem_desc",
                                   tipo == T::NotaFiscal ? QStringLiteral("Vlr.Desconto") : QStringLiteral("Desc. Unit."), di, "desconto");
        auto *be = new QVBoxLayout;
        btItemSalvar = Botao(pnl_editoritem, be, "btItemSalvar", QStringLiteral("Salvar"));
        btItemCancelar = Botao(pnl_editoritem, be, "btItemCancelar", QStringLiteral("Cancelar"));
        editor->addLayout(be);
        lm->addWidget(pnl_editoritem);
        dbg_produto = new TDBGrid(tab1_material);
        dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
        dbg_produto->SetReadOnly(true);
        dbg_produto->SetDataSource(di);
        QVector<TDBGridColumn> itens;
        // The mark column shows which rows are selected for a joint action. A return has no button
        // that uses marks, so it has no such column.
        if (tipo != T::Devolucao)
            itens << ColunaMarca(QStringLiteral("[x]"));
        itens << QVector<TDBGridColumn>{Coluna(QStringLiteral("item"), QStringLiteral("Ítem")),
                                     Coluna(QStringLiteral("idproduto"), QStringLiteral("Cód. Prod.")),
                                     Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Produto")),
                                     Coluna(QStringLiteral("sigla_unidade_prod"), QStringLiteral("Unid."))};
        if (tipo == T::Devolucao)
            itens << Coluna(QStringLiteral("qtdeant"), QStringLiteral("Quantidade  Disponível"), QStringLiteral("#,##0.00"));
        itens << Coluna(QStringLiteral("qtde"), tipo == T::Devolucao ? QStringLiteral("Quantidade  a Devolver") : QStringLiteral("Quantidade"),
                        QStringLiteral("#,###0.000"));
        if (tipo != T::Transferencia)
            itens << Coluna(QStringLiteral("preco"), QStringLiteral("Preço Unit."), QStringLiteral("#,##0.00"))
                  << Coluna(QStringLiteral("desconto"), QStringLiteral("Desc."), QStringLiteral("#,##0.00"))
                  << Coluna(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00"));
        if (tipo == T::Devolucao)
            itens << Coluna(QStringLiteral("qtde_itdevol"), QStringLiteral("Parcial Devolv."), QStringLiteral("#,###0.000"));
        dbg_produto->SetColumns(itens);
        lm->addWidget(dbg_produto, 1);
    }

    // installments or refund lines
    const bool fatura = tipo == T::NotaFiscal || tipo == T::Devolucao || documento == 16;
    // Document 16 gets this tab by its number, the invoice and the return by their type. In other
    // windows tab2_fatura, its inputs and its buttons are never created, and the click links
    // further down skip them.
    if (fatura && l) {
        tab2_fatura = new QWidget;
        tab2_fatura->setObjectName(QStringLiteral("tab2_fatura"));
        pg_detalhe->addTab(tab2_fatura, tipo == T::Diversos ? QStringLiteral("Faturas (Opcional)") : QStringLiteral("Financeiro"));
        auto *lf = new QVBoxLayout(tab2_fatura);
        auto *fg = new QFormLayout;
        lf->addLayout(fg);
        // The check box is bound to movgerarfinanceiro on the document itself, so the choice is
        // stored with it. An invoice doesn't offer the choice.
        if (tipo == T::Devolucao || tipo == T::Diversos) {
            auto *chk = new TDBCheckBox(tab2_fatura);
            chk->setObjectName(QStringLiteral("DBCheckBox1"));
            chk->setText(tipo == T::Devolucao ? QStringLiteral("Gerar devolução financeira para o cliente ?")
                                              : QStringLiteral("Gerar o financeiro ( Contas a Pagar)"));
            chk->SetDataSource(ds);
            chk->SetDataField(QStringLiteral("movgerarfinanceiro"));
            fg->addRow(QString(), chk);
        }
        // This box and the date, amount and spin boxes below have no data source: they are inputs
        // for btgerarparc and change nothing in the document until it is clicked. The box is
        // created before the branch because a return shows it first and the others show it last.
        auto *formas = new TDBLookupComboBox(tab2_fatura);
        cmb_formapagto2 = formas;
        formas->setObjectName(QStringLiteral("cmb_formapagto2"));
        formas->SetListSource(l->ds_lista_fin_formapagto_cp);
        formas->SetKeyField(QStringLiteral("idfin_formapagto"));
        formas->SetListField(QStringLiteral("descricao"));
        formas->SetDisplayEmpty(QStringLiteral("Indefinido"));
        edtprazo_dtinicio = new QDateEdit(tab2_fatura);
        edtprazo_dtinicio->setCalendarPopup(true);
        edtprazo_dtinicio->setObjectName(QStringLiteral("edtprazo_dtinicio"));
        // A return records refund lines one at a time, so it asks for a date and an amount. The
        // other documents split a total, so they ask for the first due date, the number of
        // installments and the days between them.
        if (tipo == T::Devolucao) {
            fg->addRow(QStringLiteral("Forma de Pagamento:"), formas);
            fg->addRow(QStringLiteral("Data de Pagamento:"), edtprazo_dtinicio);
            edtvalorpagto = new QLineEdit(tab2_fatura);
            edtvalorpagto->setObjectName(QStringLiteral("edtvalorpagto"));
            fg->addRow(QStringLiteral("Valor:"), edtvalorpagto);
        } else {
            fg->addRow(QStringLiteral("Primeiro vencimento:"), edtprazo_dtinicio);
            edtprazo_parc = new QSpinBox(tab2_fatura);
            edtprazo_parc->setObjectName(QStringLiteral("edtprazo_parc"));
            edtprazo_parc->setRange(0, 360);
            fg->addRow(QStringLiteral("Nº Parcelas"), edtprazo_parc);
            edtprazo_interv = new QSpinBox(tab2_fatura);
            edtprazo_interv->setObjectName(QStringLiteral("edtprazo_interv"));
            edtprazo_interv->setRange(0, 3650);
            fg->addRow(QStringLiteral("Interv. Dias"), edtprazo_interv);
            fg->addRow(QStringLiteral("Forma Pagto:"), formas);
        }
        auto *bf = new QHBoxLayout;
        // One button serves both cases: it adds a single refund line in a return and generates the
        // installments elsewhere, always through btgerarparcClick.
        btgerarparc = Botao(tab2_fatura, bf, "btgerarparc", tipo == T::Devolucao ? QStringLiteral("Adicionar") : QStringLiteral("Gerar parcelas"));
        btlimparparc = Botao(tab2_fatura, bf, "btlimparparc", QStringLiteral("Limpar Tudo"));
        bf->addStretch();
        lf->addLayout(bf);
        dbg_fatura = new TDBGrid(tab2_fatura);
        dbg_fatura->setObjectName(QStringLiteral("dbg_fatura"));
        dbg_fatura->SetReadOnly(true);
        dbg_fatura->SetDataSource(dm->ds_movimento_pagto);
        dbg_fatura->SetColumns({Coluna(QStringLiteral("numparcela"), QStringLiteral("Parcela")),
                                Coluna(QStringLiteral("valor"), QStringLiteral("Valor"), QStringLiteral("#,##0.00")),
                                Coluna(QStringLiteral("dtvencimento"), QStringLiteral("Dt. Vencimento")),
                                Coluna(QStringLiteral("formapagto"), QStringLiteral("Forma Pagto")),
                                Coluna(QStringLiteral("dtpagamento"), QStringLiteral("Dt. Pagto"))});
        lf->addWidget(dbg_fatura, 1);
    }
    if (documento == 6) {
        auto *cond = new QWidget;
        cond->setObjectName(QStringLiteral("tab3_condicaopagto"));
        auto *fc = new QFormLayout(cond);
        Campo<TDBEdit>(cond, fc, "edtpedidopagot", QStringLiteral("Informe a condição de pagamento"), ds, "pedidopagto");
        pg_detalhe->addTab(cond, QStringLiteral("Condição de Pagamento"));
    }
    // a count keeps its deposit and cost centre on "Principal"
    if (tipo != T::Inventario) {
        tab3_complemento = new QWidget;
        tab3_complemento->setObjectName(QStringLiteral("tab3_complemento"));
        pg_detalhe->addTab(tab3_complemento, QStringLiteral("Complemento"));
    }
    // Stays null for a count, and the test below then skips all lists of this tab.
    auto *fc = tab3_complemento ? new QFormLayout(tab3_complemento) : nullptr;
    if (l && fc) {
        // A transfer already has a "cmbdeposito" on its main page as the origin. Leaving it out
        // here keeps a single box per window for the field and for the object name.
        if (tipo != T::Transferencia)
            Lista(tab3_complemento, fc, "cmbdeposito", QStringLiteral("Depósito:"), ds, "iddeposito", l->ds_deposito, "iddeposito",
                  "descricao");
        Lista(tab3_complemento, fc, "cmb_centrocusto", QStringLiteral("Centro de Custo:"), ds, "idcentro_custo",
              l->ds_centro_custo_sintetico, "idcentro_custo", "descricao");
        // The account list belongs to the data module of the document, not to the shared lookups,
        // and a module may come without one.
        if (dm->ds_lista_fin_contagerencial && tipo != T::Transferencia)
            Lista(tab3_complemento, fc, "cmb_idfin_contagerencial", QStringLiteral("Conta Gerencial:"), ds, "idfin_contagerencial",
                  dm->ds_lista_fin_contagerencial, "idfin_contagerencial", "descricao");
    }
    lbtotais = new QLabel(pg1_dados);
    lbtotais->setObjectName(QStringLiteral("pnttotal"));
    pg1_dados->layout()->addWidget(lbtotais);
    lbtotais->setVisible(tipo != T::Inventario && tipo != T::Transferencia);

    // Buttons that this document type didn't create are null and are passed over, so one list of
    // links serves every layout. Each handler is wrapped by TEventGuard, and giving this as
    // context ends the link when the window is destroyed.
    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        if (b)
            connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btaprovar, [this] { btaprovarClick(); });
    ligar(btrejeitar, [this] { btrejeitarClick(); });
    ligar(btdocumento, [this] { btdocumentoClick(); });
    ligar(btfiltro, [this] { btfiltroClick(); });
    ligar(btfiltrohoje, [this] { btfiltrohojeClick(); });
    // The count reuses the same button member for its own way of adding items, so the handler is
    // chosen by type.
    ligar(btitem_adicionar, [this, tipo] { tipo == T::Inventario ? btAdicionaClick() : btitem_adicionarClick(); });
    ligar(btexpplanilha, [this] { btexpplanilhaClick(); });
    ligar(btitem_editar, [this] { btitem_editarClick(); });
    ligar(btItemSalvar, [this] { btItemSalvarClick(); });
    ligar(btItemCancelar, [this] { btItemCancelarClick(); });
    ligar(btremover, [this] { btremoverClick(); });
    ligar(btremover1, [this] { ZERARSELECIONADOS(); });
    // Both buttons write to the sel field of the items: 1 marks, 0 clears. The value is copied
    // under its own name because a structured binding can't be captured directly before C++20.
    for (auto [botao, valor] : {std::pair{btmarcartodos, 1}, {btdesmarcartodos, 0}})
        ligar(botao, [this, valor = valor] {
            if (dm_consulta_reports)
                dm_consulta_reports->MARCAR(m_dm->q_movimento_produto, QStringLiteral("sel"), valor);
        });
    ligar(btgerarparc, [this] { btgerarparcClick(); });
    ligar(btlimparparc, [this] { btlimparparcClick(); });
    // The handler installed by the base window is kept and called first, so its own reaction isn't
    // lost and the buttons are set after it. The hook is placed only now because AtualizarComandos
    // needs the buttons and the totals label to exist.
    auto antes = ds_principal->OnDataChange;
    ds_principal->OnDataChange = [this, antes](TDataSource &s, TField *f) {
        if (antes)
            antes(s, f);
        AtualizarComandos();
    };
    EditorItens(false);
    // The person list needs a parameter, so it is opened apart from the lookups below. A return
    // asks for "C"; the others leave the kind of person to the data module. Counts and transfers
    // have no person field and skip the query.
    if (l && tipo != T::Inventario && tipo != T::Transferencia)
        ReabrirConsulta(l->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"),
                                              tipo == T::Devolucao ? QStringLiteral("C") : dm->TipoPessoa()}});
    // Reopened for each new window, so records added since the last one appear in the boxes.
    if (l)
        for (TQuery *q : {l->q_deposito, l->q_centro_custo_sintetico, l->q_lista_produto, l->q_empresa,
                          l->q_lista_fin_formapagto_cp, l->q_lista_caixaterminais})
            Reabrir(q);
    // a window whose list is not opened at once starts with nothing to close or cancel
    AtualizarComandos();
}

TFrmMovimentoDocumento::~TFrmMovimentoDocumento()
{
    // the base window cancels a pending edit while it closes: this part is gone by then
    ds_principal->OnDataChange = nullptr;
    // The module is a child of this window and is deleted only after this body has run, so it can
    // still be used here. The filter is switched off before its function is removed, so the query
    // is never left filtering without one.
    if (m_dm->Tipo() == T::Inventario) {
        m_dm->q_movimento_produto->SetFiltered(false);
        m_dm->q_movimento_produto->OnFilterRecord = nullptr;
    }
}

// Tells whether the current record exists and still has status 0. A closed or empty query counts
// as not open, so callers need no test of their own.
bool TFrmMovimentoDocumento::Aberto() const
{
    TDataSet *ds = Principal();
    return ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 0;
}

// Recomputes everything from the current record and keeps no state, so it can be called at any
// moment and as often as needed. It has to follow each change of record, status or edit mode.
void TFrmMovimentoDocumento::AtualizarComandos()
{
    TDataSet *ds = Principal();
    const bool linhas = ds && ds->Active() && !ds->IsEmpty();
    const bool editando = Editando();
    // Without a record the status is -1, a value that matches none of the tests below.
    const int status = linhas ? ds->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() : -1;
    // Approval needs a saved record with status 0. During an edit it is blocked, since the values
    // on screen may not have been posted yet.
    btaprovar->setEnabled(linhas && !editando && status == 0);
    // A normal document can still be cancelled after approval; a count can't. With status 1 the
    // button is active for an invoice and inactive for a count, and with status 2 it is inactive
    // for both.
    btrejeitar->setEnabled(linhas && !editando && status != 2 && (m_dm->Tipo() != T::Inventario || status == 0));
    btdocumento->setEnabled(linhas);
    // Counts item rows, not quantities: two rows of 5 units each show as 2. A closed item query
    // counts as 0.
    const int n = m_dm->q_movimento_produto->Active() ? m_dm->q_movimento_produto->RecordCount() : 0;
    Currency parcelas;
    if (m_dm->q_movimento_pagto && m_dm->q_movimento_pagto->Active())
        parcelas = Currency::FromDouble(CALCFATURA());
    if (linhas || editando)
        lbtotais->setText(QStringLiteral("Itens: %1     Total dos Produtos: R$ %2     Total Desconto: R$ %3     Total Final: R$ %4")
                              .arg(n)
                              .arg(ds->FieldByName(QStringLiteral("subtotal")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("desconto")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("total")).AsFloat(), 0, 'f', 2));
}

// Switches between browsing the items and editing one. While the editor is visible the grid and
// its buttons are disabled, because moving to another row would change the record under the editor
// fields.
void TFrmMovimentoDocumento::EditorItens(bool visivel)
{
    if (!pnl_editoritem)
        return; // a count types its items in the grid
    pnl_editoritem->setVisible(visivel);
    for (QWidget *w : {static_cast<QWidget *>(btitem_adicionar), static_cast<QWidget *>(btitem_editar),
                       static_cast<QWidget *>(btremover), static_cast<QWidget *>(btmarcartodos),
                       static_cast<QWidget *>(btdesmarcartodos), static_cast<QWidget *>(dbg_produto)})
        w->setEnabled(!visivel);
}

// Common end for a failed check: tells the user, leads them to the field and stops the action.
// Both widgets are optional. The page is changed before the focus is set, since a field on a
// hidden tab can't receive it, and Abort comes last so that the rest has already happened.
void TFrmMovimentoDocumento::Abortar(const QString &mensagem, QWidget *pagina, QWidget *foco)
{
    ShowMessage(mensagem);
    if (pagina)
        pg_detalhe->setCurrentWidget(pagina);
    if (foco)
        foco->setFocus();
    Abort();
}

// After the base window has done its part, loads the documents of the day, but only if nothing has
// opened the list yet. Counts and invoices have no "today" button and so start without this load.
void TFrmMovimentoDocumento::FormShow()
{
    TFrmCadastro::FormShow();
    if (btfiltrohoje && isVisible() && !Principal()->Active())
        btfiltrohojeClick();
}

// Sends only the search text; filter mode and dates are not part of this request.
void TFrmMovimentoDocumento::btPesquisarClick()
{
    ReabrirConsulta(m_dm->q_movimento, {{QStringLiteral("pesquisa"), edtPesquisa->text()}});
}

// The search box is emptied so that it doesn't suggest a text that isn't applied. One reading of
// the clock supplies both limits, so they can't fall on different days around midnight. Filter
// mode 2 goes with these values; the dialog uses mode 1.
void TFrmMovimentoDocumento::btfiltrohojeClick()
{
    edtPesquisa->clear();
    const QDateTime agora = dm_global->DATAHORAATUAL();
    ReabrirConsulta(m_dm->q_movimento, {{QStringLiteral("filtro"), 2}, {QStringLiteral("dtinicio"), agora}, {QStringLiteral("dtfim"), agora}});
}

// Asks for dates, user, status and person in a dialog and reopens the list with them. Cancelling
// leaves the list as it was, although in windows with a "today" button the search box has been
// emptied by then.
void TFrmMovimentoDocumento::btfiltroClick()
{
    if (btfiltrohoje)
        edtPesquisa->clear();
    Tfrmdlgpdv_geral dlg(this);
    // The page belongs to dlg, which lives until the end of this method, so its fields can still
    // be read after the dialog closes.
    auto *pagina = dlg.PAGINA<TPaginaFiltroDiversos>(18);
    if (!pagina)
        return;
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    pagina->edt18_dtinicio->setDate(hoje);
    pagina->edt18_dtfim->setDate(hoje);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    QVariantHash p{{QStringLiteral("filtro"), 1},
                   {QStringLiteral("dtinicio"), pagina->edt18_dtinicio->date()},
                   {QStringLiteral("dtfim"), pagina->edt18_dtfim->date()}};
    // Turns an unset choice into an empty QVariant, so that "nothing selected" always reaches the
    // query in the same form. A key of 0 is kept, because its text "0" isn't empty; otherwise it
    // would be impossible to filter by status 0.
    auto valor = [](TDBLookupComboBox *c) {
        const QVariant v = c->KeyValue();
        return v.isValid() && !v.isNull() && !v.toString().isEmpty() ? v : QVariant();
    };
    p.insert(QStringLiteral("idusuariocad"), valor(pagina->cmb18_operador));
    p.insert(QStringLiteral("idstatusmovimento"), valor(pagina->cmb18_status));
    // A count has no person, so the parameter is left out altogether instead of being sent empty.
    if (m_dm->Tipo() != T::Inventario)
        p.insert(QStringLiteral("idpessoa"), valor(pagina->cmb18_fornecedor));
    ReabrirConsulta(m_dm->q_movimento, p);
}

// ---- the named windows

Tfrmmovimento::Tfrmmovimento(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao, 14, parent)
{
    // The module is created in the call to the base constructor, which makes it a child of the
    // window; none of these classes has to delete it.
    setWindowTitle(QStringLiteral("Movimento"));
}
Tfrmmovimento_nf::Tfrmmovimento_nf(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_nf, 15, parent)
{
    setWindowTitle(QStringLiteral("Nota Fiscal"));
}
// The only one of these windows that receives its document number from outside. The special cases
// for 1, 6 and 16 in the base constructor are reached through it, as the others pass fixed
// numbers.
Tfrmmovimento_div::Tfrmmovimento_div(int documento, QWidget *parent)
    : TFrmMovimentoDocumento(new Tdm_movimentacao_div, documento, parent)
{
    setWindowTitle(QStringLiteral("Movimento"));
}
Tfrmmovimento_transf::Tfrmmovimento_transf(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_transf, 13, parent)
{
    setWindowTitle(QStringLiteral("Transferência entre depósitos"));
}
Tfrmmovimento_devol::Tfrmmovimento_devol(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_devol, 18, parent)
{
    setWindowTitle(QStringLiteral("Devolução de Vendas"));
}

// Has to run before Tdm_controle is asked for one of these windows by class name, because the
// factories are stored there under that text. The text must match the name used by the caller
// exactly.
void REGISTRARJANELASMOVIMENTO()
{
    auto registrar = [](const char *classe, std::function<TFrmMovimentoDocumento *(int documento)> criar) {
        // The inner function is stored and called long after this one has returned, so it holds
        // its own copy of criar.
        Tdm_controle::REGISTRARFABRICA(QString::fromLatin1(classe), [criar](const Tdm_controle::TAbertura &a) -> QWidget * {
            // The window description in a.janela must be set, as it is read without a test. The
            // constructor has finished before Tag and PMODOBUSCA are assigned, so constructor code
            // can't depend on either of them.
            TFrmMovimentoDocumento *f = criar(a.janela->documento);
            f->Tag = a.janela->codigo;
            f->PMODOBUSCA = a.modobusca;
            return f;
        });
    };
    // Functions with an unnamed int ignore the configured document number. A window entry with
    // number 16 and class Tfrmmovimento_nf still opens as document 15; only Tfrmmovimento_div
    // follows the entry.
    registrar("Tfrmmovimento", [](int) { return new Tfrmmovimento; });
    registrar("Tfrmmovimento_nf", [](int) { return new Tfrmmovimento_nf; });
    registrar("Tfrmmovimento_div", [](int documento) { return new Tfrmmovimento_div(documento); });
    registrar("Tfrmmovimento_transf", [](int) { return new Tfrmmovimento_transf; });
    registrar("Tfrmmovimento_devol", [](int) { return new Tfrmmovimento_devol; });
}
