/*
 * Sends the free message functions to one current service and fills in the caption when the caller
 * gives none. The shared state is a pointer to the installed service, which is not owned here, and
 * the program-wide title. With nothing installed, a widget service built on demand answers
 * instead.
 */
#include "platform/messageservice.h"

#include "platform/widgetmessageservice.h"

#include <QCoreApplication>

namespace {
TMessageService *g_installed = nullptr;
QString g_title;
} // namespace

TMessageService::~TMessageService()
{
    // A destroyed service uninstalls itself, so Current() cannot return a dangling reference. The
    // comparison leaves another service alone if that one was installed since.
    if (g_installed == this)
        g_installed = nullptr;
}

TMessageService &TMessageService::Current()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call that finds nothing installed, then kept until the program exits.
    static TWidgetMessageService defaultService;
    return defaultService;
}

void TMessageService::Install(TMessageService *service) { g_installed = service; }

QString TMessageService::Title()
{
    // An empty title counts as not set, so SetTitle with an empty text brings the application name
    // back.
    if (!g_title.isEmpty())
        return g_title;
    return QCoreApplication::applicationName();
}

void TMessageService::SetTitle(const QString &title) { g_title = title; }

void ShowMessage(const QString &text) { TMessageService::Current().MessageDlg(text, TMessageService::Title(), TMsgDlgType::mtCustom, mbOK); }

void ShowMessage(const QString &text, const QString &caption)
{
    TMessageService::Current().MessageDlg(text, caption.isEmpty() ? TMessageService::Title() : caption, TMsgDlgType::mtCustom, mbOK);
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption)
{
    return TMessageService::Current().MessageDlg(text, caption.isEmpty() ? TMessageService::Title() : caption, type, buttons);
}

int MessageYesNo(const QString &text, const QString &caption)
{
    return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, caption);
}

int MessageYesNoCancel(const QString &text, const QString &caption)
{
    return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, caption);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password)
{
    return TMessageService::Current().InputQuery(caption.isEmpty() ? TMessageService::Title() : caption, prompt, value, password);
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    // Works on a copy and returns the untouched default on cancel, whatever the service wrote into
    // value.
    return InputQuery(caption, prompt, value, false) ? value : defaultValue;
}
