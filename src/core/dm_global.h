#pragma once
// The session module: the one database connection, the login, the session ids and queries,
// the terminal's settings file "config.ini" and the small database services every area uses.
#include <memory>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class TConnection;
class TQuery;
class TDataSet;
class TDataSource;
class Tfrmlogin;
class QFileDialog;

class Tdm_global : public QObject {
public:
    explicit Tdm_global(QObject *parent = nullptr);
    ~Tdm_global() override;

    // ---- components
    TConnection *ZConnection1;
    TQuery *q_sessao_empresa;
    TQuery *q_sessao_terminal;
    TQuery *q_sessao_usuario;
    TQuery *q_atualiza_terminal;
    TQuery *q_lista_empresas;
    TQuery *q_lista_terminais;
    TQuery *q_datahora;
    TQuery *q_sequencia;
    TQuery *q_livre;
    TQuery *q_sessao_usuariodiv;
    TQuery *q_permissoes_diversas;
    TDataSource *ds_sessao_empresa;
    TDataSource *ds_sessao_terminal;
    // Picture chooser of CARREGAARQUIVOIMAGEM and the shared save dialog for text and XML files;
    // both are shown through the modal runner and built on first use (start-up stays short).
    QFileDialog *OpenPictureDialog1();
    QFileDialog *SaveDialog1();

    // ---- session (all 0 at creation)
    int PIDEMPRESA = 0;
    int PIDPDV_TERMINAL = 0;
    int PIDPDV_SETOR = 0;
    int PIDDEPOSITO = 0;
    int PIDUSUARIO = 0;

    // Folder of the executable with a trailing separator, and the settings file in it.
    QString DIRDEFAULT;
    QString FILECONFIG;

    // ---- start-up and login
    bool CARREGASESSAO();
    // 1 valid; 2 unknown login or wrong password; 3 inactive; 4 validity expired.
    int VALIDALOGIN(const QString &login, const QString &senha);
    // Starts a new process of this program and ends this one.
    void RESTARTAPP();
    // True once RESTARTAPP ran: the program must end without (further) event loop.
    bool ENCERRANDO() const { return m_encerrando; }

    // ---- named rights (profile columns) with supervisor override
    // The rights that may be asked by name; any other name raises EDatabaseError.
    static const QStringList &DIREITOSNOMEADOS();
    // > 0 the id of the user who holds the right (the session user, or the supervisor who
    // authorised); 0 the supervisor prompt was cancelled; -1 wrong supervisor login or
    // password; -2 the supervisor is inactive or lacks the right. The second argument is unused.
    int PERMISSAODIVERSAS(const QString &direito, int id = 0);
    // The same, after showing "Usuário ou Senha Inválida!" (-1) or "Usuário sem permissão!" (-2).
    int TEMPERMISSAODIVERSAS(const QString &direito, int id = 0);
    // Shows the supervisor prompt; IDLOGIN of what was typed, or 0 when cancelled.
    int VALIDAUSUARIO();
    // The user's id when the login exists and the password is its own; -1 otherwise. Leaves the
    // session user untouched.
    int IDLOGIN(const QString &login, const QString &senha);

    // ---- settings file
    int BUSCARPARAMETRO(const QString &secao, const QString &chave, int padrao);
    QString BUSCARPARAMETROSTR(const QString &secao, const QString &chave, const QString &padrao);
    void SALVARPARAMETRO(const QString &secao, const QString &chave, int valor);
    void SALVARPARAMETRO(const QString &secao, const QString &chave, const QString &valor);
    void SALVARPARAMETRO(const QString &secao, const QString &chave, const char *valor)
    {
        SALVARPARAMETRO(secao, chave, QString::fromUtf8(valor));
    }

    // ---- database services
    // Connects with the `database` section of the settings file (disconnecting first).
    void CONECTARBANCO();
    QDateTime DATAHORAATUAL();
    int GETSEQUENCE();
    // One column of the first row of `tabela` satisfying `condicao`. Column, table and condition
    // are the program's own text; every value in the condition is a `:name` parameter bound
    // from `parametros`. Empty text (or 0) when no row matches. Runs on a query of its own.
    QString GETCAMPOTABELA(const QString &coluna, const QString &tabela, const QString &condicao,
                           const QVariantHash &parametros = {});
    double GETCAMPOTABELANUMBER(const QString &coluna, const QString &tabela, const QString &condicao,
                                const QVariantHash &parametros = {});
    void REFRESHFISCAL();
    // Lets the user choose a JPEG and stores it in a blob field of the dataset's current row.
    void CARREGAARQUIVOIMAGEM(TDataSet *dataset, const QString &campo);
    void SENDMAILLITE(const QString &assunto, const QString &destinatario, const QString &mensagem);

    // Set by the program body / tests: starts a detached process (program, arguments).
    std::function<bool(const QString &, const QStringList &)> IniciarProcesso;

    void q_sessao_terminalAfterOpen(TDataSet &ds);
    void q_sessao_usuarioAfterOpen(TDataSet &ds);

private:
    std::unique_ptr<QFileDialog> m_openPictureDialog;
    std::unique_ptr<QFileDialog> m_saveDialog;
    // The database password of the first start: a deployment setting.
    static QString SenhaBancoPadrao();
    void COMPLETARCONFIG();
    TQuery *NovaQuery();

    bool m_encerrando = false;
};

extern Tdm_global *dm_global;
