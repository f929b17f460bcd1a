/*
 * Runs a window modally and turns each way it can end into one integer result. An installed
 * interceptor answers first; without a display the run counts as cancelled; a QDialog uses its own
 * exec(), and other widgets get a local event loop.
 */
#include "platform/modalrunner.h"

#include "platform/messageservice.h"
#include "platform/widgetmessageservice.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
TModalRunner::Interceptor g_interceptor;

// Ends the local loop when the window hides or goes away.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *w, QEventLoop *loop) : m_loop(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The loop only stops here; the event itself still goes on to the window.
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop->quit();
        return QObject::eventFilter(o, e);
    }

private:
    QEventLoop *m_loop;
};
} // namespace

void TModalRunner::SetInterceptor(Interceptor interceptor) { g_interceptor = std::move(interceptor); }

bool TModalRunner::Intercepted() { return bool(g_interceptor); }

int TModalRunner::ShowModal(QWidget *form)
{
    if (!form)
        return mrCancel;
    if (g_interceptor)
        return g_interceptor(form);
    if (!TWidgetMessageService::Interactive()) {
        qWarning("modal window not shown (no display): %s", qPrintable(form->objectName()));
        return mrCancel;
    }
    if (auto *dlg = qobject_cast<QDialog *>(form)) {
        const int r = dlg->exec();
        // Rejected is 0, the same number as mrNone, so it is translated to mrCancel. Accepted is 1
        // and already equals mrOk.
        return r == QDialog::Rejected ? int(mrCancel) : r;
    }
    // Becomes null if the form is deleted while the loop runs, so the property is not read from a
    // dead object.
    QPointer<QWidget> guard(form);
    // Clears the result of an earlier run; otherwise closing a reused form without choosing would
    // return the old answer.
    form->setProperty("modalResult", int(mrNone));
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(form, &loop);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    if (!guard)
        return mrCancel;
    const int r = form->property("modalResult").toInt();
    return r == mrNone ? int(mrCancel) : r;
}
