// Items and installments of a stock document while it is edited (cached until the save).
#include "movimentos/frmmovimentodocumento.h"

#include "cadastros/dm_cadastro.h"
#include "cadastros/frmdlg_produto.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/removeritem.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
using T = TDmMovimentacaoBase::TTipo;
} // namespace

// Refreshes the totals after the item list changes. Inventario only shows a count of items in
// sbitem1, while the other types leave the totals to CALCULATOTALNOTA. Both paths end in
// AtualizarComandos.
void TFrmMovimentoDocumento::TOTITENS()
{
    if (m_dm->Tipo() != T::Inventario) {
        m_dm->CALCULATOTALNOTA();
        AtualizarComandos();
        return;
    }
    // every item of the count, also those the item search hides
    TQuery *itens = m_dm->q_movimento_produto;
    int n = itens->Active() ? itens->RecordCount() : 0;
    // With a search active RecordCount covers just the rows that pass it, so the loaded count is
    // used. If 200 items are loaded and the search shows 15, the label still says 200.
    if (itens->Active() && itens->Filtered() && !itens->Editing())
        n = itens->LoadedRecordCount();
    sbitem1->setText(QString::number(n));
    AtualizarComandos();
}

// Sums the installments by reading row values by index, so the current row of the grid does not
// move. The sum is kept in Currency and becomes a double only on return. A closed query gives 0.
double TFrmMovimentoDocumento::CALCFATURA()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (!p || !p->Active())
        return 0;
    Currency soma;
    const int i = p->FieldByName(QStringLiteral("valor")).Index();
    for (int r = 0; r < p->RecordCount(); ++r)
        soma += Currency::FromString(p->RowValue(r, i).toString());
    return soma.ToDouble();
}

// Checks the installments and returns the code of the first problem: 1 for a payment date without
// a payment form, 2 for no value, 3 for no due date, 0 when all pass. Rows are tested in order, so
// a first row lacking its due date gives 3 even if the second lacks its value. The early return
// leaves the cursor on the offending row.
int TFrmMovimentoDocumento::CHECAPARCELA()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (!p || !p->Active())
        return 0;
    for (p->First(); !p->Eof(); p->Next()) {
        if (!p->FieldByName(QStringLiteral("dtpagamento")).IsNull() && p->FieldByName(QStringLiteral("idfin_formapagto")).IsNull())
            return 1;
        if (p->FieldByName(QStringLiteral("valor")).IsNull())
            return 2;
        if (p->FieldByName(QStringLiteral("dtvencimento")).IsNull())
            return 3;
    }
    return 0;
}

// Starts a new item, discarding an edit still open. The appended row stays pending until
// btItemSalvarClick posts it or btItemCancelarClick drops it.
void TFrmMovimentoDocumento::btitem_adicionarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (itens->Editing())
        itens->Cancel();
    itens->Append();
    EditorItens(true);
    if (cmb_item)
        cmb_item->setFocus();
}

void TFrmMovimentoDocumento::btitem_editarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    itens->Edit();
    EditorItens(true);
    if (m_itemQtde)
        m_itemQtde->setFocus();
}

