/*
 * Builds the fiscal and sales-search dialogs and hands them to the core as function pointers, so
 * the core can open them without knowing their classes. LIGARDIALOGOSFISCAIS fills those pointers
 * and has to run before the core opens one of them. Each opener creates its dialog, fills the page
 * or filters, and then runs it modally; the dialog is destroyed when the opener returns. The two
 * sales searches share the lookup of the current cash session and differ in period, terminal and
 * starting page.
 */
#include "pdv/dialogs/dialogosfiscais.h"

#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/frmlogin.h"
#include "core/frmprincipal.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginainutilizacao.h"
#include "pdv/dialogs/paginasessao.h"
#include "pdv/dialogs/paginaxml.h"
#include "pdv/dm_pdv.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/messageservice.h"
#include "platform/field.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <memory>

namespace {

// Option 1 opens the voiding page; every other value falls to the cancellation page.
void AbrirDialogo(int opcao)
{
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(QApplication::activeWindow());
    if (opcao == 1) {
        TQuery *lista = dm_fiscal->q_nf_evento;
        // The event list is closed and reopened with its type parameter before the page is built,
        // so rows left from an earlier opening are not shown.
        lista->Close();
        lista->ParamByName(QStringLiteral("tipo")).SetAsInteger(1);
        lista->Open();
        auto *pagina = dlg->PAGINA<TPaginaInutilizacao>(32);
        // The year comes from DATAHORAATUAL, the same clock the searches below use for their
        // dates.
        pagina->eAno->setValue(dm_global->DATAHORAATUAL().date().year());
        dlg->setWindowTitle(QStringLiteral("Inutilização de sequência da nota fiscal"));
        dlg->resize(900, 520);
    } else {
        dlg->SELECIONARPAGINA(33);
        dlg->setWindowTitle(QStringLiteral("Cancelamento de Vendas"));
    }
    TModalRunner::ShowModal(dlg.get());
}

void AbrirXml(const QString &texto, const QString &arquivo)
{
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(QApplication::activeWindow());
    dlg->DEFFILENAME = arquivo;
    auto *pagina = dlg->PAGINA<TPaginaXml>(34);
    pagina->wbresposta->setPlainText(texto);
    dlg->resize(900, 600);
    TModalRunner::ShowModal(dlg.get());
}

bool EscolherEmpresaTerminal(QWidget *dono, QString &nomefantasia)
{
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(dono);
    auto *pagina = dlg->PAGINA<TPaginaSessao>(12);
    // On any result but OK the caller's nomefantasia is left as it was.
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return false;
    // The page is reached through the dialog, so the name is copied out before dlg is destroyed on
    // return.
    nomefantasia = pagina->NomeEmpresa();
    return true;
}

// The open cash session of this terminal (empty when none).
TQuery *CaixaAberto()
{
    dm_pdv->ABRIRCAIXAATUAL();
    return dm_pdv->q_pdv_caixa;
}

// Searches today's sales with no terminal chosen, since the back office is not tied to one till.
void PesquisaVendasRetaguarda(QWidget *dono)
{
    auto dlg = std::make_unique<Tfrmdlgpesquisavendas>(dono);
    dlg->btSelecionar->hide();
    dlg->cmbpesquisa->setCurrentIndex(3);
    dlg->pgpesquisa->setCurrentIndex(1);
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    dlg->edt_inicio->setDate(hoje);
    dlg->edt_fim->setDate(hoje);
    dlg->cmbterminal->SetKeyValue(QVariant());
    TQuery *caixa = CaixaAberto();
    // Active is tested before IsEmpty, so a query that did not open counts as no session and the
    // search text is left alone.
    if (caixa->Active() && !caixa->IsEmpty())
        dlg->edtpesquisa->setText(caixa->FieldByName(QStringLiteral("nrcomprovante")).AsString());
    // The search runs after all filters are set, so the dialog appears with its results already
    // loaded.
    dlg->PESQUISAR();
    TModalRunner::ShowModal(dlg.get());
}

} // namespace

void ABRIRMINHASVENDAS(QWidget *dono)
{
    auto dlg = std::make_unique<Tfrmdlgpesquisavendas>(dono);
    dlg->btSelecionar->hide();
    dlg->cmbpesquisa->setCurrentIndex(1);
    dlg->pgpesquisa->setCurrentIndex(0);
    const QDateTime agora = dm_global->DATAHORAATUAL();
    TQuery *caixa = CaixaAberto();
    const bool aberto = caixa->Active() && !caixa->IsEmpty();
    // The period starts on the day the session was opened, not today. A session opened on the 4th
    // and still open on the 5th is searched from the 4th to the 5th; without a session both dates
    // are today.
    dlg->edt_inicio->setDate(aberto ? caixa->FieldByName(QStringLiteral("dtabertura")).AsDateTime().date() : agora.date());
    dlg->edt_fim->setDate(agora.date());
    // The search is limited to this terminal, unlike the back-office one.
    dlg->cmbterminal->SetKeyValue(dm_global->PIDPDV_TERMINAL);
    if (aberto)
        dlg->edtpesquisa->setText(caixa->FieldByName(QStringLiteral("nrcomprovante")).AsString());
    dlg->PESQUISAR();
    TModalRunner::ShowModal(dlg.get());
}

// The pointers are static members, so one call serves the whole program.
void LIGARDIALOGOSFISCAIS()
{
    Tdm_controle::DIALOGO = AbrirDialogo;
    Tdm_controle::DIALOGOXML = AbrirXml;
    TFrmPrincipal::PESQUISAVENDAS = PesquisaVendasRetaguarda;
    Tfrmlogin::EscolherEmpresaTerminal = EscolherEmpresaTerminal;
}
