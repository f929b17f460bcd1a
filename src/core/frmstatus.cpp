/*
 * Shows a small fixed-size window above the others and paints it synchronously, so that its text
 * is visible while the caller keeps the thread busy.
 */
#include "core/frmstatus.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

TfrmStatus::TfrmStatus(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), lblStatus(new QLabel(this))
{
    setObjectName(QStringLiteral("frmStatus"));
    setFixedSize(481, 45);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    auto *titulo = new QLabel(QStringLiteral("Status do componente"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(titulo);
    layout->addWidget(lblStatus);
}

void TfrmStatus::Mostrar(const QString &texto)
{
    lblStatus->setText(texto);
    // On a repeated call this window may itself be the active one; it is then centred on the
    // primary screen instead of on itself.
    QWidget *principal = QApplication::activeWindow();
    if (principal && principal != this)
        move(principal->geometry().center() - rect().center());
    else if (const QScreen *tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    show();
    raise();
    // The thread blocks in the web-service call right after this: paint now.
    repaint();
    // Lets pending window-system events through but holds back keys and clicks, so the user cannot
    // start another action from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
