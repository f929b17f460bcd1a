/*
 * Asks one payment question on a page of the general PDV dialog and brings the answer back in the
 * caller's structure. The page number picks a case that fills the page from the structure and
 * prepares a reader for the way back. The dialog then runs modally, and the reader runs only after
 * a confirmation, so a cancelled question leaves the structure unchanged.
 */
#include "pdv/dialogs/perguntapagamentodialogo.h"

#include "core/funcoes.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginacartao.h"
#include "pdv/dialogs/paginacartaoloja.h"
#include "pdv/dialogs/paginacheque.h"
#include "pdv/dialogs/paginaconfirmapagto.h"
#include "pdv/dialogs/paginacontacredito.h"
#include "pdv/dialogs/paginacpf.h"
#include "pdv/dialogs/paginadeposito.h"
#include "pdv/dialogs/paginapagamento.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>

namespace {

// Amounts go to the two-decimal edits as cents and come back the same way.
void Mostrar(TCurrencyEdit *e, Currency valor) { e->SetValue(valor.Round(2).Raw() / 100); }
// Currency keeps ten-thousandths and the edit keeps cents: 12.34 is 123400 raw, goes out as 1234
// and returns as 1234 * 100 = 123400.
Currency Ler(const TCurrencyEdit *e) { return Currency::FromRaw(e->ScaledValue() * 100); }

} // namespace

// Returns true only when the user confirmed. A page that cannot be selected, a number not handled
// here and a cancelled dialog all give false, so the caller cannot tell them apart.
bool PERGUNTARPAGAMENTODIALOGO(QWidget *dono, TPerguntaPagamento &p)
{
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(dono);
    if (!dlg->SELECIONARPAGINA(p.pagina))
        return false;
    // The reader holds raw pointers into the dialog and a reference to p, so it must run before
    // dlg is destroyed at the end of the function.
    std::function<void()> ler;
    switch (p.pagina) {
    case 2: {
        auto *pg = dlg->PAGINA<TPaginaPagamento>(2);
        pg->edtFormaRec->setText(p.formaPagamento);
        Mostrar(pg->seValorPago, p.valor);
        ler = [pg, &p] { p.valor = Ler(pg->seValorPago); };
        break;
    }
    case 3: {
        auto *pg = dlg->PAGINA<TPaginaCartao>(3);
        pg->edtFormaRec1->setText(p.formaPagamento);
        Mostrar(pg->seValorPago1, p.valor);
        // A count of zero or less is shown as 1 instalment; the count can be changed only for a
        // credit payment.
        pg->seParcela->setValue(std::max(1, p.parcelas));
        pg->seParcela->setEnabled(p.credito);
        pg->gbdadoscartao->setVisible(p.dadosVisiveis);
        ler = [pg, &p] {
            p.valor = Ler(pg->seValorPago1);
            p.parcelas = pg->seParcela->value();
            // Operator and card brand come back as the text on display, not as keys.
            p.operadora = pg->cmb_operadora->DisplayText();
            p.bandeira = pg->cmb_cartaobandeira->DisplayText();
            p.nsu = pg->edt_nsu->text().trimmed();
        };
        break;
    }
    case 4: {
        auto *pg = dlg->PAGINA<TPaginaCheque>(4);
        pg->edtFormaRec2->setText(p.formaPagamento);
        Mostrar(pg->seValorPago2, p.valor);
        pg->gbdadoscheque->setVisible(p.dadosVisiveis);
        ler = [pg, &p] {
            p.valor = Ler(pg->seValorPago2);
            p.nrocheque = pg->edt_nrocheque->text().trimmed();
            p.predatado = pg->chkpre->isChecked();
            // With no bank chosen the empty key converts to 0.
            p.idbanco = pg->cmb_banco->KeyValue().toInt();
            p.agencia = pg->edt_agencia->text().trimmed();
            p.digag = pg->edt_digag->text().trimmed();
            p.cc = pg->edt_cc->text().trimmed();
            p.digcc = pg->edt_digcc->text().trimmed();
            p.emitente = pg->edt_emitente->text().trimmed();
            p.telefone = pg->edt_telcheque->text().trimmed();
            p.idcliente = TPaginaPdvGeral::Cliente(pg->edt4_cliente);
        };
        break;
    }
    case 5: {
        auto *pg = dlg->PAGINA<TPaginaDeposito>(5);
        pg->edtFormaRec3->setText(p.formaPagamento);
        Mostrar(pg->seValorPago3, p.valor);
        pg->gbdadosdeposito->setVisible(p.dadosVisiveis);
        // Without a valid date in the structure the page keeps the date it already shows.
        if (p.datadeposito.isValid())
            pg->edt_datadeposito->setDate(p.datadeposito);
        ler = [pg, &p] {
            p.valor = Ler(pg->seValorPago3);
            p.datadeposito = pg->edt_datadeposito->date();
            p.historico = pg->edt_historico->text().trimmed();
            p.documento = pg->edt_documento->text().trimmed();
            p.idcliente = TPaginaPdvGeral::Cliente(pg->edt5_emitente);
        };
        break;
    }
    case 6: {
        auto *pg = dlg->PAGINA<TPaginaContaCredito>(6);
        Mostrar(pg->edt6_valorpago, p.valor);
        ler = [pg, &p] {
            p.valor = Ler(pg->edt6_valorpago);
            p.idcliente = TPaginaPdvGeral::Cliente(pg->edt6_cliente);
        };
        break;
    }
    // This page only shows the change due, so no reader is set and p stays as it came.
    case 8: {
        auto *pg = dlg->PAGINA<TPaginaConfirmaPagto>(8);
        Mostrar(pg->seTroco, p.troco);
        break;
    }
    case 9: {
        auto *pg = dlg->PAGINA<TPaginaCpf>(9);
        pg->edtCPF->setText(p.cpf);
        ler = [pg, &p] { p.cpf = SONUMERO(pg->edtCPF->text()); };
        break;
    }
    case 37: {
        auto *pg = dlg->PAGINA<TPaginaCartaoLoja>(37);
        Mostrar(pg->seValorPago37, p.valor);
        ler = [pg, &p] {
            p.codigo = pg->edt37_codigo->text().trimmed();
            p.valor = Ler(pg->seValorPago37);
        };
        break;
    }
    // The dialog has more pages than this function handles; page 12, for example, can be selected
    // but ends here.
    default:
        return false;
    }
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return false;
    // Calling an empty std::function would throw, and page 8 leaves it empty.
    if (ler)
        ler();
    return true;
}
