#pragma once
// The back-office window: the main menu and four groups of large buttons from which the manager
// reaches every registration, stock document, finance window, report and set-up action. Almost
// every entry carries a window code in its tag and goes to the navigation hub; the others call
// one hub operation each. Opened modally from the sale screen and recreated each time.
#include <QMainWindow>
#include <functional>

class QAction;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class TDBImage;

class TFrmPrincipal : public QMainWindow {
public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    // Creates the window, shows it modally and releases it.
    static void ABRIR(QWidget *dono = nullptr);

    // The sales search of "Consulta, Impressão e Cancel..." and the settings screen live in
    // areas above this one; they plug themselves in here. Unset: the hub's "not available" text.
    static std::function<void(QWidget *dono)> PESQUISAVENDAS;

    QMenuBar *MainMenu1;
    TDBImage *DBImage1;
    QCalendarWidget *Calendario;
    QGroupBox *gbParametros;
    QGroupBox *gbRelatorios;
    QGroupBox *gbCadastros;
    QGroupBox *gbOperacional;
    QStatusBar *StatusBar1;
    QLabel *Painel[8];

    // Opens the window code in the sender's tag (not as a picker); result and key are ignored.
    void MenuOpcao(int tag);
    // Panels 1, 3, 5 and 7: user short name, company trade name, this computer, database host.
    void STAUSSESSAO();
    void FormShow();
    // "Consulta, Impressão e Cancel...": the sales search.
    void MenuItem82Click();
    // "Configuração" and the "Configurações" button: the settings screen.
    void Configuracao();

    // Every menu action and button, by caption path ("Cadastro|Tabelas do Fiscal|CFOP"), for tests.
    QAction *Acao(const QString &caminho) const;
    QPushButton *Botao(const QString &grupo, const QString &texto) const;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFrmPrincipal *FrmPrincipal;
