/*
 * Opens the general PDV dialog on the parameter page that belongs to a report option, with the
 * print button in place of the select button. LIGARDIALOGOSRELATORIO must run before the core asks
 * for a report dialog.
 */
#include "pdv/dialogs/dialogosrelatorio.h"

#include "core/dm_controle.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/modalrunner.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace {

// The page of each report option; the pages set their own dates and lists.
int PaginaDoRelatorio(int opcao)
{
    switch (opcao) {
    case 1:
    case 2:
    case 3:
    case 12: return 29;
    case 4: return 30;
    case 5: return 31;
    default: return -1;
    }
}

void AbrirDialogoRel(int opcao)
{
    const int pagina = PaginaDoRelatorio(opcao);
    // An option without a page opens nothing.
    if (pagina < 0)
        return;
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(QApplication::activeWindow());
    // Options 1, 2, 3 and 12 share page 29, so the option itself is handed over before the page is
    // selected.
    dlg->PRELATORIO = opcao;
    dlg->SELECIONARPAGINA(pagina);
    dlg->btimpressao->show();
    dlg->btSelecionar->hide();
    TModalRunner::ShowModal(dlg.get());
}

} // namespace

void LIGARDIALOGOSRELATORIO() { Tdm_controle::DIALOGOREL = AbrirDialogoRel; }
