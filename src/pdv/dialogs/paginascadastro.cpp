/*
 * Shows pages of the general PDV dialog on behalf of the registration windows. The functions that
 * take a structure fill the page from it, run the dialog and write the answers back only after
 * mrOk, so a cancelled dialog returns false and leaves the caller's data unchanged.
 * LIGARPAGINASCADASTRO stores the functions in static members of TDialogosPdv and
 * Tdm_consulta_reports, through which the windows reach them, so it has to run before the first
 * such call.
 */
#include "pdv/dialogs/paginascadastro.h"

#include "cadastros/dialogospdv.h"
#include "core/dm_consulta_reports.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginaajusteestoque.h"
#include "pdv/dialogs/paginaalteraunidade.h"
#include "pdv/dialogs/paginacadastrolocalizado.h"
#include "pdv/dialogs/paginacontabancaria.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds the text from the scaled integer and its number of places, without a detour through
// floating point: 1500 with three places stands for 1.5.
QString Decimal(const TCurrencyEdit *e) { return TCurrencyEdit::ToDecimalText(e->ScaledValue(), e->DecimalPlaces()); }

// The text of a column of the list row the combo stands on (its cursor follows the choice).
QString DaLista(const TDBLookupComboBox *combo, const char *coluna)
{
    // A combo without a list source, or with a closed or empty list, gives an empty text, so
    // callers need no check of their own.
    TDataSet *lista = combo->ListSource() ? combo->ListSource()->DataSet() : nullptr;
    if (!lista || !lista->Active() || lista->IsEmpty())
        return {};
    return lista->FieldByName(QLatin1String(coluna)).AsString();
}

bool Percentual(QWidget *dono, TDialogosPdv::TPercentual &p)
{
    Tfrmdlgpdv_geral dlg(dono);
    dlg.PDESCACRES = 1;
    dlg.setWindowTitle(QStringLiteral("INFORME O VALOR"));
    auto *pagina = dlg.PAGINA<TPaginaDescAcresc>(1);
    pagina->edtProduto->hide();
    pagina->edtMaxPercDesc->SetFloat(p.limite);
    pagina->edtPrecoInicial->SetFloat(p.base);
    pagina->edtPercDescAcresc->SetFloat(p.percentual);
    pagina->SetPercentualDado(true);
    // Filling the field from code does not count as leaving it, so its exit handler is called by
    // hand before the dialog is shown.
    pagina->edtPercDescAcrescExit();
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return false;
    // Makes the text still being edited count, in case the dialog was confirmed without the field
    // losing focus.
    pagina->edtPercDescAcresc->CommitText();
    p.percentual = pagina->edtPercDescAcresc->AsFloat();
    return true;
}

bool ContaBancaria(QWidget *dono, TDialogosPdv::TContaBancaria &c)
{
    Tfrmdlgpdv_geral dlg(dono);
    auto *pagina = dlg.PAGINA<TPaginaContaBancaria>(13);
    pagina->cmb_banco1->SetKeyValue(c.idbanco);
    pagina->edt_agencia1->setText(c.agencia);
    pagina->edt_digag1->setText(c.digitoagencia);
    pagina->edt_cc1->setText(c.conta);
    pagina->edt_digcc1->setText(c.digitoconta);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return false;
    c.idbanco = pagina->cmb_banco1->KeyValue();
    // The bank's name comes from the list row under the combo's cursor, not from the key, so it
    // must be read while that list is open and still on the chosen bank.
    c.nmbanco = DaLista(pagina->cmb_banco1, "descricao");
    c.agencia = pagina->edt_agencia1->text();
    c.digitoagencia = pagina->edt_digag1->text();
    c.conta = pagina->edt_cc1->text();
    c.digitoconta = pagina->edt_digcc1->text();
    return true;
}

