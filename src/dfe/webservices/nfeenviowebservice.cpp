/*
 * Forwards a ready-made message: the Definir methods copy the caller's address, action and XML
 * into the fields of the base class. The only thing read from the message is the version of its
 * root element, which GerarVersaoDadosSoap puts into the envelope header.
 */
#include "dfe/webservices/nfeenviowebservice.h"

#include <QRegularExpression>

TNFeEnvioWebService::TNFeEnvioWebService(TQzNFe *AOwner)
    : TNFeWebService(AOwner)
{
    TNFeEnvioWebService::Clear();
}

TNFeEnvioWebService::~TNFeEnvioWebService() = default;

void TNFeEnvioWebService::Clear()
{
    // The message, address and action the caller set stay: each call starts from here.
    TNFeWebService::Clear();
    FPStatus = STENVIOWEBSERVICE;
    FPArqEnv.clear();
    FPArqResp.clear();
    FVersao.clear();
}

void TNFeEnvioWebService::DefinirURL()
{
    FPURL = FPURLEnvio;
}

void TNFeEnvioWebService::DefinirServicoEAction()
{
    FPServico = FPSOAPAction;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    FPDadosMsg = FXMLEnvio;
    // The data version of the older envelopes' header is the message's own (its root's).
    static const QRegularExpression raiz(QStringLiteral("<[A-Za-z_][^>]*>"));
    static const QRegularExpression versao(QStringLiteral("\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch r = raiz.match(FXMLEnvio);
    const QRegularExpressionMatch v = r.hasMatch() ? versao.match(r.captured(0)) : QRegularExpressionMatch();
    FVersao = v.hasMatch() ? v.captured(1) : QString();
}

bool TNFeEnvioWebService::TratarResposta()
{
    ExtrairRetorno({QStringLiteral("Body")});
    // No status is interpreted here, so judging the answer is left to the caller.
    return true;
}

QString TNFeEnvioWebService::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService: ") + FPServico + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>");
}
