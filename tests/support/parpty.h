#pragma once
// A pair of linked pseudo-terminals made by socat: what the program writes on one end comes out
// of the other, as on a serial cable. Used to stand in for serial devices.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TParPty {
public:
    TParPty() = default;
    ~TParPty();
    TParPty(const TParPty &) = delete;
    TParPty &operator=(const TParPty &) = delete;

    static bool disponivel(); // socat is installed
    // Starts socat; false (with the reason in erro()) when the pair did not come up.
    bool iniciar();
    const QString &programa() const { return m_programa; } // the program's end
    const QString &dispositivo() const { return m_dispositivo; } // the scripted device's end
    const QString &erro() const { return m_erro; }
    QString pasta() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_programa, m_dispositivo, m_erro;
};
