#pragma once
// Navigation hub: opens every back-office window by its window code (also the window's tag and
// the key of its access rights), as a working window or as a picker that returns the key of the
// chosen row, and starts the companion backup and updater programs.
//
// The windows live in the areas above this one, so the hub only holds the table of codes; each
// window class registers a factory under its class name (REGISTRARFABRICA). A code whose window
// has no factory yet shows a message and opens nothing.
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QWidget;

class Tdm_controle : public QObject {
public:
    // One row of the table of window codes.
    struct TJanela {
        int codigo = 0;
        const char *classe = nullptr;   // window class; null: the code opens nothing
        const char *chave = nullptr;    // column of ds_principal returned on OK; null: no key
        const char *datamodule = nullptr; // data module the window needs, created by its factory
        int documento = 0;              // document type passed to the data module's ABREDOCUMENTO
        const char *caption = nullptr;  // caption set by the hub (null: the window's own)
        const char *operacao = nullptr; // finance operation ("CP"/"CR") of the installment windows
        bool continuo = false;          // tick "Cadastro contínuo" (chkpermanecer)
        int opcaopessoa = 0;            // dm_cadastro.OPCAO_PESSOA set by the factory (0: untouched)
        bool usamodobusca = true;       // false: the picker flag is not passed (PMODOBUSCA stays false)
    };

    // Window-specific set-up (the pre-sale picker's filters of code 47, the stock pages of
    // codes 35 and 36, the chart of accounts' type filter) is done by the window's factory.
    // What a factory gets: the row, the effective picker flag and, for ABRIRJANELA2, the entry
    // text. The factory creates the window (and its data module, owned by the window so that it
    // is released with it), sets PMODOBUSCA and the window's own set-up, and returns it unshown.
    // The window exposes its list's data source as a child TDataSource named "ds_principal".
    struct TAbertura {
        const TJanela *janela = nullptr;
        bool modobusca = false;
        QString entrada;
        bool pesquisar = false; // run the window's search at once (chart of accounts by type)
    };
    using TFabrica = std::function<QWidget *(const TAbertura &)>;

    explicit Tdm_controle(QObject *parent = nullptr);
    ~Tdm_controle() override;

    // The table of codes 1..54 (codes outside it open nothing).
    static const TJanela *JANELA(int codigo);
    // Registers (or, with an empty function, removes) the factory of a window class.
    static void REGISTRARFABRICA(const QString &classe, TFabrica fabrica);
    static bool TEMFABRICA(const QString &classe);

    // Opens the window of the code modally; True with the key (as text) of the current row of
    // its ds_principal when it closed with OK and the code returns a key.
    bool ABRIRJANELA(int codigo, bool modobusca, QString &chave);
    // Code 2 (users: idusuario, nomered) and 26 (persons: idpessoa, nomefantasia).
    bool ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave, QString &texto);
    // Code 26 only: idpessoa, nomefantasia and cpfcnpj.
    bool ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave, QString &texto,
                      QString &documento);
    // Code 33 only: the chart of accounts filtered by the entry ("CR" revenue, "CP" expense,
    // otherwise both), its search run at once; returns idfin_contagerencial.
    bool ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave);

    // Shows the general dialog on a page without its button panel (page 19, NFC-e XML export:
    // both period dates on the server's date); centred on the desktop when posicao is 1, else on
    // the active window. True when it closed with OK.
    bool ABRIRDLGMIN(int pagina, int posicao, const QString &mensagem);

    // Dialog openers. The dialogs live in the areas above this one (sale terminal, finance,
    // registrations) and plug themselves in below; an opener not plugged in yet shows the
    // "not available" text and opens nothing.
    // 1: NFC-e number voiding; 2: cancellation of a received sale; other options open nothing.
    void ABRIRDIALOG(int opcao);
    // The report-parameter pages of the management reports (1-5, 12).
    void ABRIRDIALOGREL(int opcao);
    // The commission (1) and overview (2) dialog.
    void ABRIRDIALOG_2(int opcao);
    // Shows a text (an XML) read-only with "Salvar..." proposing the default file name; with the
    // format flag the XML is first laid out one element per line (FORMATARXML).
    void ABRIRDLGXML(const QString &texto, bool formatar, const QString &arquivo);
    static QString FORMATARXML(const QString &xml);
    // The stock history of a product in a deposit.
    void ABRIRHISTPRODUTO(int iddeposito, int idproduto);

    static std::function<void(int opcao)> DIALOGO;
    static std::function<void(int opcao)> DIALOGOREL;
    static std::function<void(int opcao)> DIALOGO_2;
    static std::function<void(const QString &texto, const QString &arquivo)> DIALOGOXML;
    static std::function<void(int iddeposito, int idproduto)> HISTPRODUTO;
    // The text shown where a window or dialog is not built yet.
    static void NAODISPONIVEL(int codigo = 0);

    // Start the companion backup and updater programs from the program's folder; false when
    // the program is not there (no message).
    bool ABRIRGERENCIADORBACKUP();
    bool ABRIRATUALIZADORSISTEMA();

private:
    // Runs the window of the row; on OK reads the named columns of ds_principal into valores.
    bool abrir(const TJanela &janela, const TAbertura &abertura, const QStringList &colunas, QStringList &valores);
    static std::map<QString, TFabrica> &fabricas();
};

extern Tdm_controle *dm_controle;
