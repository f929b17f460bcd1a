// Product window: the save with its five lists, the checks, the lists' buttons, copy and stock.
#include "cadastros/frmproduto.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dialogospdv.h"
#include "cadastros/dm_cadastro.h"
#include "cadastros/dm_produto.h"
#include "cadastros/frmdlg_produto.h"
#include "cadastros/validacao.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "platform/currencyedit.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace cadastroui;

namespace {
// A null pointer and a closed dataset count as having no rows. Active() is tested before
// IsEmpty(), so the row check runs only on an open dataset.
bool temLinhas(const TDataSet *ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A display copy in a list row (a joined or computed column the list shows but never writes).
void copia(TDataSet *ds, const QString &campo, const QVariant &valor)
{
    TField &f = ds->FieldByName(campo);
    // The list fields written through here may be read-only, so the flag is cleared before the
    // value is set. It is not set back afterwards, so the field stays writable.
    f.SetReadOnly(false);
    f.SetValue(valor);
}
} // namespace

QVariant Tfrmproduto::ProdutoAtual() const
{
    return Principal()->FieldByName(QStringLiteral("idproduto")).Value();
}

// PEXTRA1 governs the three price groups and PEXTRA2 the two stock groups. Each label is shown
// exactly when its groups are disabled, so the user can read why they do not respond.
void Tfrmproduto::FormShow()
{
    TFrmCadastro::FormShow();
    for (QGroupBox *g : {gb1_preco, gb2_preco, gb3_preco})
        g->setEnabled(PEXTRA1);
    lbl_permissaopreco->setVisible(!PEXTRA1);
    for (QGroupBox *g : {gb1_estoque, gb2_estoque})
        g->setEnabled(PEXTRA2);
    lbl_permissaoestoque->setVisible(!PEXTRA2);
}

void Tfrmproduto::btNovoClick()
{
    TFrmCadastro::btNovoClick();
    pg_preco->setCurrentIndex(0);
    // The profit percentage is not bound to a field; it has to be worked out again whenever the
    // form moves to another row or state.
    CALCULARLUCROS();
}

void Tfrmproduto::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    pg_preco->setCurrentIndex(0);
    CALCULARLUCROS();
}

// Shows the profit as a percentage of the cost, not of the sale price: cost 8 and sale 10 give (10
// - 8) / 8 * 100 = 25. The result goes only to the edit control; no field of the product is
// changed.
void Tfrmproduto::CALCULARLUCROS()
{
    TDataSet *ds = Principal();
    if (!ds->Active() || ds->IsEmpty()) {
        // Without a row the old percentage would stay on screen, so it is cleared.
        edtPercLucroVenda->SetFloat(0);
        return;
    }
    const double venda = ds->FieldByName(QStringLiteral("preco_venda")).AsCurrency();
    const double custo = ds->FieldByName(QStringLiteral("preco_custo")).AsCurrency();
    // Both prices must be above zero, otherwise 0 is shown. This also keeps a zero cost out of the
    // division. A sale price below cost gives a negative figure: cost 10 and sale 8 give -20.
    edtPercLucroVenda->SetFloat(venda > 0 && custo > 0 ? (venda - custo) / custo * 100.0 : 0.0);
}

// Looks for another product that already has the value typed in campo; tipo is handed on to the
// search. When one is found, the row being typed is given up and the form moves to the product
// found, open for editing. A blank value is not searched.
void Tfrmproduto::CHECAEXISTECAD(const QString &campo, int tipo)
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    const QString valor = ds->FieldByName(campo).AsString();
    if (valor.trimmed().isEmpty())
        return;
    // The product's own key goes to the search along with the value, so that an edited product can
    // be told from the others. A row being inserted has no key yet and sends 0.
    const int proprio = ds->State() == TDataSetState::dsInsert ? 0 : ds->FieldByName(QStringLiteral("idproduto")).AsInteger();
    if (!dm_consulta_reports->PESQUISAPRODUTOCAD(tipo, proprio, valor))
        return;
    const QString achado = dm_consulta_reports->q_pesq_produto_cad->FieldByName(QStringLiteral("idproduto")).AsString();
    // Cancel discards everything typed in the row, not just the repeated value. It has to come
    // before PESQPADRAO, which loads the found product into this same dataset.
    ds->Cancel();
    dm_cadastro->PESQPADRAO(ds, QString(), achado);
    btEditarClick();
}

