#pragma once
// The general PDV dialog: one modal window whose numbered pages ask one small thing each (a
// quantity, a discount, a payment line, a CPF, a payment form, an operator...). The caller
// creates it, takes its page by number (PAGINA<T>(n), which also shows that page), fills the
// page's controls, shows it through TModalRunner and, after OK, reads them back. "Confirmar"
// checks only the page shown. Each page is a class of its own (paginapdvgeral.h); the table of
// pages maps a number to the class that builds it.
#include <QDialog>
#include <QString>
#include <functional>
#include <map>

class QFrame;
class QPushButton;
class QStackedWidget;
class TPaginaPdvGeral;

class Tfrmdlgpdv_geral : public QDialog {
public:
    using TFabricaPagina = std::function<TPaginaPdvGeral *(Tfrmdlgpdv_geral *)>;

    explicit Tfrmdlgpdv_geral(QWidget *parent = nullptr);
    ~Tfrmdlgpdv_geral() override;

    // Report chosen by the caller of the report pages; 1 discount, otherwise surcharge;
    // default file name of the XML viewer.
    int PRELATORIO = 0;
    int PDESCACRES = 1;
    QString DEFFILENAME;

    QFrame *pnl_acoes;
    QPushButton *btimpressao;
    QPushButton *btFechar;
    QPushButton *btSelecionar;
    QStackedWidget *pg_principal;

    // Shows page `numero`, building it the first time; null when no page has that number.
    TPaginaPdvGeral *SELECIONARPAGINA(int numero);
    template <class T>
    T *PAGINA(int numero)
    {
        return dynamic_cast<T *>(SELECIONARPAGINA(numero));
    }
    // Number of the page shown (-1 before one is chosen).
    int PAGINAATIVA() const { return m_ativa; }

    void btSelecionarClick();
    void btFecharClick();
    // "Visualizar" of the report pages: prints the shown page's report and stays open.
    void btimpressaoClick();

    // The table of pages: built-in pages plus those registered by other areas.
    static void REGISTRARPAGINA(int numero, TFabricaPagina fabrica);
    static bool TEMPAGINA(int numero);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static std::map<int, TFabricaPagina> &tabela();
    std::map<int, TPaginaPdvGeral *> m_paginas;
    int m_ativa = -1;
};

extern Tfrmdlgpdv_geral *frmdlgpdv_geral;
