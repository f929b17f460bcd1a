// How items reach the running sale: the barcode field with its quantity prefix, scale labels,
// the product search, the product window; changing, discounting and removing a line.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_global.h"
#include "core/funcoes.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dialogs/frmdlgselecionaproduto.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <memory>

namespace {

// Gives nullptr for a closed or empty query, so a missing session setting becomes a simple pointer
// test in the callers.
TField *CampoDe(TQuery *q, const char *nome)
{
    return q->Active() && !q->IsEmpty() ? q->FindField(QString::fromLatin1(nome)) : nullptr;
}

// The session user's own attendant (null when none).
QVariant AtendenteDoUsuario()
{
    TField *f = CampoDe(dm_global->q_sessao_usuario, "idatendente");
    return f ? f->Value() : QVariant();
}

// "2,5" -> 2.5 with the comma as the decimal separator; 0 when the text is not a number.
double QuantidadeDoPrefixo(const QString &prefixo)
{
    const QString texto = SONUMEROEVIRGULA(prefixo);
    // Refuses an empty text, a lone comma and more than one comma, such as "1,2,3", before any
    // conversion is tried.
    if (texto.isEmpty() || texto.count(QLatin1Char(',')) > 1 || texto == QStringLiteral(","))
        return 0;
    bool ok = false;
    const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? valor : 0;
}

bool EhTaxaServico(TQuery *itens)
{
    return !itens->FieldByName(QStringLiteral("idproduto_servico")).IsNull();
}

} // namespace

// Enter runs the whole entry: split the prefix, check the cash and the sale, try the scale label,
// then the ordinary product search. Other keys are ignored.
void Tfrmprincipalpdv::edtCodBarrasKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    QString codigo = edtCodBarras->text().trimmed();
    double quantidade = 1;
    bool abrirJanela = false;
    // The star has two uses. "*789" opens the product window for 789, "3*789" adds three of 789
    // directly, and "789" alone adds one. A prefix that is not a number gives the quantity 0, not
    // 1.
    const int estrela = codigo.indexOf(QLatin1Char('*'));
    if (estrela == 0) {
        abrirJanela = true;
        codigo.remove(0, 1);
    } else if (estrela > 0) {
        quantidade = QuantidadeDoPrefixo(codigo.left(estrela));
        codigo = codigo.mid(estrela + 1);
    }

    // Closing step shared by the paths that end in a message or an added item. The product search
    // is closed only here because the product window and the sale read the item from it.
    auto concluir = [this] {
        limparCodigo();
        STATUSCAIXA();
        dm_pdv->q_pesq_produto->Close();
    };
    if (codigo.isEmpty()) {
        HABMENSAGEM(QStringLiteral("INFORME O CÓDIGO !"));
        concluir();
        return;
    }
    if (!podeOperarCaixa(true) || ALTERACAOBLOQUEADA()) {
        limparCodigo();
        return;
    }
    // The label is tried before the ordinary code. True means the entry is finished, even if
    // nothing was added; false, also for a label whose product was not found, lets the whole code
    // go on to the normal search.
    if (PESQETIQUETABAL(codigo)) {
        limparCodigo();
        return;
    }
    if (!dm_pdv->PESQUISAPRODUTO(codigo, 1)) {
        HABMENSAGEM(QStringLiteral("PRODUTO NÃO LOCALIZADO !"));
    } else if (abrirJanela) {
        // The tables are prepared before SEQITEM supplies the number of the new line, the same
        // order OPCAOPESQUISAPRODUTO follows.
        dm_pdv->PREPARARTABELASVENDA(4);
        ABRIRJANELAPRODUTO(false, dm_pdv->SEQITEM(), dm_pdv->q_pesq_produto);
    } else if (dm_pdv->ADICIONAPRODUTOVENDA(4, AtendenteDoUsuario(), false, 0, dm_pdv->q_pesq_produto, quantidade, 0, 0,
                                            QString()) == 2) {
        HABMENSAGEM(QStringLiteral("PRODUTO NÃO LOCALIZADO !"));
    }
    concluir();
}

