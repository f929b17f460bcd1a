#pragma once
// The one way the program shows messages and asks questions. The interface needs no widgets;
// the default implementation (TWidgetMessageService) uses Qt dialogs. Tests install a scripted
// answerer (tests/support/scriptedanswerer.h) that answers in order and records every text.
//
// Free functions below are what application code calls:
//   ShowMessage("Gravado com sucesso!");
//   if (MessageYesNo("Excluír Registro ?") == mrYes) ...
//   if (!InputQuery("Quenza PDV", "Quantidade:", text)) ...
// A failed check shows its message and then calls Abort() (eabort.h).
#include <QString>

enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrClose = 8,
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message (combine with |).
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
using TMsgDlgButtons = unsigned;

class TMessageService {
public:
    virtual ~TMessageService();
    // Shows text with the buttons; returns the modal result of the button chosen (mrOk for a
    // plain message; closing the box counts as Cancel, or No when there is no Cancel).
    virtual int MessageDlg(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // Asks for a text; value holds the initial text and, on OK, the answer. False on cancel.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password) = 0;

    // The service in use (the default one when none was installed). Install does not take
    // ownership; Install(nullptr) restores the default.
    static TMessageService &Current();
    static void Install(TMessageService *service);
    // Caption of messages that do not name one (the application title).
    static QString Title();
    static void SetTitle(const QString &title);
};

void ShowMessage(const QString &text);
void ShowMessage(const QString &text, const QString &caption);
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption = {});
// mrYes or mrNo.
int MessageYesNo(const QString &text, const QString &caption = {});
// mrYes, mrNo or mrCancel.
int MessageYesNoCancel(const QString &text, const QString &caption = {});
bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password = false);
// The typed text, or defaultValue when cancelled.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue);
