/*
 * Shows the login window, checks that its input is complete and offers the tasks a user may need
 * before logging in. The constructor builds the widgets, wires their signals to the handlers and
 * fills the status bar and the sector from the session settings held by dm_global. Confirming only
 * tests that a terminal is set and both fields are filled; user and password are not compared with
 * the database here. The options menu leads to terminal choice, server settings, backup and
 * update, and the link under the form runs the password recovery from start to end in one method.
 * Steps that need another window go through static hooks.
 */
#include "core/frmlogin.h"

#include "core/dm_controle.h"
#include "core/frmdlg_geral.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/qzmail.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Hooks set from outside this module, empty until then. The last two fall back to pages of the
// general dialog when empty; without EscolherEmpresaTerminal no picker opens.
std::function<bool(QWidget *, QString &)> Tfrmlogin::EscolherEmpresaTerminal;
std::function<bool(QWidget *, Tfrmlogin::TDadosServidor &)> Tfrmlogin::ConfigurarServidor;
std::function<bool(QWidget *, QString &)> Tfrmlogin::InformarNovaSenha;

namespace {
// Names of the two settings groups read through dm_global: the chosen company, terminal and
// sector, and the database connection.
const QString kSession = QStringLiteral("session");
const QString kDatabase = QStringLiteral("database");

// Page 1 of the general dialog, filled with the current settings; it saves and tests them.
bool PaginaServidor(QWidget *owner, Tfrmlogin::TDadosServidor &d)
{
    // The page is selected before the dialog is shown because its OK validates the page on
    // display. Nothing is copied back into d: the caller learns only whether OK closed the dialog.
    Tfrmdlg_geral frm(owner);
    frm.pg_principal->setCurrentIndex(1);
    frm.edthost->setText(d.host);
    frm.edtport->setText(d.porta);
    frm.edtdbname->setText(d.banco);
    frm.edtusername->setText(d.usuario);
    frm.edtpassword->setText(d.senha);
    return TModalRunner::ShowModal(&frm) == mrOk;
}

// Page 17 of the general dialog: the new password typed twice.
bool PaginaNovaSenha(QWidget *owner, QString &novaSenha)
{
    // novaSenha is written only after OK, so a cancel leaves the caller's string as it was.
    Tfrmdlg_geral frm(owner);
    frm.pg_principal->setCurrentIndex(17);
    if (TModalRunner::ShowModal(&frm) != mrOk)
        return false;
    novaSenha = frm.edtnovasenha->text();
    return true;
}
} // namespace

