#pragma once
// Keys a window sees before its controls: function keys and other shortcuts that click a
// button (only while the button is enabled), Enter that moves to the next control, and Esc
// that closes the window.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QVector>

class QAbstractButton;
class QWidget;

class TKeyPreview : public QObject {
    Q_OBJECT
public:
    explicit TKeyPreview(QWidget *window);
    ~TKeyPreview() override;

    // The key clicks the button while it is enabled (and, with onlyVisible, visible).
    void AttachButton(const QKeySequence &key, QAbstractButton *button, bool onlyVisible = false);
    // Enter in a control that does not use it itself moves the focus to the next control.
    void SetEnterMovesFocus(bool on) { m_enterMoves = on; }
    void SetEscapeCloses(bool on) { m_escapeCloses = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QKeySequence key;
        QPointer<QAbstractButton> button;
        bool onlyVisible;
    };

    QWidget *m_window;
    QVector<Binding> m_bindings;
    QPointer<QWidget> m_enterFrom;
    bool m_enterMoves = false;
    bool m_escapeCloses = false;
};
