/*
 * Plain options are public fields, while values that the facade must follow or that need a
 * fallback sit behind methods. SSLLib and the three single back-ends are two views of one choice,
 * kept in agreement by their setters.
 */
#pragma once
// General fiscal settings: back-ends of the facade, emission kind and generation options.
#include "dfe/ssl/dfessltypes.h"
#include "nfe/comum/conversaonfe.h"

#include <QString>

class QSettings;
class TConfiguracoes;

enum TSSLLib : quint8 { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };

class TGeralConf {
public:
    explicit TGeralConf(TConfiguracoes *owner);
    virtual ~TGeralConf() = default;

    TSSLLib SSLLib() const { return m_sslLib; }
    void SETSSLLIB(TSSLLib value);
    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    void SETSSLCRYPTLIB(TSSLCryptLib value);
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    void SETSSLHTTPLIB(TSSLHttpLib value);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void SETSSLXMLSIGNLIB(TSSLXmlSignLib value);

    TqzTipoEmissao FormaEmissao = teNormal;
    // Codes start one above the ordinals, so ordinal 0 gives 1; the order of the enumeration
    // therefore fixes the codes.
    int FormaEmissaoCodigo() const { return int(FormaEmissao) + 1; }
    bool Salvar = true;
    bool ExibirErroSchema = true;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    // Falls back to the default when empty or without any placeholder.
    QString FormatoAlerta() const;
    void SETFORMATOALERTA(const QString &value) { m_formatoAlerta = value; }

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);
    virtual void Assign(const TGeralConf &source);

protected:
    TConfiguracoes *m_configuracoes;

private:
    void recalcularSSLLib();

    TSSLLib m_sslLib = libNone;
    TSSLCryptLib m_sslCryptLib = cryNone;
    TSSLHttpLib m_sslHttpLib = httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = xsNone;
    // False only while SETSSLLIB applies a preset.
    bool m_recalcularSSLLib = true;
    // The text as it was set, possibly empty or without markers; FormatoAlerta() gives the one to
    // use.
    QString m_formatoAlerta;
};
