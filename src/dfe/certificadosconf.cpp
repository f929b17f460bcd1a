/*
 * Holds the certificate settings and passes each changed one on to the SSL object of the owning
 * component. A setter ignores an unchanged value, hands a new one to SSL and stores it last, so an
 * exception there leaves the old setting in place.
 */
#include "dfe/certificadosconf.h"

#include "dfe/configuracoes.h"
#include "dfe/qzdfe.h"
#include "dfe/strcrypt.h"

#include <QRegularExpression>
#include <QTime>

// Null without a configuration or owner; the setters then only store.
TDFeSSL *TCertificadosConf::ssl() const
{
    TQzDFe *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr;
    return dfe ? &dfe->SSL() : nullptr;
}

void TCertificadosConf::SETURLPFX(const QString &value)
{
    if (value == m_urlPFX)
        return;
    if (TDFeSSL *s = ssl())
        s->SETURLPFX(value);
    m_urlPFX = value;
}

void TCertificadosConf::SETARQUIVOPFX(const QString &value)
{
    if (value == m_arquivoPFX)
        return;
    if (TDFeSSL *s = ssl())
        s->SETARQUIVOPFX(value);
    m_arquivoPFX = value;
}

void TCertificadosConf::SETDADOSPFX(const QByteArray &value)
{
    if (value == m_dadosPFX)
        return;
    if (TDFeSSL *s = ssl())
        s->SETDADOSPFX(value);
    m_dadosPFX = value;
}

void TCertificadosConf::SETNUMEROSERIE(const QString &value)
{
    if (value == m_numeroSerie)
        return;
    // Whitespace goes and letters are raised: "1a 2b" becomes "1A2B".
    QString limpo = value;
    limpo.remove(QRegularExpression(QStringLiteral("\\s")));
    limpo = limpo.toUpper().trimmed();
    if (TDFeSSL *s = ssl())
        s->SETNUMEROSERIE(limpo);
    m_numeroSerie = limpo;
}

QString TCertificadosConf::Senha() const { return StrCrypt(m_senha, m_k); }

void TCertificadosConf::SETSENHA(const QString &value)
{
    // An empty key means no password was set yet, so the first one always passes, even an empty
    // one.
    if (!m_k.isEmpty() && StrCrypt(value, m_k) == m_senha)
        return;
    const QString chave = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    if (TDFeSSL *s = ssl())
        s->SETSENHA(value);
    // Key and masked text belong together: Senha needs this very key to undo the masking.
    m_k = chave;
    m_senha = StrCrypt(value, m_k);
}

void TCertificadosConf::Assign(const TCertificadosConf &source)
{
    SETDADOSPFX(source.m_dadosPFX);
    SETSENHA(source.Senha());
    SETNUMEROSERIE(source.m_numeroSerie);
    SETARQUIVOPFX(source.m_arquivoPFX);
    SETURLPFX(source.m_urlPFX);
    VerificarValidade = source.VerificarValidade;
}
