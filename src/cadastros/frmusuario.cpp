/*
 * Builds the user form in code, binds its controls to the user dataset and applies the rules for
 * creating, editing, saving and deactivating users. The base form supplies the dataset, the tabs
 * and the save transaction, and the handlers here add their checks around it. Passwords enter
 * through a separate dialog and reach the record only as a hash, while the form shows a mask.
 * Changes made by the handlers stay in the record being edited until the save, except for a
 * deactivation, which posts at once.
 */
#include "cadastros/frmusuario.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace cadastroui;

namespace {
const QString kChave = QStringLiteral("idusuario");
} // namespace

// dm_cadastro must exist before the form is created, since its user query is handed to the base
// class. dm_consulta_reports may be null: the three lookup lists then get no source. The controls
// are created before the signals are connected because the connections use their pointers.
TfrmUsuario::TfrmUsuario(QWidget *parent) : TFrmCadastro(dm_cadastro->q_usuario, parent)
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral("Usuário"));
    Tag = 2;

    if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
        rotulo->setText(QStringLiteral("Pesquisar Login ou Nome: "));
    dbgrid_principal->SetColumns({
        Coluna(QStringLiteral("login"), QStringLiteral("Login")),
        Coluna(QStringLiteral("nome"), QStringLiteral("Nome")),
        Coluna(QStringLiteral("funcao"), QStringLiteral("Função")),
        Coluna(QStringLiteral("ativo"), QStringLiteral("Ativo")),
        Coluna(QStringLiteral("dtvalidade"), QStringLiteral("Dt. Validade")),
        Coluna(QStringLiteral("cpfcnpj"), QStringLiteral("Cpf/Cnpj")),
        Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Dt. Cadastro")),
        Coluna(QStringLiteral("observacao"), QStringLiteral("Observação")),
    });

    TDataSource *lf = dm_consulta_reports ? dm_consulta_reports->ds_funcao_usuario : nullptr;
    TDataSource *lp = dm_consulta_reports ? dm_consulta_reports->ds_perfil_acesso : nullptr;
    TDataSource *la = dm_consulta_reports ? dm_consulta_reports->ds_atendente : nullptr;

    // tab "Principal"
    auto *p = new QFormLayout(tab0_principal);
    edtLogin = ligado<TDBEdit>(tab0_principal, "edtLogin", ds_principal, "login");
    edtLogin->setMaxLength(10);
    p->addRow(QStringLiteral("Usuário Acesso:"), edtLogin);
    edtNome = ligado<TDBEdit>(tab0_principal, "edtNome", ds_principal, "nome");
    edtNome->setMaxLength(150);
    p->addRow(QStringLiteral("Nome Completo:"), edtNome);
    edtNomered = ligado<TDBEdit>(tab0_principal, "edtNomered", ds_principal, "nomered");
    edtNomered->setMaxLength(100);
    p->addRow(QStringLiteral("Nome Reduzido/ Apelido:"), edtNomered);
    // This is a plain QLineEdit, not a bound control, so the stored hash is never loaded into it.
    // It stays disabled; MostrarSenha sets its text and btOpcao is the way to change the password.
    edtSenha = new QLineEdit(tab0_principal);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setEnabled(false);
    btOpcao = botao(tab0_principal, "btOpcao", QStringLiteral("..."));
    btOpcao->setToolTip(QStringLiteral("Senha"));
    p->addRow(QStringLiteral("Senha (Máx. 10):"), comBotao(edtSenha, btOpcao));
    cmb_funcao = lista(tab0_principal, "cmb_funcao", ds_principal, "idfuncao_usuario", lf, "idfuncao_usuario", "descricao");
    btBusca = botao(tab0_principal, "btBusca", QStringLiteral("..."));
    p->addRow(QStringLiteral("Função:"), comBotao(cmb_funcao, btBusca));
    RxDBDateEdit1 = ligado<TDBDateEdit>(tab0_principal, "RxDBDateEdit1", ds_principal, "dtvalidade");
    p->addRow(QStringLiteral("Validade de Acesso (Opcional)"), RxDBDateEdit1);
    chkAtivo = ligado<TDBCheckBox>(tab0_principal, "chkAtivo", ds_principal, "ativo");
    chkAtivo->setText(QStringLiteral("Ativo"));
    p->addRow(chkAtivo);
    cmb_perfil = lista(tab0_principal, "cmb_perfil", ds_principal, "idperfil_acesso", lp, "idperfil_acesso", "descricao");
    btBusca1 = botao(tab0_principal, "btBusca1", QStringLiteral("..."));
    p->addRow(QStringLiteral("Perfil de permissões:"), comBotao(cmb_perfil, btBusca1));
    cmb_atendente = lista(tab0_principal, "cmb_atendente", ds_principal, "idatendente", la, "idatendente", "nmatendente");
    btBusca2 = botao(tab0_principal, "btBusca2", QStringLiteral("..."));
    p->addRow(QStringLiteral("Atendente ou vendedor:"), comBotao(cmb_atendente, btBusca2));
    DBEdit6 = ligado<TDBEdit>(tab0_principal, "DBEdit6", ds_principal, "email");
    DBEdit6->setMaxLength(255);
    p->addRow(QStringLiteral("E-Mail"), DBEdit6);
    auto *foto = new QGroupBox(QStringLiteral("Foto"), tab0_principal);
    auto *lfoto = new QVBoxLayout(foto);
    dbi_foto = ligado<TDBImage>(foto, "dbi_foto", ds_principal, "foto");
    dbi_foto->setFixedSize(230, 230);
    lfoto->addWidget(dbi_foto);
    btCarregaImg = botao(foto, "btCarregaImg", QStringLiteral("Carregar Imagem"));
    btRemoveImg = botao(foto, "btRemoveImg", QStringLiteral("Remover Imagem"));
    lfoto->addWidget(btCarregaImg);
    lfoto->addWidget(btRemoveImg);
    p->addRow(foto);

    // tab "Dados adicionais"
    tab1_Complemento = new QWidget;
    tab1_Complemento->setObjectName(QStringLiteral("tab1_Complemento"));
    pg_detalhe->addTab(tab1_Complemento, QStringLiteral("Dados adicionais"));
    auto *c = new QFormLayout(tab1_Complemento);
    edtCpfCnpj = ligado<TDBEdit>(tab1_Complemento, "edtCpfCnpj", ds_principal, "cpfcnpj");
    edtCpfCnpj->setMaxLength(15);
    c->addRow(QStringLiteral("Cpf / Cnpj"), edtCpfCnpj);
    RxDBDateEdit2 = ligado<TDBDateEdit>(tab1_Complemento, "RxDBDateEdit2", ds_principal, "dtnascimento");
    c->addRow(QStringLiteral("Data de Nascimento"), RxDBDateEdit2);
    DBEdit5 = ligado<TDBEdit>(tab1_Complemento, "DBEdit5", ds_principal, "telefone");
    DBEdit5->setMaxLength(20);
    c->addRow(QStringLiteral("Telefone"), DBEdit5);
    DBEdit7 = ligado<TDBEdit>(tab1_Complemento, "DBEdit7", ds_principal, "observacao");
    DBEdit7->setMaxLength(255);
    c->addRow(QStringLiteral("Observação"), DBEdit7);

    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        // Qt does not support exceptions that escape from a slot, and handlers can throw, so every
        // handler is connected through TEventGuard::Wrap.
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btOpcao, [this] { btOpcaoClick(); });
    ligar(btBusca, [this] { btBuscaClick(); });
    ligar(btBusca1, [this] { btBusca1Click(); });
    ligar(btBusca2, [this] { btBusca2Click(); });
    ligar(btCarregaImg, [this] { btCarregaImgClick(); });
    ligar(btRemoveImg, [this] { btRemoveImgClick(); });
    // editingFinished fires on Enter and on loss of focus, so edtNomeExit can run more than once
    // for the same text and must tolerate that.
    connect(edtNome, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtNomeExit(); }));

    FormCreate();
}

