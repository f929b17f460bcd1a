/*
 * Drives the NF-e operations: sending, querying, events, registry lookup, document distribution
 * and CSC administration. A typical call copies its arguments into a service object held by
 * WebServices, runs Executar and passes a failed service's message to GERAREXCEPTION. The
 * documents, events and service objects live as long as the component and are shared between
 * calls, so a call overwrites what the previous one left in the fields it sets. Printing goes
 * through one linked DANFE printer, which the component unlinks but does not destroy. The rest
 * derives schema file names, QR code addresses and the numeric contingency key.
 */
#include "dfe/componente/qznfe.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzdanfelink.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/administrarcscnfce.h"
#include "dfe/webservices/distribuicaodfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeconsultacadastro.h"
#include "dfe/webservices/nfeenvevento.h"
#include "dfe/webservices/nferecepcao.h"
#include "dfe/webservices/nferetrecepcao.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/xml/gerador.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/modelo/nfe.h"

#include <QBuffer>
#include <QDir>

// The document collection and the web services receive this before the component is fully built.
// The settings are not made here: the base creates them on first use, when the CREATECONFIGURACOES
// override can be reached.
TQzNFe::TQzNFe()
    : m_notasFiscais(std::make_unique<TNotasFiscais>(this)),
      m_eventoNFe(std::make_unique<TEventoNFe>()),
      m_inutNFe(std::make_unique<TinutNFe>()),
      m_webServices(std::make_unique<TWebServices>(this))
{
}

TQzNFe::~TQzNFe()
{
    // The printer may outlive the component, so its back pointer is cleared while the members
    // still exist.
    if (m_danfe)
        m_danfe->SETFISCALNFE(nullptr);
}

void TQzNFe::SETDANFE(TQzDANFeLink *AValue)
{
    if (m_danfe == AValue)
        return;
    TQzDANFeLink *anterior = m_danfe;
    // The new link is stored before either printer is told. A printer that answers by calling
    // SETDANFE with the same value then stops at the equality test above, which ends the mutual
    // linking instead of recursing.
    m_danfe = AValue;
    if (anterior)
        anterior->SETFISCALNFE(nullptr);
    if (AValue)
        AValue->SETFISCALNFE(this);
}

// Gives a reference, so callers need no null test: without a printer it leaves by exception.
TQzDANFeLink &TQzNFe::danfeObrigatorio()
{
    if (!m_danfe) {
        GERAREXCEPTION(QStringLiteral("Componente DANFE não associado."));
        // A log handler may take the error; there is still nothing to print with.
        throw EQzNFeException(QStringLiteral("Componente DANFE não associado."));
    }
    return *m_danfe;
}

void TQzNFe::IMPRIMIREVENTO() { danfeObrigatorio().IMPRIMIREVENTO(); }

void TQzNFe::IMPRIMIREVENTOPDF() { danfeObrigatorio().IMPRIMIREVENTOPDF(); }

void TQzNFe::IMPRIMIRINUTILIZACAO() { danfeObrigatorio().IMPRIMIRINUTILIZACAO(); }

void TQzNFe::ENVIAREMAILEVENTO(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                               const QStringList &sCC, const QStringList &Anexos, const QStringList &sReplyTo)
{
    TEventoNFe &evento = *m_eventoNFe;
    // XML generated earlier is mailed as it stands; an event changed since then needs GERARXML
    // again before this call.
    if (evento.Gerador->ArquivoFormatoXML.isEmpty())
        evento.GERARXML();
    QBuffer stream;
    stream.setData(evento.Gerador->ArquivoFormatoXML.toUtf8());
    // The PDF is printed before ArquivoPDF is read, as that name refers to the file just written.
    // Without a printer this raises and no mail goes out.
    TQzDANFeLink &danfe = danfeObrigatorio();
    danfe.IMPRIMIREVENTOPDF();
    QStringList anexos = Anexos;
    if (!danfe.ArquivoPDF().isEmpty())
        anexos << danfe.ArquivoPDF();
    // Only the digits of the first event's Id enter the attachment name: ID110111 would give
    // 110111-procEventoNFe.xml.
    const QString id = evento.Evento.Count() > 0 ? QzSoNumeros(evento.Evento.GETITEM(0)->InfEvento.Id) : QString();
    ENVIAREMAIL(sPara, sAssunto, sMensagem, sCC, anexos, &stream, id + QStringLiteral("-procEventoNFe.xml"), sReplyTo);
}