void Tfrmproduto::edtNomeExit()
{
    CHECAEXISTECAD(QStringLiteral("descricao"), 3);
    // CHECAEXISTECAD may have replaced the row with the product found, so state and fields are
    // read only after it. The short description is filled in only when blank; one already typed is
    // kept.
    TDataSet *ds = Principal();
    if (ds->Editing() && ds->FieldByName(QStringLiteral("descricao_curta")).AsString().trimmed().isEmpty())
        ds->FieldByName(QStringLiteral("descricao_curta")).SetAsString(ds->FieldByName(QStringLiteral("descricao")).AsString().trimmed());
}

// Runs the checks needed before a save and points the user to the tab and control of the failing
// one. No return follows the Recusar calls, so the method counts on Recusar leaving by exception;
// btSalvarClick relies on the same to stop before its transaction.
void Tfrmproduto::Verificar()
{
    TDataSet *ds = Principal();
    // Values are trimmed before being tested, so a description made only of spaces counts as
    // missing.
    auto texto = [ds](const char *c) { return ds->FieldByName(QLatin1String(c)).AsString().trimmed(); };
    if (texto("descricao").isEmpty())
        Recusar(QStringLiteral("Necessário informar o nome!"), pg_detalhe, tab0_principal, edtNome);
    if (ds->FieldByName(QStringLiteral("idest_unidade")).IsNull())
        Recusar(QStringLiteral("Necessário informar o unidade controle!"), pg_detalhe, tab0_principal, cmbunidade);
    // The catalogue is required only for a product enabled for sale (habvenda = 1); others may
    // leave it null.
    if (ds->FieldByName(QStringLiteral("habvenda")).AsInteger() == 1 && ds->FieldByName(QStringLiteral("idpdv_catalogo")).IsNull())
        Recusar(QStringLiteral("Necessário informar o catálogo PDV!"), pg_detalhe, tab0_principal, cmbcatalogo);
    // Codes the fiscal document carries and the till reads.
    if (!validacao::Gtin(texto("EAN")))
        Recusar(QStringLiteral("EAN tributável inválido! Informe um GTIN com o dígito verificador correto."), pg_detalhe,
                tab4_impostos, edtEAN);
    if (!validacao::Ncm(texto("ncm")))
        Recusar(QStringLiteral("NCM inválido! Informe os 8 dígitos da classificação."), pg_detalhe, tab4_impostos, edtNcm);
    if (!validacao::Cest(texto("cest")))
        Recusar(QStringLiteral("CEST inválido! Informe os 7 dígitos."), pg_detalhe, tab4_impostos, edtCest);
    // A bar code read at the till must lead to one product of the company.
    const int proprio = ds->FieldByName(QStringLiteral("idproduto")).AsInteger();
    const QVariant empresa = ds->FieldByName(QStringLiteral("idempresa")).Value();
    for (const auto &[campo, edit, aba] : {std::tuple{"codbarras", edtCodBarras, tab0_principal},
                                           std::tuple{"EAN", edtEAN, tab4_impostos}}) {
        // CODIGOEMUSO gets the product's own key and company with the code and returns text
        // describing the other product, or an empty string when the code is free. codbarras and
        // EAN are looked up separately, each with its own tab and control for the refusal.
        const QString outro = dm->CODIGOEMUSO(proprio, empresa, texto(campo));
        if (!outro.isEmpty())
            Recusar(QStringLiteral("O código de barras %1 já está cadastrado no produto: %2").arg(texto(campo), outro),
                    pg_detalhe, aba, edit);
    }
}

