#pragma once
// The one error type of the dataset layer: server errors carry the server's message and error
// code; errors found on the client side (unknown field, wrong state, bad conversion) have code 0.
#include <QString>
#include <stdexcept>

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message, int errorCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_errorCode(errorCode) {}

    const QString &Message() const { return m_message; }
    // The server's error number (e.g. 1062 duplicate key); 0 for client-side errors.
    int ErrorCode() const { return m_errorCode; }
    bool IsServerError() const { return m_errorCode != 0; }

private:
    QString m_message;
    int m_errorCode;
};
