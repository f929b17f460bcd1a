/*
 * Holds the web-service settings, keeps the TLS facade in step with them and moves them to and
 * from an INI store. The proxy, timeout and TLS setters store a value and then push it to the
 * facade, which is reached through the owning configuration when there is one. GravarIni and
 * LerIni put state, time zone and proxy in fixed sections and the rest in a session section named
 * by the configuration. LerParams builds the services table from an external file, with a program
 * resource as the fallback.
 */
#include "dfe/configuracoes/webservicesconf.h"

#include "dfe/configuracoes/arquivosconf.h"
#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"
#include "dfe/ssl/strcrypt.h"
#include "platform/base/segredos.h"
#include "nfe/comum/eqzdfeexception.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Each row pairs a state abbreviation with the numeric code that SETUF stores beside it. The SP
// row, 35, agrees with the defaults of m_uf and m_ufCodigo in the class.
constexpr struct {
    const char *uf;
    int codigo;
} kUFs[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

} // namespace

// Null when there is no configuration or the configuration has no owner; the setters then only
// keep the value locally. The pointer is borrowed from the owner and must not be deleted.
TDFeSSL *TWebServicesConf::ssl() const
{
    TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr;
    return dfe ? &dfe->SSL() : nullptr;
}

void TWebServicesConf::SETUF(const QString &value)
{
    // The two fields change only together and on an exact match, so the code cannot drift from the
    // abbreviation: "MG" stores 31 with it.
    for (const auto &e : kUFs) {
        if (value == QLatin1String(e.uf)) {
            m_uf = value;
            m_ufCodigo = e.codigo;
            return;
        }
    }
}

void TWebServicesConf::SETPROXYHOST(const QString &value)
{
    // The facade is written only when the value differs from the stored one. The other proxy,
    // timeout and TLS setters follow the same pattern.
    if (value == m_proxyHost)
        return;
    m_proxyHost = value;
    if (TDFeSSL *s = ssl())
        s->ProxyHost = value;
}

void TWebServicesConf::SETPROXYPORT(const QString &value)
{
    if (value == m_proxyPort)
        return;
    m_proxyPort = value;
    if (TDFeSSL *s = ssl())
        s->ProxyPort = value;
}

void TWebServicesConf::SETPROXYUSER(const QString &value)
{
    if (value == m_proxyUser)
        return;
    m_proxyUser = value;
    if (TDFeSSL *s = ssl())
        s->ProxyUser = value;
}

void TWebServicesConf::SETPROXYPASS(const QString &value)
{
    if (value == m_proxyPass)
        return;
    m_proxyPass = value;
    if (TDFeSSL *s = ssl())
        s->ProxyPass = value;
}

// There is no range check here: zero or a negative number is stored and passed on as it is.
void TWebServicesConf::SETTIMEOUT(int value)
{
    if (value == m_timeOut)
        return;
    m_timeOut = value;
    if (TDFeSSL *s = ssl())
        s->TimeOut = value;
}

void TWebServicesConf::SETTIMEOUTPORTHREAD(bool value)
{
    if (value == m_timeOutPorThread)
        return;
    m_timeOutPorThread = value;
    if (TDFeSSL *s = ssl())
        s->TimeOutPorThread = value;
}

void TWebServicesConf::SETSSLTYPE(TSSLType value)
{
    if (value == m_sslType)
        return;
    m_sslType = value;
    if (TDFeSSL *s = ssl())
        s->SSLType = value;
}

void TWebServicesConf::LerParams()
{
    // An empty text is the signal to fall back, so a missing, unreadable or empty services file
    // all lead to the built-in table.
    QString texto = LerParamsIniServicos();
    if (texto.isEmpty())
        texto = LerParamsInterno();
    Params = texto.split(QLatin1Char('\n'));
    for (QString &linha : Params)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    // A text that ends in a line break splits into one extra empty entry. "a\r\nb\r\n" gives "a",
    // "b" and "", and the last is dropped; blank lines elsewhere stay.
    if (!Params.isEmpty() && Params.last().isEmpty())
        Params.removeLast();
}