// Saves the product and its five lists as one unit, then reloads the product and leaves the form
// in insert or edit mode. The order matters: pending input goes into the record, the checks read
// it, and only then does the transaction start.
void Tfrmproduto::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    // Brings text still held in the bound controls into the record, so that Verificar tests what
    // is on screen and not the previous values.
    ds->UpdateRecord();
    Verificar();
    try {
        // A combo item may still be in edit when the save is requested. It is posted here so that
        // its last quantity is part of the list when the lists are processed.
        grid_combo_itemExit();
        SALVAREMTRANSACAO([this] {
            // The lists append their rows with idproduto 0 because a new product has no key yet.
            // The key is read from the dataset's Tag inside the callback, not before the call, and
            // SETID then applies it to each list.
            const int chave = int(Principal()->Tag());
            for (TQuery *lista : {dm->q_produto_imposto, dm->q_produto_unid_conversao, dm->q_produto_combo_grupo,
                                  dm->q_produto_combo_grupo_item, dm->q_produto_fornecedor})
                dm_cadastro->SETID(lista, QStringLiteral("idproduto"), true, chave);
        });
    } catch (const EAbort &) {
        // An abort is passed on without the failure message below. This handler must stay before
        // the catch-all, which would otherwise treat it as a failed save.
        throw;
    } catch (...) {
        // the product and its lists are back on screen unsaved (SALVAREMTRANSACAO)
        ShowMessage(QStringLiteral("Não foi possível salvar as informações! \n") + TEventGuard::MessageOf(std::current_exception()));
        return;
    }
    // The key is copied before the dataset is closed and is used afterwards to find the saved
    // product again.
    const QString chave = QString::number(ds->Tag());
    auto *q = static_cast<TQuery *>(ds);
    q->Close();
    q->Open();
    // The query may return nothing when run again, for example when no row matches its current
    // conditions. The product is then loaded by its key; otherwise the cursor is placed on it
    // among the rows returned.
    if (q->IsEmpty())
        dm_cadastro->PESQPADRAO(q, QString(), chave);
    else
        q->Locate(QStringLiteral("idproduto"), chave);
    if (chkpermanecer->isChecked()) {
        btNovoClick();
        // Ticked again after btNovoClick, so the choice to stay in insert mode holds for the next
        // product too.
        chkpermanecer->setChecked(true);
    } else {
        btEditarClick();
    }
    ShowMessage(QStringLiteral("Gravado com sucesso!"));
}

// EXCLUSAOVALIDA decides whether this product may be deleted directly. The flag must be set before
// the base handler runs, since that is where the deletion is carried out. With no row selected the
// flag is left alone.
void Tfrmproduto::btExcluirClick()
{
    TDataSet *ds = Principal();
    if (temLinhas(ds))
        PPERMITIREXCLUSAODIRETA = dm->EXCLUSAOVALIDA(ds->FieldByName(QStringLiteral("idproduto")).AsInteger());
    TFrmCadastro::btExcluirClick();
}

// Copies the selected product under a new description and price, both offered ready-filled and
// open to change. COPIAPRODUTO returns the key of the copy, which is then loaded into the form in
// place of the source product.
void Tfrmproduto::btNovoExtraClick()
{
    TDataSet *ds = Principal();
    if (!temLinhas(ds)) {
        ShowMessage(QStringLiteral("É necessário selecionar um produto"));
        return;
    }
    Tfrmdlg_geral dlg(this);
    dlg.pg_principal->setCurrentIndex(18);
    dlg.edt18_desc->setText(QStringLiteral("CÓPIA DE ") + ds->FieldByName(QStringLiteral("descricao")).AsString());
    dlg.edt18_preco->SetFloat(ds->FieldByName(QStringLiteral("preco_venda")).AsCurrency());
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    const int novo = dm->COPIAPRODUTO(ds->FieldByName(QStringLiteral("idproduto")).AsInteger(), dlg.edt18_desc->text(),
                                      dlg.edt18_preco->AsFloat());
    dm_cadastro->PESQPADRAO(ds, QString(), QString::number(novo));
    ShowMessage(QStringLiteral("Cópia realizada com sucesso!"));
}

// Opens the percentage dialog for one of three discount fields, with the sale price as its base.
// tag is an index into kCampos, so the order of that array must match the callers: tag 1 edits
// perc_max_desconto. The guard on 0 to 2 keeps the index inside the array.
void Tfrmproduto::btpercvalorClick(int tag)
{
    static const char *const kCampos[] = {"perc_desc_unit", "perc_max_desconto", "perc_desc_atacado"};
    TDataSet *ds = Principal();
    if (!ds->Editing() || tag < 0 || tag > 2)
        return;
    TDialogosPdv::TPercentual p;
    p.base = ds->FieldByName(QStringLiteral("preco_venda")).AsCurrency();
    p.percentual = ds->FieldByName(QLatin1String(kCampos[tag])).AsCurrency();
    if (TDialogosPdv::Percentual(this, p))
        ds->FieldByName(QLatin1String(kCampos[tag])).SetAsFloat(p.percentual);
}

