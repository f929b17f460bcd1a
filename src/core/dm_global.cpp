/*
 * Holds the working session of a sales terminal: the settings file, the database connection and
 * the open rows of company, terminal and user that other modules read. CARREGASESSAO drives the
 * start: it completes the settings, shows the login form, connects, opens the company and terminal
 * rows and has VALIDALOGIN open the user's. Hooks on opening and refreshing copy the ids of
 * terminal and user rows into the PID fields. The queries are built once and reused by closing,
 * setting the parameter and opening again. Checks of rights try the logged user first and then a
 * supervisor, through separate queries that leave the session as it was.
 */
#include "core/dm_global.h"

#include "core/dm_fiscal.h"
#include "core/frmdlg_geral.h"
#include "core/frmlogin.h"
#include "core/funcoes.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>
#include <QTabWidget>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

// The constructor does not set this pointer. The destructor clears it, but only when it points at
// the object going away.
Tdm_global *dm_global = nullptr;

namespace {

// Section names inside config.ini. Renaming one would leave the values already saved on a terminal
// unread.
const QString kDatabase = QStringLiteral("database");
const QString kSession = QStringLiteral("session");

// Built-in database password of a new terminal, used when the deployment gives none.
constexpr const char *kSenhaBancoPadrao = "corvanta";

} // namespace