// Validates the pending item, fills in what is derived from its product and posts it. A failed
// check leaves before Post, so the row stays in edit and the user can correct it.
void TFrmMovimentoDocumento::btItemSalvarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Editing())
        return;
    // Must come before the checks, which read the dataset fields and not the controls.
    itens->UpdateRecord();
    const T tipo = m_dm->Tipo();
    if (itens->FieldByName(QStringLiteral("idproduto")).IsNull())
        Abortar(QStringLiteral("Informe o produto!"), nullptr, cmb_item);
    // the product's own unit and what the lists show of it
    const int produto = itens->FieldByName(QStringLiteral("idproduto")).AsInteger();
    // The lookups run only while the product's unit is missing, so a row that already has it skips
    // both queries.
    if (itens->FieldByName(QStringLiteral("idest_unidade_prod")).IsNull()) {
        const QVariantHash p{{QStringLiteral("id"), produto}};
        const QString unidade = dm_global->GETCAMPOTABELA(QStringLiteral("idest_unidade"), QStringLiteral("produto"),
                                                          QStringLiteral("idproduto = :id"), p);
        // Fills just the empty unit fields. If idest_unidade is already 3 and the product's unit
        // is 1, it stays 3 and the empty ones become 1.
        for (const char *c : {"idest_unidade_prod", "idest_unidade", "idest_unidade_inventario"})
            if (itens->FieldByName(QString::fromLatin1(c)).IsNull())
                itens->FieldByName(QString::fromLatin1(c)).SetAsInteger(unidade.toInt());
        const QVariantHash u{{QStringLiteral("id"), unidade.toInt()}};
        const QString sigla = dm_global->GETCAMPOTABELA(QStringLiteral("sigla_unidade"), QStringLiteral("est_unidade"),
                                                        QStringLiteral("idest_unidade = :id"), u);
        itens->FieldByName(QStringLiteral("sigla_unidade_prod")).SetAsString(sigla);
    }
    itens->FieldByName(QStringLiteral("descricao_curta"))
        .SetAsString(dm_global->GETCAMPOTABELA(QStringLiteral("descricao_curta"), QStringLiteral("produto"),
                                               QStringLiteral("idproduto = :id"), {{QStringLiteral("id"), produto}}));
    if (tipo == T::Devolucao) {
        // never more than the sale left to return
        const Currency qtde = itens->FieldByName(QStringLiteral("qtde")).AsMoney();
        // Zero is accepted here, unlike in the other types. With qtdeant at 5, quantities from 0
        // to 5 pass, while 6 or -1 stop the save.
        if (qtde > itens->FieldByName(QStringLiteral("qtdeant")).AsMoney() || qtde < Currency())
            Abortar(QStringLiteral("A quantidade informada não pode ser maior que a dsiponível!"), nullptr, m_itemQtde);
    } else {
        if (itens->FieldByName(QStringLiteral("qtde")).AsFloat() <= 0)
            Abortar(QStringLiteral("Informe a quantidade!"), nullptr, m_itemQtde);
        // The price is checked only when the window has a price control. NotaFiscal refuses a zero
        // price outright; other types let the user confirm it.
        if (m_itemPreco && itens->FieldByName(QStringLiteral("preco")).AsFloat() <= 0) {
            if (tipo == T::NotaFiscal)
                Abortar(QStringLiteral("Informe o preço!"), nullptr, m_itemPreco);
            if (MessageYesNo(QStringLiteral("Inserir com o preço ZERO ?")) != mrYes) {
                m_itemPreco->setFocus();
                Abort();
            }
        }
    }
    itens->Post();
    EditorItens(false);
    TOTITENS();
    btitem_adicionar->setFocus();
}

void TFrmMovimentoDocumento::btItemCancelarClick()
{
    if (m_dm->q_movimento_produto->Editing())
        m_dm->q_movimento_produto->Cancel();
    EditorItens(false);
}

// Removes the ticked items, then updates the totals; a declined question or an empty selection
// changes nothing.
void TFrmMovimentoDocumento::btremoverClick()
{
    if (!RemoverMarcados(m_dm->q_movimento_produto))
        return;
    // Inventario and Devolucao skip RECONTAITEM. For a count, btAdicionaClick continues from the
    // highest item number, so gaps left by a removal do not lead to repeated numbers.
    if (m_dm->Tipo() != T::Inventario && m_dm->Tipo() != T::Devolucao)
        m_dm->RECONTAITEM();
    TOTITENS();
}