// dm_global must already exist: its data sources are taken here and CARREGAINFO reads the settings
// through it. That call comes last because it writes to the status panels and edtsetor.
Tfrmlogin::Tfrmlogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Acesso"));
    // CustomizeWindowHint drops the default title bar buttons, so the window has a title but no
    // close button; "Sair" or Esc leaves it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::CustomizeWindowHint);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    lblaplicacao = new QFrame(this);
    lblaplicacao->setObjectName(QStringLiteral("lblaplicacao"));
    lblaplicacao->setAutoFillBackground(true);
    // The selectors match the frame by its object name, so renaming the object loses the colours.
    lblaplicacao->setStyleSheet(QStringLiteral("#lblaplicacao{background:#1f3a5f;} #lblaplicacao QLabel{color:white;font-size:16pt;font-weight:bold;}"));
    auto *cab = new QHBoxLayout(lblaplicacao);
    btConfig = new QToolButton(lblaplicacao);
    btConfig->setObjectName(QStringLiteral("btConfig"));
    btConfig->setAutoRaise(true);
    btConfig->setText(QStringLiteral("☰"));
    btConfig->setToolTip(QStringLiteral("Opções"));
    auto *titulo = new QLabel(QStringLiteral("Quenza PDV"), lblaplicacao);
    titulo->setAlignment(Qt::AlignCenter);
    cab->addWidget(btConfig);
    cab->addWidget(titulo, 1);
    raiz->addWidget(lblaplicacao);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 4);
    edtsetor = new QLineEdit(this);
    edtsetor->setObjectName(QStringLiteral("edtsetor"));
    // The sector is display only, filled from the settings. Without focus on it or its button, Tab
    // goes straight between the fields the user types in.
    edtsetor->setReadOnly(true);
    edtsetor->setFocusPolicy(Qt::NoFocus);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    auto *linhaSetor = new QHBoxLayout;
    linhaSetor->addWidget(edtsetor, 1);
    linhaSetor->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("Setor:"), linhaSetor);
    edtusuario = new QLineEdit(this);
    edtusuario->setObjectName(QStringLiteral("edtusuario"));
    edtusuario->setMaxLength(10);
    form->addRow(QStringLiteral("Usuário:"), edtusuario);
    edtsenha = new QLineEdit(this);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setMaxLength(10);
    edtsenha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Senha:"), edtsenha);
    raiz->addLayout(form);

    // The anchor is what makes the label emit linkActivated; its target is not opened, the signal
    // just starts the recovery.
    Label5 = new QLabel(QStringLiteral("<a href=\"#\">Recuperar Senha</a>"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 4, 16, 8);
    botoes->addWidget(Label5);
    botoes->addStretch(1);
    btOk = new QPushButton(QStringLiteral("Entrar"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btFechar = new QPushButton(QStringLiteral("Sair"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // In a QDialog, Enter in a line edit also presses the default button. With that on, Enter in
    // the user field would confirm instead of just moving to the password.
    for (QPushButton *b : {btOk, btFechar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    botoes->addWidget(btOk);
    botoes->addWidget(btFechar);
    raiz->addLayout(botoes);

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    // Panels alternate caption and value: 0 and 2 keep their natural width, 1 and 3 get stretch 1
    // and share the rest.
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar2);
        StatusBar2->addWidget(StatusPanels[i], i % 2 ? 1 : 0);
    }
    raiz->addWidget(StatusBar2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("Alterar Terminal/Empresa"));
    MenuItem2 = PopupMenu1->addAction(QStringLiteral("Configurar Servidor do Banco"));
    MenuItem3 = PopupMenu1->addAction(QStringLiteral("Backup..."));
    MenuItem4 = PopupMenu1->addAction(QStringLiteral("Atualizar Sistema..."));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));

    // Both data sources belong to dm_global and are only borrowed here.
    ds_sessao_empresa = dm_global->ds_sessao_empresa;
    ds_sessao_terminal = dm_global->ds_sessao_terminal;

    // Handlers run inside TEventGuard because they can end by exception, as Abort() does, and Qt
    // does not support exceptions leaving a slot.
    connect(btOk, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btOkClick(); }));
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btConfig, &QToolButton::clicked, this, TEventGuard::Wrap([this] { btConfigClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, TEventGuard::Wrap([this] { MenuItem1Click(); }));
    connect(MenuItem1, &QAction::triggered, this, TEventGuard::Wrap([this] { MenuItem1Click(); }));
    connect(MenuItem2, &QAction::triggered, this, TEventGuard::Wrap([this] { MenuItem2Click(); }));
    connect(MenuItem3, &QAction::triggered, this, TEventGuard::Wrap([this] { MenuItem3Click(); }));
    connect(MenuItem4, &QAction::triggered, this, TEventGuard::Wrap([this] { MenuItem4Click(); }));
    connect(Label5, &QLabel::linkActivated, this, TEventGuard::Wrap([this] { Label5Click(); }));
    connect(edtusuario, &QLineEdit::returnPressed, this, [this] { edtsenha->setFocus(); });
    // Goes through the button's click rather than calling btOkClick directly, so Enter gets the
    // same guard as the mouse.
    connect(edtsenha, &QLineEdit::returnPressed, btOk, &QPushButton::click);

    CARREGAINFO();
}

Tfrmlogin::~Tfrmlogin() = default;

// A setting that is missing gives an empty text, so the captions stay with nothing beside them.
void Tfrmlogin::CARREGAINFO()
{
    StatusPanels[0]->setText(QStringLiteral("Empresa:"));
    StatusPanels[1]->setText(dm_global->BUSCARPARAMETROSTR(kSession, QStringLiteral("nomeempresa"), QString()));
    StatusPanels[2]->setText(QStringLiteral("Terminal:"));
    StatusPanels[3]->setText(dm_global->BUSCARPARAMETROSTR(kSession, QStringLiteral("nometerminal"), QString()));
    edtsetor->setText(dm_global->BUSCARPARAMETROSTR(kSession, QStringLiteral("nomesetor"), QString()));
}

// With the user name already filled in before showing, typing starts at the password.
void Tfrmlogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (edtusuario->text().isEmpty())
        edtusuario->setFocus();
    else
        edtsenha->setFocus();
}