// Builds the connection, queries and data sources but opens nothing: host, user and password are
// set in CONECTARBANCO, and each query waits for its caller to fill the parameter and open it.
Tdm_global::Tdm_global(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_global"));
    DIRDEFAULT = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // The directory comes without a final separator, and the file name is simply appended to it:
    // "C:\pdv" has to become "C:\pdv\" to give "C:\pdv\config.ini".
    if (!DIRDEFAULT.endsWith(QDir::separator()))
        DIRDEFAULT += QDir::separator();
    FILECONFIG = DIRDEFAULT + QStringLiteral("config.ini");

    ZConnection1 = new TConnection(this);
    ZConnection1->setObjectName(QStringLiteral("ZConnection1"));
    // The destructor has to undo this registration, or the default would go on pointing at a
    // destroyed connection.
    TConnection::SetDefault(ZConnection1);

    // The module is the parent of each query made here, so Qt deletes them with it. They must not
    // be deleted by hand or held by a smart pointer.
    auto query = [this](const char *name, const QString &sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetConnection(ZConnection1);
        q->SetSQL(sql);
        return q;
    };

    // The company with its parameters (one row per company; USING keeps one idempresa), its
    // municipality and the short names of the three fee products.
    q_sessao_empresa = query("q_sessao_empresa", QStringLiteral(
        "select ep.*, m.nomemunicipio, m.uf, m.ibge_codigo,\n"
        "       ps.descricao_curta as dcservico, pe.descricao_curta as dcentrega,\n"
        "       pc.descricao_curta as dccouvert,\n"
        "       case ep.bal_etiquetacasasd when 1 then 10 when 2 then 100 when 3 then 1000\n"
        "            when 4 then 10000 else 100000 end as bal_calc_decimais\n"
        "from (select * from empresa left join empresa_parametro using (idempresa)\n"
        "      where empresa.idempresa = :idempresa) ep\n"
        "left join municipio m on m.idmunicipio = ep.idmunicipio\n"
        "left join produto ps on ps.idproduto = ep.idproduto_servico\n"
        "left join produto pe on pe.idproduto = ep.idproduto_entrega\n"
        "left join produto pc on pc.idproduto = ep.idproduto_couvert"));
    q_sessao_empresa->SetReadOnly(true);

    // The join with the sector is an inner one: a terminal without a valid sector returns no row,
    // and CARREGASESSAO then treats it as not configured. Both tables have a descricao, hence the
    // two aliases.
    q_sessao_terminal = query("q_sessao_terminal", QStringLiteral(
        "select t.*, t.descricao as dcterminal, s.*, s.descricao as dcsetor\n"
        "from pdv_terminal t\n"
        "join pdv_setor s on s.idpdv_setor = t.idpdv_setor\n"
        "where t.idpdv_terminal = :idpdv_terminal"));
    q_sessao_terminal->SetReadOnly(true);
    // The hook is tied to opening and refreshing alike, so a sector or deposit changed in the
    // database reaches the PID fields at the next Refresh.
    q_sessao_terminal->AfterOpen = [this](TDataSet &ds) { q_sessao_terminalAfterOpen(ds); };
    q_sessao_terminal->AfterRefresh = [this](TDataSet &ds) { q_sessao_terminalAfterOpen(ds); };

    // The profile is joined only while active, so an inactive profile gives null rights.
    q_sessao_usuario = query("q_sessao_usuario", QStringLiteral(
        "select u.*, coalesce(u.nomered, u.nome) as nmoperador,\n"
        "       coalesce(a.nomered, u.nome) as nmatendente,\n"
        "       a.perc_comissao_mesacom, a.perc_comissao_prod,\n"
        "       case when date(coalesce(u.dtvalidade, curdate())) < curdate() then 1 end as expirado,\n"
        "       @@hostname as hostname,\n"
        "       p.*\n"
        "from usuario u\n"
        "left join atendente a on a.idatendente = u.idatendente\n"
        "left join perfil_acesso p on p.idperfil_acesso = u.idperfil_acesso and p.ativo = 1\n"
        "where u.login = :login"));
    q_sessao_usuario->SetReadOnly(true);
    q_sessao_usuario->AfterOpen = [this](TDataSet &ds) { q_sessao_usuarioAfterOpen(ds); };
    q_sessao_usuario->AfterRefresh = [this](TDataSet &ds) { q_sessao_usuarioAfterOpen(ds); };

    // An editable query on the bare table: the session's terminal query is read-only, so
    // CARREGASESSAO records who logged in through this one.
    q_atualiza_terminal = query("q_atualiza_terminal", QStringLiteral(
        "select * from pdv_terminal where idpdv_terminal = :idpdv_terminal"));

    q_lista_empresas = query("q_lista_empresas", QStringLiteral(
        "select idempresa, cpfcnpj, nomefantasia from empresa where ativo = 1 order by nomefantasia"));
    q_lista_empresas->SetReadOnly(true);
    q_lista_terminais = query("q_lista_terminais", QStringLiteral(
        "select t.*, u.nomered\n"
        "from pdv_terminal t\n"
        "left join usuario u on u.idusuario = t.idusuariologou\n"
        "where t.ativo = 1 and t.idpdv_setor = :idpdv_setor\n"
        "order by t.descricao"));
    q_lista_terminais->SetReadOnly(true);

    q_datahora = query("q_datahora", QStringLiteral("select sysdate() as datahora from dual"));
    q_sequencia = query("q_sequencia", QStringLiteral("Select LAST_INSERT_ID() as id"));
    q_livre = query("q_livre", QString());

    // Supervisor lookup: no test of activity or validity here.
    q_sessao_usuariodiv = query("q_sessao_usuariodiv", QStringLiteral(
        "select u.*,\n"
        "       case when date(coalesce(u.dtvalidade, curdate())) < curdate() then 1 end as expirado,\n"
        "       @@hostname as hostname\n"
        "from usuario u\n"
        "where u.login = :login"));
    q_sessao_usuariodiv->SetReadOnly(true);
    // The supervisor's rights: only an active user with an active profile has any.
    q_permissoes_diversas = query("q_permissoes_diversas", QStringLiteral(
        "select p.*\n"
        "from usuario u\n"
        "join perfil_acesso p on p.idperfil_acesso = u.idperfil_acesso and p.ativo = 1\n"
        "where u.idusuario = :idusuario and u.ativo = 1"));
    q_permissoes_diversas->SetReadOnly(true);

    ds_sessao_empresa = new TDataSource(this);
    ds_sessao_empresa->setObjectName(QStringLiteral("ds_sessao_empresa"));
    ds_sessao_empresa->SetDataSet(q_sessao_empresa);
    // Controls bound to this source cannot put the dataset into edit mode by being typed in; the
    // query behind it is read-only.
    ds_sessao_empresa->SetAutoEdit(false);
    ds_sessao_terminal = new TDataSource(this);
    ds_sessao_terminal->setObjectName(QStringLiteral("ds_sessao_terminal"));
    ds_sessao_terminal->SetDataSet(q_sessao_terminal);
    ds_sessao_terminal->SetAutoEdit(false);

    // A replaceable function, which RESTARTAPP calls. The process is started detached so that it
    // outlives this one.
    IniciarProcesso = [](const QString &programa, const QStringList &argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
}

QFileDialog *Tdm_global::OpenPictureDialog1()
{
    // Created at the first request and kept afterwards, so later callers receive the same dialog.
    // The module owns it; callers must not delete the pointer.
    if (!m_openPictureDialog) {
        m_openPictureDialog = std::make_unique<QFileDialog>();
        m_openPictureDialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
        m_openPictureDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_openPictureDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openPictureDialog->setFileMode(QFileDialog::ExistingFile);
        m_openPictureDialog->setNameFilter(QStringLiteral("Jpeg (*.jpeg *.jpg)"));
    }
    return m_openPictureDialog.get();
}

QFileDialog *Tdm_global::SaveDialog1()
{
    if (!m_saveDialog) {
        m_saveDialog = std::make_unique<QFileDialog>();
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
        m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setNameFilters({QStringLiteral("Todos (*.*)"), QStringLiteral("XML (*.xml)"),
                                      QStringLiteral("HTML (*.html)"), QStringLiteral("Texto (*.txt)")});
    }
    return m_saveDialog.get();
}

Tdm_global::~Tdm_global()
{
    // Undone only while the registration is still this object's, so that destroying one module
    // does not unset a connection or a pointer that another has put in place. The dm_global test
    // follows the same rule.
    if (TConnection::Default() == ZConnection1)
        TConnection::SetDefault(nullptr);
    if (dm_global == this)
        dm_global = nullptr;
}

// ---- settings file --------------------------------------------------------------------------

int Tdm_global::BUSCARPARAMETRO(const QString &secao, const QString &chave, int padrao)
{
    // The TIniFile lives for this one call, as in the three methods below, so the module holds no
    // ini object between calls.
    return TIniFile(FILECONFIG).ReadInteger(secao, chave, padrao);
}

QString Tdm_global::BUSCARPARAMETROSTR(const QString &secao, const QString &chave, const QString &padrao)
{
    return TIniFile(FILECONFIG).ReadString(secao, chave, padrao);
}

void Tdm_global::SALVARPARAMETRO(const QString &secao, const QString &chave, int valor)
{
    TIniFile(FILECONFIG).WriteInteger(secao, chave, valor);
}

void Tdm_global::SALVARPARAMETRO(const QString &secao, const QString &chave, const QString &valor)
{
    TIniFile(FILECONFIG).WriteString(secao, chave, valor);
}

// A variable that is set but empty still counts as set and gives an empty password; the built-in
// value is used only when it does not exist.
QString Tdm_global::SenhaBancoPadrao()
{
    // A deployment gives its own through the environment; the built-in one is the demo value.
    if (qEnvironmentVariableIsSet("QZ_DB_PASSWORD"))
        return qEnvironmentVariable("QZ_DB_PASSWORD");
    return QString::fromLatin1(kSenhaBancoPadrao);
}

// Adds what config.ini lacks and keeps the values already there, so it can run repeatedly.
// CARREGASESSAO calls it before the login and again after it, when the sector can be read from the
// database.
void Tdm_global::COMPLETARCONFIG()
{
    TIniFile ini(FILECONFIG);
    // An empty value is treated like a missing key.
    auto texto = [&](const QString &secao, const QString &chave, const QString &valor) {
        if (ini.ReadString(secao, chave, QString()).isEmpty())
            ini.WriteString(secao, chave, valor);
    };
    // Here -1 marks a missing key, so a stored -1 would be replaced by the default too, while a
    // stored 0 is kept.
    auto inteiro = [&](const QString &secao, const QString &chave, int valor) {
        if (ini.ReadInteger(secao, chave, -1) == -1)
            ini.WriteInteger(secao, chave, valor);
    };
    texto(kDatabase, QStringLiteral("server"), QStringLiteral("localhost"));
    inteiro(kDatabase, QStringLiteral("port"), 3306);
    texto(kDatabase, QStringLiteral("dbname"), QStringLiteral("corvanta"));
    texto(kDatabase, QStringLiteral("username"), QStringLiteral("corvanta"));
    // Does not go through texto, because the password is written by GRAVARSEGREDOINI and read back
    // with its counterpart LERSEGREDOINI in CONECTARBANCO.
    if (ini.ReadString(kDatabase, QStringLiteral("password"), QString()).isEmpty())
        GRAVARSEGREDOINI(ini, kDatabase, QStringLiteral("password"), SenhaBancoPadrao());
    REGRAVARSEGREDOSINI(ini);
    texto(kSession, QStringLiteral("nomeempresa"), QString());
    inteiro(kSession, QStringLiteral("idempresa"), 0);
    inteiro(kSession, QStringLiteral("idpdv_terminal"), 1);
    texto(kSession, QStringLiteral("lastlogin"), QStringLiteral("Admin"));

    // The sector keys come from the database: at the first start the connection is opened with
    // the settings just completed; when it cannot be, they are completed after the login.
    const bool faltaSetor = ini.ReadInteger(kSession, QStringLiteral("idpdv_setor"), -1) == -1;
    const bool faltaNome = ini.ReadString(kSession, QStringLiteral("nomesetor"), QString()).isEmpty();
    // With both keys present the method ends without touching the database, which is the usual
    // case after the first start.
    if (!faltaSetor && !faltaNome)
        return;
    // An open connection is reused: CONECTARBANCO would begin by disconnecting it. A database
    // error here just ends the method, leaving the sector keys for the next call.
    if (!ZConnection1->Connected()) {
        try {
            CONECTARBANCO();
        } catch (const EDatabaseError &) {
            return;
        }
    }
    // The id must be written before the name is looked up, since the next step reads it back from
    // the file.
    if (faltaSetor)
        ini.WriteString(kSession, QStringLiteral("idpdv_setor"),
                        GETCAMPOTABELA(QStringLiteral("idpdv_setor"), QStringLiteral("pdv_terminal"),
                                       QStringLiteral("idpdv_terminal = :id"),
                                       {{QStringLiteral("id"),
                                         ini.ReadString(kSession, QStringLiteral("idpdv_terminal"), QStringLiteral("1"))}}));
    // If no sector is found, an empty text is stored; that still counts as missing, so the next
    // call tries again.
    if (faltaNome)
        ini.WriteString(kSession, QStringLiteral("nomesetor"),
                        GETCAMPOTABELA(QStringLiteral("descricao"), QStringLiteral("pdv_setor"),
                                       QStringLiteral("idpdv_setor = :id"),
                                       {{QStringLiteral("id"),
                                         ini.ReadString(kSession, QStringLiteral("idpdv_setor"), QStringLiteral("1"))}}));
}

// ---- connection and session -----------------------------------------------------------------

void Tdm_global::CONECTARBANCO()
{
    // Starts from a closed connection and reads the settings again, so host or user changes made
    // between two login attempts take effect.
    ZConnection1->Disconnect();
    TIniFile ini(FILECONFIG);
    ZConnection1->SetHostName(ini.ReadString(kDatabase, QStringLiteral("server"), QStringLiteral("localhost")));
    ZConnection1->SetPort(ini.ReadInteger(kDatabase, QStringLiteral("port"), 3306));
    ZConnection1->SetDatabase(ini.ReadString(kDatabase, QStringLiteral("dbname"), QStringLiteral("corvanta")));
    ZConnection1->SetUser(ini.ReadString(kDatabase, QStringLiteral("username"), QStringLiteral("corvanta")));
    ZConnection1->SetPassword(LERSEGREDOINI(ini, kDatabase, QStringLiteral("password")));
    ZConnection1->Connect();
}

// Returns true only after a valid login with company and terminal found. On false the settings
// saved at the end are not written and the fiscal module is not configured.
bool Tdm_global::CARREGASESSAO()
{
    COMPLETARCONFIG();

    QString lastlogin;
    {
        TIniFile ini(FILECONFIG);
        // The two ids are read once, before the form appears. Each attempt below uses the fields,
        // not the file.
        PIDEMPRESA = ini.ReadInteger(kSession, QStringLiteral("idempresa"), 0);
        PIDPDV_TERMINAL = ini.ReadInteger(kSession, QStringLiteral("idpdv_terminal"), 0);
        lastlogin = ini.ReadString(kSession, QStringLiteral("lastlogin"), QStringLiteral("Admin"));
    }

    bool logou = false;
    {
        auto frm = std::make_unique<Tfrmlogin>();
        // At most six attempts. A missing company or terminal uses one up just as a wrong password
        // does.
        for (int tentativa = 1; tentativa <= 6 && !logou; ++tentativa) {
            frm->edtusuario->setText(lastlogin);
            // m_encerrando is set by RESTARTAPP; once the application is on its way out, even an
            // accepted form must not go on to log in.
            if (TModalRunner::ShowModal(frm.get()) != mrOk || m_encerrando)
                break;
            try {
                CONECTARBANCO();
            } catch (const std::exception &) {
                // The driver's text is not shown: the settings are fixed on the login form.
                ShowMessage(QStringLiteral("O servidor do banco de dados está inacessível!\n"
                                           "Para configurar, acesse a opção no canto superior esquerdo do login."));
                // RESTARTAPP only asks the event loop to end and then returns, so the break is
                // needed to leave the attempts. As logou is still false, the method returns false.
                RESTARTAPP();
                break;
            }
            // Closed before the parameter changes, because an earlier attempt may have left it
            // open with another company's row.
            q_sessao_empresa->Close();
            q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(PIDEMPRESA);
            q_sessao_empresa->Open();
            q_sessao_terminal->Close();
            q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(PIDPDV_TERMINAL);
            q_sessao_terminal->Open();
            if (q_sessao_empresa->IsEmpty()) {
                ShowMessage(QStringLiteral("É necessário selecionar a empresa!\n"
                                           "Acesse a opção no canto superior esquerdo do login."));
                continue;
            }
            if (q_sessao_terminal->IsEmpty()) {
                ShowMessage(QStringLiteral("É necessário configurar este terminal de acesso!\n"
                                           "Acesse a opção no canto superior esquerdo do login."));
                continue;
            }
            const QString usuario = frm->edtusuario->text();
            // The break statements below leave the switch alone; it is logou that ends the loop.
            // Inactive and expired accounts, 3 and 4, share one message.
            switch (VALIDALOGIN(usuario, frm->edtsenha->text())) {
            case 1:
                // Only a successful login replaces the name. After a failed attempt the form is
                // filled again with the previous one, not with what was typed.
                lastlogin = usuario;
                logou = true;
                break;
            case 3:
            case 4:
                ShowMessage(QStringLiteral("Conta Desativada! Verifique com o Administrador"));
                break;
            default: // 2, and anything else: only 1 lets the user in
                ShowMessage(QStringLiteral("Usuário ou Senha Inválido!"));
                break;
            }
        }
    }
    if (!logou)
        return false;

    // Records host, user and server time on the terminal's row. PIDUSUARIO is already set, by the
    // hook that ran when VALIDALOGIN opened the user. The final Refresh is needed because the
    // session's row was read before this change.
    if (!q_sessao_terminal->IsEmpty()) {
        q_atualiza_terminal->Close();
        q_atualiza_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(PIDPDV_TERMINAL);
        q_atualiza_terminal->Open();
        q_atualiza_terminal->Edit();
        q_atualiza_terminal->FieldByName(QStringLiteral("hostlogou")).SetAsString(GETHOSTNAME());
        q_atualiza_terminal->FieldByName(QStringLiteral("idusuariologou")).SetAsInteger(PIDUSUARIO);
        q_atualiza_terminal->FieldByName(QStringLiteral("dthoralogou")).SetAsDateTime(DATAHORAATUAL());
        q_atualiza_terminal->Post();
        q_sessao_terminal->Refresh();
    }

    // Saved only now, so a cancelled or failed login does not replace the company, terminal or
    // user remembered from the last good one.
    SALVARPARAMETRO(kSession, QStringLiteral("nomeempresa"),
                    q_sessao_empresa->FieldByName(QStringLiteral("nomefantasia")).AsString());
    SALVARPARAMETRO(kSession, QStringLiteral("idempresa"), PIDEMPRESA);
    if (!q_sessao_terminal->IsEmpty())
        SALVARPARAMETRO(kSession, QStringLiteral("idpdv_terminal"), PIDPDV_TERMINAL);
    SALVARPARAMETRO(kSession, QStringLiteral("lastlogin"), lastlogin);
    COMPLETARCONFIG(); // sector keys a first start could not read before the connection existed

    dm_fiscal->CARREGACONFIGURACAOINICALFISCAL();
    return true;
}

// Returns 1 for a valid login, 2 for an unknown user or wrong password, 3 for an inactive account
// and 4 for an expired one. The password is tested before the account's state, so 3 and 4 are told
// only to someone who typed the right password.
int Tdm_global::VALIDALOGIN(const QString &login, const QString &senha)
{
    LIMPARPARAMETROSQUERY(q_sessao_usuario);
    q_sessao_usuario->Close();
    q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(login);
    q_sessao_usuario->Open();
    if (q_sessao_usuario->IsEmpty())
        return 2;
    const QString armazenada = q_sessao_usuario->FieldByName(QStringLiteral("senha")).AsString();
    if (!CONFERESENHA(senha, armazenada))
        return 2;
    const TField &ativo = q_sessao_usuario->FieldByName(QStringLiteral("ativo"));
    // A null flag counts as inactive, not as unknown.
    if (ativo.IsNull() || ativo.AsInteger() == 0)
        return 3;
    if (q_sessao_usuario->FieldByName(QStringLiteral("expirado")).AsInteger() == 1)
        return 4;
    // Reached only when all the tests above have passed, so a refused account keeps its stored
    // form. PIDUSUARIO is this user's id, set by the hook on the Open above.
    if (!SENHAEHASH(armazenada)) {
        // A password still in the old reversible form becomes a hash at its first good login.
        auto q = std::unique_ptr<TQuery>(NovaQuery());
        q->SetSQL(QStringLiteral("update usuario set senha = :senha where idusuario = :idusuario"));
        q->ParamByName(QStringLiteral("senha")).SetAsString(HASHSENHA(senha));
        q->ParamByName(QStringLiteral("idusuario")).SetAsInteger(PIDUSUARIO);
        q->ExecSQL();
    }
    return 1;
}

void Tdm_global::RESTARTAPP()
{
    // With no function assigned the application just closes, without a successor.
    if (IniciarProcesso)
        IniciarProcesso(QCoreApplication::applicationFilePath(), {});
    // exit takes effect once control is back in the event loop. Until then this flag tells the
    // code still running, such as the login loop, to stop.
    m_encerrando = true;
    QCoreApplication::exit(0);
}

void Tdm_global::q_sessao_terminalAfterOpen(TDataSet &ds)
{
    PIDPDV_SETOR = ds.FieldByName(QStringLiteral("idpdv_setor")).AsInteger();
    PIDDEPOSITO = ds.FieldByName(QStringLiteral("iddeposito")).AsInteger();
}

void Tdm_global::q_sessao_usuarioAfterOpen(TDataSet &ds)
{
    // A search that finds nobody sets 0, so the id of a user loaded earlier does not linger.
    PIDUSUARIO = ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("idusuario")).AsInteger();
}

