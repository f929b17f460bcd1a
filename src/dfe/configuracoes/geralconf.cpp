/*
 * Keeps the crypto, HTTP and XML-signing back-ends in agreement with one combined choice, and
 * copies, saves and loads the other general options. Choosing a combination sets the three
 * back-ends from kPresets; setting a single back-end informs the owner's facade and then works the
 * combination out again. Copying and loading use the same setters, so the facade follows them. The
 * back-ends live in the INI section DFe, the other options in the one named by SessaoIni, which
 * are skipped when that name is empty.
 */
#include "dfe/configuracoes/geralconf.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"

namespace {

const QString kFormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

// Ties one combined choice to its three back-ends. libCustom has no row, as it stands for a mix
// that no row describes.
struct Preset {
    TSSLLib lib;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
};

// In the order the current back-ends are matched against when SSLLib is recomputed.
constexpr Preset kPresets[] = {
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libNone, cryNone, httpNone, xsNone},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomDelphiSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

} // namespace

TGeralConf::TGeralConf(TConfiguracoes *owner) : m_configuracoes(owner) {}

void TGeralConf::SETSSLLIB(TSSLLib value)
{
    // Holds back the recomputation while the three setters run, because a half-applied preset
    // would be matched as some other choice.
    m_recalcularSSLLib = false;
    try {
        for (const Preset &p : kPresets) {
            // A value without a row, such as libCustom, changes no back-end and is only recorded
            // below.
            if (p.lib != value)
                continue;
            SETSSLCRYPTLIB(p.cry);
            SETSSLHTTPLIB(p.http);
            SETSSLXMLSIGNLIB(p.xs);
        }
    } catch (...) {
        // Without this a throwing setter would leave the flag off, and later changes of a single
        // back-end would no longer update m_sslLib.
        m_recalcularSSLLib = true;
        throw;
    }
    m_recalcularSSLLib = true;
    m_sslLib = value;
}

void TGeralConf::SETSSLCRYPTLIB(TSSLCryptLib value)
{
    // The facade goes first, so if it throws, the field and the combined choice stay as they were.
    if (TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLCRYPTLIB(value);
    m_sslCryptLib = value;
    recalcularSSLLib();
}

void TGeralConf::SETSSLHTTPLIB(TSSLHttpLib value)
{
    if (TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLHTTPLIB(value);
    m_sslHttpLib = value;
    recalcularSSLLib();
}

void TGeralConf::SETSSLXMLSIGNLIB(TSSLXmlSignLib value)
{
    if (TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLXMLSIGNLIB(value);
    m_sslXmlSignLib = value;
    recalcularSSLLib();
}

void TGeralConf::recalcularSSLLib()
{
    if (!m_recalcularSSLLib)
        return;
    // All three must match: cryOpenSSL, httpOpenSSL and xsLibXml2 give libOpenSSL, but changing
    // only the HTTP part to httpWinHttp matches no row and gives libCustom.
    for (const Preset &p : kPresets) {
        if (p.cry == m_sslCryptLib && p.http == m_sslHttpLib && p.xs == m_sslXmlSignLib) {
            m_sslLib = p.lib;
            return;
        }
    }
    m_sslLib = libCustom;
}

QString TGeralConf::FormatoAlerta() const
{
    static const char *const marcas[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    // One marker is enough and case counts: "Erro: %MSG%" is used as set, while "Erro: %msg%"
    // gives the default.
    if (!m_formatoAlerta.isEmpty())
        for (const char *m : marcas)
            if (m_formatoAlerta.contains(QLatin1String(m)))
                return m_formatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf &source)
{
    // The three single setters follow because a custom mix has no preset to apply; the last of
    // them recomputes the combined choice from the full set.
    SETSSLLIB(source.m_sslLib);
    SETSSLCRYPTLIB(source.m_sslCryptLib);
    SETSSLHTTPLIB(source.m_sslHttpLib);
    SETSSLXMLSIGNLIB(source.m_sslXmlSignLib);
    FormaEmissao = source.FormaEmissao;
    Salvar = source.Salvar;
    ExibirErroSchema = source.ExibirErroSchema;
    // Copies the format in effect, so an unusable text in the source arrives here as the default.
    m_formatoAlerta = source.FormatoAlerta();
    RetirarAcentos = source.RetirarAcentos;
    RetirarEspacos = source.RetirarEspacos;
    IdentarXML = source.IdentarXML;
    ValidarDigest = source.ValidarDigest;
}

void TGeralConf::GravarIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    // The combined choice is not written, since loading the three back-ends works it out again.
    IniGravar(AIni, dfe, QStringLiteral("SSLCryptLib"), int(m_sslCryptLib));
    IniGravar(AIni, dfe, QStringLiteral("SSLHttpLib"), int(m_sslHttpLib));
    IniGravar(AIni, dfe, QStringLiteral("SSLXmlSignLib"), int(m_sslXmlSignLib));
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    // Enumerations are saved as ordinals, so reordering their members would change the meaning of
    // existing files.
    IniGravar(AIni, s, QStringLiteral("FormaEmissao"), int(FormaEmissao));
    IniGravar(AIni, s, QStringLiteral("SalvarGer"), Salvar);
    IniGravar(AIni, s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    IniGravar(AIni, s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    IniGravar(AIni, s, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    IniGravar(AIni, s, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    IniGravar(AIni, s, QStringLiteral("IdentarXML"), IdentarXML);
    IniGravar(AIni, s, QStringLiteral("ValidarDigest"), ValidarDigest);
}

void TGeralConf::LerIni(QSettings &AIni)
{
    const QString dfe = QStringLiteral("DFe");
    // A missing, non-numeric or out-of-range ordinal keeps the current back-end, so no number
    // beyond the bound is cast to the enumeration.
    SETSSLCRYPTLIB(TSSLCryptLib(IniLerOrdinal(AIni, dfe, QStringLiteral("SSLCryptLib"), int(m_sslCryptLib), int(cryWinCrypt))));
    SETSSLHTTPLIB(TSSLHttpLib(IniLerOrdinal(AIni, dfe, QStringLiteral("SSLHttpLib"), int(m_sslHttpLib), int(httpIndy))));
    SETSSLXMLSIGNLIB(
        TSSLXmlSignLib(IniLerOrdinal(AIni, dfe, QStringLiteral("SSLXmlSignLib"), int(m_sslXmlSignLib), int(xsLibXml2))));
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    FormaEmissao = TqzTipoEmissao(IniLerOrdinal(AIni, s, QStringLiteral("FormaEmissao"), int(FormaEmissao), int(teOffLine)));
    Salvar = IniLerBool(AIni, s, QStringLiteral("SalvarGer"), Salvar);
    ExibirErroSchema = IniLerBool(AIni, s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    m_formatoAlerta = IniLerTexto(AIni, s, QStringLiteral("FormatoAlerta"), m_formatoAlerta);
    RetirarAcentos = IniLerBool(AIni, s, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    RetirarEspacos = IniLerBool(AIni, s, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    IdentarXML = IniLerBool(AIni, s, QStringLiteral("IdentarXML"), IdentarXML);
    ValidarDigest = IniLerBool(AIni, s, QStringLiteral("ValidarDigest"), ValidarDigest);
}
