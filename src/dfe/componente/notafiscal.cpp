/*
 * Keeps one fiscal document as a model together with the XML made from it, and takes it through
 * generating, signing, checking, saving, printing and mailing. GERARXML writes the model out as
 * text, and ASSINAR turns that into a signed text and, where it can, a signed tree that VALIDAR
 * checks without parsing again. LERXML goes the other way and fills the model from a text. The
 * model, the texts and the tree must stay in step, so SETXMLORIGINAL drops the tree whenever the
 * text is replaced. Settings, SSL and the DANFE component are reached through the owning list,
 * which has to outlive the note.
 */
#include "dfe/componente/notafiscal.h"

#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzdanfelink.h"
#include "dfe/componente/qznfe.h"
#include "dfe/componente/regrasnegocionfe.h"
#include "dfe/ssl/dfexmldocumento.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/nfe.h"
#include "nfe/xml/nfer.h"
#include "nfe/xml/nfew.h"
#include "nfe/comum/timezoneconf.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>

#include <utility>

namespace {

const QString kNameSpace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString comBarra(const QString &pasta)
{
    // An empty folder stays empty; with a slash added, a bare file name would turn into a path at
    // the root.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta;
    return pasta + QLatin1Char('/');
}

// What a signing takes from the text to sign: all of it but the supplement after infNFe, which
// signing replaces.
QString conteudoAssinado(const QString &xml)
{
    const qsizetype fimInf = xml.lastIndexOf(QLatin1String("</infNFe>"));
    const qsizetype fimNFe = fimInf < 0 ? -1 : xml.indexOf(QLatin1String("</NFe>"), fimInf);
    if (fimNFe < 0)
        return xml;
    // The 9 is the length of the closing infNFe tag, so the cut starts right behind it and resumes
    // at the closing NFe tag. A text lacking either tag is returned whole.
    return xml.left(fimInf + 9) + xml.mid(fimNFe);
}

bool temPasta(const QString &nome) { return nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')); }

} // namespace

NotaFiscal::NotaFiscal(TNotasFiscais *AOwner)
    : m_owner(AOwner),
      m_nfe(std::make_unique<TNFe>()),
      m_nfeW(std::make_unique<TNFeW>(m_nfe.get())),
      m_nfeR(std::make_unique<TNFeR>(m_nfe.get())),
      m_configuracoes(&AOwner->Configuracoes())
{
    // New notes start from the component's settings as they are at this moment; a later change of
    // model, environment or emission form does not reach notes that already exist.
    TConfiguracoesNFe &conf = *m_configuracoes;
    m_nfe->Ide->modelo = conf.Geral().ModeloDFCodigo();
    m_nfe->infNFe->Versao = VERSAODFTODBL(conf.Geral().VersaoDF);
    m_nfe->Ide->tpNF = TNSAIDA;
    m_nfe->Ide->indPag = IPVISTA;
    m_nfe->Ide->verProc = QStringLiteral("QzNFe");
    m_nfe->Ide->tpAmb = conf.WebServices().Ambiente;
    m_nfe->Ide->tpEmis = conf.Geral().FormaEmissao;
    // The DANFE component is optional; without one the print type keeps the model's own default.
    if (const TQzDANFeLink *danfe = AOwner->QzNFe()->DANFE())
        m_nfe->Ide->tpImp = danfe->TipoDANFE();
    m_nfe->Emit->EnderEmit->xPais = QStringLiteral("BRASIL");
    m_nfe->Emit->EnderEmit->cPais = 1058;
    m_nfe->Emit->EnderEmit->nro = QStringLiteral("SEM NUMERO");
    m_nfe->Dest->EnderDest->xPais = QStringLiteral("BRASIL");
    m_nfe->Dest->EnderDest->cPais = 1058;
}

// Defined here, where the model, writer and reader are complete types, as their unique_ptr members
// need for deletion.
NotaFiscal::~NotaFiscal() = default;

void NotaFiscal::IMPRIMIR()
{
    TQzDANFeLink *danfe = qzNFe().DANFE();
    if (!danfe)
        throw EQzNFeException(QStringLiteral("Componente DA") + MODELODFTOPREFIXO(m_configuracoes->Geral().ModeloDF())
                              + QStringLiteral(" não associado."));
    danfe->IMPRIMIRDANFE(m_nfe.get());
}

void NotaFiscal::ENVIAREMAIL(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             bool EnviaPDF, const QStringList &sCC, const QStringList &Anexos,
                             const QStringList &sReplyTo)
{
    TQzNFe &qz = qzNFe();
    if (!qz.Mail())
        throw EQzNFeException(QStringLiteral("Componente QzMail não associado"));
    QStringList anexos = Anexos;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The XML attachment is written to a local buffer, which must live until the send call below
    // returns. This generates the XML first if there is none yet.
    GRAVARSTREAM(stream);
    if (EnviaPDF) {
        // Without a DANFE component the mail still goes out, carrying the XML alone. The path is
        // read straight after the save because the next PDF replaces it.
        if (TQzDANFeLink *danfe = qz.DANFE()) {
            danfe->IMPRIMIRDANFEPDF(m_nfe.get());
            if (!danfe->ArquivoPDF().isEmpty())
                anexos << danfe->ArquivoPDF();
        }
    }
    qz.ENVIAREMAIL(sPara, sAssunto, sMensagem, sCC, anexos, &stream, NumID() + QStringLiteral("-nfe.xml"), sReplyTo);
}

TQzNFe &NotaFiscal::qzNFe() { return *m_owner->QzNFe(); }

void NotaFiscal::SETXMLORIGINAL(const QString &AValue)
{
    // The tree belongs to the text being replaced; if it stayed, VALIDAR would check the former
    // document. Whether the new text counts as signed is decided from the text itself.
    m_documento.reset();
    m_xmlOriginal = AValue;
    if (XMLESTAASSINADO(m_xmlOriginal))
        m_xmlAssinado = m_xmlOriginal;
    else
        m_xmlAssinado.clear();
}

QString NotaFiscal::XMLAssinado()
{
    // Reading the signed text may therefore sign the note, with all that brings: a new XML,
    // changed model fields, perhaps a saved file, or an exception.
    if (m_xmlAssinado.isEmpty())
        ASSINAR();
    return m_xmlAssinado;
}

bool NotaFiscal::Confirmada() const { return TQzNFe::CSTATCONFIRMADA(m_nfe->procNFe->cStat); }
bool NotaFiscal::Processada() const { return TQzNFe::CSTATPROCESSADO(m_nfe->procNFe->cStat); }
int NotaFiscal::cStat() const { return m_nfe->procNFe->cStat; }
QString NotaFiscal::Msg() const { return m_nfe->procNFe->xMotivo; }
QString NotaFiscal::NumID() const { return QzSoNumeros(m_nfe->infNFe->ID); }

QString NotaFiscal::GERARXML()
{
    // Generating can change the ID, and the file name is built from it, so the old one is kept for
    // the comparison below.
    const QString idAnterior = m_nfe->infNFe->ID;
    TConfiguracoesNFe &conf = *m_configuracoes;

    // The options are copied again on each call, so that settings changed since the last
    // generation take effect.
    TGeradorOpcoes &op = m_nfeW->Gerador->Opcoes;
    op.FormatoAlerta = conf.Geral().FormatoAlerta();
    op.RetirarAcentos = conf.Geral().RetirarAcentos;
    op.RetirarEspacos = conf.Geral().RetirarEspacos;
    op.IdentarXML = conf.Geral().IdentarXML;

    TNFeGeradorOpcoes &opNFe = *m_nfeW->Opcoes;
    opNFe.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
    opNFe.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
    opNFe.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
    opNFe.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
    opNFe.ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906;
    opNFe.GerarTXTSimultaneamente = false;

    TIMEZONECONF().ASSIGN(&conf.WebServices().TimeZoneConf);

    m_nfeW->IdCSRT = conf.RespTec().IdCSRT();
    m_nfeW->CSRT = conf.RespTec().CSRT();

    m_nfeW->GERARXML();
    // This also discards the signed tree and the signed text, which is why ASSINAR puts both aside
    // before it generates.
    SETXMLORIGINAL(m_nfeW->Gerador->ArquivoFormatoXML);

    // A note that already has a file name follows its new ID but stays in the same folder:
    // 1-nfe.xml becomes 2-nfe.xml beside it. An empty name stays empty.
    if (!NomeArq.isEmpty() && m_nfe->infNFe->ID != idAnterior)
        NomeArq = CALCULARNOMEARQUIVOCOMPLETO(QString(), QFileInfo(NomeArq).path());

    Alertas = m_nfeW->Gerador->ListaDeAlertas.join(QStringLiteral("\r\n"));
    return m_xmlOriginal;
}

void NotaFiscal::ASSINAR()
{
    // The check of the certificate against the issuer's CNPJ is made only when no hook is
    // installed to run before signing.
    TDFeSSL &ssl = qzNFe().SSL();
    if (!ssl.AntesDeAssinar)
        ssl.VALIDARCNPJCERTIFICADO(m_nfe->Emit->CNPJCPF);

    // Kept aside: generating resets them, and an unchanged text takes them back.
    std::unique_ptr<TDFeXmlDocumento> anterior = std::move(m_documento);
    const QString assinadoAnterior = m_xmlAssinado;
    // Cleared at once, so that a signing that fails midway leaves nothing for a later call to
    // compare with.
    const QString textoAnterior = std::exchange(m_textoAssinado, QString());

    // A signature of an earlier signing would only be stripped again (and would make the text
    // look signed should this signing fail): the text to sign goes without it.
    QString xml;
    {
        TNFeGeradorOpcoes &opcoes = *m_nfeW->Opcoes;
        const TqzTagAssinatura tagAssinatura = opcoes.GerarTagAssinatura;
        opcoes.GerarTagAssinatura = taNunca;
        // Puts the option back even if generating throws. It has to be back before assinarTexto
        // runs, since that may generate the XML again, this time with the signature.
        const auto restaurar = qScopeGuard([&] { opcoes.GerarTagAssinatura = tagAssinatura; });
        xml = GERARXML();
    }
    // The earlier signature is reused only if this content, the certificate and the supplement are
    // all the same and no hook is installed. The supplement is compared last because that rewrites
    // the QR code in the model.
    const QString conteudo = conteudoAssinado(xml);
    // A hook before signing may change the text: then it is signed anew.
    if (anterior && !ssl.AntesDeAssinar && !assinadoAnterior.isEmpty() && conteudo == textoAnterior && ssl.GETCERTIFICADOLIDO()
        && ssl.GETDADOSCERTIFICADO().DER64base == m_nfe->Signature->X509Certificate && mesmoSuplemento()) {
        // GERARXML has just replaced the texts and alerts with those of the unsigned version, so
        // everything set aside goes back together; restoring only a part would leave text and tree
        // apart.
        m_xmlOriginal = assinadoAnterior;
        m_xmlAssinado = assinadoAnterior;
        m_documento = std::move(anterior);
        m_textoAssinado = conteudo;
        Alertas = m_alertasAssinatura;
        // For a reused signature the record copy is written only if the file is missing, as its
        // content has not changed.
        const QString arquivo = NomeArq.isEmpty() ? CALCULARNOMEARQUIVOCOMPLETO() : NomeArq;
        if (m_configuracoes->Arquivos().Salvar && !m_configuracoes->Arquivos().SalvarApenasNFeProcessadas
            && !QFileInfo::exists(arquivo))
            qzNFe().GRAVAR(arquivo, m_xmlAssinado, {}, true, false);
        return;
    }
    anterior.reset();

    // Signed in a tree that the schema check then uses as it is; an indented text is written
    // again whole after signing, so it takes the text road.
    std::unique_ptr<TDFeXmlDocumento> doc;
    if (!m_configuracoes->Geral().IdentarXML)
        doc = ssl.ASSINARDOCUMENTO(xml, QStringLiteral("NFe"));
    // No tree means an indented text or an SSL layer that returned none. The text road leaves
    // m_documento null, so the next signing of this note cannot be skipped.
    if (!doc) {
        assinarTexto(xml);
    } else {
        // The signature values must be in the model before the QR code is made, because its
        // address includes the digest.
        lerAssinatura(doc->URIAssinatura(), doc->ValorAssinatura(QStringLiteral("DigestValue")),
                      doc->ValorAssinatura(QStringLiteral("SignatureValue")),
                      doc->ValorAssinatura(QStringLiteral("X509Certificate")));
        // Model 65 is the NFC-e, the only one that gets a QR code supplement here.
        if (m_nfe->Ide->modelo == 65) {
            gerarQRCode();
            // The signature covers infNFe alone: the supplement goes in beside it.
            m_suplAssinatura = m_nfeW->GERARINFNFESUPL();
            doc->InserirAntesDaAssinatura(QStringLiteral("infNFe"), m_suplAssinatura);
            Alertas = m_nfeW->Gerador->ListaDeAlertas.join(QStringLiteral("\r\n"));
        }
        // The text is taken after the supplement went in, so that the tree and both texts describe
        // the same document.
        m_xmlOriginal = doc->Texto();
        m_xmlAssinado = m_xmlOriginal;
        m_documento = std::move(doc);
        m_textoAssinado = conteudo;
        m_alertasAssinatura = Alertas;
    }

    // A copy for the records: the document itself is saved (and synced) by whoever keeps it.
    if (m_configuracoes->Arquivos().Salvar && !m_configuracoes->Arquivos().SalvarApenasNFeProcessadas)
        qzNFe().GRAVAR(NomeArq.isEmpty() ? CALCULARNOMEARQUIVOCOMPLETO() : NomeArq, m_xmlAssinado, {}, true, false);
}

// The QR code takes settings that the signed text does not show (the CSC): it is made again.
bool NotaFiscal::mesmoSuplemento()
{
    // Other models carry no supplement, so there is nothing that could differ.
    if (m_nfe->Ide->modelo != 65)
        return true;
    gerarQRCode();
    return m_nfeW->GERARINFNFESUPL() == m_suplAssinatura;
}

void NotaFiscal::assinarTexto(const QString &xml)
{
    const QString assinado = qzNFe().SSL().ASSINAR(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    m_xmlAssinado = assinado;
    m_xmlOriginal = assinado;

    QString uri;
    const QString marca = QStringLiteral("Reference URI=");
    const int p = assinado.indexOf(marca);
    // The search text is 14 characters long and the 1 more steps over the opening quote: found at
    // 100, the value starts at 115 and the quote is at 114. The closing quote must be of the same
    // kind; without it the URI stays empty.
    if (p >= 0) {
        const int ini = p + marca.size() + 1;
        const QChar aspa = assinado.at(ini - 1);
        const int fim = assinado.indexOf(aspa, ini);
        if (fim > ini)
            uri = assinado.mid(ini, fim - ini);
    }
    TLeitor leitor;
    leitor.Arquivo = assinado;
    leitor.REXTRAI(1, QStringLiteral("Signature"));
    lerAssinatura(uri, leitor.RCAMPO(TCSTR, QStringLiteral("DigestValue")).toString(),
                  leitor.RCAMPO(TCSTR, QStringLiteral("SignatureValue")).toString(),
                  leitor.RCAMPO(TCSTR, QStringLiteral("X509Certificate")).toString());

    if (m_nfe->Ide->modelo != 65)
        return;
    // Comes after lerAssinatura for the sake of the digest, and before the supplement is written,
    // which takes the QR code from the model.
    gerarQRCode();
    // The signature covers infNFe alone, so the supplement goes in beside it and the signed
    // text keeps its bytes; an indented text is written again whole instead.
    const qsizetype fimInf = assinado.lastIndexOf(QLatin1String("</infNFe>"));
    const qsizetype posAssinatura = fimInf < 0 ? -1 : assinado.indexOf(QLatin1String("<Signature"), fimInf);
    // Without a Signature tag behind infNFe there is no place to insert at, so the whole text is
    // generated again from the model, which by now holds the signature values.
    if (m_configuracoes->Geral().IdentarXML || posAssinatura < 0) {
        GERARXML();
    } else {
        const qsizetype depoisInf = fimInf + 9;
        QString texto = assinado;
        // Replaces whatever stands between infNFe and the signature. With both positions at 5009
        // nothing is removed and the supplement is inserted; with the signature at 5309 the 300
        // characters of an older supplement give way to the new one.
        texto.replace(depoisInf, posAssinatura - depoisInf, m_nfeW->GERARINFNFESUPL());
        // Going through SETXMLORIGINAL updates the signed text too, since the new text still
        // carries its signature.
        SETXMLORIGINAL(texto);
        Alertas = m_nfeW->Gerador->ListaDeAlertas.join(QStringLiteral("\r\n"));
    }
}

void NotaFiscal::lerAssinatura(const QString &uri, const QString &digestValue, const QString &signatureValue,
                               const QString &x509Certificate)
{
    TSignature &sig = *m_nfe->Signature;
    sig.URI = uri;
    sig.DigestValue = digestValue;
    sig.SignatureValue = signatureValue;
    sig.X509Certificate = x509Certificate;
}

void NotaFiscal::gerarQRCode()
{
    // A foreign identification takes precedence over CNPJ or CPF; a note without a recipient
    // passes an empty text.
    const QString dest = (!m_nfe->Dest->idEstrangeiro.isEmpty() ? m_nfe->Dest->idEstrangeiro
                                                                 : m_nfe->Dest->CNPJCPF).trimmed();
    const double versao = m_nfe->infNFe->GETVERSAO();
    m_nfe->infNFeSupl->qrCode = qzNFe().GETURLQRCODE(
        m_nfe->Ide->cUF, m_nfe->Ide->tpAmb, NumID(), dest, m_nfe->Ide->dEmi, m_nfe->Total->ICMSTot->vNF.ToDouble(),
        m_nfe->Total->ICMSTot->vICMS.ToDouble(), m_nfe->Signature->DigestValue, versao);
    // The consultation address is filled in only from layout version 4 on; for older versions the
    // field is left as it is.
    if (versao >= 4)
        m_nfe->infNFeSupl->urlChave = qzNFe().GETURLCONSULTANFCE(m_nfe->Ide->cUF, m_nfe->Ide->tpAmb, versao);
}

QString NotaFiscal::xmlNFe()
{
    // The signed text is preferred, and the plain one serves only while no signature exists.
    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    return OBTERDFEXML(xml, QStringLiteral("NFe"), kNameSpace);
}

void NotaFiscal::VALIDAR()
{
    // The signed tree is checked as it is; only a text is cut out and parsed.
    const bool arvore = m_documento && m_documento->Raiz() == QLatin1String("NFe");
    const QString xml = arvore ? QString() : xmlNFe();
    QString erro;
    bool ok = false;
    if (!arvore && xml.isEmpty()) {
        erro = QStringLiteral("NFe não encontrada no XML");
    } else {
        bool okVersao = false, okModelo = false;
        const TqzVersaoDF versao = DBLTOVERSAODF(okVersao, m_nfe->infNFe->GETVERSAO());
        const TqzModeloDF modelo = STRTOMODELODF(okModelo, QString::number(m_nfe->Ide->modelo));
        // Which schema applies depends on whether version, model and state together use the
        // authorization service or the older reception service.
        const TLAYOUT layout = TQzNFe::EHAUTORIZACAO(versao, modelo, m_nfe->Ide->cUF) ? LAYNFEAUTORIZACAO
                                                                                      : LAYNFERECEPCAO;
        const QString schema = qzNFe().GERARNOMEARQSCHEMA(layout, m_nfe->infNFe->GETVERSAO());
        ok = arvore ? qzNFe().SSL().VALIDARDOCUMENTO(*m_documento, schema, erro)
                    : qzNFe().SSL().VALIDAR(xml, schema, erro);
    }
    if (!ok) {
        // The short message holds the note number and the alerts, the complete one adds the schema
        // error. Both are stored, and ExibirErroSchema only decides which of them the exception
        // shows.
        ErroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(m_nfe->Ide->nNF)
            + QStringLiteral("\r\n") + Alertas;
        ErroValidacaoCompleto = ErroValidacao + QStringLiteral("\r\n") + erro;
        throw EQzNFeException(m_configuracoes->Geral().ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao);
    }
}

bool NotaFiscal::VERIFICARASSINATURA()
{
    // A bad signature or a missing NFe is reported by the return value and ErroValidacao, not by
    // an exception as in VALIDAR.
    const QString xml = xmlNFe();
    QString erro;
    bool ok = false;
    if (xml.isEmpty())
        erro = QStringLiteral("NFe não encontrada no XML");
    else
        ok = qzNFe().SSL().VERIFICARASSINATURA(xml, erro, QStringLiteral("infNFe"));
    if (!ok)
        ErroValidacao = QStringLiteral("Falha na validação da assinatura da nota: ")
            + QString::number(m_nfe->Ide->nNF) + QStringLiteral("\r\n") + erro;
    return ok;
}

bool NotaFiscal::VALIDARREGRASDENEGOCIOS()
{
    TRegrasNegocioNFe::TConfig config;
    config.UFCodigo = m_configuracoes->WebServices().UFCodigo();
    config.Ambiente = m_configuracoes->WebServices().Ambiente;
    config.FormaEmissao = m_configuracoes->Geral().FormaEmissao;
    // The rules compare against the current time in the zone configured for the issuer's state,
    // not simply against the machine's clock.
    const TDateTime agora = DATAHORATIMEZONEMODODETECCAO(m_configuracoes->WebServices().TimeZoneConf,
                                                         m_configuracoes->WebServices().UF());
    return TRegrasNegocioNFe::VALIDARREGRASDENEGOCIOS(*m_nfe, config, agora, ErroRegrasdeNegocios);
}

bool NotaFiscal::LERXML(const QString &AXML)
{
    // Checked before anything changes: a refused text leaves the document as it was.
    TNFeR::VERIFICARTEXTO(AXML, true);
    QString texto = AXML;
    // The namespace is removed only from the copy handed to the reader. The stored original keeps
    // it, since altering that text could break its signature.
    texto.remove(QStringLiteral(" xmlns=\"") + kNameSpace + QLatin1Char('"'));
    m_nfeR->Leitor->Arquivo = texto;
    m_nfeR->LerXML();
    SETXMLORIGINAL(AXML);
    return true;
}

bool NotaFiscal::GRAVARXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // Generates only when there is no text at all: model changes made after the last generation
    // are not saved unless GERARXML or ASSINAR is called first.
    if (m_xmlOriginal.isEmpty())
        GERARXML();
    // The full path is remembered in NomeArq, and later signings write their record copy there.
    NomeArq = CALCULARNOMEARQUIVOCOMPLETO(NomeArquivo, PathArquivo);
    return qzNFe().GRAVAR(NomeArq, m_xmlOriginal);
}

bool NotaFiscal::GRAVARSTREAM(QIODevice &AStream)
{
    if (m_xmlOriginal.isEmpty())
        GERARXML();
    // The stream is emptied first, so it ends up holding this document alone.
    if (auto *buf = qobject_cast<QBuffer *>(&AStream)) {
        buf->buffer().clear();
        buf->seek(0);
    } else if (auto *f = qobject_cast<QFileDevice *>(&AStream)) {
        f->resize(0);
        f->seek(0);
    }
    // The length is compared in UTF-8 bytes, not characters, so a short write gives false even for
    // accented text.
    const QByteArray dados = m_xmlOriginal.toUtf8();
    return AStream.write(dados) == dados.size();
}

QString NotaFiscal::CALCULARNOMEARQUIVO()
{
    const QString id = NumID();
    // Without digits in the ID every such note would share the name "-nfe.xml", so saving is
    // refused.
    if (id.isEmpty())
        throw EQzNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::CALCULARPATHARQUIVO()
{
    // The folder is chosen by issue date or by today, so with EmissaoPathNFe off the same note can
    // land in another folder on a later day.
    const TDateTime data = m_configuracoes->Arquivos().EmissaoPathNFe
        ? m_nfe->Ide->dEmi
        : QDateTimeToDateTime(QDateTime::currentDateTime());
    return comBarra(m_configuracoes->Arquivos().GetPathNFe(data, m_nfe->Emit->CNPJCPF, m_nfe->Emit->IE,
                                                          m_nfe->Ide->modelo));
}

QString NotaFiscal::CALCULARNOMEARQUIVOCOMPLETO(const QString &NomeArquivo, const QString &PathArquivo)
{
    const QString nome = NomeArquivo.isEmpty() ? CALCULARNOMEARQUIVO() : NomeArquivo;
    // A name that already contains a folder wins and PathArquivo is ignored. Otherwise "n.xml"
    // with folder "/b" gives "/b/n.xml", and an empty folder falls back to the configured one.
    if (temPasta(nome))
        return nome;
    const QString pasta = PathArquivo.isEmpty() ? CALCULARPATHARQUIVO() : PathArquivo;
    return comBarra(pasta) + nome;
}

bool NotaFiscal::VALIDARCONCATCHAVE() { return TRegrasNegocioNFe::VALIDARCONCATCHAVE(*m_nfe); }
