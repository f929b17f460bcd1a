/*
 * Runs one SOAP call as a fixed series of steps that derived classes fill in. Executar prepares
 * the service, has the message built, wraps it in an envelope, sends it and has the answer read,
 * with logging and saving in between. The steps hand data on through members: FPDadosMsg goes into
 * FPEnvelopeSoap, the raw answer comes back in FPRetornoWS, and ExtrairRetorno cuts FPRetWS out of
 * it. Several base steps just raise an error, so a service must override those that it uses.
 */
#include "dfe/webservices/dfewebservice.h"

#include "dfe/configuracoes/configuracoes.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/geradoropcoes.h"
#include "nfe/comum/timezoneconf.h"

#include <QDateTime>
#include <QRegularExpression>

// AOwner must not be null and must outlive this object, which keeps pointers to it and to its
// configuration.
TDFeWebService::TDFeWebService(TQzDFe *AOwner)
    : FPSoapVersion(QStringLiteral("soap12")),
      FPSoapEnvelopeAtributtes(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                              "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"")),
      FPHeaderElement(QStringLiteral("nfeCabecMsg")),
      FPBodyElement(QStringLiteral("nfeDadosMsg")),
      FPConfiguracoes(&AOwner->Configuracoes()),
      FPDFeOwner(AOwner)
{
    TDFeWebService::Clear();
}

TDFeWebService::~TDFeWebService() = default;

void TDFeWebService::Clear()
{
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
}

void TDFeWebService::AjustarOpcoes(TGeradorOpcoes &opcoes)
{
    TGeralConf &g = FPConfiguracoes->Geral();
    opcoes.FormatoAlerta = g.FormatoAlerta();
    opcoes.RetirarAcentos = g.RetirarAcentos;
    opcoes.RetirarEspacos = g.RetirarEspacos;
    opcoes.IdentarXML = g.IdentarXML;
    opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
    // The time zone settings go to the object behind TIMEZONECONF() and not into opcoes, so they
    // are not tied to this one generator.
    TIMEZONECONF().ASSIGN(&FPConfiguracoes->WebServices().TimeZoneConf);
}

// The inner try puts the service's own message in front of failures in sending or reading. The
// outer one makes sure that FinalizarServico runs before an exception leaves. Errors in building
// or saving the request pass through the outer one only, without GerarMsgErro.
bool TDFeWebService::Executar()
{
    FazerLog(QStringLiteral("Inicio ") + NomeClasse(), false);
    // Stands before the try block, so FinalizarServico does not follow if this step throws.
    InicializarServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        DefinirEnvelopeSoap();
        SalvarEnvio();
        try {
            EnviarDados();
            // Log and response files follow the answer whether or not it could be read.
            auto depois = [this] {
                // GerarMsgLog runs even after TratarResposta has thrown, so an override must cope
                // with an answer that was not read.
                FazerLog(GerarMsgLog(), true);
                SalvarResposta();
            };
            try {
                resultado = TratarResposta();
            } catch (...) {
                depois();
                throw;
            }
            depois();
        } catch (const std::exception &E) {
            // Set first, so that the result is false should GerarException return instead of
            // throwing.
            resultado = false;
            GerarException(GerarMsgErro(E), &E);
        }
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return resultado;
}

void TDFeWebService::FazerLog(const QString &Msg, bool Exibir)
{
    // A service can switch off its log line by returning an empty text from GerarMsgLog.
    if (Msg.isEmpty())
        return;
    // The fiscal stack has no windows: a line to be shown goes to the component's display hook,
    // which the application points at its modal message box.
    const bool tratada = FPDFeOwner->FAZERLOG(Msg);
    // The hook is called when four things hold: FAZERLOG returned false, the caller asked for
    // display, the Visualizar setting is on and a hook is set.
    if (!tratada && Exibir && FPConfiguracoes->WebServices().Visualizar && FPDFeOwner->OnExibirMensagem)
        FPDFeOwner->OnExibirMensagem(Msg);
}

void TDFeWebService::GerarException(const QString &Msg, const std::exception *E)
{
    QString texto = Msg;
    if (E) {
        // An EQzException carries its text as a QString; for other exceptions what() is read as
        // UTF-8. Msg "A" with cause "B" gives "A", a line break and "B".
        const auto *qz = dynamic_cast<const EQzException *>(E);
        texto += QStringLiteral("\r\n") + (qz ? qz->Message() : QString::fromUtf8(E->what()));
    }
    FPDFeOwner->GERAREXCEPTION(texto);
}

void TDFeWebService::InicializarServico()
{
    // Clear must come first, as it would wipe what the next steps set. It is virtual, so the
    // defaults of the derived class are restored here too.
    Clear();
    DefinirURL();
    if (FPURL.isEmpty())
        GerarException(QStringLiteral("URL não definida para: ") + NomeClasse());
    DefinirServicoEAction();
    if (FPServico.isEmpty())
        GerarException(QStringLiteral("Servico não definido para: ") + NomeClasse());
    if (FPSOAPAction.isEmpty())
        GerarException(QStringLiteral("SoapAction não definido para: ") + NomeClasse());
    // "*" lets a service say that it has no action: it passes the test for an empty value above
    // and is then sent as empty.
    if (FPSOAPAction == QLatin1String("*"))
        FPSOAPAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    FPServico.clear();
    FPSOAPAction.clear();
    GerarException(QStringLiteral("DefinirServicoEAction não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirURL()
{
    GerarException(QStringLiteral("DefinirURL não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg.clear();
    GerarException(QStringLiteral("DefinirDadosMsg não implementado para: ") + NomeClasse());
}

// Joins the parts as plain text without escaping. FPDadosMsg must therefore be well-formed and
// carry no XML declaration of its own, because one stands at the top already. The prefix in
// FPSoapVersion has to be declared in FPSoapEnvelopeAtributtes: "soap12" there needs xmlns:soap12.
void TDFeWebService::DefinirEnvelopeSoap()
{
    const QString &v = FPSoapVersion;
    QString texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    texto += QLatin1Char('<') + v + QStringLiteral(":Envelope ") + FPSoapEnvelopeAtributtes + QLatin1Char('>');
    // An empty FPHeaderElement leaves the header out, and such a service need not implement
    // GerarVersaoDadosSoap.
    if (!FPHeaderElement.isEmpty()) {
        texto += QLatin1Char('<') + v + QStringLiteral(":Header>");
        // FPServico is the namespace of both the header and the body element, so
        // DefinirServicoEAction must have run.
        texto += QLatin1Char('<') + FPHeaderElement + QStringLiteral(" xmlns=\"") + FPServico + QStringLiteral("\">");
        texto += GerarCabecalhoSoap();
        texto += QStringLiteral("</") + FPHeaderElement + QLatin1Char('>');
        texto += QStringLiteral("</") + v + QStringLiteral(":Header>");
    }
    texto += QLatin1Char('<') + v + QStringLiteral(":Body>");
    texto += QLatin1Char('<') + FPBodyElement + QStringLiteral(" xmlns=\"") + FPServico + QStringLiteral("\">");
    texto += FPDadosMsg;
    texto += QStringLiteral("</") + FPBodyElement + QLatin1Char('>');
    texto += QStringLiteral("</") + v + QStringLiteral(":Body>");
    texto += QStringLiteral("</") + v + QStringLiteral(":Envelope>");
    FPEnvelopeSoap = texto;
}

void TDFeWebService::SalvarEnvio()
{
    // An empty name turns off both files, whatever the settings say.
    if (FPArqEnv.isEmpty())
        return;
    const QString prefixo = GerarPrefixoArquivo();
    // Two independent settings: one saves the bare message, the other the whole envelope. With
    // FPArqEnv "env" the names end in "-env.xml" and "-env-soap.xml".
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->GRAVAR(prefixo + QLatin1Char('-') + FPArqEnv + QStringLiteral(".xml"), FPDadosMsg, {},
                           XMLESTAASSINADO(FPDadosMsg), false);
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->GRAVAR(prefixo + QLatin1Char('-') + FPArqEnv + QStringLiteral("-soap.xml"), FPEnvelopeSoap, {},
                           XMLESTAASSINADO(FPEnvelopeSoap), false);
}

void TDFeWebService::EnviarDados()
{
    // Emptied before sending, so that a failed call does not leave an earlier answer to be read or
    // saved.
    FPRetWS.clear();
    FPRetornoWS.clear();
    TCertificadosConf &cert = FPConfiguracoes->Certificados();
    TDFeSSL &ssl = FPDFeOwner->SSL();
    // The expiry date is checked when a certificate is configured by serial number, data or file
    // and the check is switched on. It happens before anything is sent.
    if ((!cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty())
        && cert.VerificarValidade) {
        const QDateTime venc = ssl.GETCERTDATAVENC();
        // An invalid date does not stop the call; only a known date in the past does.
        if (venc.isValid() && venc < QDateTime::currentDateTime())
            throw EQzDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ")
                                  + venc.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // The text goes out as UTF-8 in any case; a signed envelope is passed on untouched.
    QString envelope = FPEnvelopeSoap;
    FPRetornoWS = QString::fromUtf8(
        ssl.ENVIAR(envelope, FPURL, FPSOAPAction, FPMimeType, FPAuthorizationHeader, FPValidateReturnCode));
}

bool TDFeWebService::TratarResposta()
{
    GerarException(QStringLiteral("TratarResposta não implementado para: ") + NomeClasse());
    return false;
}

void TDFeWebService::SalvarResposta()
{
    if (FPArqResp.isEmpty())
        return;
    // Taken anew when the answer arrives, so it can differ from the prefix of the request file.
    const QString prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->GRAVAR(prefixo + QLatin1Char('-') + FPArqResp + QStringLiteral(".xml"), FPRetWS, {}, true, false);
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->GRAVAR(prefixo + QLatin1Char('-') + FPArqResp + QStringLiteral("-soap.xml"), FPRetornoWS, {},
                           true, false);
}

// Throws when no answer element was extracted. The raw answer is added if there is one, so a SOAP
// fault sent by the server reaches the user.
void TDFeWebService::VerificarSemResposta()
{
    if (!FPRetWS.isEmpty())
        return;
    QString msg = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!FPRetornoWS.isEmpty())
        msg += QStringLiteral("\r\n") + FPRetornoWS;
    throw EQzDFeException(msg);
}

QString TDFeWebService::GetUrlWsd()
{
    return FPDFeOwner->GETNAMESPACEURI() + QStringLiteral("/wsdl/");
}

// The signed text goes straight into FPDadosMsg, which DefinirEnvelopeSoap then wraps.
void TDFeWebService::AssinarXML(const QString &AXML, const QString &docElement, const QString &infElement,
                                const QString &MsgErro, const QString &SignatureNode,
                                const QString &SelectionNamespaces, const QString &IdSignature)
{
    try {
        FPDadosMsg = FPDFeOwner->SSL().ASSINAR(AXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                              IdSignature);
    } catch (const std::exception &E) {
        const auto *qz = dynamic_cast<const EQzException *>(&E);
        const QString causa = qz ? qz->Message() : QString::fromUtf8(E.what());
        // The cause is already joined to the text, so no exception is passed on, which would add
        // it twice. An empty MsgErro adds no leading line break.
        GerarException(MsgErro + (MsgErro.isEmpty() ? QString() : QStringLiteral("\r\n")) + causa);
    }
}

QString TDFeWebService::GerarCabecalhoSoap()
{
    return GerarUFSoap() + GerarVersaoDadosSoap();
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    // Reached by way of GerarCabecalhoSoap, so a service with a header has to override one of the
    // two.
    GerarException(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + NomeClasse());
    return {};
}

QString TDFeWebService::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes->WebServices().UFCodigo())
           + QStringLiteral("</cUF>");
}

QString TDFeWebService::GerarPrefixoArquivo()
{
    // Year first and seconds last, so the file names sort by time.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Tries the names in the given order and stops at the first one present. If that element is empty,
// the later names are not tried and VerificarSemResposta throws.
QString TDFeWebService::ExtrairRetorno(const QStringList &elementos)
{
    FPRetWS.clear();
    for (const QString &nome : elementos) {
        // Escaped so that characters with a meaning in patterns are taken literally.
        const QString n = QRegularExpression::escape(nome);
        // Allows any namespace prefix and attributes, and lets the content span several lines. The
        // inverted greediness makes the capture end at the first closing tag of that name instead
        // of the last.
        const QRegularExpression re(
            QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?%1\\s*>").arg(n),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
                | QRegularExpression::InvertedGreedinessOption);
        const QRegularExpressionMatch m = re.match(FPRetornoWS);
        if (m.hasMatch()) {
            FPRetWS = m.captured(1);
            break;
        }
    }
    VerificarSemResposta();
    // FPRetWS keeps the text as captured; only the returned copy has its entities decoded.
    return DecodificarEntidadesXML(FPRetWS);
}

// Decodes in a single pass, so text that was escaped twice loses one level: &amp;lt; becomes &lt;
// and stays that way. References to other names do not match the pattern and remain as they are.
QString DecodificarEntidadesXML(const QString &texto)
{
    if (!texto.contains(QLatin1Char('&')))
        return texto;
    static const QRegularExpression re(QStringLiteral("&(lt|gt|amp|quot|apos|#x[0-9a-fA-F]+|#[0-9]+);"));
    QString saida;
    qsizetype pos = 0;
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text between the end of the previous reference and this one.
        saida += texto.mid(pos, m.capturedStart() - pos);
        const QString e = m.captured(1);
        if (e == QLatin1String("lt"))
            saida += QLatin1Char('<');
        else if (e == QLatin1String("gt"))
            saida += QLatin1Char('>');
        else if (e == QLatin1String("amp"))
            saida += QLatin1Char('&');
        else if (e == QLatin1String("quot"))
            saida += QLatin1Char('"');
        else if (e == QLatin1String("apos"))
            saida += QLatin1Char('\'');
        else {
            bool ok = false;
            // Hexadecimal and decimal forms meet here: #x41 and #65 both give 65, the letter A. A
            // number too large for uint leaves ok false.
            const uint cp = e.startsWith(QLatin1String("#x")) ? e.mid(2).toUInt(&ok, 16) : e.mid(1).toUInt(&ok, 10);
            if (ok && cp > 0 && cp <= 0x10FFFF) {
                const char32_t c = cp;
                // Takes one code point; above 0xFFFF it becomes two UTF-16 units in the QString.
                saida += QString::fromUcs4(&c, 1);
            } else {
                // Zero or a number beyond the Unicode range is no usable character, so the
                // reference stays as written.
                saida += m.captured(0);
            }
        }
        pos = m.capturedEnd();
    }
    // The rest after the last reference, or the whole text if none matched.
    saida += texto.mid(pos);
    return saida;
}