// ---- named rights -------------------------------------------------------------------------

const QStringList &Tdm_global::DIREITOSNOMEADOS()
{
    // Each entry is a column of perfil_acesso. A new right needs the column in the table and its
    // name here, otherwise PERMISSAODIVERSAS throws.
    static const QStringList direitos{
        QStringLiteral("pdv_descontoitem"),  QStringLiteral("pdv_cancelarvenda"),
        QStringLiteral("pdv_abrircaixa"),    QStringLiteral("pdv_encerrarcaixa"),
        QStringLiteral("pdv_suprircaixa"),   QStringLiteral("pdv_saquecaixa"),
        QStringLiteral("ret_fat_prevendacancelar"), QStringLiteral("ret_fat_prevendaaprovar"),
    };
    return direitos;
}

// Returns the id of the user who grants the right, 0 when the dialog is cancelled, -1 for a wrong
// login and -2 for a login without the right. If user 7 is logged in and holds it, the result is 7
// with no dialog; if not, and supervisor 12 signs, it is 12.
int Tdm_global::PERMISSAODIVERSAS(const QString &direito, int /*id*/)
{
    // Only a known right column is read: any other name (a user column such as "ativo", or
    // anything else) could otherwise read as a grant.
    if (!DIREITOSNOMEADOS().contains(direito))
        throw EDatabaseError(QStringLiteral("Permissão desconhecida: ") + direito);

    // Read again, so that rights changed by an administrator apply without a new login.
    if (q_sessao_usuario->Active()) {
        q_sessao_usuario->Refresh();
        // The row may have vanished since the login, hence the test after the refresh. Failing
        // here is not a refusal yet: the supervisor is asked next.
        if (!q_sessao_usuario->IsEmpty() && q_sessao_usuario->FieldByName(direito).AsInteger() == 1)
            return q_sessao_usuario->FieldByName(QStringLiteral("idusuario")).AsInteger();
    }

    int r = VALIDAUSUARIO();
    if (r > 0) {
        q_permissoes_diversas->Close();
        q_permissoes_diversas->ParamByName(QStringLiteral("idusuario")).SetAsInteger(r);
        q_permissoes_diversas->Open();
        // No row means an inactive user or profile, which is refused in the same way as a right
        // that is not 1.
        if (q_permissoes_diversas->IsEmpty() || q_permissoes_diversas->FieldByName(direito).AsInteger() != 1)
            r = -2;
        q_permissoes_diversas->Close();
    }
    return r;
}