// Failures are not raised: no configuration, a blank path, a path that is not a file or a failed
// open all return an empty text for LerParams to act on.
QString TWebServicesConf::LerParamsIniServicos()
{
    if (!m_configuracoes)
        return {};
    const QString arquivo = m_configuracoes->Arquivos().IniServicos().trimmed();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Unlike the file reader, this one raises through LerRecurso when the name is not found, so
// LerParams can end in an exception.
QString TWebServicesConf::LerParamsInterno() { return LerRecurso(ResourceName); }

QString TWebServicesConf::LerRecurso(const QString &nome)
{
    // Built-in tables live in the program's resources; the name is matched without regard to case.
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QFileInfo info(caminho);
        // The name may be given with or without its last suffix: "QzServicos" matches a resource
        // called qzservicos.txt as well as one with no suffix.
        if (info.fileName().compare(nome, Qt::CaseInsensitive) == 0
            || info.completeBaseName().compare(nome, Qt::CaseInsensitive) == 0) {
            QFile f(caminho);
            // A match that cannot be opened does not end the search; the exception comes only
            // after the whole resource tree has been walked.
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    }
    throw EQzDFeException(QStringLiteral("Recurso não encontrado: %1").arg(nome));
}

// Copies through the setters where they exist, so this object's own facade receives the proxy,
// timeout and TLS changes and the limits on attempts and interval are applied again. The owner
// pointer is not copied: the object stays with its own configuration.
void TWebServicesConf::Assign(const TWebServicesConf &source)
{
    ResourceName = source.ResourceName;
    Visualizar = source.Visualizar;
    SETUF(source.m_uf);
    Ambiente = source.Ambiente;
    SETPROXYHOST(source.m_proxyHost);
    SETPROXYPORT(source.m_proxyPort);
    SETPROXYUSER(source.m_proxyUser);
    SETPROXYPASS(source.m_proxyPass);
    AguardarConsultaRet = source.AguardarConsultaRet;
    SETTENTATIVAS(source.m_tentativas);
    SETINTERVALOTENTATIVAS(source.m_intervaloTentativas);
    AjustaAguardaConsultaRet = source.AjustaAguardaConsultaRet;
    Salvar = source.Salvar;
    QuebradeLinha = source.QuebradeLinha;
    SETSSLTYPE(source.m_sslType);
    SETTIMEOUT(source.m_timeOut);
    SETTIMEOUTPORTHREAD(source.m_timeOutPorThread);
    Params = source.Params;
    TimeZoneConf.ASSIGN(&source.TimeZoneConf);
}

// Needs a configuration. The proxy host is the key when no INI key is set, which ties the reading
// of an old password to the host stored with it. Only the blank test trims; the key itself is
// returned untouched.
QString TWebServicesConf::chaveProxy() const
{
    return m_configuracoes->ChaveCryptINI.trimmed().isEmpty() ? m_proxyHost : m_configuracoes->ChaveCryptINI;
}

void TWebServicesConf::GravarIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    const QString proxy = QStringLiteral("Proxy");
    IniGravar(AIni, dfe, QStringLiteral("UF"), m_uf);
    // Enumerations are stored as their ordinals, here and for Ambiente and SSLType, so reordering
    // their constants would change the meaning of existing files.
    IniGravar(AIni, dfe, QStringLiteral("TimeZone.Modo"), int(TimeZoneConf.ModoDeteccao()));
    IniGravar(AIni, dfe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    IniGravar(AIni, proxy, QStringLiteral("Servidor"), m_proxyHost);
    IniGravar(AIni, proxy, QStringLiteral("Porta"), m_proxyPort);
    IniGravar(AIni, proxy, QStringLiteral("Usuario"), m_proxyUser);
    // Written in the encrypted form that LerIni recognises through segredoCifrado, not in the old
    // scrambled one.
    IniGravar(AIni, proxy, QStringLiteral("Senha"), cifrarSegredo(m_proxyPass));
    // Without a session name only the shared sections are written; LerIni stops at the same point,
    // so the two stay symmetrical.
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    IniGravar(AIni, s, QStringLiteral("Ambiente"), int(Ambiente));
    IniGravar(AIni, s, QStringLiteral("SalvarWS"), Salvar);
    IniGravar(AIni, s, QStringLiteral("Timeout"), m_timeOut);
    IniGravar(AIni, s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread);
    IniGravar(AIni, s, QStringLiteral("Visualizar"), Visualizar);
    IniGravar(AIni, s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    IniGravar(AIni, s, QStringLiteral("AguardarConsultaRet"), AguardarConsultaRet);
    IniGravar(AIni, s, QStringLiteral("IntervaloTentativas"), m_intervaloTentativas);
    IniGravar(AIni, s, QStringLiteral("Tentativas"), m_tentativas);
    IniGravar(AIni, s, QStringLiteral("SSLType"), int(m_sslType));
    IniGravar(AIni, s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

// Reads what GravarIni writes, handing over the current value as the fallback for a key, except
// for the password, whose fallback is empty. Values go through the setters, so the facade is
// updated during the read.
void TWebServicesConf::LerIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    const QString proxy = QStringLiteral("Proxy");
    SETUF(IniLerTexto(AIni, dfe, QStringLiteral("UF"), m_uf));
    TimeZoneConf.SETMODODETECCAO(TTimeZoneModoDeteccao(
        IniLerOrdinal(AIni, dfe, QStringLiteral("TimeZone.Modo"), int(TimeZoneConf.ModoDeteccao()), int(tzManual))));
    // A time-zone text that is refused becomes the component's own exception type. It leaves the
    // method at once, with the state and mode already applied and the proxy and session settings
    // not yet read.
    try {
        TimeZoneConf.SETTIMEZONESTR(IniLerTexto(AIni, dfe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr()));
    } catch (const std::runtime_error &e) {
        throw EQzDFeException(QString::fromUtf8(e.what()));
    }
    // The host must be set before the password is read, because chaveProxy may use it as the key
    // for the old form.
    SETPROXYHOST(IniLerTexto(AIni, proxy, QStringLiteral("Servidor"), m_proxyHost));
    SETPROXYPORT(IniLerTexto(AIni, proxy, QStringLiteral("Porta"), m_proxyPort));
    SETPROXYUSER(IniLerTexto(AIni, proxy, QStringLiteral("Usuario"), m_proxyUser));
    const QString gravada = IniLerTexto(AIni, proxy, QStringLiteral("Senha"), {});
    if (segredoCifrado(gravada)) {
        SETPROXYPASS(decifrarSegredo(gravada));
    } else {
        // The old scrambled form is read once and written back encrypted.
        const QByteArray senha = QByteArray::fromBase64(gravada.toLatin1());
        // The old form is undone in reverse: Base64 first, then StrCrypt with the key from
        // chaveProxy.
        SETPROXYPASS(StrCrypt(QString::fromUtf8(senha), chaveProxy()));
        // Reading can therefore write to AIni. The test keeps an absent password from creating an
        // entry.
        if (!gravada.isEmpty())
            IniGravar(AIni, proxy, QStringLiteral("Senha"), cifrarSegredo(m_proxyPass));
    }
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    Ambiente = TqzTipoAmbiente(IniLerOrdinal(AIni, s, QStringLiteral("Ambiente"), int(Ambiente), int(taHomologacao)));
    Salvar = IniLerBool(AIni, s, QStringLiteral("SalvarWS"), Salvar);
    SETTIMEOUT(IniLerInteiro(AIni, s, QStringLiteral("Timeout"), m_timeOut));
    SETTIMEOUTPORTHREAD(IniLerBool(AIni, s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread));
    Visualizar = IniLerBool(AIni, s, QStringLiteral("Visualizar"), Visualizar);
    AjustaAguardaConsultaRet = IniLerBool(AIni, s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    // The lower bound is applied before the cast: -1 would otherwise turn into 4294967295 where
    // unsigned has 32 bits.
    AguardarConsultaRet =
        unsigned(qMax(0, IniLerInteiro(AIni, s, QStringLiteral("AguardarConsultaRet"), int(AguardarConsultaRet))));
    // A negative number becomes 0 here and the setter then raises it to its minimum of 1000.
    SETINTERVALOTENTATIVAS(
        unsigned(qMax(0, IniLerInteiro(AIni, s, QStringLiteral("IntervaloTentativas"), int(m_intervaloTentativas)))));
    SETTENTATIVAS(IniLerInteiro(AIni, s, QStringLiteral("Tentativas"), m_tentativas));
    SETSSLTYPE(TSSLType(IniLerOrdinal(AIni, s, QStringLiteral("SSLType"), int(m_sslType), int(LT_SSHv2))));
    QuebradeLinha = IniLerTexto(AIni, s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}
