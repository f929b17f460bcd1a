/*
 * Gives the dialog's pages their common tools: control factories, refusal of a confirmation, Enter
 * as confirm, and a client field that keeps its key beside its name. The factories parent each
 * control to the page, so Qt deletes it with the page, and name it for lookup by object name. A
 * page calls them from its constructor and adds the result to its own layout. Refusal works by
 * aborting, so code after Recusar is not reached.
 */
#include "pdv/dialogs/paginapdvgeral.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"
#include "platform/currencyedit.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>

TPaginaPdvGeral::TPaginaPdvGeral(Tfrmdlgpdv_geral *dialogo)
    : QWidget(dialogo)
    , m_dialogo(dialogo)
{
}

void TPaginaPdvGeral::ConfirmaComEnter(QWidget *controle)
{
    controle->installEventFilter(this);
}

void TPaginaPdvGeral::Recusar(const QString &mensagem, QWidget *foco)
{
    ShowMessage(mensagem);
    if (foco)
        foco->setFocus();
    Abort();
}

bool TPaginaPdvGeral::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The click takes the same path as the mouse. Returning true consumes the key, so it
            // is not handled a second time by the control or its parents.
            m_dialogo->btSelecionar->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TCurrencyEdit *TPaginaPdvGeral::Valor(const char *nome, int casas)
{
    auto *e = new TCurrencyEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDecimalPlaces(casas);
    e->SetFloat(0);
    connect(e, &TCurrencyEdit::ValueChanged, e, [e] {
        // The limit is compared as an integer scaled by 100, that is 999999999900. Setting the
        // value inside its own change handler settles at once, because a value equal to the limit
        // is not greater than it.
        if (e->ScaledValue() > qint64(9999999999) * 100)
            e->SetFloat(9999999999.0);
    });
    return e;
}

QLineEdit *TPaginaPdvGeral::Texto(const char *nome, int tamanho)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

QLineEdit *TPaginaPdvGeral::SomenteLeitura(const char *nome)
{
    QLineEdit *e = Texto(nome, 32767);
    e->setReadOnly(true);
    return e;
}

QDateEdit *TPaginaPdvGeral::DataDeHoje(const char *nome)
{
    auto *d = new QDateEdit(this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(dm_global->DATAHORAATUAL().date());
    return d;
}

TDBLookupComboBox *TPaginaPdvGeral::ListaDe(const char *nome, TQuery *lista, TDataSource *fonte, const char *chave,
                                          const char *mostra)
{
    // The query may be shared with other lists, and reopening it affects those too. Parameters it
    // needs must be set before this call.
    lista->Close();
    lista->Open();
    if (!fonte) {
        fonte = new TDataSource(this);
        fonte->SetDataSet(lista);
    }
    auto *c = new TDBLookupComboBox(this);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetListSource(fonte);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    return c;
}

bool TPaginaPdvGeral::EscolherCliente(QLineEdit *cliente)
{
    QString chave, nome;
    // A key that is not a number converts to 0 and counts as no choice. On false the edit keeps
    // its earlier name and key.
    if (!dm_controle->ABRIRJANELA2(26, true, QString(), chave, nome) || chave.toInt() <= 0)
        return false;
    cliente->setText(nome);
    cliente->setProperty("Tag", chave.toInt());
    return true;
}

void TPaginaPdvGeral::LimparCliente(QLineEdit *cliente)
{
    cliente->clear();
    cliente->setProperty("Tag", 0);
}

// An edit that never received a "Tag" yields an invalid QVariant, which converts to 0, the same as
// a cleared client.
int TPaginaPdvGeral::Cliente(const QLineEdit *cliente) { return cliente->property("Tag").toInt(); }

void TPaginaPdvGeral::Maiusculas(QLineEdit *e)
{
    connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        // setText moves the cursor to the end, so its position is saved and put back. textEdited
        // is not emitted by setText, so the handler does not call itself.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

void TPaginaPdvGeral::Cinza(QLineEdit *e, bool somenteLeitura)
{
    e->setReadOnly(somenteLeitura);
    e->setStyleSheet(somenteLeitura ? QStringLiteral("background: #d0d0d0;") : QString());
}

QToolButton *TPaginaPdvGeral::Botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    return b;
}
