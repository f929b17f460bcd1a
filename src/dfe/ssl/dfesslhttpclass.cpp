/*
 * Runs one HTTP call as a fixed sequence around the virtual Execute, which a derived back-end
 * replaces with the real transfer. ENVIAR fills the request fields, Execute leaves its outcome in
 * the response fields, and any failure becomes a single exception describing both.
 */
#include "dfe/ssl/dfesslhttpclass.h"

#include "nfe/comum/eqzdfeexception.h"

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSLConfigTransporte *config) : m_config(config) {}

TDFeSSLHttpClass::~TDFeSSLHttpClass() = default;

// Resets only results, so Execute can call it after ENVIAR has filled the request.
void TDFeSSLHttpClass::ConfigConnection()
{
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

QString TDFeSSLHttpClass::GetLastErrorDesc() { return {}; }

void TDFeSSLHttpClass::Execute() { ConfigConnection(); }

void TDFeSSLHttpClass::Abortar() {}

void TDFeSSLHttpClass::FixarConfiguracao() {}

void TDFeSSLHttpClass::Clear()
{
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

QByteArray TDFeSSLHttpClass::ENVIAR(const QString &conteudoXML, const QString &url, const QString &soapAction,
                                    const QString &mimeType, const QString &authorizationHeader, bool checkResult)
{
    DataReq.clear();
    if (!conteudoXML.isEmpty()) {
        Method = QStringLiteral("POST");
        DataReq = conteudoXML.toUtf8();
    } else {
        Method = QStringLiteral("GET");
    }
    HeaderReq.clear();
    if (!authorizationHeader.isEmpty())
        HeaderReq.append({QByteArrayLiteral("Authorization"), authorizationHeader.toUtf8()});
    SoapAction = soapAction;
    MimeType = mimeType;
    URL = url;

    QByteArray resposta;
    try {
        Execute();
        resposta = DataResp;
        // The empty exception just jumps to the handler below, which writes the full message. The
        // base Execute leaves code 0, so it fails this check.
        if (checkResult && (HTTPResultCode < 200 || HTTPResultCode > 202))
            throw EQzDFeException(QString());
    } catch (const std::exception &) {
        const QString msg = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                .arg(InternalErrorCode).arg(HTTPResultCode).arg(URL)
                            + QStringLiteral("\r\n") + GetLastErrorDesc() + QStringLiteral("\r\n")
                            + QString::fromUtf8(DataResp);
        throw EQzDFeException(msg);
    }
    return resposta;
}