// Shows a message for the two refusals and passes the code on unchanged. A result of 0 stays
// silent, since the person closed the dialog; callers should proceed only on a value above 0.
int Tdm_global::TEMPERMISSAODIVERSAS(const QString &direito, int id)
{
    const int r = PERMISSAODIVERSAS(direito, id);
    if (r == -1)
        ShowMessage(QStringLiteral("Usuário ou Senha Inválida!"));
    else if (r == -2)
        ShowMessage(QStringLiteral("Usuário sem permissão!"));
    return r;
}

// Asks for a login in a dialog, with the last user's name filled in and the password blank.
// Returns 0 if it is dismissed, otherwise the result of IDLOGIN.
int Tdm_global::VALIDAUSUARIO()
{
    const QString lastlogin = BUSCARPARAMETROSTR(kSession, QStringLiteral("lastlogin"), QString());
    Tfrmdlg_geral frm;
    // The page is chosen by position, so moving pages in Tfrmdlg_geral changes what is shown here.
    frm.pg_principal->setCurrentIndex(4);
    frm.edtusuario1->setText(lastlogin);
    frm.edtsenha1->clear();
    if (TModalRunner::ShowModal(&frm) != mrOk)
        return 0;
    return IDLOGIN(frm.edtusuario1->text(), frm.edtsenha1->text());
}