// Registers a function that creates the form, so dm_controle can open it by name without knowing
// the class. The search mode is set after construction and is therefore not available inside the
// constructor. The form is created without a parent, so the caller has to take charge of it.
void TfrmUsuario::REGISTRAR()
{
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("TfrmUsuario"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        auto *f = new TfrmUsuario;
        f->PMODOBUSCA = a.modobusca;
        return f;
    });
}

void TfrmUsuario::FormCreate()
{
    if (dm_consulta_reports) {
        // Opening the query again brings in functions changed since it was last loaded.
        dm_consulta_reports->q_funcao_usuario->Close();
        dm_consulta_reports->q_funcao_usuario->Open();
    }
}

// Fills the password box from the record's state: masked when a hash is present, blank otherwise.
// The box does not follow the dataset by itself, so this must be called after each change of row
// or password.
void TfrmUsuario::MostrarSenha()
{
    TDataSet *ds = Principal();
    const bool tem = ds && ds->Active() && !ds->IsEmpty() && !ds->FieldByName(QStringLiteral("senha")).AsString().isEmpty();
    // a fixed mask: neither the password nor its length nor the stored hash reach the screen
    edtSenha->setText(tem ? QStringLiteral("**********") : QString());
}

void TfrmUsuario::btNovoClick()
{
    TFrmCadastro::btNovoClick();
    // Undoes what btEditarClick may have left behind: a locked login and a hidden active box.
    edtLogin->setEnabled(true);
    chkAtivo->setVisible(true);
    MostrarSenha();
}

