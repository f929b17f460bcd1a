#pragma once
// Test stand-in for the user: installed as the message service and the modal runner's
// interceptor for its lifetime. Questions and prompts take the scripted answers in order;
// every text shown is recorded. An unexpected question fails the test and answers Cancel/No.
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>

class TScriptedAnswerer : public TMessageService {
public:
    TScriptedAnswerer();
    ~TScriptedAnswerer() override;

    // Next question gets this modal result (mrYes, mrNo, mrCancel...).
    TScriptedAnswerer &Answer(int modalResult);
    // Next prompt gets this text (OK) or is cancelled.
    TScriptedAnswerer &Type(const QString &text);
    TScriptedAnswerer &CancelInput();
    // Next modal window is handled by this function, which returns its modal result.
    TScriptedAnswerer &OnModal(std::function<int(QWidget *)> handler);

    // Every text shown, in order: messages, questions and prompts.
    const QStringList &Shown() const { return m_shown; }
    QString Last() const { return m_shown.isEmpty() ? QString() : m_shown.last(); }
    const QStringList &Captions() const { return m_captions; }
    int Pending() const { return int(m_answers.size() + m_inputs.size() + m_modals.size()); }
    void ClearShown() { m_shown.clear(); m_captions.clear(); }

    int MessageDlg(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password) override;

private:
    std::deque<int> m_answers;
    std::deque<QVariant> m_inputs; // null = cancel
    std::deque<std::function<int(QWidget *)>> m_modals;
    QStringList m_shown;
    QStringList m_captions;
};