// The terminal is checked first, with -1 meaning none chosen. Even when the user picks one here,
// Abort() ends this attempt and "Entrar" must be pressed again. Each Abort() must not return, or
// control would fall through to accept().
void Tfrmlogin::btOkClick()
{
    if (dm_global->BUSCARPARAMETRO(kSession, QStringLiteral("idpdv_terminal"), -1) == -1) {
        ShowMessage(QStringLiteral("Necessário selecionar um terminal no ítem de opções!"));
        MenuItem1Click();
        Abort();
    }
    if (edtusuario->text().isEmpty()) {
        ShowMessage(QStringLiteral("Necessário informar o usuário!"));
        edtusuario->setFocus();
        Abort();
    }
    if (edtsenha->text().isEmpty()) {
        ShowMessage(QStringLiteral("Necessário informar a senha!"));
        edtsenha->setFocus();
        Abort();
    }
    accept();
}

void Tfrmlogin::btConfigClick()
{
    // popup() returns at once, and the chosen action arrives later through its triggered signal.
    // The menu position must be in screen coordinates, hence mapToGlobal.
    PopupMenu1->popup(btConfig->mapToGlobal(QPoint(0, 0)));
}

void Tfrmlogin::MenuItem1Click()
{
    // The picker is opened only with a live connection; a failed attempt ends with a message and
    // the dialog stays usable for correcting the server settings.
    if (!dm_global->ZConnection1->Connected()) {
        try {
            dm_global->CONECTARBANCO();
        } catch (const std::exception &) {
            ShowMessage(QStringLiteral("Verifique se a conexão com o banco de dados está configurado!"));
            return;
        }
    }
    if (!EscolherEmpresaTerminal)
        return;
    QString nomefantasia;
    if (EscolherEmpresaTerminal(this, nomefantasia))
        StatusPanels[1]->setText(nomefantasia);
}

// Settings not stored yet are offered with the defaults given here, such as port 3306.
void Tfrmlogin::MenuItem2Click()
{
    TDadosServidor d;
    d.host = dm_global->BUSCARPARAMETROSTR(kDatabase, QStringLiteral("server"), QString());
    d.porta = dm_global->BUSCARPARAMETROSTR(kDatabase, QStringLiteral("port"), QStringLiteral("3306"));
    d.banco = dm_global->BUSCARPARAMETROSTR(kDatabase, QStringLiteral("dbname"), QStringLiteral("corvanta"));
    d.usuario = dm_global->BUSCARPARAMETROSTR(kDatabase, QStringLiteral("username"), QStringLiteral("corvanta"));
    // Nobody has logged in yet: the stored password is not shown (blank keeps it).
    d.senha.clear();
    // The hook wins over the built-in page. After OK the program is restarted, and reject() closes
    // the login so that the caller does not take it as accepted.
    if (ConfigurarServidor ? ConfigurarServidor(this, d) : PaginaServidor(this, d)) {
        dm_global->RESTARTAPP();
        reject();
    }
}