void TfrmUsuario::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    edtLogin->setEnabled(false); // the login of an existing user cannot change
    TDataSet *ds = Principal();
    // The active box is hidden for the administrator, so that user cannot be deactivated here;
    // btExcluirClick refuses it as well.
    chkAtivo->setVisible(!(ds && ds->FieldByName(QStringLiteral("admin")).AsInteger() == 1));
    MostrarSenha();
}

// Shows the message, brings up the tab and ends the running operation with Abort, so callers need
// no return after it. The tab is switched before the focus is set because a control on a hidden
// page cannot show it. A disabled control, such as the login while editing, is skipped.
void TfrmUsuario::Recusar(const QString &mensagem, QWidget *tab, QWidget *foco)
{
    ShowMessage(mensagem);
    pg_detalhe->setCurrentWidget(tab);
    if (foco && foco->isEnabled())
        foco->setFocus();
    Abort();
}

void TfrmUsuario::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (ds && ds->Editing()) {
        for (const char *c : {"nome", "nomered", "observacao"}) {
            TField &f = ds->FieldByName(QLatin1String(c));
            // Writes only when upper case changes the text, so a field already in capitals is not
            // marked as modified. Null fields stay null.
            if (!f.IsNull() && f.AsString() != f.AsString().toUpper())
                f.SetAsString(f.AsString().toUpper());
        }
        auto texto = [ds](const char *c) { return ds->FieldByName(QLatin1String(c)).AsString().trimmed(); };
        if (texto("login").isEmpty())
            Recusar(QStringLiteral("Necessário informar o usuário de acesso !"), tab0_principal, edtLogin);
        if (texto("nome").isEmpty())
            Recusar(QStringLiteral("Necessário informar o nome !"), tab0_principal, edtNome);
        if (texto("nomered").isEmpty())
            Recusar(QStringLiteral("Necessário informar o nome reduzido !"), tab0_principal, edtNomered);
        // The field holds the hash written by btOpcaoClick, so this only asks whether a password
        // was ever set. No control is passed for the focus because the password box is disabled.
        if (ds->FieldByName(QStringLiteral("senha")).AsString().isEmpty())
            Recusar(QStringLiteral("Necessário informar a senha !"), tab0_principal, nullptr);
        const QString doc = ds->FieldByName(QStringLiteral("cpfcnpj")).AsString();
        // The document is optional; its digits are checked only when something was entered.
        if (!doc.isEmpty() && !FVALIDACPFCNPJ(doc))
            Recusar(QStringLiteral("Cpf/Cnpj Inválido !"), tab1_Complemento, edtCpfCnpj);
    }
    // A user has no dependent lists, so the callback is empty. If the save throws, SALVOU and the
    // new mask are not reached.
    SALVAREMTRANSACAO({});
    SALVOU(kChave);
    MostrarSenha();
}

