#pragma once
// Error types of the fiscal-document stack.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// Generic error of the fiscal utilities: a standard exception with a (UTF-8) message.
class EQzException : public std::runtime_error {
public:
    explicit EQzException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class EQzDFeException : public EQzException {
public:
    // The stack keeps its message texts in Windows-1252; CREATE converts them for display.
    static EQzDFeException CREATE(const QByteArray &windows1252Message);
    // Text already in its final form; the code is accepted and not kept.
    static EQzDFeException CREATEDEF(const QString &message, int code);

    explicit EQzDFeException(const QString &message) : EQzException(message) {}
};

// Raised when a certificate does not allow its private key to be exported.
class EQzDFeExceptionNoPrivateKey : public EQzDFeException {
public:
    using EQzDFeException::EQzDFeException;
};

// Error type of the NF-e component.
class EQzNFeException : public EQzDFeException {
public:
    using EQzDFeException::EQzDFeException;
};

// Windows-1252 bytes to text (the code page of the stack's stored message texts).
QString QzWindows1252ToString(const QByteArray &bytes);
// Text to Windows-1252 bytes; characters the code page lacks become '?'.
QByteArray QzStringToWindows1252(const QString &text);