void Tfrmlogin::MenuItem3Click()
{
    dm_controle->ABRIRGERENCIADORBACKUP();
}

void Tfrmlogin::MenuItem4Click()
{
    dm_controle->ABRIRATUALIZADORSISTEMA();
}

// Asks for the login, mails a code, compares it and stores the new password. Cancelling any prompt
// leaves the stored password alone. The code lives only in this call, so a wrong entry ends the
// attempt and the next one draws a new code.
void Tfrmlogin::Label5Click()
{
    const QString titulo = QStringLiteral("Recuperação de senha");
    // A copy of the user field: correcting the login in the prompt does not change the form.
    QString login = edtusuario->text();
    if (!InputQuery(titulo, QStringLiteral("Confirme o seu usuario de acesso:"), login))
        return;
    // A connection failure is not caught here, unlike in MenuItem1Click, and leaves the method
    // before any lookup.
    if (!dm_global->ZConnection1->Connected())
        dm_global->CONECTARBANCO();
    const QString idusuario = dm_global->GETCAMPOTABELA(
        QStringLiteral("idusuario"), QStringLiteral("usuario"),
        QStringLiteral("login = :login and email is not null"), {{QStringLiteral("login"), login}});
    // One answer whether or not the login exists and has an address, and the address is never
    // shown: the form must not tell a stranger which logins exist nor where their mail goes.
    // A login without an address gets no code, so nothing typed is accepted for it.
    QString codigo;
    if (!idusuario.isEmpty()) {
        // Four digits from the system's cryptographic source; leading zeros are part of the code.
        for (int i = 0; i < 4; ++i)
            codigo += QChar(u'0' + int(QRandomGenerator::system()->bounded(10)));
        const QString email = dm_global->GETCAMPOTABELA(QStringLiteral("email"), QStringLiteral("usuario"),
                                                        QStringLiteral("idusuario = :idusuario"),
                                                        {{QStringLiteral("idusuario"), idusuario}});
        try {
            dm_global->SENDMAILLITE(QStringLiteral("Quenza PDV - Recuperação de Senha"), email,
                                    QStringLiteral("Código de Validação: ") + codigo);
        } catch (const EQzMail &e) {
            ShowMessage(e.Message());
            return;
        }
    }
    QString digitado;
    if (!InputQuery(titulo,
                    QStringLiteral("Se o usuário tiver e-mail cadastrado, foi enviado a ele um código de 4 dígitos. "
                                   "Informe o código:"),
                    digitado))
        return;
    // The empty test is essential: for an unknown login codigo is "", and an empty answer would
    // otherwise match it and open the password change. The comparison is between texts, so for the
    // code "0407" typing "407" is refused.
    if (codigo.isEmpty() || digitado != codigo) {
        ShowMessage(QStringLiteral("Código inválido!"));
        return;
    }
    QString novaSenha;
    if (!(InformarNovaSenha ? InformarNovaSenha(this, novaSenha) : PaginaNovaSenha(this, novaSenha)))
        return;
    // q_livre is a shared query, so whatever it had open is closed before its SQL is replaced. The
    // parameters are set after SetSQL because they come from that text. idusuario cannot be empty
    // here, since a code exists only for a login that was found.
    TQuery *q = dm_global->q_livre;
    q->Close();
    q->SetSQL(QStringLiteral("update usuario set senha = :senha where idusuario  = :idusuario "));
    q->ParamByName(QStringLiteral("idusuario")).SetAsInteger(idusuario.toInt());
    // Only the result of HASHSENHA is stored, so a later password check has to apply the same
    // function before comparing.
    q->ParamByName(QStringLiteral("senha")).SetAsString(HASHSENHA(novaSenha));
    q->ExecSQL();
    ShowMessage(QStringLiteral("Senha alterada com sucesso!"));
}