// Splits a 13-digit label by position: digit 1 is the prefix, the next six the product, the next
// five the value, and the last is not read. So 2001234015005 gives prefix 2, product 001234 and
// value 01500.
bool Tfrmprincipalpdv::PESQETIQUETABAL(const QString &SCODIGO)
{
    const QString codigo = SCODIGO.trimmed();
    if (codigo.size() != 13 || SONUMERO(codigo) != codigo)
        return false;
    TField *prefixo = CampoDe(dm_global->q_sessao_empresa, "bal_etiquetaprefix");
    if (!prefixo || codigo.left(1) != prefixo->AsString().trimmed())
        return false;
    TField *decimais = CampoDe(dm_global->q_sessao_empresa, "bal_calc_decimais");
    TField *opcao = CampoDe(dm_global->q_sessao_empresa, "bal_opcaovalor");
    // A missing setting becomes 0, which the test below catches before the division.
    const qint64 divisor = decimais ? decimais->AsLargeInt() : 0;
    if (!dm_pdv->PESQUISAPRODUTO(codigo.mid(1, 6), 4))
        return false;
    const double precoVenda = dm_pdv->q_pesq_produto->FieldByName(QStringLiteral("preco_venda")).AsFloat();
    // Option 1 says the label carries a weight; any other value, or no setting at all, means it
    // carries an amount of money.
    const bool peso = opcao && opcao->AsInteger() == 1;
    // A label whose value cannot become a quantity adds nothing (the entry stops here).
    if (divisor <= 0 || (!peso && precoVenda <= 0)) {
        HABMENSAGEM(QStringLiteral("ETIQUETA SEM QUANTIDADE: PRODUTO SEM PREÇO DE VENDA !"));
        return true;
    }
    // With the value 01500 and a divisor of 1000, a weight label gives 1.5. With a divisor of 100
    // a money label gives 15.00, and at a sale price of 30.00 the quantity is 15 / 30 = 0.5.
    const double valor = double(codigo.mid(7, 5).toLongLong()) / double(divisor);
    const double quantidade = peso ? valor : valor / precoVenda;
    dm_pdv->ADICIONAPRODUTOVENDA(4, AtendenteDoUsuario(), false, 0, dm_pdv->q_pesq_produto, quantidade, precoVenda, 0,
                                 QString());
    return true;
}

void Tfrmprincipalpdv::OPCAOPESQUISAPRODUTO(const QString &PPESQUISA)
{
    auto dlg = std::make_unique<Tfrmdlgpesquisaproduto>(this);
    // With a text given, the window opens with the search already done; without one it opens
    // waiting for input.
    if (!PPESQUISA.isEmpty()) {
        dlg->edtpesquisa->setText(PPESQUISA);
        dlg->PESQUISAR(false);
    }
    const int resultado = TModalRunner::ShowModal(dlg.get());
    dlg.reset();
    // The choice is read from q_pesq_produto, so the window can already be gone. Cash and sale are
    // checked only after it closes, which lets the user look products up when nothing can be sold.
    if (resultado == mrOk && dm_pdv->q_pesq_produto->Active() && !dm_pdv->q_pesq_produto->IsEmpty()
        && podeOperarCaixa(false) && !ALTERACAOBLOQUEADA()) {
        dm_pdv->PREPARARTABELASVENDA(4);
        ABRIRJANELAPRODUTO(false, dm_pdv->SEQITEM(), dm_pdv->q_pesq_produto);
        STATUSCAIXA();
    }
    if (pg_principal->currentIndex() == 0)
        limparCodigo();
}

