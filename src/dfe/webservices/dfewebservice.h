#pragma once
// One call to a tax-authority web service: build the request, wrap it in a SOAP 1.2 envelope,
// save it, post it with the client certificate, extract and read the answer, save it.
// Each service derives from it and overrides only the steps that differ.
#include <QString>
#include <QStringList>

#include <exception>

class TConfiguracoes;
class TQzDFe;
class TGeradorOpcoes;

class TDFeWebService {
public:
    explicit TDFeWebService(TQzDFe *AOwner);
    virtual ~TDFeWebService();
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    // Runs the call; true when the service judged the answer a success.
    virtual bool Executar();
    virtual void Clear();

    // Generator options of a request writer from the settings.
    void AjustarOpcoes(TGeradorOpcoes &opcoes);
    bool TemIntegrador() const { return false; }

    // Results of the last call, readable until the next one.
    const QString &Msg() const { return FPMsg; }
    const QString &RetWS() const { return FPRetWS; }
    const QString &RetornoWS() const { return FPRetornoWS; }
    const QString &EnvelopeSoap() const { return FPEnvelopeSoap; }
    const QString &DadosMsg() const { return FPDadosMsg; }
    const QString &URL() const { return FPURL; }
    const QString &Servico() const { return FPServico; }
    const QString &SOAPAction() const { return FPSOAPAction; }
    const QString &VersaoServico() const { return FPVersaoServico; }
    const QString &ArqEnv() const { return FPArqEnv; }
    const QString &ArqResp() const { return FPArqResp; }

protected:
    virtual void FazerLog(const QString &Msg, bool Exibir);
    virtual void GerarException(const QString &Msg, const std::exception *E = nullptr);
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefinirDadosIntegrador() {}
    virtual void DefinirEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void EnviarDados();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    virtual void VerificarSemResposta();
    virtual QString GetUrlWsd();
    virtual void AssinarXML(const QString &AXML, const QString &docElement, const QString &infElement,
                            const QString &MsgErro, const QString &SignatureNode = {},
                            const QString &SelectionNamespaces = {}, const QString &IdSignature = {});
    virtual QString GerarMsgLog() { return {}; }
    virtual QString GerarMsgErro(const std::exception &) { return {}; }
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    virtual QString GerarPrefixoArquivo();

    // Name used in the pipeline's messages.
    virtual QString NomeClasse() const = 0;

    // The content of the first of the element names present in FPRetornoWS (any prefix, any case),
    // then VerificarSemResposta; the text comes back with its character entities decoded.
    QString ExtrairRetorno(const QStringList &elementos);

    QString FPSoapVersion;
    QString FPSoapEnvelopeAtributtes;
    QString FPHeaderElement;
    QString FPBodyElement;
    QString FPDadosMsg;
    QString FPEnvelopeSoap;
    QString FPRetornoWS;
    QString FPRetWS;
    QString FPMsg;
    QString FPURL;
    QString FPVersaoServico;
    TConfiguracoes *FPConfiguracoes;
    TQzDFe *FPDFeOwner;
    QString FPArqEnv;
    QString FPArqResp;
    QString FPServico;
    QString FPSOAPAction;
    QString FPMimeType;
    QString FPAuthorizationHeader;
    bool FPValidateReturnCode = true;
};

// Entities of an extracted answer back to characters (&lt; &gt; &amp; &quot; &apos; and numeric ones).
QString DecodificarEntidadesXML(const QString &texto);
