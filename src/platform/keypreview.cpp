#include "platform/keypreview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The editor a grid opened in one of its cells: Esc there gives up the typing, not the window.
bool IsCellEditor(const QWidget *w)
{
    const QWidget *viewport = w->parentWidget();
    const auto *view = viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport;
}

} // namespace

TKeyPreview::TKeyPreview(QWidget *window) : QObject(window), m_window(window)
{
    // Application-wide, so the window sees a key before the focused control does.
    qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview()
{
    qApp->removeEventFilter(this);
}

void TKeyPreview::AttachButton(const QKeySequence &key, QAbstractButton *button, bool onlyVisible)
{
    m_bindings.append({key, button, onlyVisible});
}

bool TKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool isEnter = (k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier;

    // The key first reaches the focused control; a key that the control ignores then travels
    // up its parents and finally reaches the window itself.
    if (w == QApplication::focusWidget()) {
        const QKeySequence seq(key->keyCombination());
        for (const Binding &b : std::as_const(m_bindings)) {
            if (b.key != seq)
                continue;
            if (b.button && b.button->isEnabled() && (!b.onlyVisible || b.button->isVisible()))
                b.button->click();
            return true;
        }
        if (k == Qt::Key_Escape && mods == Qt::NoModifier && m_escapeCloses && !IsCellEditor(w)) {
            m_window->close();
            return true;
        }
        if (isEnter)
            m_enterFrom = w;
        if (w != m_window)
            return false;
    } else if (w != m_window) {
        return false;
    }
    // Enter that no control used: next control, unless a handler already moved the focus.
    if (isEnter && m_enterMoves) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus == m_enterFrom && focus != m_window) {
            QWidget *next = focus->nextInFocusChain();
            while (next != focus
                   && (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy() || !next->isVisible()
                       || !next->isEnabled() || next->window() != m_window))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
        }
        m_enterFrom = nullptr;
        key->accept();
        return true;
    }
    return false;
}
