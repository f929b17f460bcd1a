#include "pdv/dialogs/paginapdvgeral.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"

#include <QKeyEvent>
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
            m_dialogo->btSelecionar->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
