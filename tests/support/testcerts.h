#pragma once
// Test certificates made at test time (see make-test-certs.sh) and a local fake tax authority.
#include <QProcess>
#include <QString>

#include <memory>

// The folder with the test certificates, made on first use (shared by every test process).
QString TestCertsDir();
QString TestCert(const QString &name);
QByteArray TestCertBytes(const QString &name);
// The password of the company test certificates.
inline QString TestCertPassword() { return QStringLiteral("1234"); }

// The fake authority (fake-sefaz.py) on 127.0.0.1 at a free port, ended with the object.
class FakeSefaz {
public:
    enum class ClientCert { Required, None };
    enum class ServerCert { TestCA, UnknownCA };
    // recordDir: where the NF-e services write each request they receive (<n>-<service>.xml) and
    // each failed check of one (<n>-<service>.erro); checks off: requests are answered unchecked.
    explicit FakeSefaz(ClientCert client = ClientCert::Required, ServerCert server = ServerCert::TestCA,
                       const QString &serveDir = {}, const QString &recordDir = {}, bool checks = true);
    ~FakeSefaz();
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString url(const QString &path) const;
    QString errors() const { return m_errors; }

private:
    std::unique_ptr<QProcess> m_proc;
    int m_port = 0;
    QString m_errors;
};
