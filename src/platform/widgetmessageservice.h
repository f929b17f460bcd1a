#pragma once
// Default message service: Qt message boxes and input dialogs with Portuguese buttons.
// Without a display (no QApplication, or the offscreen/minimal platform) nothing can be
// answered: the text goes to the log and the answer is Cancel (or No, or OK for a plain
// message), so an unattended run never blocks on a question.
#include "platform/messageservice.h"

class TWidgetMessageService : public TMessageService {
public:
    int MessageDlg(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password) override;

    // True when dialogs can be shown to a user.
    static bool Interactive();
};
