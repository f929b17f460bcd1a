#pragma once
// Silent abort of the running handler: raised after a failed check has shown its message and
// swallowed by the event boundary (TEventGuard), so the user sees nothing more.
#include <exception>

class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();
