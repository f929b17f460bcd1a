/*
 * Makes the test certificates with a shell script and runs a Python server that uses them. Every
 * path from TestCert() goes through TestCertsDir(), so the first use of a certificate in the
 * process also makes the folder. FakeSefaz starts its server in the constructor and learns the
 * port from the server's output.
 */
#include "support/testcerts.h"

#include <QDir>
#include <QFile>

#include <mutex>

QString TestCertsDir()
{
    static std::once_flag once;
    static QString dir = QStringLiteral(QZ_BINARY_DIR "/testcerts");
    // Later callers, and threads that arrive meanwhile, wait for the one run of the script. A
    // failure ends the program through qFatal(), so a returned path means the script succeeded.
    std::call_once(once, [] {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(QZ_SOURCE_DIR "/tests/support/make-test-certs.sh"), dir});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("make-test-certs.sh failed: %s", p.readAllStandardError().constData());
    });
    return dir;
}

QString TestCert(const QString &name) { return TestCertsDir() + QLatin1Char('/') + name; }

QByteArray TestCertBytes(const QString &name)
{
    QFile f(TestCert(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

FakeSefaz::FakeSefaz(ClientCert client, ServerCert server, const QString &serveDir, const QString &recordDir,
                     bool checks)
    : m_proc(std::make_unique<QProcess>())
{
    const QString srv = server == ServerCert::TestCA ? QStringLiteral("server") : QStringLiteral("server-outra");
    QStringList args{QStringLiteral(QZ_SOURCE_DIR "/tests/support/fake-sefaz.py"),
                     QStringLiteral("--cert"), TestCert(srv + QStringLiteral(".crt")),
                     QStringLiteral("--key"), TestCert(srv + QStringLiteral(".key")),
                     QStringLiteral("--ca"), TestCert(QStringLiteral("ca.crt")),
                     QStringLiteral("--client-cert"),
                     client == ClientCert::Required ? QStringLiteral("required") : QStringLiteral("none")};
    if (!serveDir.isEmpty())
        args << QStringLiteral("--serve-dir") << serveDir;
    if (!recordDir.isEmpty())
        args << QStringLiteral("--record-dir") << recordDir;
    args << QStringLiteral("--schemas") << QStringLiteral(QZ_SOURCE_DIR "/Schemas");
    if (!checks)
        args << QStringLiteral("--no-checks");
    m_proc->start(QStringLiteral("python3"), args);
    if (!m_proc->waitForStarted(10000)) {
        m_errors = m_proc->errorString();
        return;
    }
    QByteArray out;
    // The server reports its port as the first line, "PORT 8443" giving 8443. The wait ends at the
    // newline, after 20 s without output or when the process exits; without a port ok() stays
    // false and errors() has the output.
    while (!out.contains('\n') && m_proc->waitForReadyRead(20000))
        out += m_proc->readAllStandardOutput();
    if (out.startsWith("PORT "))
        m_port = out.mid(5).trimmed().toInt();
    else
        m_errors = QString::fromUtf8(out + m_proc->readAllStandardError());
}

FakeSefaz::~FakeSefaz()
{
    // Closing its standard input gives the server 3 s to end by itself before it is killed.
    m_proc->closeWriteChannel();
    if (!m_proc->waitForFinished(3000)) {
        m_proc->kill();
        m_proc->waitForFinished(3000);
    }
}

QString FakeSefaz::url(const QString &path) const
{
    // The path goes in last, so percent sequences in it are not taken for placeholders.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}
