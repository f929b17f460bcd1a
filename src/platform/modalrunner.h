#pragma once
// Every modal window is shown through here, so tests can answer it instead of a user.
// A window ends its modal run with a modal result (messageservice.h): a QDialog through
// done(mrOk) / accept() (mrOk) / reject() (mrCancel); any other widget by setting the property
// "modalResult" and closing.
#include <functional>

class QWidget;

class TModalRunner {
public:
    using Interceptor = std::function<int(QWidget *form)>;

    static int ShowModal(QWidget *form);
    // Replaces the modal run (tests); an empty function restores it.
    static void SetInterceptor(Interceptor interceptor);
    static bool Intercepted();
};
