/*
 * Keeps the certificate's sources, serial number, password and authority file in step with the
 * signing facade. Each setter asks ssl() for the owner's facade, passes the value on and then
 * stores it; without a facade it only stores. The password is held as the pair m_senha and m_k,
 * which must change together. Assign and LerIni go through the setters, so a copied or loaded
 * value reaches the facade too.
 */
#include "dfe/configuracoes/certificadosconf.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"
#include "dfe/ssl/strcrypt.h"
#include "platform/base/segredos.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTime>

// Null without a settings object or an owner. The facade is looked up on each call, so no pointer
// to it is kept here.
TDFeSSL *TCertificadosConf::ssl() const
{
    TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr;
    return dfe ? &dfe->SSL() : nullptr;
}

void TCertificadosConf::SETURLPFX(const QString &value)
{
    if (value == m_urlPFX)
        return;
    // The facade goes first: if its setter throws, the field keeps the old value and a repeated
    // call is not stopped by the equality test above.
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
    // Facade and field both get the cleaned form, so "12 ab 34" is kept as "12AB34".
    QString limpo = value;
    limpo.remove(QRegularExpression(QStringLiteral("\\s")));
    limpo = limpo.toUpper().trimmed();
    if (TDFeSSL *s = ssl())
        s->SETNUMEROSERIE(limpo);
    m_numeroSerie = limpo;
}

QString TCertificadosConf::ArquivoCAPadrao()
{
    // applicationDirPath needs a QCoreApplication, so an object built before one exists starts
    // with an empty path.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return pasta.isEmpty() ? QString() : pasta + QStringLiteral("/CA/icp-brasil.pem");
}

void TCertificadosConf::SETARQUIVOCA(const QString &value)
{
    if (TDFeSSL *s = ssl())
        s->ArquivoCA = value;
    m_arquivoCA = value;
}

// Applying StrCrypt again with the same key restores the text, so one function serves both
// directions.
QString TCertificadosConf::Senha() const { return StrCrypt(m_senha, m_k); }

void TCertificadosConf::SETSENHA(const QString &value)
{
    // An empty m_k means no password was stored yet, so the first one goes through even when it is
    // empty. Later the candidate is scrambled with the current key and compared in that form.
    if (!m_k.isEmpty() && StrCrypt(value, m_k) == m_senha)
        return;
    // Each stored password gets a new key: 14:05:09.123 gives "140509123".
    const QString chave = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    if (TDFeSSL *s = ssl())
        s->SETSENHA(value);
    m_k = chave;
    m_senha = StrCrypt(value, m_k);
}

void TCertificadosConf::Assign(const TCertificadosConf &source)
{
    SETDADOSPFX(source.m_dadosPFX);
    // The two objects have different keys, so the password is unscrambled with the source's key
    // and scrambled again with a new one.
    SETSENHA(source.Senha());
    SETNUMEROSERIE(source.m_numeroSerie);
    SETARQUIVOPFX(source.m_arquivoPFX);
    SETURLPFX(source.m_urlPFX);
    VerificarValidade = source.VerificarValidade;
    SETARQUIVOCA(source.m_arquivoCA);
}

void TCertificadosConf::GravarIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    IniGravar(AIni, dfe, QStringLiteral("URLPFX"), m_urlPFX);
    IniGravar(AIni, dfe, QStringLiteral("ArquivoPFX"), m_arquivoPFX);
    IniGravar(AIni, dfe, QStringLiteral("DadosPFX"), QString::fromLatin1(m_dadosPFX.toBase64()));
    // Without a key of its own the file never carries the password.
    const QString chave = m_configuracoes->ChaveCryptINI;
    // The key only decides whether the password is written; it is not passed to cifrarSegredo.
    if (!chave.isEmpty())
        IniGravar(AIni, dfe, QStringLiteral("Senha"), cifrarSegredo(Senha()));
    IniGravar(AIni, dfe, QStringLiteral("NumeroSerie"), m_numeroSerie);
    IniGravar(AIni, dfe, QStringLiteral("VerificarValidade"), VerificarValidade);
    IniGravar(AIni, dfe, QStringLiteral("ArquivoCA"), m_arquivoCA);
}

void TCertificadosConf::LerIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    SETURLPFX(IniLerTexto(AIni, dfe, QStringLiteral("URLPFX"), m_urlPFX));
    SETARQUIVOPFX(IniLerTexto(AIni, dfe, QStringLiteral("ArquivoPFX"), m_arquivoPFX));
    SETDADOSPFX(QByteArray::fromBase64(IniLerTexto(AIni, dfe, QStringLiteral("DadosPFX"), {}).toLatin1()));
    const QString gravada = IniLerTexto(AIni, dfe, QStringLiteral("Senha"), {});
    if (segredoCifrado(gravada)) {
        SETSENHA(decifrarSegredo(gravada));
    } else {
        // The old scrambled form is read once and written back encrypted.
        QString senha = QString::fromUtf8(QByteArray::fromBase64(gravada.toLatin1()));
        // Undoes the old form in reverse order: Base64 first, then StrCrypt if the settings have a
        // key.
        if (!m_configuracoes->ChaveCryptINI.isEmpty())
            senha = StrCrypt(senha, m_configuracoes->ChaveCryptINI);
        SETSENHA(senha);
        if (!gravada.isEmpty())
            IniGravar(AIni, dfe, QStringLiteral("Senha"), cifrarSegredo(senha));
    }
    SETNUMEROSERIE(IniLerTexto(AIni, dfe, QStringLiteral("NumeroSerie"), m_numeroSerie));
    VerificarValidade = IniLerBool(AIni, dfe, QStringLiteral("VerificarValidade"), VerificarValidade);
    SETARQUIVOCA(IniLerTexto(AIni, dfe, QStringLiteral("ArquivoCA"), m_arquivoCA));
}