// Returns the user's id, or -1 both for an unknown login and for a wrong password, so the caller
// cannot tell which it was. PERMISSAODIVERSAS checks activity and rights afterwards.
int Tdm_global::IDLOGIN(const QString &login, const QString &senha)
{
    LIMPARPARAMETROSQUERY(q_sessao_usuariodiv);
    q_sessao_usuariodiv->Close();
    q_sessao_usuariodiv->ParamByName(QStringLiteral("login")).SetAsString(login);
    q_sessao_usuariodiv->Open();
    int id = -1;
    if (!q_sessao_usuariodiv->IsEmpty()
        && CONFERESENHA(senha, q_sessao_usuariodiv->FieldByName(QStringLiteral("senha")).AsString()))
        id = q_sessao_usuariodiv->FieldByName(QStringLiteral("idusuario")).AsInteger();
    // The supervisor's row (and its password hash) is not kept around.
    q_sessao_usuariodiv->Close();
    return id;
}

// ---- database services ----------------------------------------------------------------------

TQuery *Tdm_global::NovaQuery()
{
    // Created without a parent, so it belongs to the caller, who must delete it; the uses in this
    // module wrap it in a unique_ptr.
    auto *q = new TQuery;
    q->SetConnection(ZConnection1);
    return q;
}

// The server's clock, so terminals with different local times agree. The query is closed first
// because an open one would keep the time of its previous reading.
QDateTime Tdm_global::DATAHORAATUAL()
{
    q_datahora->Close();
    q_datahora->Open();
    return q_datahora->FieldByName(QStringLiteral("datahora")).AsDateTime();
}

