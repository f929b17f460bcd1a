#pragma once
// Key presses for widget tests, delivered as the window system would deliver them.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

inline void PressKey(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

// Types text character by character into the widget.
inline void TypeText(QWidget *to, const QString &text)
{
    for (QChar c : text)
        PressKey(to, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0, Qt::NoModifier, QString(c));
}