// Serves both a new line and the change of an existing one. PDATASET holds the product, PITEM the
// line number, and PEDITA decides whether the stored values of the line fill the window.
void Tfrmprincipalpdv::ABRIRJANELAPRODUTO(bool PEDITA, int PITEM, TDataSet *PDATASET)
{
    TQuery *itens = dm_pdv->q_venda_produto;
    auto dlg = std::make_unique<TfrmdlgSelecionaProduto>(this);
    dlg->SETDATASOURCE(PDATASET);
    itens->SetTag(PITEM);
    dlg->CARREGARCOMBOS();

    double quantidade = 1, desconto = 0;
    QString observacao;
    // The sale's attendant is the starting value; when a line is edited, the line's own attendant
    // replaces it below.
    QVariant atendente = dm_pdv->q_venda->Active() && !dm_pdv->q_venda->IsEmpty()
                             ? dm_pdv->q_venda->FieldByName(QStringLiteral("idatendente")).Value() : QVariant();
    if (itens->Active() && !itens->IsEmpty()) {
        observacao = itens->FieldByName(QStringLiteral("observacao")).AsString();
        // Number and product must both match before the stored values are taken. Locate also moves
        // the cursor to that line, so the reads that follow come from it.
        if (PEDITA && itens->Locate(QStringLiteral("item;idproduto"),
                                    QVariantList{PITEM, PDATASET->FieldByName(QStringLiteral("idproduto")).Value()})) {
            quantidade = itens->FieldByName(QStringLiteral("qtde")).AsFloat();
            desconto = itens->FieldByName(QStringLiteral("desconto")).AsFloat();
            atendente = itens->FieldByName(QStringLiteral("idatendente")).Value();
            observacao = itens->FieldByName(QStringLiteral("observacao")).AsString();
            dlg->setProperty("Tag", 1);
        }
    }
    dlg->PEDITA = PEDITA;
    dlg->edtQtde->SetFloat(quantidade);
    dlg->edtDesconto->SetFloat(desconto);
    dlg->edtobs->setPlainText(observacao);
    dlg->cmb_atendente->SetKeyValue(atendente);
    dlg->PREPARARCOMBOS(PEDITA, PITEM);

    // PREPARARCOMBOS has already run, so each exit that does not add the item calls
    // DESCARTARCOMBOS first.
    if (TModalRunner::ShowModal(dlg.get()) != mrOk) {
        dlg->DESCARTARCOMBOS();
        return;
    }
    // EDITAITEM reaches this window without testing the cash, so the test is made here, before
    // anything goes to the sale.
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    if (!caixa->Active() || caixa->IsEmpty()) {
        ShowMessage(QStringLiteral("Necessário Abrir o Caixa!"));
        dlg->DESCARTARCOMBOS();
        return;
    }
    // The quantity and price come from edtqtde2 and edtPrecoMaisCombo, not from the edtQtde filled
    // above. PEDITA and PITEM go along, so an edit is aimed at its own line.
    dm_pdv->ADICIONAPRODUTOVENDA(4, dlg->cmb_atendente->KeyValue(), PEDITA, PITEM, PDATASET, dlg->edtqtde2->AsFloat(),
                                 dlg->edtPrecoMaisCombo->AsFloat(), dlg->edtDesconto->AsFloat(),
                                 dlg->edtobs->toPlainText().trimmed());
}

// A line of an imported pre-sale that came from the pre-sale itself stays as it was.
static bool ItemDaPreVenda(TQuery *venda, TQuery *itens)
{
    if (venda->FieldByName(QStringLiteral("origempedido")).AsInteger() != 2)
        return false;
    // The line is looked up by its number in the movement the sale was imported from. If that one
    // has items 1 to 3, those are locked, while an item 4 added later is not found there and can
    // be changed.
    const QVariantHash p{{QStringLiteral("idmovimento"), venda->FieldByName(QStringLiteral("idmovimento_origem")).Value()},
                         {QStringLiteral("item"), itens->FieldByName(QStringLiteral("item")).Value()}};
    if (dm_global->GETCAMPOTABELA(QStringLiteral("1"), QStringLiteral("movimento_produto mp"),
                                  QStringLiteral("mp.idmovimento = :idmovimento and item = :item"), p)
            .isEmpty())
        return false;
    ShowMessage(QStringLiteral("Não é possível modificar este ítem de origem da pré-venda !"));
    return true;
}

