/*
 * Keeps a socat child process that holds two linked pseudo-terminals, each reached through a link
 * in the object's temporary folder. The two paths are of use only after iniciar() has returned
 * true, and only until the destructor ends the process.
 */
#include "support/parpty.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

TParPty::~TParPty()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
    }
}

bool TParPty::disponivel() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

bool TParPty::iniciar()
{
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("no temporary folder");
        return false;
    }
    m_programa = m_dir.filePath(QStringLiteral("programa"));
    m_dispositivo = m_dir.filePath(QStringLiteral("dispositivo"));
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + m_programa,
                                            QStringLiteral("pty,raw,echo=0,link=") + m_dispositivo});
    if (!m_socat.waitForStarted()) {
        m_erro = m_socat.errorString();
        return false;
    }
    // socat is running before its links exist, so both paths are polled up to 500 times, 10 ms
    // apart, about 5 s in all; if socat exits, the wait ends early.
    for (int i = 0; i < 500; ++i) {
        if (QFileInfo::exists(m_programa) && QFileInfo::exists(m_dispositivo))
            return true;
        if (m_socat.state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    m_erro = QStringLiteral("socat did not make the pair: ") + QString::fromLocal8Bit(m_socat.readAllStandardError());
    return false;
}