void TFrmMovimentoDocumento::ZERARSELECIONADOS()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!TemItemMarcado(itens)) {
        ShowMessage(QStringLiteral("Selecione um registro!"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Zerar a quantidade apurada para os itens selecionados ?")) != mrYes)
        return;
    // The loop moves through the rows and edits each ticked one, so an edit already open is posted
    // first.
    if (itens->Editing())
        itens->Post();
    for (itens->First(); !itens->Eof(); itens->Next())
        if (itens->FieldByName(QStringLiteral("sel")).AsInteger() == 1) {
            itens->Edit();
            // Writes 0 and not null: ITEMNABUSCA then treats the item as counted (options 6 and
            // 9), not as still to be counted (option 7).
            itens->FieldByName(QStringLiteral("qtde_inventario")).SetAsFloat(0);
            itens->Post();
        }
    itens->First();
}

// Creates the installments from the document total and the form, date, number and interval chosen
// in the window. Devolucao gets one paid installment; the other types get a fresh series of unpaid
// ones.
void TFrmMovimentoDocumento::btgerarparcClick()
{
    TDataSet &cab = *Principal();
    TQuery *p = m_dm->q_movimento_pagto;
    const Currency total = cab.FieldByName(QStringLiteral("total")).AsMoney();
    if (total <= Currency())
        Abortar(QStringLiteral("O total final deve ser maior que zero!"), nullptr);
    const QVariant forma = cmb_formapagto2->KeyValue();
    const bool temForma = forma.isValid() && !forma.isNull() && !forma.toString().isEmpty();
    // Appends and posts one installment. Without a chosen form the text says "Indefinido" and the
    // key stays unset, which CHECAPARCELA reports as 1 if the row also has a payment date.
    auto linha = [&](const QVariant &valor, const QDate &vencimento, bool pago) {
        p->Append();
        p->FieldByName(QStringLiteral("valor")).SetValue(valor);
        p->FieldByName(QStringLiteral("dtvencimento")).SetAsDate(vencimento);
        p->FieldByName(QStringLiteral("formapagto")).SetAsString(temForma ? cmb_formapagto2->DisplayText() : QStringLiteral("Indefinido"));
        if (temForma)
            p->FieldByName(QStringLiteral("idfin_formapagto")).SetValue(forma);
        if (pago)
            p->FieldByName(QStringLiteral("dtpagamento")).SetAsDate(vencimento);
        p->Post();
    };
    if (m_dm->Tipo() == T::Devolucao) {
        const QString texto = edtvalorpagto->text().trimmed();
        // A blank amount means the whole total. A typed decimal comma is turned into a point
        // before conversion, so "12,50" is read as 12.50.
        linha(texto.isEmpty() ? QVariant(total.ToDouble()) : QVariant(Currency::FromString(QString(texto).replace(QLatin1Char(','), QLatin1Char('.'))).ToDouble()),
              edtprazo_dtinicio->date(), true);
        return;
    }
    // The new series replaces the old one, so declining to clear the list cancels the generation.
    if (!p->IsEmpty()) {
        if (MessageYesNo(QStringLiteral("Limpar parcelas ?")) != mrYes)
            return;
        while (!p->IsEmpty())
            p->Delete();
    }
    const int n = edtprazo_parc->value();
    QDate vencimento = edtprazo_dtinicio->date();
    // The first installment falls on the start date itself. A total of 300 in 3 parts from 10
    // January with a 30-day interval gives 100 each, due 10 January, 9 February and, outside leap
    // years, 11 March.
    for (int i = 0; i < n; ++i) {
        linha(total.ToDouble() / n, vencimento, false);
        vencimento = vencimento.addDays(edtprazo_interv->value());
    }
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btlimparparcClick()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (MessageYesNo(QStringLiteral("Limpar parcelas ?")) != mrYes)
        return;
    while (!p->IsEmpty())
        p->Delete();
    AtualizarComandos();
}

// Brings the products ticked in the search dialog into the count. Products already listed are
// refreshed, the others appended, and the list ends up unfiltered and sorted by descricao_curta.
void TFrmMovimentoDocumento::btAdicionaClick()
{
    if (!dm_consulta_reports)
        return;
    TQuery *itens = m_dm->q_movimento_produto;
    TQuery *produtos = dm_consulta_reports->q_pesq_produto_ativo;
    if (itens->Editing())
        itens->Post();
    {
        // The dialog lives only in this block. The ticks are read afterwards from
        // q_pesq_produto_ativo, which belongs to dm_consulta_reports and outlives it.
        Tfrmdlg_produto dlg(this);
        dlg.pg_principal->setCurrentIndex(0);
        // the count's deposit, fixed: the balances shown are the ones the count corrects
        const int i = dlg.cmbdeposito->findData(Principal()->FieldByName(QStringLiteral("iddeposito")).Value());
        if (i >= 0)
            dlg.cmbdeposito->setCurrentIndex(i);
        dlg.cmbdeposito->setEnabled(false);
        if (TModalRunner::ShowModal(&dlg) != mrOk)
            return;
    }
    // Drops the item search first, because the numbering and Locate below must see every row; a
    // product hidden by the search would otherwise be appended a second time.
    ListarTudo();
    const int ii = itens->FieldByName(QStringLiteral("item")).Index();
    int maior = 0;
    // New items continue from the highest number in use: with items 1, 2 and 5 the next one is 6.
    for (int r = 0; r < itens->RecordCount(); ++r)
        maior = qMax(maior, itens->RowValue(r, ii).toInt());
    auto de = [produtos](const char *c) { return produtos->FieldByName(QString::fromLatin1(c)).Value(); };
    auto pos = [itens](const char *c, const QVariant &v) { itens->FieldByName(QString::fromLatin1(c)).SetValue(v); };
    for (produtos->First(); !produtos->Eof(); produtos->Next()) {
        if (produtos->FieldByName(QStringLiteral("sel")).AsInteger() != 1)
            continue;
        const int produto = produtos->FieldByName(QStringLiteral("idproduto")).AsInteger();
        const QVariantHash p{{QStringLiteral("id"), produto}};
        const int unidade = dm_global->GETCAMPOTABELA(QStringLiteral("idest_unidade"), QStringLiteral("produto"),
                                                      QStringLiteral("idproduto = :id"), p).toInt();
        const QVariant sigla = de("sigla_unidade");
        if (itens->Locate(QStringLiteral("idproduto"), produto)) {
            // An existing row keeps its item number, inventory unit, tick and counted quantity;
            // only the product data, cost and balance below are renewed.
            itens->Edit();
        } else {
            itens->Append();
            pos("idmovimento", 0);
            pos("item", ++maior);
            pos("idproduto", produto);
            pos("idest_unidade_inventario", unidade);
            pos("sigla_unidade_inventario", sigla);
            pos("sel", 0);
        }
        pos("idest_unidade", unidade);
        pos("idest_unidade_prod", unidade);
        pos("sigla_unidade_prod", sigla);
        pos("preco", de("preco_custo"));
        pos("saldoestoque_mov", de("saldoestoque"));
        for (const char *c : {"codreferencia", "dcclassificacao", "preco_venda", "descricao_curta", "descricao", "dcgrupo",
                              "dcsubgrupo", "dccatalogo", "nmfabricante", "nmmarca", "habvenda", "habestoque",
                              "estoqueminimo", "EAN", "codbarras"})
            if (produtos->FindField(QString::fromLatin1(c)))
                pos(c, de(c));
        // A location already on the item wins over the product's.
        if (itens->FieldByName(QStringLiteral("local_deposito")).AsString().isEmpty())
            pos("local_deposito", de("local_deposito"));
        itens->Post();
    }
    // Clears the ticks so that the next use of the dialog does not add the same products again.
    dm_consulta_reports->MARCAR(produtos, QStringLiteral("sel"), 0);
    pnl_operacaoitens->setVisible(!itens->IsEmpty());
    itens->First();
    TOTITENS();
    OrdenarItens(dbg_produto->Model()->ColumnOfField(QStringLiteral("descricao_curta")), Qt::AscendingOrder);
}

void TFrmMovimentoDocumento::ListarTudo()
{
    if (!cmbtipobusca)
        return;
    // The handler is called directly because Qt signals no change when the index is already 0, and
    // the search text and filter must be reset in that case too.
    cmbtipobusca->setCurrentIndex(0);
    cmbtipobuscaChange();
}

// Options 1 to 5 compare against typed text and show the search box; 0 and the options from 6 on
// need none. The old text is cleared before filtering so it does not carry over to the new option.
void TFrmMovimentoDocumento::cmbtipobuscaChange()
{
    const int opcao = cmbtipobusca->currentIndex();
    edtpesquisa1->clear();
    edtpesquisa1->setVisible(opcao >= 1 && opcao <= 5);
    btdeldesc->setVisible(opcao >= 1 && opcao <= 5);
    FILTRARITEM();
}

void TFrmMovimentoDocumento::FILTRARITEM()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (itens->Editing())
        itens->Post();
    itens->SetFiltered(false);
    const int opcao = cmbtipobusca->currentIndex();
    // With blank text the filter stays off for these options and all items show. Option 1 needs no
    // such exit, since an empty text is contained in any description.
    if (opcao >= 2 && opcao <= 5 && edtpesquisa1->text().trimmed().isEmpty())
        return;
    if (opcao > 0 && itens->Active())
        itens->SetFiltered(true);
}

// Decides whether one item passes the search option; FILTRARITEM only switches the filter on or
// off. Option 0 and unknown options accept every row.
bool TFrmMovimentoDocumento::ITEMNABUSCA(int opcao, const QString &texto, TDataSet &item)
{
    auto texto_de = [&item](const char *c) { return item.FieldByName(QString::fromLatin1(c)).AsString(); };
    const TField &contagem = item.FieldByName(QStringLiteral("qtde_inventario"));
    switch (opcao) {
    case 1:
        return texto_de("descricao_curta").contains(texto, Qt::CaseInsensitive);
    case 2:
        return texto_de("EAN") == texto || texto_de("codbarras") == texto;
    // Only the digits count, so "12-3" looks for product 123. Text without digits, or a number too
    // large for 64 bits, matches nothing.
    case 3: {
        QString digitos;
        for (const QChar c : texto)
            if (c.isDigit())
                digitos += c;
        bool ok = false;
        const qint64 codigo = digitos.toLongLong(&ok);
        return ok && item.FieldByName(QStringLiteral("idproduto")).AsLargeInt() == codigo;
    }
    case 4:
        return texto_de("codreferencia") == texto;
    case 5:
        return texto_de("local_deposito").contains(texto, Qt::CaseInsensitive);
    case 6:
        return !contagem.IsNull();
    case 7:
        return contagem.IsNull();
    case 8:
        // A null count means not counted yet and is left out, here and in option 9, instead of
        // passing as zero. With a minimum of 10, a count of 10 matches and 11 does not.
        return !contagem.IsNull() && contagem.AsFloat() <= item.FieldByName(QStringLiteral("estoqueminimo")).AsFloat();
    case 9:
        return !contagem.IsNull() && contagem.AsFloat() <= 0;
    default:
        return true;
    }
}

// Sorts the grid and moves the bold title to the sorted column. The title changes only after the
// sort succeeds, so a failed one leaves the previous mark in place. A negative m_colunaOrdenada
// means no column is marked.
void TFrmMovimentoDocumento::OrdenarItens(int coluna, Qt::SortOrder ordem)
{
    TDBGridModel *m = dbg_produto->Model();
    if (coluna < 0 || !m->ColumnField(coluna))
        return;
    try {
        dbg_produto->SortByColumn(coluna, ordem);
    } catch (const std::exception &) {
        return; // a column that cannot be sorted stays as it is
    }
    if (m_colunaOrdenada >= 0)
        m->SetTitleBold(m_colunaOrdenada, false);
    m->SetTitleBold(coluna, true);
    m_colunaOrdenada = coluna;
}

// Sorts ascending on the first click and reverses on a repeated one, judging by the dataset's
// current order.
void TFrmMovimentoDocumento::dbg_produtoTitleClick(int coluna)
{
    const TField *f = dbg_produto->Model()->ColumnField(coluna);
    if (!f)
        return;
    const QString atual = m_dm->q_movimento_produto->IndexFieldNames();
    // The space after the name makes the whole field name match: "descricao" is not taken as
    // sorted when the order is by "descricao_curta".
    const bool ascendente = atual.startsWith(f->FieldName() + QLatin1Char(' ')) && !atual.contains(QLatin1String(" Desc"));
    OrdenarItens(coluna, ascendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}