// ---- tax rules
void Tfrmproduto::btAdd3Click()
{
    if (!Editando())
        return;
    dm_global->q_sessao_empresa->Refresh();
    Reabrir(dm_consulta_reports->q_imposto);
    Tfrmdlg_produto dlg(this);
    dlg.pg_principal->setCurrentIndex(1);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    // The dialog works on the shared q_imposto query; the row on which it leaves the cursor is the
    // rule that gets linked.
    TQuery *regra = dm_consulta_reports->q_imposto;
    TQuery *lista = dm->q_produto_imposto;
    if (regra->IsEmpty() || Contem(lista, QStringLiteral("idimposto"), regra->FieldByName(QStringLiteral("idimposto")).Value()))
        return; // a rule already linked is left as it is
    lista->Append();
    // 0 holds the place of the product key until btSalvarClick fills it in. The other lists of
    // this form do the same.
    lista->FieldByName(QStringLiteral("idproduto")).SetAsInteger(0);
    for (int i = 0; i < regra->FieldCount(); ++i) {
        const TField &f = regra->Fields(i);
        // Copies each rule field that the list also has, by name. idproduto is skipped so that a
        // value from the rule cannot replace the 0 set above.
        if (lista->FindField(f.FieldName()) && f.FieldName() != QLatin1String("idproduto"))
            copia(lista, f.FieldName(), f.Value());
    }
    lista->Post();
}

void Tfrmproduto::btDel3Click()
{
    TQuery *lista = dm->q_produto_imposto;
    if (temLinhas(lista) && MessageYesNo(QStringLiteral("Excluír Registro ?")) == mrYes)
        lista->Delete();
}

// ---- packagings
void Tfrmproduto::btAdd4Click()
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    // The control unit is the parameter of the units query below, so without it there is nothing
    // to offer in the dialog.
    if (ds->FieldByName(QStringLiteral("idest_unidade")).IsNull())
        Recusar(QStringLiteral("Necessário informar a unidade de controle!"), pg_detalhe, tab0_principal, cmbunidade);
    TQuery *unidades = dm_consulta_reports->q_est_unidade1;
    // The query is closed first because a new parameter value takes effect only when it is opened
    // again.
    unidades->Close();
    unidades->ParamByName(QStringLiteral("idest_unidade")).SetValue(ds->FieldByName(QStringLiteral("idest_unidade")).Value());
    unidades->Open();
    TDialogosPdv::TConversao c;
    if (!TDialogosPdv::Conversao(this, c))
        return;
    TQuery *lista = dm->q_produto_unid_conversao;
    // One conversion per equivalent unit: a second row for the same unit is refused even if its
    // quantity differs.
    if (Contem(lista, QStringLiteral("idest_unidade_equivalente"), c.idest_unidade)) {
        ShowMessage(QStringLiteral("Esta conversão já foi adicionada !"));
        return;
    }
    lista->Append();
    lista->FieldByName(QStringLiteral("idproduto")).SetAsInteger(0);
    lista->FieldByName(QStringLiteral("qtd_unidade_controle")).SetAsString(c.quantidade);
    lista->FieldByName(QStringLiteral("idest_unidade_equivalente")).SetValue(c.idest_unidade);
    copia(lista, QStringLiteral("embalagem"), c.sigla);
    lista->Post();
}

