/*
 * Checks TKeyPreview, which watches the keys pressed in a window's controls and turns them into
 * button clicks, focus moves or closing the window. Each test builds a Form, sends key events to
 * one control with Press, and then looks at the click count, the focus or the visibility. Moving
 * on Enter and closing on Escape are both off until switched on.
 */
#include "platform/keypreview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Delivers a key press the way the window system does: to the focused control first.
void Press(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    // sendEvent delivers synchronously, so the effects can be checked as soon as Press returns.
    QApplication::sendEvent(to, &press);
}

// The layout makes the window the parent and owner of the controls, and the order of adding them
// gives the tab order: a, b, memo, c, novo.
struct Form {
    QWidget window;
    QLineEdit *a = new QLineEdit;
    QLineEdit *b = new QLineEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QLineEdit *c = new QLineEdit;
    QPushButton *novo = new QPushButton(QStringLiteral("Novo"));
    TKeyPreview keys{&window};
    int clicks = 0;

    Form()
    {
        auto *l = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(c), static_cast<QWidget *>(novo)})
            l->addWidget(w);
        QObject::connect(novo, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        // Focus checks need an active window, since QApplication::focusWidget reports focus only
        // there.
        QApplication::setActiveWindow(&window);
        a->setFocus();
    }
};

} // namespace

TEST(TKeyPreview, FunctionKeyClicksOnlyAnEnabledButton)
{
    Form f;
    f.keys.AttachButton(QKeySequence(Qt::Key_F1), f.novo);
    Press(f.a, Qt::Key_F1);
    EXPECT_EQ(f.clicks, 1);
    f.novo->setEnabled(false);
    Press(f.a, Qt::Key_F1);
    EXPECT_EQ(f.clicks, 1);
    f.novo->setEnabled(true);
    f.keys.AttachButton(QKeySequence(Qt::CTRL | Qt::Key_Delete), f.novo, true);
    f.novo->hide();
    Press(f.a, Qt::Key_Delete, Qt::ControlModifier);
    // The button is enabled but hidden, so the shortcut leaves the count at 1.
    EXPECT_EQ(f.clicks, 1);
    f.novo->show();
    Press(f.a, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.clicks, 2);
}

TEST(TKeyPreview, EnterMovesToTheNextControlButNotOutOfAMemo)
{
    Form f;
    Press(f.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.a);   // off by default

    f.keys.SetEnterMovesFocus(true);
    Press(f.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.b);
    // The keypad's Enter has its own key code and a modifier, and must move the focus just as
    // Return does.
    Press(f.b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.memo);
    Press(f.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.memo);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("\n"));

    // A handler that moves the focus itself is left alone.
    QObject::connect(f.c, &QLineEdit::returnPressed, [&] { f.a->setFocus(); });
    f.c->setFocus();
    Press(f.c, Qt::Key_Return);
    // The handler has moved the focus from c to a. A further step for the same key press would
    // leave it on another control.
    EXPECT_EQ(QApplication::focusWidget(), f.a);
}

TEST(TKeyPreview, EscapeClosesWhenAsked)
{
    Form f;
    Press(f.a, Qt::Key_Escape);
    EXPECT_TRUE(f.window.isVisible());
    f.keys.SetEscapeCloses(true);
    Press(f.a, Qt::Key_Escape);
    EXPECT_FALSE(f.window.isVisible());
}
