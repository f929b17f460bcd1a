// Program body: the data modules and main windows of the whole run, in their order, the
// session, then the event loop.
#include "cadastros/dm_cadastro.h"
#include "cadastros/frmcadastro.h"
#include "cadastros/frmcadastrosimples.h"
#include "cadastros/frmdlg_produto.h"
#include "cadastros/frmpessoa.h"
#include "cadastros/frmproduto.h"
#include "cadastros/frmperfil_acesso.h"
#include "cadastros/frmusuario.h"
#include "config/frmconfiguracao.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/frmprincipal.h"
#include "financeiro/janelasfinanceiro.h"
#include "movimentos/frmmovimento_pre.h"
#include "movimentos/frmmovimentodocumento.h"
#include "pdv/danfespdv.h"
#include "pdv/dialogs/dialogosfiscais.h"
#include "pdv/dialogs/dialogosrelatorio.h"
#include "pdv/dialogs/paginascadastro.h"
#include "pdv/dialogs/perguntapagamentodialogo.h"
#include "pdv/dm_pdv.h"
#include "pdv/tef/pagamentotefapi.h"
#include "pdv/frmprincipalpdv.h"
#include "pdv/programa.h"
#include "pdv/relatoriospdv.h"
#include "platform/busycursor.h"
#include "platform/messageservice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuenzaPDV"));
    TBusyCursor::Install();

    // The data modules are children of app, which destroys them when it goes out of scope at the
    // end of main, after the windows deleted below.
    dm_global = new Tdm_global(&app);
    dm_consulta_reports = new Tdm_consulta_reports(&app);
    dm_cadastro = new Tdm_cadastro(&app);
    dm_fiscal = new Tdm_fiscal(&app);
    // Needs the dm_fiscal created just above, as LIGARRELATORIOSPDV further down needs dm_pdv.
    LIGARDANFESPDV(dm_fiscal);
    dm_controle = new Tdm_controle(&app);
    // The registrations from here on are all done before FrmPrincipal is created.
    TfrmUsuario::REGISTRAR();
    Tfrmperfil_acesso::REGISTRAR();
    TFrmCadastroSimples::REGISTRAR();
    Tfrmproduto::REGISTRAR();
    Tfrmdlg_produto::REGISTRAR();
    Tfrmpessoa::REGISTRAR();
    TfrmConfiguracao::REGISTRAR();
    REGISTRARJANELASMOVIMENTO();
    REGISTRARJANELAPREVENDA();
    REGISTRARJANELASFINANCEIRO();
    dm_reports = new Tdm_reports(&app);
    dm_pdv = new Tdm_pdv(&app);
    LIGARRELATORIOSPDV(dm_pdv);
    // Lets the registration forms export a grid through dm_reports. The pointer is read at the
    // time of the call, and only option 1 becomes true; other values pass false.
    TFrmCadastro::EXPORTRXGRID = [](TDBGrid *grid, const QString &formato, int opcao) {
        dm_reports->EXPORTRXGRID(grid, formato, opcao == 1);
    };
    // The two main windows have no parent, so main deletes them itself.
    frmprincipalpdv = new Tfrmprincipalpdv;
    // The payment question and the dialog hooks are set before any window is shown, so they are in
    // place when the first event is handled.
    PerguntarPagamento = PERGUNTARPAGAMENTODIALOGO;
    LIGARDIALOGOSFISCAIS();
    LIGARDIALOGOSRELATORIO();
    LIGARPAGINASCADASTRO();
    RegistrarTEF();
    FrmPrincipal = new TFrmPrincipal;

    const QString titulo = QStringLiteral("Quenza PDV");
    QApplication::setApplicationDisplayName(titulo);
    TMessageService::SetTitle(titulo);

    // Stays 0 when the condition below fails, so leaving early counts as a normal exit. The checks
    // run left to right: VERIFICAOPERADORCAIXA is called only once CARREGASESSAO has returned true
    // and ENCERRANDO false.
    int rc = 0;
    // Without a session, or when the open cash session stays with another operator, the
    // program ends without entering the event loop.
    if (dm_global->CARREGASESSAO() && !dm_global->ENCERRANDO() && VERIFICAOPERADORCAIXA()) {
        frmprincipalpdv->showMaximized();
        rc = app.exec();
    }
    // The windows go in reverse order of creation, while app and the data modules still exist.
    delete FrmPrincipal;
    delete frmprincipalpdv;
    return rc;
}
