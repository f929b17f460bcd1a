/*
 * Ties the connection's busy signal to Qt's wait cursor; overrides stack, so each one set needs
 * its restore, and without a GUI application nothing happens.
 */
#include "platform/busycursor.h"

#include "platform/connection.h"

#include <QCursor>
#include <QGuiApplication>

void TBusyCursor::Install()
{
    TConnection::SetBusyHandler([](bool busy) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

void TBusyCursor::Uninstall() { TConnection::SetBusyHandler({}); }