// The tests run from general to particular, and the product window is the last resort: service
// charge lines are left alone, and the couvert and delivery fees have their own routines.
void Tfrmprincipalpdv::EDITAITEM()
{
    TQuery *itens = dm_pdv->q_venda_produto;
    if (ALTERACAOBLOQUEADA() || !itens->Active() || itens->IsEmpty())
        return;
    if (ItemDaPreVenda(dm_pdv->q_venda, itens))
        return;
    if (itens->FieldByName(QStringLiteral("estoquebaixado")).AsInteger() == 1) {
        ShowMessage(QStringLiteral("Não é possível editar este ítem!\nO saldo do estoque já foi atualizado."));
        return;
    }
    if (EhTaxaServico(itens))
        return;
    const int item = itens->FieldByName(QStringLiteral("item")).AsInteger();
    // Loads the line's product into q_pesq_produto by its id, since the window opened at the end
    // takes its product from there.
    if (!dm_pdv->PESQUISAPRODUTO(itens->FieldByName(QStringLiteral("idproduto")).AsString(), 3))
        return;
    TQuery *empresa = dm_global->q_sessao_empresa;
    const QString produto = itens->FieldByName(QStringLiteral("idproduto")).AsString();
    // The setting may be absent or null, and both mean that no product plays this part; the line
    // then goes on to the next test.
    if (TField *f = CampoDe(empresa, "idproduto_couvert"); f && !f->IsNull() && f->AsString() == produto) {
        APLICARTAXACOUVERT();
        return;
    }
    if (TField *f = CampoDe(empresa, "idproduto_entrega"); f && !f->IsNull() && f->AsString() == produto) {
        APLICARTAXAFRETE();
        return;
    }
    ABRIRJANELAPRODUTO(true, item, dm_pdv->q_pesq_produto);
}

void Tfrmprincipalpdv::DESCONTOITEM()
{
    TQuery *itens = dm_pdv->q_venda_produto;
    if (!itens->Active() || itens->IsEmpty() || ALTERACAOBLOQUEADA())
        return;
    if (dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_descontoitem")) < 1)
        return;
    const QString produto = itens->FieldByName(QStringLiteral("idproduto")).AsString();
    // The product's own discount limit, in percent, is handed to the page together with the price
    // and the current discount.
    const double limite = dm_global->GETCAMPOTABELANUMBER(QStringLiteral("perc_max_desconto"), QStringLiteral("produto"),
                                                          QStringLiteral("idproduto = :idproduto"),
                                                          {{QStringLiteral("idproduto"), produto}});
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    auto *pagina = dlg->PAGINA<TPaginaDescAcresc>(1);
    pagina->edtProduto->setText(itens->FieldByName(QStringLiteral("descricao_curta")).AsString());
    pagina->edtPrecoInicial->SetFloat(itens->FieldByName(QStringLiteral("preco")).AsFloat());
    pagina->edtValDescontoAcresc->SetFloat(itens->FieldByName(QStringLiteral("desconto")).AsFloat());
    pagina->edtMaxPercDesc->SetFloat(limite);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // Editing begins only after the confirmation, so a cancelled window leaves the line untouched.
    // The total is recalculated after Post, when the new discount is already in the line.
    itens->Edit();
    itens->FieldByName(QStringLiteral("desconto")).SetAsFloat(pagina->edtValDescontoAcresc->AsFloat());
    itens->Post();
    dm_pdv->CALCULATOTALVENDA();
}

void Tfrmprincipalpdv::EXCLUIRITEM()
{
    if (ALTERACAOBLOQUEADA())
        return;
    TQuery *itens = dm_pdv->q_venda_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    if (ItemDaPreVenda(dm_pdv->q_venda, itens))
        return;
    // Removing a service charge lowers the bill like a discount does, so it needs the same
    // permission; ordinary lines do not.
    if (EhTaxaServico(itens) && dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_descontoitem")) < 1)
        return;
    const int item = itens->FieldByName(QStringLiteral("item")).AsInteger();
    // The number is padded to two digits, so item 3 is shown as 03 and item 12 as 12.
    if (MessageYesNo(QStringLiteral("Excluír o Ítem ") + QStringLiteral("%1").arg(item, 2, 10, QLatin1Char('0')) + QLatin1Char('\n')
                     + itens->FieldByName(QStringLiteral("descricao_curta")).AsString()) != mrYes)
        return;
    dm_pdv->excluirItemVenda();
    STATUSCAIXA();
}

// Sets the flag back to 0, the value the print check looks for, so the kitchen order can be
// printed again for the whole sale or just for the current line.
void Tfrmprincipalpdv::MARCARITEMIMPRESSAO(bool todos)
{
    TQuery *itens = dm_pdv->q_venda_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    if (todos) {
        marcarItensImpressos(0);
        return;
    }
    itens->Edit();
    itens->FieldByName(QStringLiteral("flgimpresso")).SetAsInteger(0);
    itens->Post();
}
