#pragma once
// The login window shown before each login attempt: login and password, the company, sector and
// terminal this installation is set to, the installer's options and password recovery.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QToolButton;
class QFrame;
class TDataSource;

class Tfrmlogin : public QDialog {
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);
    ~Tfrmlogin() override;

    QFrame *lblaplicacao;
    QToolButton *btConfig;
    QLineEdit *edtsetor;
    QToolButton *SpeedButton1;
    QLineEdit *edtusuario;
    QLineEdit *edtsenha;
    QPushButton *btOk;
    QPushButton *btFechar;
    QLabel *Label5;
    QStatusBar *StatusBar2;
    QLabel *StatusPanels[4];
    QMenu *PopupMenu1;
    QAction *MenuItem1;
    QAction *MenuItem2;
    QAction *MenuItem3;
    QAction *MenuItem4;
    TDataSource *ds_sessao_empresa;
    TDataSource *ds_sessao_terminal;

    void CARREGAINFO();
    void btOkClick();
    void btConfigClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void Label5Click();

    // Pages of the general dialogs that the options and the recovery open. Each returns true
    // on OK. The company/terminal choice saves the session keys and gives the chosen trade name;
    // the database page receives the current settings (the stored password is never handed to
    // it: a blank password keeps the stored one) and saves and tests them; the new-password page
    // gives the password typed twice. Left empty, the last two show pages 1 and 17 of the
    // general dialog (Tfrmdlg_geral).
    struct TDadosServidor {
        QString host, porta, banco, usuario, senha;
    };
    static std::function<bool(QWidget *owner, QString &nomefantasia)> EscolherEmpresaTerminal;
    static std::function<bool(QWidget *owner, TDadosServidor &dados)> ConfigurarServidor;
    static std::function<bool(QWidget *owner, QString &novaSenha)> InformarNovaSenha;

protected:
    void showEvent(QShowEvent *event) override;
};
