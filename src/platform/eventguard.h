#pragma once
// The boundary of every event handler (button click, timer, menu): runs the handler, swallows
// EAbort silently and hands any other exception to the one application-wide handler, which
// can be replaced (the default shows the error's message).
#include <QString>
#include <exception>
#include <functional>

class TEventGuard {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    static void Run(const std::function<void()> &handler);
    // A handler wrapped for connect(): connect(btn, &QPushButton::clicked, TEventGuard::Wrap(...)).
    static std::function<void()> Wrap(std::function<void()> handler);

    static void SetHandler(Handler handler); // empty restores the default
    static void HandleException(std::exception_ptr error);
    // Text of an exception (EDatabaseError message, std::exception what()).
    static QString MessageOf(std::exception_ptr error);
};