std::unique_ptr<TConfiguracoes> TQzNFe::CREATECONFIGURACOES()
{
    return std::make_unique<TConfiguracoesNFe>(this);
}

QString TQzNFe::GETNOMEMODELODFE() { return MODELODFTOPREFIXO(Configuracoes().Geral().ModeloDF()); }

QString TQzNFe::GETNAMESPACEURI() { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }

// An unknown service leaves ok false and gives an empty name.
QString TQzNFe::NOMESERVICOTONOMESCHEMA(const QString &servico)
{
    bool ok = false;
    const TLAYOUT layout = SERVICOTOLAYOUT(ok, servico);
    return ok ? SCHEMANFETOSTR(LAYOUTTOSCHEMA(layout)) : QString();
}

// A closed list: a status outside it counts as not confirmed. CSTATPROCESSADO uses the same list,
// so a code added here changes both answers.
bool TQzNFe::CSTATCONFIRMADA(int AValue)
{
    switch (AValue) {
    case 100: case 110: case 150: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

bool TQzNFe::CSTATPROCESSADO(int AValue) { return CSTATCONFIRMADA(AValue); }

// Shares no code with CSTATCONFIRMADA, so a status is never both confirmed and cancelled.
bool TQzNFe::CSTATCANCELADA(int AValue)
{
    switch (AValue) {
    case 101: case 135: case 151: case 155:
        return true;
    default:
        return false;
    }
}

// An NFC-e at 3.10 answers true except for state code 13. Other combinations depend on the version
// alone, so an NFC-e at 4.00 is true for code 13 too.
bool TQzNFe::EHAUTORIZACAO(TqzVersaoDF AVersao, TqzModeloDF AModelo, int AUFCodigo)
{
    if (AModelo == moNFCe && AVersao == ve310)
        return AUFCodigo != 13;
    return AVersao == ve310 || AVersao == ve400;
}

// The version is a copy: ACHAARQUIVOSCHEMA replaces it with the one found, which the caller does
// not see. An empty result means no schema for the layout or no fitting file.
QString TQzNFe::GERARNOMEARQSCHEMA(TLAYOUT layOut, double versaoServico)
{
    const TSchemaNFe schema = LAYOUTTOSCHEMA(layOut);
    if (schema == schErro)
        return {};
    QString arquivo;
    ACHAARQUIVOSCHEMA(SCHEMANFETOSTR(schema), versaoServico, arquivo);
    return arquivo;
}

// Composes the name directly, without the search GERARNOMEARQSCHEMA makes, so a result does not
// prove that the file exists.
QString TQzNFe::GERARNOMEARQSCHEMAEVENTO(TSchemaNFe ASchemaEventoNFe, double AVersao)
{
    if (AVersao <= 0)
        return {};
    QString pasta = Configuracoes().Arquivos().PathSchemas();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // The version has two decimals, so 1.0 ends the name in _v1.00.xsd. Only the EPEC schema
    // carries the model name before it.
    return pasta + SCHEMAEVENTOTOSTR(ASchemaEventoNFe) + (ASchemaEventoNFe == schEnvEPEC ? GETNOMEMODELODFE() : QString())
           + QStringLiteral("_v") + QString::number(AVersao, 'f', 2) + QStringLiteral(".xsd");
}

// Joins fixed-width digit fields and a modulo 11 check digit: state (2), emission type (1),
// recipient (14), total in cents (14), ICMS flag, ST flag and day (2). The widths matter because
// the check digit weighs digits by position.
QString TQzNFe::GERARCHAVECONTINGENCIA(TNFe &FNFe)
{
    QString chave;
    // An outgoing document takes the recipient's city, an incoming one the issuer's. The first two
    // digits of the city code are the state: 3550308 gives 35. A recipient in EX gives 99 in both
    // cases.
    int cMun = FNFe.Ide->tpNF == TNSAIDA ? FNFe.Dest->EnderDest->cMun : FNFe.Emit->EnderEmit->cMun;
    const bool estrangeiro = FNFe.Dest->EnderDest->UF.trimmed().toUpper() == QLatin1String("EX");
    chave += estrangeiro ? QStringLiteral("99") : QString::number(cMun).left(2).rightJustified(2, QLatin1Char('0'));

    switch (FNFe.Ide->tpEmis) {
    case teContingencia: case teFSDA: case teSVCAN: case teSVCRS:
        chave += TPEMISTOSTR(FNFe.Ide->tpEmis);
        break;
    default:
        chave += QLatin1Char('0');
    }

    // A foreign recipient becomes 14 zeros; an 11-digit CPF gets three zeros on the left.
    chave += estrangeiro ? QString(14, QLatin1Char('0'))
                         : QzSoNumeros(FNFe.Dest->CNPJCPF).rightJustified(14, QLatin1Char('0')).right(14);
    // Cents of the total: raw ten-thousandths rounded to hundredths.
    const qint64 centavos = (FNFe.Total->ICMSTot->vNF.Raw() + 50) / 100;
    // A raw total of 12345678 becomes 123457 cents, written as 00000000123457.
    chave += QString::number(centavos).rightJustified(14, QLatin1Char('0'));
    // In both flags 1 means an amount above zero and 2 means none.
    chave += FNFe.Total->ICMSTot->vICMS.Raw() > 0 ? QLatin1Char('1') : QLatin1Char('2');
    chave += FNFe.Total->ICMSTot->vST.Raw() > 0 ? QLatin1Char('1') : QLatin1Char('2');
    chave += QString::number(DateTimeToQDate(FNFe.Ide->dEmi).day()).rightJustified(2, QLatin1Char('0'));

    // The weights repeat every eight digits from the left. With 35 digits the last has index 34,
    // and 34 % 8 = 2 selects weight 2; a field of another width would shift the weights after it.
    static const int pesos[] = {4, 3, 2, 9, 8, 7, 6, 5};
    int soma = 0;
    for (int i = 0; i < chave.size(); ++i)
        soma += chave.at(i).digitValue() * pesos[i % 8];
    const int resto = soma % 11;
    // A remainder of 5 gives 6; 0 and 1 give 0, since 11 or 10 would not fit in one digit.
    chave += QString::number(resto < 2 ? 0 : 11 - resto);
    return chave;
}

// The returned function captures this, so it must not be called after the component is gone. It
// reads the NFCe section whatever model the settings hold.
TQRCodeNFCe::TLerUrl TQzNFe::lerUrlNFCe()
{
    return [this](const QString &uf, TqzTipoAmbiente ambiente, const QString &chave, double versao) {
        return LERURLDEPARAMS(QStringLiteral("NFCe"), uf, ambiente, chave, versao);
    };
}

QString TQzNFe::GETURLQRCODE(int CUF, TqzTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                             const QString &Destinatario, TDateTime DataHoraEmissao, double ValorTotalNF,
                             double ValorTotalICMS, const QString &DigestValue, double VersaoNFe)
{
    // The CSC, its identifier and the QR code version come from the settings, so they must be
    // filled in before this call.
    TGeralConfNFe &geral = Configuracoes().Geral();
    return TQRCodeNFCe::GETURLQRCODE(lerUrlNFCe(), geral.VersaoQRCode, geral.IdCSC(), geral.CSC(), CUF, TipoAmbiente,
                                     AChaveNFe, Destinatario, DataHoraEmissao, Currency::FromDouble(ValorTotalNF),
                                     Currency::FromDouble(ValorTotalICMS), DigestValue, VersaoNFe);
}

QString TQzNFe::GETURLCONSULTANFCE(int CUF, TqzTipoAmbiente TipoAmbiente, double VersaoNFe)
{
    return TQRCodeNFCe::GETURLCONSULTANFCE(lerUrlNFCe(), Configuracoes().Geral().VersaoQRCode, CUF, TipoAmbiente,
                                           VersaoNFe);
}

bool TQzNFe::ENVIAR(qint64 ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    return ENVIAR(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

bool TQzNFe::ENVIAR(const QString &ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    // The service objects are reused between sends, so the earlier batch's state is cleared before
    // the checks can raise.
    WebServices().Enviar().Clear();
    WebServices().Retorno().Clear();
    const int n = NotasFiscais().Count();
    if (n <= 0)
        GERAREXCEPTION(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    if (n > 50)
        GERAREXCEPTION(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                       + QString::number(n));

    // The NF-e schema requires the Signature element, so signing has to come before validation.
    NotasFiscais().ASSINAR();
    NotasFiscais().VALIDAR();
    const bool resultado = WebServices().ENVIA(ALote, Sincrono, Zipado);
    // The documents are authorised by now: a printer that fails must not turn the send into a
    // failure (the caller would issue the sale again); the failure goes to the log.
    if (Imprimir && m_danfe)
        for (int i = 0; i < NotasFiscais().Count(); ++i)
            if (NotasFiscais()[i].Confirmada()) {
                // Caught inside the loop, so one failed print does not stop the remaining
                // confirmed documents from printing.
                try {
                    NotasFiscais()[i].IMPRIMIR();
                } catch (const std::exception &e) {
                    FAZERLOG(QStringLiteral("ERRO ao imprimir o DANFE: ") + QString::fromUtf8(e.what()));
                }
            }
    return resultado;
}

bool TQzNFe::CONSULTAR(const QString &AChave, bool AExtrairEventos)
{
    if (AChave.isEmpty() && NotasFiscais().Count() <= 0)
        GERAREXCEPTION(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta &consulta = WebServices().Consulta();
    consulta.FExtrairEventos = AExtrairEventos;
    // A given key empties the loaded collection before the query, so documents still needed must
    // be kept elsewhere. Without a key the loaded documents are queried one by one through the
    // same service object.
    if (!AChave.isEmpty()) {
        NotasFiscais().Clear();
        consulta.SETNFECHAVE(AChave);
        consulta.Executar();
    } else {
        for (int i = 0; i < NotasFiscais().Count(); ++i) {
            consulta.SETNFECHAVE(NotasFiscais()[i].NumID());
            consulta.Executar();
        }
    }
    return true;
}

// Completes the events in place, so the values filled in remain in EventoNFe after the call.
bool TQzNFe::ENVIAREVENTO(qint64 idLote)
{
    TInfEventoCollection &eventos = EventoNFe().Evento;
    if (eventos.Count() <= 0)
        GERAREXCEPTION(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (eventos.Count() > 20)
        GERAREXCEPTION(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ")
                       + QString::number(eventos.Count()));
    TNFeEnvEvento &servico = WebServices().EnvEvento();
    servico.FidLote = idLote;
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEvento &ev = eventos.GETITEM(i)->InfEvento;
        // A zero sequence counts as not given. The environment is taken from the settings even
        // when the event already carries one.
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        ev.tpAmb = Configuracoes().WebServices().Ambiente;
        // With no documents loaded there is nothing to complete from: the caller must have set the
        // key, CNPJ and protocol.
        if (NotasFiscais().Count() <= 0)
            continue;
        NotaFiscal *nota = nullptr;
        const QString chave = QzSoNumeros(ev.chNFe);
        // An event without a key is taken to belong to the first loaded document; otherwise the
        // digits of its key must match a loaded one.
        if (chave.isEmpty()) {
            nota = &NotasFiscais()[0];
        } else {
            for (int j = 0; j < NotasFiscais().Count() && !nota; ++j)
                if (NotasFiscais()[j].NumID() == chave)
                    nota = &NotasFiscais()[j];
            if (!nota)
                GERAREXCEPTION(QStringLiteral("Não existe NFe com a chave [") + ev.chNFe + QStringLiteral("] carregada"));
        }
        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = nota->NFe().Emit->CNPJCPF;
        if (ev.chNFe.trimmed().isEmpty())
            ev.chNFe = nota->NumID();
        // A cancellation needs the authorisation protocol. The event's own number wins, then the
        // one in the loaded document; only when both are blank is the service queried.
        if (ev.tpEvento == TECANCELAMENTO && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = nota->NFe().procNFe->nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta &consulta = WebServices().Consulta();
                consulta.SETNFECHAVE(ev.chNFe);
                if (!consulta.Executar())
                    GERAREXCEPTION(consulta.Msg());
                ev.detEvento.nProt = consulta.FProtocolo;
            }
        }
    }
    const bool resultado = servico.Executar();
    if (!resultado)
        GERAREXCEPTION(servico.Msg());
    return resultado;
}

bool TQzNFe::CONSULTACADASTRO(const QString &AUF, const QString &ACNPJCPF, const QString &AIE)
{
    TNFeConsultaCadastro &cad = WebServices().ConsultaCadastro();
    const QString documento = QzSoNumeros(ACNPJCPF);
    cad.FUF = AUF.trimmed().toUpper();
    // The object is reused, so the three search fields are emptied and just one is set. The state
    // registration wins over the document; 11 digits are a CPF, and other lengths go in as a CNPJ.
    cad.SETCNPJ(QString());
    cad.SETCPF(QString());
    cad.FIE.clear();
    if (!AIE.trimmed().isEmpty())
        cad.FIE = AIE.trimmed();
    else if (documento.size() == 11)
        cad.SETCPF(documento);
    else
        cad.SETCNPJ(documento);
    const bool resultado = cad.Executar();
    if (!resultado)
        GERAREXCEPTION(cad.Msg());
    return resultado;
}

bool TQzNFe::DISTRIBUICAO(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                          const QString &AchNFe)
{
    TDistribuicaoDFe &dist = WebServices().DistribuicaoDFe();
    // All five fields are overwritten, empty ones included, so no criterion survives from an
    // earlier query. The three wrappers below each fill one of the last NSU, the NSU or the key.
    dist.FcUFAutor = AcUFAutor;
    dist.FCNPJCPF = ACNPJCPF;
    dist.FultNSU = AultNSU;
    dist.FNSU = ANSU;
    dist.FchNFe = AchNFe;
    const bool resultado = dist.Executar();
    if (!resultado)
        GERAREXCEPTION(dist.Msg());
    return resultado;
}

bool TQzNFe::DISTRIBUICAODFEPORULTNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return DISTRIBUICAO(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TQzNFe::DISTRIBUICAODFEPORNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU)
{
    return DISTRIBUICAO(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TQzNFe::DISTRIBUICAODFEPORCHAVENFE(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe)
{
    return DISTRIBUICAO(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

bool TQzNFe::ADMINISTRARCSC(TQZINDOPERACAO AIndOp, const QString &ARaizCNPJ, int AIdCSC, const QString &ACodigoCSC)
{
    TAdministrarCSCNFCe &csc = WebServices().AdministrarCSC();
    // Accepts a full or formatted CNPJ and keeps its first eight digits: 12.345.678/0001-00 gives
    // 12345678.
    csc.FRaizCNPJ = QzSoNumeros(ARaizCNPJ).left(8);
    csc.FIndOp = AIndOp;
    csc.FIdCSC = AIdCSC;
    csc.FCodigoCSC = ACodigoCSC;
    const bool resultado = csc.Executar();
    if (!resultado)
        GERAREXCEPTION(csc.Msg());
    return resultado;
}
