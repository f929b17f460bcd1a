/*
 * Replaces message boxes, prompts and modal windows with queued answers while the object lives.
 * Questions, prompts and modal windows have a queue each, so the order of scripting matters only
 * within one kind. The interceptor lambda holds a pointer to this object, which is why the
 * destructor has to take it out again.
 */
#include "support/scriptedanswerer.h"

#include <QWidget>
#include <gtest/gtest.h>

TScriptedAnswerer::TScriptedAnswerer()
{
    TMessageService::Install(this);
    TModalRunner::SetInterceptor([this](QWidget *form) -> int {
        m_shown << QStringLiteral("[modal] ") + (form ? form->objectName() : QString());
        if (m_modals.empty()) {
            ADD_FAILURE() << "unexpected modal window: " << (form ? form->objectName().toStdString() : std::string());
            return mrCancel;
        }
        // Taken off the queue before it runs, so that a handler that opens a further modal window
        // gets the next handler and not itself.
        auto handler = std::move(m_modals.front());
        m_modals.pop_front();
        return handler(form);
    });
}

TScriptedAnswerer::~TScriptedAnswerer()
{
    TMessageService::Install(nullptr);
    TModalRunner::SetInterceptor({});
}

TScriptedAnswerer &TScriptedAnswerer::Answer(int modalResult)
{
    m_answers.push_back(modalResult);
    return *this;
}

TScriptedAnswerer &TScriptedAnswerer::Type(const QString &text)
{
    m_inputs.push_back(QVariant(text));
    return *this;
}

TScriptedAnswerer &TScriptedAnswerer::CancelInput()
{
    m_inputs.push_back(QVariant());
    return *this;
}

TScriptedAnswerer &TScriptedAnswerer::OnModal(std::function<int(QWidget *)> handler)
{
    m_modals.push_back(std::move(handler));
    return *this;
}

int TScriptedAnswerer::MessageDlg(const QString &text, const QString &caption, TMsgDlgType, TMsgDlgButtons buttons)
{
    m_shown << text;
    m_captions << caption;
    // A box with none of these buttons, such as one with OK alone, is a plain message and uses up
    // no scripted answer.
    const bool question = (buttons & (mbYes | mbNo | mbCancel | mbAbort | mbRetry | mbIgnore)) != 0;
    if (!question)
        return mrOk;
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return (buttons & mbCancel) ? mrCancel : mrNo;
    }
    const int a = m_answers.front();
    m_answers.pop_front();
    return a;
}

bool TScriptedAnswerer::InputQuery(const QString &caption, const QString &prompt, QString &value, bool)
{
    m_shown << prompt;
    m_captions << caption;
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << prompt.toStdString();
        return false;
    }
    const QVariant a = m_inputs.front();
    m_inputs.pop_front();
    // A cancelled prompt leaves value as the caller set it.
    if (a.isNull())
        return false;
    value = a.toString();
    return true;
}
