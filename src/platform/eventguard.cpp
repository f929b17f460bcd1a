/*
 * Runs handlers inside a catch-all, so no exception from them reaches the Qt event loop. Run
 * passes what it catches to HandleException, which calls the shared g_handler or, when that is
 * empty, shows the text from MessageOf.
 */
#include "platform/eventguard.h"

#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/messageservice.h"

#include <QString>

namespace {
TEventGuard::Handler g_handler;
}

void TEventGuard::Run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const EAbort &) {
        // the check already told the user
    } catch (...) {
        HandleException(std::current_exception());
    }
}

std::function<void()> TEventGuard::Wrap(std::function<void()> handler)
{
    return [handler = std::move(handler)] { Run(handler); };
}

void TEventGuard::SetHandler(Handler handler) { g_handler = std::move(handler); }

QString TEventGuard::MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EDatabaseError &e) {
        // Caught before std::exception, its base, to return the stored QString without a UTF-8
        // round trip.
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void TEventGuard::HandleException(std::exception_ptr error)
{
    if (g_handler) {
        try {
            g_handler(error);
        } catch (...) {
            // a failing handler must not take the event loop down
        }
        // A handler that is set replaces the message box, even when it throws.
        return;
    }
    try {
        MessageDlg(MessageOf(error), TMsgDlgType::mtError, mbOK);
    } catch (...) {
    }
}