bool AjusteEstoque(QWidget *dono, TDialogosPdv::TAjusteEstoque &a)
{
    // The unit list depends on the product, so it is loaded before the combo is refreshed and
    // given its key. The query is shared and stays open after the dialog ends.
    TQuery *unidades = dm_consulta_reports->q_est_unidade_conversoes;
    unidades->Close();
    unidades->ParamByName(QStringLiteral("idproduto")).SetAsInteger(a.idproduto);
    unidades->Open();
    Tfrmdlgpdv_geral dlg(dono);
    auto *pagina = dlg.PAGINA<TPaginaAjusteEstoque>(16);
    pagina->edt16_historico->setText(a.historico);
    pagina->edt16_localizacao->setText(a.localizacao);
    pagina->edt16_qtde->SetValue(TCurrencyEdit::FromDecimalText(a.quantidade, 3));
    pagina->cmb16_estunidade_conv->RefreshList();
    // the product's own unit is the list's first row (factor 1)
    pagina->cmb16_estunidade_conv->SetKeyValue(
        a.idest_unidade.isValid() || unidades->IsEmpty() ? a.idest_unidade
                                                         : unidades->FieldByName(QStringLiteral("idest_unidade")).Value());
    // Item 1 of the combo means withdrawal, and the same index is tested on the way back. The
    // order of the items on the page must agree with both lines.
    pagina->cmb16_operacao->setCurrentIndex(a.retirar ? 1 : 0);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return false;
    pagina->edt16_qtde->CommitText();
    a.historico = pagina->edt16_historico->text().toUpper();
    a.localizacao = pagina->edt16_localizacao->text().toUpper();
    a.quantidade = Decimal(pagina->edt16_qtde);
    a.idest_unidade = pagina->cmb16_estunidade_conv->KeyValue();
    a.retirar = pagina->cmb16_operacao->currentIndex() == 1;
    return true;
}

bool Conversao(QWidget *dono, TDialogosPdv::TConversao &c)
{
    Tfrmdlgpdv_geral dlg(dono);
    auto *pagina = dlg.PAGINA<TPaginaAlteraUnidade>(17);
    // the caller's list: the units other than the product's own
    pagina->cmb17_unidade->SetListSource(dm_consulta_reports->ds_est_unidade1);
    // The list source has just been replaced, so the list is refreshed before the key is set and
    // the key can be matched against the new units.
    pagina->cmb17_unidade->RefreshList();
    pagina->cmb17_unidade->SetKeyValue(c.idest_unidade);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return false;
    // The quantity only travels back to the caller: c.quantidade is not shown when the page opens.
    pagina->edtQtde1->CommitText();
    c.idest_unidade = pagina->cmb17_unidade->KeyValue();
    c.sigla = DaLista(pagina->cmb17_unidade, "sigla_unidade");
    c.quantidade = Decimal(pagina->edtQtde1);
    return true;
}

// Serves more than one page number with the same layout. The grid works directly on the caller's
// data source, so the function returns just whether the record should be opened, and the row is
// the current one of that source.
bool Localizado(int numero, const QString &titulo, TDataSource *lista)
{
    // The hook's signature carries no owner, so the active window becomes the dialog's parent.
    Tfrmdlgpdv_geral dlg(QApplication::activeWindow());
    auto *pagina = dlg.PAGINA<TPaginaCadastroLocalizado>(numero);
    pagina->lblCadastroLocalizado->setText(titulo);
    pagina->dbg_cadastro->SetDataSource(lista);
    dlg.btSelecionar->setText(QStringLiteral("Abrir Ficha"));
    dlg.resize(900, 420);
    return TModalRunner::ShowModal(&dlg) == mrOk;
}

} // namespace

void LIGARPAGINASCADASTRO()
{
    // Each assignment replaces whatever was stored before, so calling this twice does no more than
    // calling it once.
    TDialogosPdv::PERCENTUAL = Percentual;
    TDialogosPdv::CONTABANCARIA = ContaBancaria;
    TDialogosPdv::AJUSTEESTOQUE = AjusteEstoque;
    TDialogosPdv::CONVERSAO = Conversao;
    Tdm_consulta_reports::CADASTROLOCALIZADO = Localizado;
}