// LAST_INSERT_ID belongs to the connection, so call this right after the insert and on the same
// connection, before another insert replaces the value.
int Tdm_global::GETSEQUENCE()
{
    q_sequencia->Close();
    q_sequencia->Open();
    return q_sequencia->FieldByName(QStringLiteral("id")).AsInteger();
}

// Gives the first column of the first matching row as text, or an empty text when there is none.
// Column and condition enter the SQL as written, so values belong in parametros: "descricao",
// "pdv_setor" and "idpdv_setor = :id" become "select descricao from pdv_setor where idpdv_setor =
// :id limit 1". The condition cannot be empty, because the "where" is fixed.
QString Tdm_global::GETCAMPOTABELA(const QString &coluna, const QString &tabela, const QString &condicao,
                                   const QVariantHash &parametros)
{
    // Letters, digits and underscores, not starting with a digit. A name qualified with a dot is
    // refused as well.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(tabela).hasMatch())
        throw EDatabaseError(QStringLiteral("Nome de tabela inválido: ") + tabela);
    auto q = std::unique_ptr<TQuery>(NovaQuery());
    q->SetSQL(QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela
              + QStringLiteral(" where ") + condicao + QStringLiteral(" limit 1"));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q->ParamByName(it.key()).SetValue(it.value());
    q->Open();
    if (q->IsEmpty())
        return QString();
    return q->Fields(0).AsString();
}

