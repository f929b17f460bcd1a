#pragma once
// The small modal dialogs of the card-terminal road: a typed value, a menu choice, a message
// that closes by itself, and a payment kind with its value. Each is made for one question.
#include "platform/base/currency.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QWidget;
class TCurrencyEdit;

enum TTipoCampo { tcoString = 0, tcoNumeric = 1, tcoCurrency = 2, tcoAlfa = 3, tcoAlfaNum = 4, tcoDecimal = 5 };

// A named button that is not the default one on Enter.
QPushButton *BotaoTEF(QWidget *pai, const char *nome, const QString &texto);

// Without the mask's literals: the characters typed in its "*" places.
QString RemoverMascara(const QString &texto, const QString &mascara);
// The typed characters laid into the mask's "*" places, literals added as they are reached.
QString AplicarMascara(const QString &digitado, const QString &mascara);

class TFormObtemCampo : public QDialog {
public:
    explicit TFormObtemCampo(QWidget *parent = nullptr);

    QWidget *pTitulo;
    QLabel *lTitulo;
    QLineEdit *edtResposta;
    QPushButton *btOk, *btCancel, *btVoltar;

    int TamanhoMaximo = 0;
    int TamanhoMinimo = 0;
    TTipoCampo TipoCampo = tcoString;

    void SETTITULO(const QString &titulo);
    void SETMASCARA(const QString &mascara);
    QString Mascara() const { return FMascara; }
    void SETOCULTAR(bool ocultar);
    void SETRESPOSTA(const QString &resposta);
    QString GETRESPOSTA() const;

    void FormShow();
    // Whether a typed character is taken (after the case change it may need).
    bool edtRespostaKeyPress(QChar &c) const;
    void edtRespostaChange();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString FMascara;
    bool m_formatando = false;
};

class TFormMenuTEF : public QDialog {
public:
    explicit TFormMenuTEF(QWidget *parent = nullptr);

    QLabel *pTitulo;
    QListWidget *lbOpcoes;
    QPlainTextEdit *mOpcao;
    QSplitter *Splitter1;
    QPushButton *btOK, *btCancel, *btVoltar;
    bool UsaTeclasDeAtalho = false;
    bool FNumeroPressionado = false;

    void SETTITULO(const QString &titulo);
    void SETOPCOES(const QStringList &opcoes);
    void SETITEMSELECIONADO(int indice);
    int GETITEMSELECIONADO() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TFormExibeMensagem : public QDialog {
public:
    explicit TFormExibeMensagem(QWidget *parent = nullptr);

    QWidget *pMensagem;
    QLabel *lMensagem;
    QPushButton *btOk;
    QTimer *tEspera;
    int TempoEspera = 0;
    QDateTime FFinalEspera;

    void SETMENSAGEM(const QString &mensagem);
    void ABORTARTEMPOESPERA();
    void tEsperaTimer();

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TFormIncluirPagamento : public QDialog {
public:
    explicit TFormIncluirPagamento(QWidget *parent = nullptr);

    QComboBox *cbFormaPagamento;
    TCurrencyEdit *seValorPago;
    QPushButton *btGravar, *btCancelar;

    // Code of the chosen row ("03").
    QString Codigo() const;
    void atualizarGravar();
};