// Despite its name it removes no row: after confirmation the user is kept with ativo set to 0. The
// permission is checked first and its lack ends the operation with Abort, while an empty dataset
// or the administrator simply returns.
void TfrmUsuario::btExcluirClick()
{
    if (!PCANCELAR) {
        ShowMessage(QStringLiteral("Você não possui permissão!"));
        Abort();
    }
    TDataSet *ds = Principal();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    if (ds->FieldByName(QStringLiteral("admin")).AsInteger() == 1) {
        ShowMessage(QStringLiteral("O usuário administrador não pode ser excluído !"));
        return;
    }
    if (MessageYesNo(QStringLiteral("A operação permitida é apenas a desativação do registro.\n"
                                    "Deseja continuar com a desativação ?")) == mrYes) {
        ds->Edit();
        ds->FieldByName(QStringLiteral("ativo")).SetAsInteger(0);
        ds->Post();
    }
    // Runs whether the user answered yes or no.
    PREPARATELA(0);
}

void TfrmUsuario::btOpcaoClick()
{
    if (!Editando())
        return;
    Tfrmdlg_geral frm(this);
    frm.pg_principal->setCurrentIndex(0);
    frm.edtsenha->clear();
    // The limit of 10 applies to the password as typed, not to the hash that is stored.
    frm.edtsenha->setMaxLength(10);
    if (TModalRunner::ShowModal(&frm) != mrOk)
        return;
    const QString senha = frm.edtsenha->text();
    if (senha.isEmpty()) // an empty password is never stored
        return;
    // Only the hash goes into the record, and it is written to the database with the next save.
    // Cancelling the edit drops it.
    Principal()->FieldByName(QStringLiteral("senha")).SetAsString(HASHSENHA(senha));
    MostrarSenha();
}

void TfrmUsuario::edtNomeExit()
{
    TDataSet *ds = Principal();
    // Suggests a short name only while that field is empty, so one typed by hand is kept when the
    // full name is changed later.
    if (!ds || !ds->Editing() || !ds->FieldByName(QStringLiteral("nomered")).AsString().isEmpty())
        return;
    ds->FieldByName(QStringLiteral("nomered"))
        .SetAsString(PRIMEIROULTIMONOME(ds->FieldByName(QStringLiteral("nome")).AsString().trimmed()).trimmed());
}

// Opens the selection window identified by codigo and puts the chosen key into campo. The matching
// lookup query is reloaded first, so that a record created in that window is already in the list
// when the combo box looks for its key.
void TfrmUsuario::Buscar(int codigo, const QString &campo)
{
    QString chave;
    if (!dm_controle || !dm_controle->ABRIRJANELA(codigo, true, chave))
        return;
    TQuery *listaq = nullptr;
    if (dm_consulta_reports) {
        if (codigo == 1)
            listaq = dm_consulta_reports->q_funcao_usuario;
        else if (codigo == 44)
            listaq = dm_consulta_reports->q_perfil_acesso;
        else
            listaq = dm_consulta_reports->q_atendente;
    }
    TDataSet *ds = Principal();
    if (listaq) {
        // Parameters must be set before the query is opened again. The function query, code 1,
        // gets none here.
        if (codigo == 44)
            listaq->ParamByName(QStringLiteral("idperfil_acesso")).SetAsString(chave);
        else if (codigo == 51)
            listaq->ParamByName(QStringLiteral("idatendente")).SetAsString(chave);
        listaq->Close();
        listaq->Open();
    }
    // An empty key leaves the current choice as it was, although the list has been reloaded.
    if (ds && ds->Editing() && !chave.isEmpty())
        ds->FieldByName(campo).SetAsString(chave);
}

void TfrmUsuario::btBuscaClick() { Buscar(1, QStringLiteral("idfuncao_usuario")); }
void TfrmUsuario::btBusca1Click() { Buscar(44, QStringLiteral("idperfil_acesso")); }
void TfrmUsuario::btBusca2Click() { Buscar(51, QStringLiteral("idatendente")); }

void TfrmUsuario::btCarregaImgClick()
{
    if (dm_global && Principal())
        dm_global->CARREGAARQUIVOIMAGEM(Principal(), QStringLiteral("foto"));
}

void TfrmUsuario::btRemoveImgClick()
{
    TDataSet *ds = Principal();
    if (!ds || !ds->Active() || MessageYesNo(QStringLiteral("Remover Imagem ?")) != mrYes)
        return;
    // A field can be changed only in edit mode, so the record is put there when needed. The
    // picture is cleared in the record alone and disappears from the database with the save.
    if (!ds->Editing())
        ds->Edit();
    ds->FieldByName(QStringLiteral("foto")).Clear();
}
