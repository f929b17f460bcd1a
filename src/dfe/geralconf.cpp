/*
 * Keeps the choice of crypto, HTTP and XML-signature back-ends consistent with the single SSLLib
 * setting that names a known combination of them. Setting SSLLib applies its preset through the
 * three individual setters, which also forward to the owner's facade. Setting one back-end alone
 * recomputes SSLLib from the resulting trio. A flag suspends that recomputation while a preset is
 * being applied.
 */
#include "dfe/geralconf.h"

#include "dfe/configuracoes.h"
#include "dfe/qzdfe.h"

namespace {

const QString kFormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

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
    // Each setter below would recompute SSLLib from a half-applied trio. The flag must be restored
    // on both exits, or later single changes would no longer update SSLLib.
    m_recalcularSSLLib = false;
    try {
        for (const Preset &p : kPresets) {
            if (p.lib != value)
                continue;
            SETSSLCRYPTLIB(p.cry);
            SETSSLHTTPLIB(p.http);
            SETSSLXMLSIGNLIB(p.xs);
        }
    } catch (...) {
        m_recalcularSSLLib = true;
        throw;
    }
    m_recalcularSSLLib = true;
    // A value without a preset row, such as libCustom, leaves the three back-ends alone and only
    // changes this field.
    m_sslLib = value;
}

void TGeralConf::SETSSLCRYPTLIB(TSSLCryptLib value)
{
    // The facade goes first: if it throws, the stored choice and SSLLib keep their old values.
    if (TQzDFe *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLCRYPTLIB(value);
    m_sslCryptLib = value;
    recalcularSSLLib();
}

void TGeralConf::SETSSLHTTPLIB(TSSLHttpLib value)
{
    if (TQzDFe *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLHTTPLIB(value);
    m_sslHttpLib = value;
    recalcularSSLLib();
}

void TGeralConf::SETSSLXMLSIGNLIB(TSSLXmlSignLib value)
{
    if (TQzDFe *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr)
        dfe->SSL().SETSSLXMLSIGNLIB(value);
    m_sslXmlSignLib = value;
    recalcularSSLLib();
}

void TGeralConf::recalcularSSLLib()
{
    if (!m_recalcularSSLLib)
        return;
    // All three must match one row. Starting from the libWinCrypt row, changing only the HTTP
    // choice to httpOpenSSL matches none and gives libCustom.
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
    // One known marker is enough to accept the custom format; an empty text or one without markers
    // yields the default.
    if (!m_formatoAlerta.isEmpty())
        for (const char *m : marcas)
            if (m_formatoAlerta.contains(QLatin1String(m)))
                return m_formatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf &source)
{
    // The preset comes first and the individual choices after it, so a custom trio ends up exactly
    // as in the source and SSLLib is recomputed from it.
    SETSSLLIB(source.m_sslLib);
    SETSSLCRYPTLIB(source.m_sslCryptLib);
    SETSSLHTTPLIB(source.m_sslHttpLib);
    SETSSLXMLSIGNLIB(source.m_sslXmlSignLib);
    FormaEmissao = source.FormaEmissao;
    Salvar = source.Salvar;
    ExibirErroSchema = source.ExibirErroSchema;
    m_formatoAlerta = source.FormatoAlerta();
    RetirarAcentos = source.RetirarAcentos;
    RetirarEspacos = source.RetirarEspacos;
    IdentarXML = source.IdentarXML;
    ValidarDigest = source.ValidarDigest;
}