void Tfrmproduto::btDel4Click()
{
    TQuery *lista = dm->q_produto_unid_conversao;
    if (temLinhas(lista) && MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        lista->Delete();
}

// ---- combo groups and items
void Tfrmproduto::btAdd1Click()
{
    if (!Editando())
        return;
    QString chave;
    // A confirmed window with an empty key is treated like a cancelled one.
    if (!dm_controle->ABRIRJANELA(17, true, chave) || chave.isEmpty())
        return;
    TQuery *grupos = dm->q_produto_combo_grupo;
    if (Contem(grupos, QStringLiteral("idpdv_combo_grupo"), chave)) {
        ShowMessage(QStringLiteral("O ítem selecionado já está na lista !"));
        return;
    }
    grupos->Append();
    grupos->FieldByName(QStringLiteral("idproduto")).SetAsInteger(0);
    grupos->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetAsInteger(chave.toInt());
    // Only the group's key comes back from the window, so its description is read from the table
    // for display.
    copia(grupos, QStringLiteral("descricao"),
        dm_global->GETCAMPOTABELA(QStringLiteral("descricao"), QStringLiteral("pdv_combo_grupo"),
                                  QStringLiteral("idpdv_combo_grupo = :id"), {{QStringLiteral("id"), chave.toInt()}}));
    grupos->Post();
}

void Tfrmproduto::btDel1Click()
{
    TQuery *grupos = dm->q_produto_combo_grupo;
    if (!temLinhas(grupos))
        return;
    // The items list is filtered to the current group, so this asks only about that group's items.
    // Deleting the group first would leave them without a group to be shown under.
    if (temLinhas(dm->q_produto_combo_grupo_item)) {
        ShowMessage(QStringLiteral("Necessário remover todos os ítens abaixo!"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        grupos->Delete();
}

// Keeps the items list in step with the selected group: moving to group 7 sets the filter
// "idpdv_combo_grupo=7". Adding items, removing all of them and deleting a group depend on this
// filter being in place. With no group the filter is not changed, but the items grid and its
// buttons are hidden.
void Tfrmproduto::ds_produto_combo_grupoDataChange()
{
    TQuery *grupos = dm->q_produto_combo_grupo;
    TQuery *itens = dm->q_produto_combo_grupo_item;
    const bool tem = temLinhas(grupos);
    if (tem && itens->Active()) {
        itens->SetFilter(QStringLiteral("idpdv_combo_grupo=") + grupos->FieldByName(QStringLiteral("idpdv_combo_grupo")).AsString());
        itens->SetFiltered(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{grid_combo_item, btAdd5, btDel5, btDel6})
        w->setVisible(tem);
}

void Tfrmproduto::btAdd5Click()
{
    TQuery *grupos = dm->q_produto_combo_grupo;
    if (!Editando() || !temLinhas(grupos))
        return;
    Tfrmdlg_produto dlg(this);
    dlg.setWindowTitle(QStringLiteral("Selecione o ítem"));
    dlg.pg_principal->setCurrentIndex(0);
    dlg.cmbtipobusca->setCurrentIndex(1);
    dlg.bthistorico->setVisible(false);
    dlg.btajustar->setVisible(false);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    TQuery *escolhidos = dm_consulta_reports->q_pesq_produto_ativo;
    TQuery *itens = dm->q_produto_combo_grupo_item;
    // The target group is read once, before the loop, so every product chosen goes into the same
    // one.
    const QVariant grupo = grupos->FieldByName(QStringLiteral("idpdv_combo_grupo")).Value();
    for (escolhidos->First(); !escolhidos->Eof(); escolhidos->Next()) {
        // The user marks products in the dialog through the sel column; only rows holding 1 are
        // taken.
        if (escolhidos->FieldByName(QStringLiteral("sel")).AsInteger() != 1)
            continue;
        const QVariant produto = escolhidos->FieldByName(QStringLiteral("idproduto")).Value();
        // the items list is filtered to the current group: the same product there is rewritten
        if (itens->Locate(QStringLiteral("idproduto_item"), produto)) {
            itens->Edit();
        } else {
            itens->Append();
            itens->FieldByName(QStringLiteral("idproduto")).SetAsInteger(0);
            itens->FieldByName(QStringLiteral("idproduto_item")).SetValue(produto);
        }
        copia(itens, QStringLiteral("descricao_curta"), escolhidos->FieldByName(QStringLiteral("descricao_curta")).Value());
        copia(itens, QStringLiteral("preco_venda"), escolhidos->FieldByName(QStringLiteral("preco_venda")).Value());
        // These values are set for existing items as well: an item with quantity 3 that is chosen
        // again goes back to 1 and loses its optional price.
        itens->FieldByName(QStringLiteral("preco_opcional")).SetAsInteger(0);
        itens->FieldByName(QStringLiteral("opcaopreco")).SetAsInteger(0);
        itens->FieldByName(QStringLiteral("quantidade")).SetAsInteger(1);
        // Ties the row to the group being shown. An appended row without it would not match the
        // filter and would vanish from the grid once posted.
        itens->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetValue(grupo);
        itens->Post();
    }
    escolhidos->Close(); // the marks are discarded
}

// Puts the current item in edit and opens its quantity cell. The row stays in edit until
// grid_combo_itemExit posts it.
void Tfrmproduto::MenuItem1Click()
{
    TQuery *itens = dm->q_produto_combo_grupo_item;
    if (!temLinhas(itens))
        return;
    itens->Edit();
    grid_combo_item->EditCurrentRow(QStringLiteral("quantidade"));
}

void Tfrmproduto::grid_combo_itemExit()
{
    TQuery *itens = dm->q_produto_combo_grupo_item;
    if (itens->Active() && itens->Editing())
        itens->Post();
}

void Tfrmproduto::btDel5Click()
{
    TQuery *itens = dm->q_produto_combo_grupo_item;
    if (temLinhas(itens) && MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        itens->Delete();
}

void Tfrmproduto::btDel6Click()
{
    TQuery *itens = dm->q_produto_combo_grupo_item;
    if (!temLinhas(itens) || MessageYesNo(QStringLiteral("Remover Todos ?")) != mrYes)
        return;
    // The filter limits this to the current group. Each Delete shortens the list, so First always
    // lands on a remaining row and the loop ends when none is left.
    while (!itens->IsEmpty()) {
        itens->First();
        itens->Delete();
    }
}

// ---- suppliers
void Tfrmproduto::btAdd6Click()
{
    if (!Editando())
        return;
    QString chave, nome;
    if (!dm_controle->ABRIRJANELA2(26, true, QString(), chave, nome) || chave.isEmpty())
        return;
    TQuery *lista = dm->q_produto_fornecedor;
    // A supplier already in the list is skipped without a message.
    if (Contem(lista, QStringLiteral("idpessoa"), chave))
        return;
    lista->Append();
    lista->FieldByName(QStringLiteral("idproduto")).SetAsInteger(0);
    lista->FieldByName(QStringLiteral("idpessoa")).SetAsInteger(chave.toInt());
    copia(lista, QStringLiteral("nomefantasia"), nome);
    lista->Post();
    // Returns the cursor to the supplier just added, wherever the list's order has placed it.
    lista->Locate(QStringLiteral("idpessoa"), chave.toInt());
}

void Tfrmproduto::btDel7Click()
{
    TQuery *lista = dm->q_produto_fornecedor;
    if (temLinhas(lista) && MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        lista->Delete();
}

// ---- stock
void Tfrmproduto::ds_produto_depositoDataChange()
{
    const bool tem = temLinhas(dm->q_produto_deposito);
    btajusteestoque->setEnabled(tem);
    bthistestoque->setEnabled(tem);
}

// Sends a stock adjustment at once through ajustarEstoque rather than with btSalvarClick. It
// therefore needs a product that is already saved and a selected deposit.
void Tfrmproduto::btajusteestoqueClick()
{
    TDataSet *ds = Principal();
    if (ds->State() == TDataSetState::dsInsert) {
        ShowMessage(QStringLiteral("Necessário salvar primeiro o formulário!"));
        return;
    }
    TQuery *depositos = dm->q_produto_deposito;
    if (!temLinhas(depositos))
        return;
    const int idproduto = ds->FieldByName(QStringLiteral("idproduto")).AsInteger();
    TDialogosPdv::TAjusteEstoque a;
    a.idproduto = idproduto;
    a.localizacao = depositos->FieldByName(QStringLiteral("local_deposito")).AsString();
    a.idest_unidade = ds->FieldByName(QStringLiteral("idest_unidade")).Value();
    if (!TDialogosPdv::AjusteEstoque(this, a) || idproduto == 0)
        return;
    // Kept in a variable because the list is closed and opened again below, which loses the
    // current row; the key brings the cursor back to the same deposit.
    const QVariant iddeposito = depositos->FieldByName(QStringLiteral("iddeposito")).Value();
    // The quantity travels as text and a withdrawal is marked by a leading minus sign: "5" becomes
    // "-5" when retirar is set.
    dm_cadastro->ajustarEstoque(idproduto, iddeposito, a.retirar ? QLatin1Char('-') + a.quantidade : a.quantidade,
                                a.localizacao, a.historico);
    // the balance and location shown come from the server
    depositos->CancelUpdates();
    depositos->Close();
    depositos->Open();
    depositos->Locate(QStringLiteral("iddeposito"), iddeposito);
}

void Tfrmproduto::bthistestoqueClick()
{
    TDataSet *ds = Principal();
    TQuery *depositos = dm->q_produto_deposito;
    // This is only a notice. The history still opens below if there is a deposit row.
    if (depositos->UpdatesPending() || ds->State() == TDataSetState::dsInsert)
        ShowMessage(QStringLiteral("Para visualizar o último ajuste do saldo, é necessário salvar o formulário"));
    if (temLinhas(depositos))
        dm_controle->ABRIRHISTPRODUTO(depositos->FieldByName(QStringLiteral("iddeposito")).AsInteger(),
                                      ds->FieldByName(QStringLiteral("idproduto")).AsInteger());
}