double Tdm_global::GETCAMPOTABELANUMBER(const QString &coluna, const QString &tabela, const QString &condicao,
                                        const QVariantHash &parametros)
{
    // A missing row, an empty value and text that is not a number all give 0.0, so a caller cannot
    // tell them from a real zero. The decimal separator must be a point: "12.50" gives 12.5.
    const QString v = GETCAMPOTABELA(coluna, tabela, condicao, parametros);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

void Tdm_global::REFRESHFISCAL()
{
    // Without an open company row there is nothing to configure, so a call before the login does
    // nothing. The refresh comes first so that the fiscal components are configured with the row
    // up to date.
    if (!q_sessao_empresa->Active() || q_sessao_empresa->IsEmpty())
        return;
    q_sessao_empresa->Refresh();
    dm_fiscal->CONFIGURARCOMPONENTESFISCAIS();
}

// Puts a chosen JPEG into a field of the dataset. It calls Edit but not Post, so saving is left to
// the caller. Cancelling the dialog returns before the dataset is touched.
void Tdm_global::CARREGAARQUIVOIMAGEM(TDataSet *dataset, const QString &campo)
{
    QFileDialog *dialogo = OpenPictureDialog1();
    if (TModalRunner::ShowModal(dialogo) != mrOk || dialogo->selectedFiles().isEmpty())
        return;
    const QString arquivo = dialogo->selectedFiles().constFirst();
    if (!QFileInfo(arquivo).isFile())
        throw std::runtime_error("Arquivo Inválido !");
    dataset->Edit();
    QImageReader leitor(arquivo, "jpeg");
    // The size is asked before any decoding, so the picture itself is not loaded just to be
    // measured.
    const QSize tamanho = leitor.size();
    if (!tamanho.isValid() || !leitor.canRead())
        throw std::runtime_error("Arquivo Inválido !");
    // The limit is inclusive and applies to each side: 230 x 230 passes, 231 x 100 does not.
    if (tamanho.width() > 230 || tamanho.height() > 230) {
        ShowMessage(QStringLiteral("A resolução da imagem deve ser no máximo 230 x 230"));
        return;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Arquivo Inválido !");
    // The file's own bytes are stored, with no new compression of the picture.
    dataset->FieldByName(campo).SetAsBytes(f.readAll());
}

void Tdm_global::SENDMAILLITE(const QString &assunto, const QString &destinatario, const QString &mensagem)
{
    TQzMail &mail = dm_fiscal->QzMail1;
    // The mail component is shared, so what an earlier message left in it is cleared before this
    // one is filled in. Sender and server are not set here.
    mail.Clear();
    mail.IsHTML = false;
    mail.Subject = assunto;
    // The address also serves as the display name.
    mail.AddAddress(destinatario, destinatario);
    mail.Body << mensagem;
    mail.Send();
}
