/*
 * Turns the NF-e held in a TNFe into XML text by walking the model in document order and handing
 * its fields to a TGerador. GERARXML settles the version flags and the access key, opens the outer
 * tags, runs GERARINFNFE for the body and ends with supplement, signature and protocol. The group
 * methods share Gerador, NFe and Usar_tcDe4, so GERARXML has to prepare these before they run.
 * Content problems become alerts while the writing goes on. Some steps write back into the model,
 * such as the key, cDV, cNF and default codes.
 */
#include "nfe/xml/nfew.h"

#include <QHash>
#include <QRegularExpression>
#include <unordered_map>

#include "nfe/comum/auxiliar.h"
#include "platform/base/currency.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/xml/gerador.h"
#include "nfe/txt/layouttxt.h"
#include "nfe/modelo/nfe.h"
#include "nfe/comum/timezoneconf.h"
#include "nfe/modelo/signature.h"
#include "nfe/modelo/procnfe.h"

namespace {

// Serves the xmlns of both nfeProc and NFe, so the two elements stay in one namespace when the
// protocol wraps the document.
const QString NAME_SPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// Shared alert texts: MSG_INVALIDO goes with a value that fails a check, MSG_VAZIO with one that
// is missing where it is needed, and MSG_MAIOR with one that is over its length.
const QString MSG_INVALIDO = QStringLiteral("Conteúdo inválido");
const QString MSG_VAZIO = QStringLiteral("Nenhum valor informado");
const QString MSG_MAIOR = QStringLiteral("Tamanho maior que o máximo permitido");

// One value of a field: texts, integers, reals (also day-count dates) and money.
struct Val {
    // The constructors are implicit on purpose of use: a model field or a literal can be passed
    // straight to WC, and the QVariant remembers which of the kinds it was.
    QVariant v;
    Val(const QString &s) : v(s) {}
    Val(const char *s) : v(QString::fromUtf8(s)) {}
    Val(int i) : v(i) {}
    Val(double d) : v(d) {}
    // Currency is not a built-in QVariant type, so it is wrapped with fromValue; this keeps money
    // distinguishable from a plain real on the receiving side.
    Val(const Currency &c) : v(QVariant::fromValue(c)) {}
};

// A name, tag or description of a field: a literal of the writer is turned into text once, not
// at every field of every document. Only an argument of a call: it refers to its text.
class Txt {
public:
    // Stores the address of the caller's text. A temporary QString built in the call expression
    // lives until that full expression ends, which is long enough for WC and WG but not for a Txt
    // kept in a variable.
    Txt(const QString &s) : m_s(&s) {}
    Txt(const char *s) : m_s(&doLiteral(s)) {}
    const QString &get() const { return *m_s; }

private:
    // Kept by address, checked by content: a text built on the fly may come back at the address
    // of an earlier one. Entries never move, so a reference stays good while the call runs.
    static const QString &doLiteral(const char *s)
    {
        // bytes is a private copy of the literal's content, used to recognise a reused address;
        // texto is the decoded form that is handed out.
        struct Entrada {
            QByteArray bytes;
            QString texto;
        };
        // A small table by address in front of the map: a document asks the same few hundred.
        thread_local std::pair<const char *, Entrada *> recentes[1024] = {};
        // Drops the two lowest address bits and uses the next ten as the slot: address 0x1008
        // gives 0x402, and 0x402 & 1023 is 2. Two literals 4096 bytes apart fall into the same
        // slot and displace each other there, while the map below still holds both.
        auto &r = recentes[(reinterpret_cast<quintptr>(s) >> 2) & 1023];
        // The address is compared first, so a slot that holds another literal, or none yet, is
        // left before its entry is read. A null s would match an unused slot and read through its
        // null entry, so callers must pass a real text.
        if (r.first == s && qstrcmp(r.second->bytes.constData(), s) == 0)
            return r.second->texto;
        // Being thread_local, the map and the table in front of it belong to one thread, so no
        // lock is needed and a replacement in one thread cannot change a text in use in another.
        thread_local std::unordered_map<const char *, Entrada> literais;
        auto it = literais.find(s);
        // An unknown address gets a new entry. A known address with other content has its entry
        // overwritten in place, so the pointers already kept in recentes go on pointing to a
        // living entry with the current text.
        if (it == literais.end())
            it = literais.emplace(s, Entrada{QByteArray(s), QString::fromUtf8(s)}).first;
        else if (qstrcmp(it->second.bytes.constData(), s) != 0)
            it->second = Entrada{QByteArray(s), QString::fromUtf8(s)};
        // Puts the entry into its slot so that the next call with this address skips the map.
        // Nothing erases map entries here, so the stored pointer holds for the life of the
        // thread's tables.
        r = {s, &it->second};
        return it->second.texto;
    }
    // Not owned: it points either to the caller's QString or to a text in the literal table.
    const QString *m_s;
};

// Funnel for the plain fields: it turns the tag into cached text and the value into a QVariant and
// calls WCAMPO. The numbers are minimum, maximum and occurrence, where 1 marks a field that is
// expected and 0 one that may be left out. In 1, 9, 1 for nNF the field is expected with one to
// nine digits. parse is switched off just for qrCode and urlChave.
void WC(TGerador &G, TQZTIPOCAMPO tipo, const TTextoCampo &id, const Txt &tag, int min, int max, int ocorrencias,
        const Val &valor, const TTextoCampo &descricao = "", bool parse = true)
{
    G.WCAMPO(tipo, id, tag.get(), min, max, ocorrencias, valor.v, descricao, parse);
}

// A group of the writer named by literals: turned into text once, as the fields' tags.
void WG(TGerador &G, const Txt &tag, const Txt &id = Txt(""))
{
    // Closing tags come through here as well, with the slash as part of the name and the id left
    // at its default.
    G.WGRUPO(tag.get(), id.get());
}

// The closing tag of a group named by a literal.
void WGFim(TGerador &G, const char *nome)
{
    // Keeps the closing names by the address of the literal, one map for each thread, so the slash
    // is joined to a name once and not at every item of every document.
    thread_local std::unordered_map<const char *, QString> fechamentos;
    QString &f = fechamentos[nome];
    // A fresh entry is empty, and a reused address may hold another name, so the text after the
    // slash is compared with nome before it is used again. isEmpty must come first, because
    // sliced(1) needs at least one character. For PISAliq the entry becomes /PISAliq.
    if (f.isEmpty() || QStringView(f).sliced(1) != QLatin1String(nome))
        f = QLatin1Char('/') + QLatin1String(nome);
    G.WGRUPO(f);
}

// Builds the alert text for a list that is over its limit. The number must be the one the caller
// compares with, as in n > 999 together with Maximo(999).
QString Maximo(int n)
{
    return QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") + QString::number(n);
}

// Minimal XML escape for values taken from the authority's answer.
QString Esc(const QString &s) { return FILTRARTEXTOXML(false, s, false, false); }

// Municipality code and name and the state of an address, the code and the state checked.
void GerarMunicipioUF(TGerador &G, const QString &idCMun, const QString &idXMun, const QString &idUF, int cMun,
                      const QString &xMun, const QString &xUF)
{
    // The ids come from the caller because the same three elements appear in several groups: C10
    // to C12 for the issuer, E10 to E12 for the recipient. Each alert repeats the id and tag of
    // the field before it, so a changed id has to be changed in both places by way of the
    // parameter.
    WC(G, TCINT, idCMun, "cMun", 1, 7, 1, cMun, "Código do Município");
    // A foreign address arrives here as code 9999999, name EXTERIOR and state EX, so those values
    // go through the two checks just as a domestic address does.
    if (!VALIDARMUNICIPIO(cMun))
        G.WALERTA(idCMun, "cMun", "Código do Município", MSG_INVALIDO);
    WC(G, TCSTR, idXMun, "xMun", 2, 60, 1, xMun, "Nome do Município");
    WC(G, TCSTR, idUF, "UF", 2, 2, 1, xUF, "Sigla da UF");
    if (!VALIDARUF(xUF))
        G.WALERTA(idUF, "UF", "Sigla da UF", MSG_INVALIDO);
}

// GTIN check: empty answer when the code is valid, else the reason.
QString ValidarGTIN(const QString &codigo)
{
    // Works on a trimmed copy and stops at the first reason found: digits, then length, then check
    // digit. The code 7891 passes the digit test and is refused for its length, which must be 8,
    // 12, 13 or 14, so VALIDARGTIN sees just those four lengths.
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c != QzSoNumeros(c))
        return QStringLiteral("GTIN deve conter apenas dígitos");
    if (c.size() != 8 && c.size() != 12 && c.size() != 13 && c.size() != 14)
        return QStringLiteral("GTIN com tamanho inválido");
    if (!VALIDARGTIN(c))
        return QStringLiteral("Dígito verificador do GTIN inválido");
    return QString();
}

} // namespace

// The writer owns Gerador and Opcoes and frees them in its destructor. ANFe is borrowed: it is not
// deleted here and must live as long as the writer is used, and it has to be writable, since some
// groups store adjusted values in it.
TNFeW::TNFeW(TNFe *ANFe) : Gerador(new TGerador), NFe(ANFe), Opcoes(new TNFeGeradorOpcoes)
{
    // A bar-separated list of tag beginnings, among them those written with attributes such as
    // infNFe versao. GERARINFNFESUPL copies it to its temporary generator so that both treat tags
    // alike.
    Gerador->IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    Gerador->Opcoes.QuebraLinha = QStringLiteral(";");
}

TNFeW::~TNFeW()
{
    delete Gerador;
    delete Opcoes;
}

// Read from the model at each call, so it follows a change of the version at once. Usar_tcDe4 and
// Versao are different: they are fixed when GERARXML starts.
double TNFeW::V() const { return NFe->infNFe->GETVERSAO(); }

// Versions are compared as the two-decimal numbers they are written as.
bool TNFeW::VersaoMinima(double v) const { return qRound(V() * 100) >= qRound(v * 100); }

// Builds the document in Gerador->ArquivoFormatoXML and returns true when no alert was raised. The
// text is produced in either case, so a caller who gets false finds the reasons in ListaDeAlertas.
// What an earlier run left is cleared first, which lets one writer serve several documents. infNFe
// must already hold the version, because the choice of groups and the TXT layout depend on it.
bool TNFeW::GERARXML()
{
    TGerador &G = *Gerador;
    G.ListaDeAlertas.clear();
    // A new document opens no group yet; a path left by the last one would only grow.
    G.TagNivel.clear();

    // From 3.10 on, rates go with four decimals and up to 7 characters, before that with two and
    // up to 5. The tax groups read this flag instead of asking for the version, so it has to be
    // set before GERARINFNFE runs.
    Usar_tcDe4 = VersaoMinima(3.10);
    const QString versaoAttr = NFe->infNFe->GETVERSAOSTR();
    // Takes four characters from offset 8. In an attribute such as versao="4.00" the name, the
    // equals sign and the opening quote fill positions 0 to 7, which leaves 4.00. Another spelling
    // of the attribute would shift the cut.
    Versao = versaoAttr.mid(8, 4);

    // The key carries the CNPJ of the avulsa group when that one is filled in, and the issuer's
    // CNPJ or CPF otherwise. GERARAVULSA uses the same trimmed test, so the group is present
    // exactly when its CNPJ went into the key.
    const QString documento = NFe->Avulsa->CNPJ.trimmed().isEmpty() ? NFe->Emit->CNPJCPF : NFe->Avulsa->CNPJ;
    // The key has to exist before infNFe is opened: the Id attribute, cDV, cNF, the signature's
    // reference and the CSRT hash are all derived from it.
    ChaveNFe = GERARCHAVEACESSO(NFe->Ide->cUF, NFe->Ide->dEmi, documento, NFe->Ide->serie, NFe->Ide->nNF,
                                TPEMISTOSTR(NFe->Ide->tpEmis).toInt(), NFe->Ide->cNF, NFe->Ide->modelo, -1);
    NFe->infNFe->ID = QStringLiteral("NFe") + ChaveNFe;
    // Both parts are read back from the finished key, so cDV and cNF in the model agree with the
    // Id attribute whatever the model held before.
    NFe->Ide->cDV = EXTRAIRDIGITOCHAVEACESSO(NFe->infNFe->ID);
    NFe->Ide->cNF = EXTRAIRCODIGOCHAVEACESSO(NFe->infNFe->ID);

    // Without a layout no TXT records are captured.
    G.LayoutArquivoTXT.clear();
    // Versao, for instance 4.00, selects the layout. The text is cut at CR and at LF and empty
    // pieces are dropped, so a line that ends in CR LF gives one entry and no blank one after it.
    if (Opcoes->GerarTXTSimultaneamente)
        G.LayoutArquivoTXT = CARREGARLAYOUTTXT(Versao).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);

    // Room for a document like the last one: the text is built by thousands of appends.
    const qsizetype tamanhoAnterior = G.ArquivoFormatoXML.size();
    // The old size was taken before this line drops the text. One eighth is added for growth, so
    // after a document of 80000 characters room for 90000 is reserved; on the first run the size
    // is 0 and nothing is reserved.
    G.ArquivoFormatoXML = QString();
    G.ArquivoFormatoXML.reserve(tamanhoAnterior + tamanhoAnterior / 8);
    G.ArquivoFormatoTXT.clear();

    // A protocol number decides between a bare NFe and an nfeProc that also holds protNFe. The
    // answer is kept in a constant because the opening tag, the protocol and the closing tag must
    // all follow the same decision.
    const bool comProtocolo = !NFe->procNFe->nProt.isEmpty();
    // The declaration carries the id of the TXT header record, so a TXT output starts with it.
    G.WGRUPO(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QStringLiteral("B"), false);
    if (comProtocolo)
        G.WGRUPO(QStringLiteral("nfeProc ") + versaoAttr + QStringLiteral(" xmlns=\"") + NAME_SPACE + QStringLiteral("\""));
    G.WGRUPO(QStringLiteral("NFe xmlns=\"") + NAME_SPACE + QStringLiteral("\""));
    G.WGRUPO(QStringLiteral("infNFe ") + versaoAttr + QStringLiteral(" Id=\"") + NFe->infNFe->ID + QStringLiteral("\""));
    GERARINFNFE();
    G.WGRUPO(QStringLiteral("/infNFe"));

    // Goes between infNFe and the signature, as a child of NFe and outside the element that
    // carries the Id.
    GerarInfNFeSupl(G);

    TSignature *sig = NFe->Signature;
    // A signature counts as complete with digest, value and certificate together. When one or two
    // of the three are filled in, taSomenteSeAssinada and taSomenteParaNaoAssinada both leave the
    // signature out; taSempre and taNunca do not look at them.
    const bool d = !sig->DigestValue.isEmpty(), s = !sig->SignatureValue.isEmpty(), x = !sig->X509Certificate.isEmpty();
    bool gerarAssinatura = false;
    switch (Opcoes->GerarTagAssinatura) {
    case taSempre: gerarAssinatura = true; break;
    case taNunca: gerarAssinatura = false; break;
    case taSomenteSeAssinada: gerarAssinatura = d && s && x; break;
    case taSomenteParaNaoAssinada: gerarAssinatura = !d && !s && !x; break;
    }
    if (gerarAssinatura) {
        // Rebuilds the reference from the digits of the ID: an ID of NFe and 44 digits becomes
        // #NFe and the same digits, which is the Id written in infNFe. Both must stay equal for
        // the signature to point at the signed element.
        sig->URI = QStringLiteral("#NFe") + QzSoNumeros(NFe->infNFe->ID);
        // The signature writes into a generator of its own. The indentation option is carried over
        // first so that the finished text, appended below, matches the rest of the document.
        sig->Gerador->Opcoes.IdentarXML = G.Opcoes.IdentarXML;
        sig->GERARXML();
        G.WTEXTO(sig->Gerador->ArquivoFormatoXML);
    }
    G.WGRUPO(QStringLiteral("/NFe"));

    // The protocol follows the closing tag of NFe and is its sibling inside nfeProc, so it must
    // not move above that tag.
    if (comProtocolo) {
        G.WTEXTO(GerarProtNFe());
        G.WGRUPO(QStringLiteral("/nfeProc"));
    }

    G.GTAJUSTARREGISTROS(NFe->infNFe->ID);
    return G.ListaDeAlertas.isEmpty();
}

// Takes the generator as an argument and does not use the member Gerador, so the same group can go
// into the document or into a text of its own. Without a QR code nothing is written, and urlChave
// alone does not open the group.
void TNFeW::GerarInfNFeSupl(TGerador &G)
{
    if (NFe->infNFeSupl->qrCode.isEmpty())
        return;
    G.WGRUPO(QStringLiteral("infNFeSupl"));
    // Works on a copy, so the model keeps the text without a wrapper. A text containing ?p= goes
    // out as it is; another one is put into a CDATA section, where an ampersand between parameters
    // needs no escaping. The wrapper's 12 characters are part of the value that is handed over
    // with the limits 100 and 600.
    QString qr = NFe->infNFeSupl->qrCode;
    if (!qr.contains(QLatin1String("?p=")))
        qr = QStringLiteral("<![CDATA[") + qr + QStringLiteral("]]>");
    WC(G, TCSTR, "ZX02", "qrCode", 100, 600, 1, qr, "Texto com o QR-Code impresso no DANFE NFC-e.", false);
    if (VersaoMinima(4.00))
        WC(G, TCSTR, "ZX03", "urlChave", 21, 85, 1, NFe->infNFeSupl->urlChave,
           "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    G.WGRUPO(QStringLiteral("/infNFeSupl"));
}

// Returns the supplement alone. It is written into a temporary generator with the same options,
// prefix and ignored tags, so the document text in Gerador is not touched. Its alerts would be
// lost with the temporary one and are therefore appended to the main list, which is not cleared
// here.
QString TNFeW::GERARINFNFESUPL()
{
    TGerador g;
    g.Opcoes = Gerador->Opcoes;
    g.Prefixo = Gerador->Prefixo;
    g.IgnorarTagNivel = Gerador->IgnorarTagNivel;
    GerarInfNFeSupl(g);
    Gerador->ListaDeAlertas += g.ListaDeAlertas;
    return g.ArquivoFormatoXML;
}

// Joins the protocol as plain text and not through the generator, so it raises no alerts and takes
// no part in length checks. Texts received from the authority pass through Esc, because one with
// an ampersand or an angle bracket would otherwise break the markup; numbers and enumerated codes
// need no escaping.
QString TNFeW::GerarProtNFe() const
{
    const TProcNFe *p = NFe->procNFe;
    QString dh;
    // From 3.10 on the receipt time carries the zone offset of the issuer's state, with an ending
    // such as 10:00:00-03:00. Before that it is first adjusted for the state and then written
    // without an offset, as the text itself cannot show the zone.
    if (VersaoMinima(3.10))
        dh = DATETIMEWITHTIMEZONE(p->dhRecbto, NFe->Ide->cUF);
    else
        dh = DATETIMETODH(AJUSTARDATAHORAPARAUF(p->dhRecbto, NFe->Ide->cUF));
    QString r = QStringLiteral("<protNFe ") + NFe->infNFe->GETVERSAOSTR() + QStringLiteral(">")
        + QStringLiteral("<infProt>")
        + QStringLiteral("<tpAmb>") + TPAMBTOSTR(p->tpAmb) + QStringLiteral("</tpAmb>")
        + QStringLiteral("<verAplic>") + Esc(p->verAplic) + QStringLiteral("</verAplic>")
        + QStringLiteral("<chNFe>") + Esc(p->chNFe) + QStringLiteral("</chNFe>")
        + QStringLiteral("<dhRecbto>") + dh + QStringLiteral("</dhRecbto>")
        + QStringLiteral("<nProt>") + Esc(p->nProt) + QStringLiteral("</nProt>")
        + QStringLiteral("<digVal>") + Esc(p->digVal) + QStringLiteral("</digVal>")
        + QStringLiteral("<cStat>") + QString::number(p->cStat) + QStringLiteral("</cStat>")
        + QStringLiteral("<xMotivo>") + Esc(p->xMotivo) + QStringLiteral("</xMotivo>");
    // Code and text of the message go as a pair: one of them is enough to write both, so a text
    // with code 0 is accompanied by a cMsg of 0.
    if (p->cMsg > 0 || !p->xMsg.isEmpty())
        r += QStringLiteral("<cMsg>") + QString::number(p->cMsg) + QStringLiteral("</cMsg>")
            + QStringLiteral("<xMsg>") + Esc(p->xMsg) + QStringLiteral("</xMsg>");
    r += QStringLiteral("</infProt></protNFe>");
    return r;
}

// The order of the calls is the order of the elements in infNFe, which the NF-e schema fixes as a
// sequence, so a call must not be moved for convenience. Several methods decide for themselves
// whether their group has content; the conditions here deal with the version and the model.
void TNFeW::GERARINFNFE()
{
    GERARIDE();
    GERAREMIT();
    GERARAVULSA();
    // With model 65 the recipient may be missing, so the group needs a CNPJ or CPF, a foreign
    // identification or the state EX. With another model it is written even when it is empty.
    if (!NFe->Dest->CNPJCPF.isEmpty() || !NFe->Dest->idEstrangeiro.isEmpty()
        || NFe->Dest->EnderDest->UF == QLatin1String("EX") || NFe->Ide->modelo != 65)
        GERARDEST();
    GERARRETIRADA();
    GERARENTREGA();
    GERARAUTXML();
    GERARDET();
    GERARTOTAL();
    GERARTRANSP();
    GERARCOBR();
    // From 3.00 on payments are written for models other than 55, and from 4.00 on for 55 as well.
    // In 3.10 a document of model 65 has the group and one of model 55 does not.
    if ((VersaoMinima(3.00) && NFe->Ide->modelo != 55) || VersaoMinima(4.00))
        GERARPAG();
    if (VersaoMinima(4.00))
        GERARINFINTERMED();
    GERARINFADIC();
    GERAREXPORTA();
    GERARCOMPRA();
    GERARCANA();
    if (VersaoMinima(4.00))
        GERARINFRESPTEC();
}

// ---------------------------------------------------------------- header groups

void TNFeW::GERARIDE()
{
    // Version 3.00 is the main divide in this group. From it on, dates carry time and zone in one
    // field, idDest, indFinal and indPres are present and the referenced documents come last;
    // below it, date and hour are separate. Version 4.00 drops indPag from here and adds
    // indIntermed.
    TGerador &G = *Gerador;
    auto *ide = NFe->Ide;
    WG(G, "ide", "B01");
    WC(G, TCINT, "B02", "cUF", 2, 2, 1, ide->cUF, "Código do UF (Unidade da Federação)");
    if (!VALIDARCODIGOUF(ide->cUF))
        G.WALERTA("B02", "cUF", "Código do UF (Unidade da Federação)", MSG_INVALIDO);
    // Goes as text, because the leading zeros belong to the value: the code 1234 is written as
    // 00001234. It is taken from the ID once more, so it cannot differ from the key.
    WC(G, TCSTR, "B03", "cNF", 8, 8, 1, INTTOSTRZERO(EXTRAIRCODIGOCHAVEACESSO(NFe->infNFe->ID), 8),
             "Número da Nota Fiscal Eletrônica");
    WC(G, TCSTR, "B04", "natOp", 1, 60, 1, ide->natOp, "Descrição da Natureza da Operação");
    if (!VersaoMinima(4.00))
        WC(G, TCSTR, "B05", "indPag", 1, 1, 1, INDPAGTOSTR(ide->indPag), "Indicador da forma de pagamento");
    WC(G, TCINT, "B06", "mod", 2, 2, 1, ide->modelo, "Modelo");
    WC(G, TCINT, "B07", "serie", 1, 3, 1, ide->serie, "Série do Documento Fiscal");
    WC(G, TCINT, "B08", "nNF", 1, 9, 1, ide->nNF, "Número do Documento Fiscal");
    if (VersaoMinima(3.00)) {
        WC(G, TCSTR, "B09", "dhEmi", 25, 25, 1, DATETIMEWITHTIMEZONE(ide->dEmi, ide->cUF), "Data de emissão");
        // Dates are day counts and 0 means that none was given. The exit date is written for model
        // 55 alone, and leaving out this test would produce a date made from 0.
        if (ide->modelo == 55 && ide->dSaiEnt != 0)
            WC(G, TCSTR, "B10", "dhSaiEnt", 25, 25, 0, DATETIMEWITHTIMEZONE(ide->dSaiEnt, ide->cUF),
                     "Data de saída ou entrada da mercadoria/produto");
    } else {
        WC(G, TCDAT, "B09", "dEmi", 10, 10, 1, ide->dEmi, "Data de emissão");
        WC(G, TCDAT, "B10", "dSaiEnt", 10, 10, 0, ide->dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
        // The hour needs its date: without dSaiEnt no hSaiEnt goes out, even if the model holds
        // one.
        if (ide->dSaiEnt > 0)
            WC(G, TCHOR, "B10a", "hSaiEnt", 8, 8, 0, ide->hSaiEnt, "Hora de saída ou entrada da mercadoria/produto");
    }
    WC(G, TCSTR, "B11", "tpNF", 1, 1, 1, TPNFTOSTR(ide->tpNF), "Tipo do Documento Fiscal");
    if (VersaoMinima(3.00))
        WC(G, TCSTR, "B11a", "idDest", 1, 1, 1, DESTINOOPERACAOTOSTR(ide->idDest), "Destino da Operação");
    WC(G, TCINT, "B12", "cMunFG", 7, 7, 1, ide->cMunFG, "Código do Município FG");
    if (!VALIDARMUNICIPIO(ide->cMunFG))
        G.WALERTA("B12", "cMunFG", "Código do Município FG", MSG_INVALIDO);
    if (!VersaoMinima(3.00))
        GERARIDENFREF();
    // Below 3.00 the NFref groups have just been written under ids of their own. The level id is
    // put back to B01 so that the fields that follow are again taken as fields of ide.
    G.IDNivel = QStringLiteral("B01");
    WC(G, TCSTR, "B21", "tpImp", 1, 1, 1, TPIMPTOSTR(ide->tpImp), "Formato de Impressão do Documento Auxiliar");
    WC(G, TCSTR, "B22", "tpEmis", 1, 1, 1, TPEMISTOSTR(ide->tpEmis), "Forma de Emissão do DF-e");
    WC(G, TCINT, "B23", "cDV", 1, 1, 1, ide->cDV, "Digito Verificador");
    WC(G, TCSTR, "B24", "tpAmb", 1, 1, 1, TPAMBTOSTR(ide->tpAmb), "Identificação do Ambiente");
    WC(G, TCSTR, "B25", "finNFe", 1, 1, 1, FINNFETOSTR(ide->finNFe), "Finalidade de emissão da NFe");
    if (VersaoMinima(3.00)) {
        WC(G, TCSTR, "B25a", "indFinal", 1, 1, 1, CONSUMIDORFINALTOSTR(ide->indFinal),
                 "Indicador de Operação com Consumidor Final");
        WC(G, TCSTR, "B25b", "indPres", 1, 1, 1, PRESENCACOMPRADORTOSTR(ide->indPres),
                 "Indicador de Presença do Consumidor Final");
    }
    if (VersaoMinima(4.00))
        WC(G, TCSTR, "B25b", "indIntermed", 1, 1, 0, INDINTERMEDTOSTR(ide->indIntermed),
                 "Indicador de Intermediador/marketplace");
    WC(G, TCSTR, "B26", "procEmi", 1, 1, 1, PROCEMITOSTR(ide->procEmi), "Processo de emissão do DF-e");
    WC(G, TCSTR, "B27", "verProc", 1, 20, 1, ide->verProc, "Versão do Processo de emissão do DF-e");
    // A date or a justification alone is enough to mark contingency, and then both fields go out
    // as expected ones. From 3.00 on the time has 25 characters with its offset, before that 19
    // without one.
    if (ide->dhCont > 0 || !ide->xJust.isEmpty()) {
        if (VersaoMinima(3.00))
            WC(G, TCSTR, "B28", "dhCont", 25, 25, 1, DATETIMEWITHTIMEZONE(ide->dhCont, ide->cUF),
                     "Data e Hora de entrada em contingencia");
        else
            WC(G, TCSTR, "B28", "dhCont", 19, 19, 1, DATETIMETODH(ide->dhCont),
                     "Data e Hora de entrada em contingencia");
        WC(G, TCSTR, "B29", "xJust", 1, 256, 1, ide->xJust, "Justificativa de entrada em contingencia");
    }
    // From 3.00 on the references close the group. This condition is the exact opposite of the one
    // further up, so the list is written once in whichever version.
    if (VersaoMinima(3.00))
        GERARIDENFREF();
    WG(G, "/ide");
}

// Gives one NFref to each entry and lets five writers try it in turn. Each of them writes nothing
// when the entry has no data of its kind, so an entry should hold a single kind of reference.
// Entries beyond 999 are still written; the alert after the loop reports them.
void TNFeW::GERARIDENFREF()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Ide->NFref;
    const int n = lista->Count();
    for (int i = 0; i < n; ++i) {
        WG(G, "NFref", "B12a");
        GERARIDENFREREFNFE(i);
        GERARIDENFREFREFNF(i);
        GERARREFNFP(i);
        GERARIDENFREREFCTE(i);
        GERARREFECF(i);
        WG(G, "/NFref");
    }
    if (n > 999)
        G.WALERTA("B12a", "NFref", "Quantidade de Documento Fiscal", Maximo(999));
}

// refNFe takes precedence, and refNFeSig is looked at when refNFe is empty. Both go out reduced to
// digits under different tags but the same id, and the key check is applied to refNFe.
void TNFeW::GERARIDENFREREFNFE(int i)
{
    TGerador &G = *Gerador;
    auto *item = NFe->Ide->NFref->GETITEM(i);
    if (!item->refNFe.isEmpty()) {
        WC(G, TCESP, "B13", "refNFe", 44, 44, 1, QzSoNumeros(item->refNFe), "Chave de acesso das NF-e referenciadas");
        if (!VALIDARCHAVE(item->refNFe))
            G.WALERTA("B13", "refNFe", "Chave de acesso das NF-e referenciadas", MSG_INVALIDO);
    } else if (!item->refNFeSig.isEmpty()) {
        WC(G, TCESP, "B13", "refNFeSig", 44, 44, 1, QzSoNumeros(item->refNFeSig),
                 "Chave de acesso das NF-e referenciadas");
    }
}

// A number above zero is what marks the entry as this kind of reference, so a reference with nNF
// at 0 is skipped whatever else it holds. The period in AAMM has two digits for the year and two
// for the month.
void TNFeW::GERARIDENFREFREFNF(int i)
{
    TGerador &G = *Gerador;
    auto *ref = NFe->Ide->NFref->GETITEM(i)->RefNF;
    if (ref->nNF <= 0)
        return;
    WG(G, "refNF", "B14");
    WC(G, TCINT, "B15", "cUF", 2, 2, 1, ref->cUF, "Código do UF (Unidade da Federação)");
    if (!VALIDARCODIGOUF(ref->cUF))
        G.WALERTA("B15", "cUF", "Código do UF (Unidade da Federação)", MSG_INVALIDO);
    WC(G, TCESP, "B16", "AAMM", 4, 4, 1, ref->AAMM, "Ano e Mês");
    if (!VALIDARAAMM(ref->AAMM))
        G.WALERTA("B16", "AAMM", "Ano e Mês", QStringLiteral("Periodo inválido"));
    G.WCAMPOCNPJ("B17", ref->CNPJ, 1058, true);
    WC(G, TCINT, "B18", "mod", 2, 2, 1, ref->modelo, "Modelo");
    // The model check receives the document's version along with the model number, because it
    // needs both to decide.
    if (!VALIDARMOD(ref->modelo, V()))
        G.WALERTA("B18", "mod", "Modelo", QStringLiteral("Modelo de documento inválido"));
    WC(G, TCINT, "B19", "serie", 1, 3, 1, ref->serie, "Série do Documento Fiscal");
    WC(G, TCINT, "B20", "nNF", 1, 9, 1, ref->nNF, "Número do Documento Fiscal");
    WG(G, "/refNF");
}

// Has the shape of refNF with two differences: the issuer may have a CNPJ or a CPF, hence two ids,
// and a state registration is written too. Again nNF above zero makes the group appear.
void TNFeW::GERARREFNFP(int i)
{
    TGerador &G = *Gerador;
    auto *ref = NFe->Ide->NFref->GETITEM(i)->RefNFP;
    if (ref->nNF <= 0)
        return;
    WG(G, "refNFP", "B20a");
    WC(G, TCINT, "B20b", "cUF", 2, 2, 1, ref->cUF, "Código do UF (Unidade da Federação)");
    if (!VALIDARCODIGOUF(ref->cUF))
        G.WALERTA("B20b", "cUF", "Código do UF (Unidade da Federação)", MSG_INVALIDO);
    WC(G, TCESP, "B20c", "AAMM", 4, 4, 1, ref->AAMM, "Ano e Mês");
    if (!VALIDARAAMM(ref->AAMM))
        G.WALERTA("B20c", "AAMM", "Ano e Mês", QStringLiteral("Periodo inválido"));
    G.WCAMPOCNPJCPF("B20d", "B20e", ref->CNPJCPF, true, true);
    WC(G, TCSTR, "B20f", "IE", 1, 14, 1, ref->IE, "Inscrição Estadual");
    WC(G, TCINT, "B20f", "mod", 2, 2, 1, ref->modelo, "Modelo");
    WC(G, TCINT, "B20g", "serie", 1, 3, 1, ref->serie, "Série do Documento Fiscal");
    WC(G, TCINT, "B20h", "nNF", 1, 9, 1, ref->nNF, "Número do Documento Fiscal");
    WG(G, "/refNFP");
}

// The key is written as digits, so separators typed into it are dropped, while VALIDARCHAVE is
// given the text as stored.
void TNFeW::GERARIDENFREREFCTE(int i)
{
    TGerador &G = *Gerador;
    auto *item = NFe->Ide->NFref->GETITEM(i);
    if (item->refCTe.isEmpty())
        return;
    WC(G, TCESP, "B20i", "refCTe", 44, 44, 1, QzSoNumeros(item->refCTe), "Chave de acesso do CT-e referenciado");
    if (!VALIDARCHAVE(item->refCTe))
        G.WALERTA("B20i", "refCTe", "Chave de acesso do CT-e referenciado", MSG_INVALIDO);
}

// Presence hangs on the text nCOO and not on a number above zero, so a counter such as 000000
// still counts as filled in.
void TNFeW::GERARREFECF(int i)
{
    TGerador &G = *Gerador;
    auto *ref = NFe->Ide->NFref->GETITEM(i)->RefECF;
    if (ref->nCOO.isEmpty())
        return;
    WG(G, "refECF", "B20j");
    WC(G, TCSTR, "B20k", "mod", 2, 2, 1, ECFMODREFTOSTR(ref->modelo), "Modelo");
    WC(G, TCINT, "B20l", "nECF", 3, 3, 1, ref->nECF, "Número de ordem seqüencial do ECF");
    WC(G, TCINT, "B20m", "nCOO", 6, 6, 1, ref->nCOO, "Número do Contador de Ordem de Operação - COO");
    WG(G, "/refECF");
}

void TNFeW::GERAREMIT()
{
    TGerador &G = *Gerador;
    auto *emt = NFe->Emit;
    WG(G, "emit", "C01");
    G.WCAMPOCNPJCPF("C02", "C02a", emt->CNPJCPF, true, true);
    WC(G, TCSTR, "C03", "xNome", 2, 60, 1, emt->xNome, "Razão Social ou Nome");
    WC(G, TCSTR, "C04", "xFant", 1, 60, 0, emt->xFant, "Nome de Fantasia");
    GERAREMITENDEREMIT();
    // The address group above had an id of its own; the level id goes back to C01 for the rest of
    // emit.
    G.IDNivel = QStringLiteral("C01");
    // The word ISENTO has to survive, and reducing it to digits would leave nothing. Other
    // registrations lose their punctuation: 12.345-6 becomes 123456.
    const QString ie = emt->IE == QLatin1String("ISENTO") ? emt->IE : QzSoNumeros(emt->IE);
    WC(G, TCSTR, "C17", "IE", 0, 14, 1, ie, "Inscrição Estadual");
    // The registration is checked against the state that belongs to cUF in ide, not against the
    // state in the issuer's address. Documents issued with PEAVULSAFISCO are exempt from the
    // check.
    if (Opcoes->ValidarInscricoes && NFe->Ide->procEmi != PEAVULSAFISCO) {
        if (emt->IE.isEmpty())
            G.WALERTA("C17", "IE", "Inscrição Estadual", MSG_VAZIO);
        else if (!VALIDARIE(emt->IE, CODIGOPARAUF(NFe->Ide->cUF)))
            G.WALERTA("C17", "IE", "Inscrição Estadual", MSG_INVALIDO);
    }
    WC(G, TCSTR, "C18", "IEST", 2, 14, 0, emt->IEST, "Inscrição Estadual do Substituto tributário");
    WC(G, TCSTR, "C19", "IM", 1, 15, 0, emt->IM, "Inscrição Municipal");
    // The activity code depends on the municipal registration: without IM it is not written even
    // when the model holds it.
    if (!emt->IM.isEmpty())
        WC(G, TCSTR, "C20", "CNAE", 7, 7, 0, emt->CNAE, "Classificação Nacional de Atividades Econômicas");
    if (VersaoMinima(2.00))
        WC(G, TCSTR, "C21", "CRT", 1, 1, 1, CRTTOSTR(emt->CRT), "Código de Regime Tributário");
    WG(G, "/emit");
}

// The issuer's country is fixed at 1058 both for the adjustment and for cPais, so the address is
// not turned into a foreign one here. The adjusted state and municipality live in local variables,
// and the model keeps what it held.
void TNFeW::GERAREMITENDEREMIT()
{
    TGerador &G = *Gerador;
    auto *e = NFe->Emit->EnderEmit;
    QString xUF, xMun;
    int cMun = 0;
    AJUSTARMUNICIPIOUF(xUF, xMun, cMun, 1058, e->UF, e->xMun, e->cMun);
    WG(G, "enderEmit", "C05");
    WC(G, TCSTR, "C06", "xLgr", 2, 60, 1, e->xLgr, "Logradouro");
    WC(G, TCSTR, "C07", "nro", 1, 60, 1, e->nro, "Número");
    WC(G, TCSTR, "C08", "xCpl", 1, 60, 0, e->xCpl, "Complemento (Endereço)");
    WC(G, TCSTR, "C09", "xBairro", 2, 60, 1, e->xBairro, "Bairro");
    GerarMunicipioUF(G, "C10", "C11", "C12", cMun, xMun, xUF);
    WC(G, TCINT, "C13", "CEP", 8, 8, 1, e->CEP, "CEP");
    WC(G, TCINT, "C14", "cPais", 4, 4, 0, 1058, "Código do País");
    WC(G, TCSTR, "C15", "xPais", 1, 60, 0, e->xPais, "Nome do País");
    WC(G, TCSTR, "C16", "fone", 6, 14, 0, QzSoNumeros(e->fone), "Telefone");
    WG(G, "/enderEmit");
}

// The CNPJ alone decides on this group; with a blank one it is left out although other fields may
// be filled in.
void TNFeW::GERARAVULSA()
{
    TGerador &G = *Gerador;
    auto *a = NFe->Avulsa;
    if (a->CNPJ.trimmed().isEmpty())
        return;
    WG(G, "avulsa", "D01");
    WC(G, TCSTR, "D02", "CNPJ", 14, 14, 1, a->CNPJ, "CNPJ(MF)");
    WC(G, TCSTR, "D03", "xOrgao", 1, 60, 1, a->xOrgao, "Orgão emitente");
    WC(G, TCSTR, "D04", "matr", 1, 60, 1, a->matr, "Matrícula do agente");
    WC(G, TCSTR, "D05", "xAgente", 1, 60, 1, a->xAgente, "Nome do agente");
    WC(G, TCSTR, "D06", "fone", 6, 14, 0, QzSoNumeros(a->fone), "Telefone");
    WC(G, TCSTR, "D07", "UF", 2, 2, 1, a->UF, "Sigla da UF");
    if (!VALIDARUF(a->UF))
        G.WALERTA("D07", "UF", "Sigla da UF", MSG_INVALIDO);
    WC(G, TCSTR, "D08", "nDAR", 1, 60, 0, a->nDAR, "Número do Documento Arrecadação de Receita");
    WC(G, TCDAT, "D09", "dEmi", 10, 10, 0, a->dEmi, "Data de emissão");
    WC(G, TCDE2, "D10", "vDAR", 1, 15, 0, a->vDAR, "Valor total constante no Documento de arrecadação de Receita");
    WC(G, TCSTR, "D11", "repEmi", 1, 60, 1, a->repEmi, "Repartição Fiscal emitente");
    WC(G, TCDAT, "D12", "dPag", 10, 10, 0, a->dPag, "Data de pagamento do Documento de Arrecadação");
    WG(G, "/avulsa");
}

void TNFeW::GERARDEST()
{
    TGerador &G = *Gerador;
    auto *dest = NFe->Dest;
    const bool nfce = NFe->Ide->modelo == 65;
    WG(G, "dest", "E01");
    // A foreign identification, or a country other than 1058, selects idEstrangeiro, which may
    // even be empty since its minimum is 0. Country 0 means not filled in and does not count as
    // foreign at this point, so such a recipient is written with CNPJ or CPF.
    if (VersaoMinima(3.00)
        && (!dest->idEstrangeiro.isEmpty() || (dest->EnderDest->cPais != 0 && dest->EnderDest->cPais != 1058)))
        WC(G, TCSTR, "E03a", "idEstrangeiro", 0, 20, 1, dest->idEstrangeiro,
                 "Documento de Identificação do Estrangeiro");
    else
        G.WCAMPOCNPJCPF("E02", "E03", dest->CNPJCPF, !nfce, true);

    // Outside production the name in the output is replaced by the fixed homologation text. The
    // replacement is a local value, so dest->xNome is unchanged and the model can still show the
    // real name.
    const QString nome = NFe->Ide->tpAmb == taProducao
        ? dest->xNome
        : QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    WC(G, TCSTR, "E04", "xNome", 2, 60, nfce ? 0 : 1, nome, "Razão Social ou Nome");

    // Filled by GERARDESTENDERDEST with the state after adjustment, EX for a foreign address, and
    // needed again below for the check of the IE. The address must therefore be written before
    // that check.
    QString ufDest;
    if (!nfce || !dest->EnderDest->xLgr.isEmpty())
        GERARDESTENDERDEST(ufDest);
    G.IDNivel = QStringLiteral("E01");

    // The indicator exists in the output from 3.10 on. For older versions the model is set to
    // INCONTRIBUINTE, so that the test below does not skip the IE because of a value that the
    // version does not know.
    if (VersaoMinima(3.10))
        WC(G, TCSTR, "E16a", "indIEDest", 1, 1, 1, INDIEDESTTOSTR(dest->indIEDest),
                 "Indicador da IE do Destinatário");
    else
        dest->indIEDest = INCONTRIBUINTE;

    // INISENTO writes no IE. In the other cases an empty one gives an empty tag below 3.00 and no
    // tag from 3.00 on, ISENTO goes out as it is, and other text is reduced to digits. A text of
    // blanks is skipped for model 65.
    if (dest->indIEDest != INISENTO) {
        bool verificar = true;
        if (dest->IE.isEmpty()) {
            if (!VersaoMinima(3.00))
                WC(G, TCSTR, "E17", "IE", 0, 14, 1, dest->IE, "Inscrição Estadual");
            else
                verificar = false;
        } else if (dest->IE == QLatin1String("ISENTO")) {
            WC(G, TCSTR, "E17", "IE", 0, 14, 1, dest->IE, "Inscrição Estadual");
        } else if (!(dest->IE.trimmed().isEmpty() && nfce)) {
            WC(G, TCSTR, "E17", "IE", 0, 14, 1, QzSoNumeros(dest->IE), "Inscrição Estadual");
        }
        if (verificar && Opcoes->ValidarInscricoes && !dest->IE.isEmpty() && dest->IE != QLatin1String("ISENTO")
            && !VALIDARIE(dest->IE, ufDest))
            G.WALERTA("E17", "IE", "Inscrição Estadual", MSG_INVALIDO);
    }

    WC(G, TCSTR, "E18", "ISUF", 8, 9, 0, dest->ISUF, "Inscrição na SUFRAMA");
    if (Opcoes->ValidarInscricoes && !dest->ISUF.isEmpty() && !VALIDARISUF(dest->ISUF))
        G.WALERTA("E18", "ISUF", "Inscrição na SUFRAMA", MSG_INVALIDO);
    WC(G, TCSTR, "E18a", "IM", 1, 15, 0, dest->IM, "Inscrição Municipal");
    WC(G, TCSTR, "E19", "email", 1, 60, 0, dest->email, "Endereço de Email");
    WG(G, "/dest");
}

// UF is an output: it returns the state as written to GERARDEST. For a foreign country the
// adjusted state, municipality name and code go into the XML, while the model's address keeps its
// own values.
void TNFeW::GERARDESTENDERDEST(QString &UF)
{
    TGerador &G = *Gerador;
    auto *e = NFe->Dest->EnderDest;
    QString xMun;
    int cMun = 0;
    AJUSTARMUNICIPIOUF(UF, xMun, cMun, e->cPais, e->UF, e->xMun, e->cMun);
    WG(G, "enderDest", "E05");
    WC(G, TCSTR, "E06", "xLgr", 2, 60, 1, e->xLgr, "Logradouro");
    WC(G, TCSTR, "E07", "nro", 1, 60, 1, e->nro, "Número");
    WC(G, TCSTR, "E08", "xCpl", 1, 60, 0, e->xCpl, "Complemento (Endereço)");
    WC(G, TCSTR, "E09", "xBairro", 1, 60, 1, e->xBairro, "Bairro");
    GerarMunicipioUF(G, "E10", "E11", "E12", cMun, xMun, UF);
    WC(G, TCINT, "E13", "CEP", 8, 8, 0, e->CEP, "CEP");
    WC(G, TCINT, "E14", "cPais", 2, 4, 0, e->cPais, "Código do País");
    // VALIDARCODIGOPAIS answers with a number, and 1 is the result taken as good, hence the
    // comparison where the other checks use a negation. Country 0 is not checked, as it stands for
    // a missing one.
    if (e->cPais > 0 && VALIDARCODIGOPAIS(e->cPais) != 1)
        G.WALERTA("E14", "cPais", "Código do País", MSG_INVALIDO);
    WC(G, TCSTR, "E15", "xPais", 2, 60, 0, e->xPais, "Nome do País");
    WC(G, TCSTR, "E16", "fone", 6, 14, 0, QzSoNumeros(e->fone), "Telefone");
    WG(G, "/enderDest");
}

namespace {
// Pick-up and delivery places share their elements; ids differ in the letter only.
template <typename T>
void GerarLocal(TGerador &G, T *l, const QString &grupo, QChar letra, const QString &xUF, const QString &xMun,
                int cMun)
{
    // Puts the group's letter in front of a number: with F, id("07") gives F07, with G it gives
    // G07. A field added here appears in both groups with matching ids.
    auto id = [letra](const char *n) { return QString(letra) + QLatin1String(n); };
    G.WGRUPO(grupo, id("01"));
    G.WCAMPOCNPJCPF(id("02"), id("02a"), l->CNPJCPF, true, false);
    WC(G, TCSTR, id("02b"), "xNome", 2, 60, 0, l->xNome, "Razão Social ou Nome");
    WC(G, TCSTR, id("03"), "xLgr", 2, 60, 1, l->xLgr, "Logradouro");
    WC(G, TCSTR, id("04"), "nro", 1, 60, 1, l->nro, "Número");
    WC(G, TCSTR, id("05"), "xCpl", 1, 60, 0, l->xCpl, "Complemento (Endereço)");
    WC(G, TCSTR, id("06"), "xBairro", 1, 60, 1, l->xBairro, "Bairro");
    GerarMunicipioUF(G, id("07"), id("08"), id("09"), cMun, xMun, xUF);
    WC(G, TCINT, id("10"), "CEP", 8, 8, 0, l->CEP, "CEP");
    WC(G, TCINT, id("11"), "cPais", 2, 4, 0, l->cPais, "Código do País");
    if (l->cPais > 0 && VALIDARCODIGOPAIS(l->cPais) != 1)
        G.WALERTA(id("11"), "cPais", "Código do País", MSG_INVALIDO);
    WC(G, TCSTR, id("12"), "xPais", 2, 60, 0, l->xPais, "Nome do País");
    WC(G, TCSTR, id("13"), "fone", 6, 14, 0, QzSoNumeros(l->fone), "Telefone");
    WC(G, TCSTR, id("14"), "email", 1, 60, 0, l->email, "Endereço de Email");
    // ISENTO is passed on whole, because the digit filter would leave nothing of the word; a
    // normal registration goes through the filter and may be left out.
    if (l->IE == QLatin1String("ISENTO"))
        WC(G, TCSTR, id("15"), "IE", 0, 14, 1, l->IE, "Inscrição Estadual");
    else
        WC(G, TCSTR, id("15"), "IE", 2, 14, 0, QzSoNumeros(l->IE), "Inscrição Estadual");
    G.WGRUPO(QStringLiteral("/") + grupo);
}
} // namespace

// The street decides whether there is a pick-up place. The country that chooses between the state
// and EX is the one of the issuer's address; the place's own cPais is written as a field of its
// own.
void TNFeW::GERARRETIRADA()
{
    auto *r = NFe->Retirada;
    if (r->xLgr.trimmed().isEmpty())
        return;
    QString xUF, xMun;
    int cMun = 0;
    AJUSTARMUNICIPIOUF(xUF, xMun, cMun, NFe->Emit->EnderEmit->cPais, r->UF, r->xMun, r->cMun);
    GerarLocal(*Gerador, r, QStringLiteral("retirada"), QLatin1Char('F'), xUF, xMun, cMun);
}

// Shares GerarLocal with the pick-up place, but passes state, municipality name and code as
// stored, without AJUSTARMUNICIPIOUF. The municipality lookup of NormatizarMunicipios therefore
// does not act on this group.
void TNFeW::GERARENTREGA()
{
    auto *e = NFe->Entrega;
    if (e->xLgr.trimmed().isEmpty())
        return;
    GerarLocal(*Gerador, e, QStringLiteral("entrega"), QLatin1Char('G'), e->UF, e->xMun, e->cMun);
}

// Each entry gets a group of its own with a CNPJ or CPF. The limit is tested after the loop, so an
// eleventh entry is written and reported.
void TNFeW::GERARAUTXML()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->autXML;
    const int n = lista->Count();
    for (int i = 0; i < n; ++i) {
        WG(G, "autXML", "G50");
        G.WCAMPOCNPJCPF("G51", "G52", lista->GETITEM(i)->CNPJCPF, true, true);
        WG(G, "/autXML");
    }
    if (n > 10)
        G.WALERTA("G50", "autXML", "", Maximo(10));
}

// Copies the stored address to the three outputs when the country is 1058 and sets EX, EXTERIOR
// and 9999999 for another one. The inputs are constant, so the model is left alone; callers must
// pass outputs that are not the model fields themselves.
void TNFeW::AJUSTARMUNICIPIOUF(QString &xUF, QString &xMun, int &cMun, int cPais, const QString &vxUF,
                               const QString &vxMun, int vcMun)
{
    if (cPais == 1058) {
        xUF = vxUF;
        xMun = vxMun;
        cMun = vcMun;
    } else {
        xUF = QStringLiteral("EX");
        xMun = QStringLiteral("EXTERIOR");
        cMun = 9999999;
    }
    // Fills in the missing half of the pair from the municipality file: code 0 with a name gets a
    // code, an empty name with a code gets a name. EXTERIOR and 9999999 are kept out of both
    // lookups, because they stand for an address abroad and not for a municipality.
    if (Opcoes->NormatizarMunicipios) {
        if (cMun == 0 && xMun != QLatin1String("EXTERIOR"))
            cMun = OBTERCODIGOMUNICIPIO(xMun, xUF, Opcoes->PathArquivoMunicipios);
        else if (xMun.isEmpty() && cMun != 9999999)
            xMun = OBTERNOMEMUNICIPIO(cMun, xUF, Opcoes->PathArquivoMunicipios);
    }
}

// ---------------------------------------------------------------- items

void TNFeW::GERARDET()
{
    // The number written for an item is Prod->nItem and not the loop index, so the numbering must
    // be settled in the model before the writer runs. Within an item, the product comes before its
    // taxes, then the returned goods, the additional text and the observations.
    TGerador &G = *Gerador;
    auto *det = NFe->Det;
    const int n = det->Count();
    for (int i = 0; i < n; ++i) {
        auto *item = det->GETITEM(i);
        G.WGRUPO(QStringLiteral("det nItem=\"") + QString::number(item->Prod->nItem) + QStringLiteral("\""), "H01");
        // In the XML the item number is an attribute inside the tag text, which no field call
        // sees, so it is handed over here once more by name and value.
        G.GTCAMPO(QStringLiteral("nItem"), QString::number(item->Prod->nItem));
        GERARDETPROD(i);
        GERARDETIMPOSTO(i);
        if (item->pDevol > 0)
            GERARDETDEVOL(i);
        // Product and tax groups have changed the level id; it is set back to H01 before a field
        // that belongs directly to det.
        G.IDNivel = QStringLiteral("H01");
        WC(G, TCSTR, "V01", "infAdProd", 1, 500, 0, item->infAdProd, "Informações adicionais do Produto");
        GERARDETOBSITEM(i);
        WG(G, "/det");
    }
    if (n > 990)
        G.WALERTA("H02", "nItem", "Numero do item", Maximo(990));
}

// Writes the product of item i. The layout grows at 2.00 and at 4.00, held in v2 and v4 so that
// the version is worked out once. The method can also change the model, since it stores a default
// text in cEAN and cEANTrib.
void TNFeW::GERARDETPROD(int i)
{
    TGerador &G = *Gerador;
    auto *prod = NFe->Det->GETITEM(i)->Prod;
    const bool v4 = VersaoMinima(4.00);
    const bool v2 = VersaoMinima(2.00);

    WG(G, "prod", "I01");
    WC(G, TCSTR, "I02", "cProd", 1, 60, 1, prod->cProd, "Código do produto ou serviço");
    // From 4.00 on a blank code is replaced in the model itself. The text SEM GTIN then skips the
    // check below, and whoever reads the model afterwards sees it too. Before 4.00 an empty code
    // stays empty and is not checked either.
    if (v4 && prod->cEAN.trimmed().isEmpty())
        prod->cEAN = QStringLiteral("SEM GTIN");
    WC(G, TCSTR, "I03", "cEAN", 0, 14, 1, prod->cEAN, "Código de Barra do Item");
    if (!prod->cEAN.isEmpty() && prod->cEAN != QLatin1String("SEM GTIN")) {
        const QString erro = ValidarGTIN(prod->cEAN);
        if (!erro.isEmpty())
            G.WALERTA("I03", "cEAN", "Código de Barra do Item", erro);
    }
    WC(G, TCSTR, "I03a", "cBarra", 3, 30, 0, prod->cBarra, "Código de Barras próprio ou de terceiros");

    // For model 65 in the test environment the first item carries the fixed homologation text as
    // its description. The test looks at nItem 1, other items keep their own text, and the change
    // is made on a copy.
    QString xProd = prod->xProd;
    if (prod->nItem == 1 && NFe->Ide->tpAmb == taHomologacao && NFe->Ide->modelo == 65)
        xProd = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    WC(G, TCSTR, "I04", "xProd", 1, 120, 1, xProd, "Descrição do Produto ou Serviço");

    WC(G, TCSTR, "I05", "NCM", 2, 8, v2 ? 1 : 0, prod->NCM, "Código NCM");
    // Digits are counted without punctuation, so 8471.30.12 counts as 8. A chapter of 2 digits and
    // a full code of 8 are accepted, and another count raises the alert.
    const qsizetype ncmDigitos = QzSoNumeros(prod->NCM).size();
    if (ncmDigitos != 2 && ncmDigitos != 8)
        G.WALERTA("I05", "NCM", "Código NCM", MSG_INVALIDO);
    GERARDETPRODNVE(i);

    const QString cest = QzSoNumeros(prod->CEST);
    // From 4.00 on the scale indicator and the manufacturer hang on the CEST: without it neither
    // is written. Older versions have the CEST alone, under another id, and cBenef does not
    // appear.
    if (v4) {
        if (!cest.isEmpty()) {
            WC(G, TCSTR, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
            WC(G, TCSTR, "I05d", "indEscala", 1, 1, 0, INDESCALATOSTR(prod->indEscala),
                     "Indicador de Escala de Produção");
            WC(G, TCSTR, "I05e", "CNPJFab", 14, 14, 0, prod->CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        WC(G, TCSTR, "I05f", "cBenef", 8, 10, 0, prod->cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
    } else {
        WC(G, TCSTR, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
    }
    WC(G, TCSTR, "I06", "EXTIPI", 2, 3, 0, prod->EXTIPI, "EX_TIPI");
    WC(G, TCESP, "I08", "CFOP", 4, 4, 1, QzSoNumeros(prod->CFOP), "CFOP");
    WC(G, TCSTR, "I09", "uCom", 1, 6, 1, prod->uCom, "Unidade Comercial");
    WC(G, TCDE4, "I10", "qCom", 0, 15, 1, prod->qCom, "Quantidade Comercial");
    // The unit price has ten decimals from 2.00 on and four before, while the quantity has four in
    // both. vUnTrib and qTrib follow the same rule below.
    WC(G, v2 ? TCDE10 : TCDE4, "I10a", "vUnCom", 0, 21, 1, prod->vUnCom, "Valor Unitário de Comercialização");
    WC(G, TCDE2, "I11", "vProd", 0, 15, 1, prod->vProd, "Valor Total Bruto dos Produtos ou Serviços");

    // Same rule as for cEAN, applied to the code of the taxable unit; the two are independent, so
    // one may be a GTIN and the other SEM GTIN.
    if (v4 && prod->cEANTrib.trimmed().isEmpty())
        prod->cEANTrib = QStringLiteral("SEM GTIN");
    WC(G, TCSTR, "I12", "cEANTrib", 0, 14, 1, prod->cEANTrib, "Código de Barra do Item Tributação");
    if (!prod->cEANTrib.isEmpty() && prod->cEANTrib != QLatin1String("SEM GTIN")) {
        const QString erro = ValidarGTIN(prod->cEANTrib);
        if (!erro.isEmpty())
            G.WALERTA("I12", "cEANTrib", "Código de Barra do Item Tributação", erro);
    }
    WC(G, TCSTR, "I12a", "cBarraTrib", 3, 30, 0, prod->cBarraTrib,
             "Código de Barras próprio ou de terceiros (Tributação)");
    WC(G, TCSTR, "I13", "uTrib", 1, 6, 1, prod->uTrib, "Unidade Tributável");
    WC(G, TCDE4, "I14", "qTrib", 0, 15, 1, prod->qTrib, "Quantidade Tributável");
    WC(G, v2 ? TCDE10 : TCDE4, "I14a", "vUnTrib", 0, 21, 1, prod->vUnTrib, "Valor unitário de Tributação");
    WC(G, TCDE2, "I15", "vFrete", 0, 15, 0, prod->vFrete, "Valor Total do Frete");
    WC(G, TCDE2, "I16", "vSeg", 0, 15, 0, prod->vSeg, "Valor Total do Seguro");
    WC(G, TCDE2, "I17", "vDesc", 0, 15, 0, prod->vDesc, "Valor do desconto");
    WC(G, TCDE2, "I17a", "vOutro", 0, 15, 0, prod->vOutro, "Outras Despesas Acessórias");
    if (v2)
        WC(G, TCSTR, "I17b", "indTot", 1, 1, 1, INDTOTTOSTR(prod->indTot), "Indicador de soma no total da NFe");
    GERARDETPRODDI(i);
    GERARDETPRODDETEXPORT(i);
    WC(G, TCSTR, "I30", "xPed", 1, 15, 0, prod->xPed, "Pedido");
    WC(G, TCSTR, "I31", "nItemPed", 1, 6, 0, QzSoNumeros(prod->nItemPed), "Item do Pedido de Compra da DI – adição");
    WC(G, TCSTR, "I70", "nFCI", 36, 36, 0, prod->nFCI, "Número de Controle da FCI");
    if (v4)
        GERARDETPRODRASTRO(i);
    // These four writers are called for whatever product it is. Vehicle and fuel return without a
    // chassis or an ANP code, and the lists for medicine and weapons may be empty, so a common
    // product gets none of the groups.
    GERARDETPRODVEICPROD(i);
    GERARDETPRODMED(i);
    GERARDETPRODARMA(i);
    GERARDETPRODCOMB(i);
    WC(G, TCSTR, "L109", "nRECOPI", 20, 20, 0, prod->nRECOPI, "Número do RECOPI");
    if (!prod->nRECOPI.trimmed().isEmpty() && !VALIDARECOPI(prod->nRECOPI))
        G.WALERTA("L109", "nRECOPI", "Número do RECOPI", MSG_INVALIDO);
    WG(G, "/prod");
}

// The code repeats as a plain field inside prod, without a group round it. A ninth one raises the
// limit alert but is written as well.
void TNFeW::GERARDETPRODNVE(int i)
{
    TGerador &G = *Gerador;
    auto *nve = NFe->Det->GETITEM(i)->Prod->NVE;
    const int n = nve->Count();
    for (int j = 0; j < n; ++j) {
        const QString codigo = nve->GETITEM(j)->NVE;
        WC(G, TCSTR, "I05a", "NVE", 6, 6, 0, codigo, "Nomenclatura de Valor Aduaneiro e Estatística");
        if (!VALIDANVE(codigo))
            G.WALERTA("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", MSG_INVALIDO);
    }
    if (n > 8)
        G.WALERTA("I05a", "NVE", "Numero do item", Maximo(8));
}

// One DI for each import declaration of item i. The transport and intermediary fields were added
// with 3.00 and stand between dDesemb and cExportador, so they cannot simply be put at the end.
void TNFeW::GERARDETPRODDI(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->DI;
    const int n = lista->Count();
    const bool v3 = VersaoMinima(3.00);
    for (int j = 0; j < n; ++j) {
        auto *di = lista->GETITEM(j);
        WG(G, "DI", "I18");
        WC(G, TCSTR, "I19", "nDI", 1, 15, 1, di->nDI, "Numero do Documento de Importação DI/DSI/DA");
        WC(G, TCDAT, "I20", "dDI", 10, 10, 1, di->dDI, "Data de registro da DI/DSI/DA");
        WC(G, TCSTR, "I21", "xLocDesemb", 1, 60, 1, di->xLocDesemb, "Local de Desembaraço");
        WC(G, TCSTR, "I22", "UFDesemb", 2, 2, 1, di->UFDesemb, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        if (!VALIDARUF(di->UFDesemb))
            G.WALERTA("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", MSG_INVALIDO);
        WC(G, TCDAT, "I23", "dDesemb", 10, 10, 1, di->dDesemb, "Data do Desembaraço Aduaneiro");
        if (v3) {
            // The code is kept as text because it is used twice: it is written, and it decides on
            // vAFRMM. With code 1 the value is expected even when it is zero, with another code it
            // may be left out.
            const QString via = TIPOVIATRANSPTOSTR(di->tpViaTransp);
            WC(G, TCSTR, "I23a", "tpViaTransp", 1, 2, 1, via, "Via de Transporte Internacional");
            WC(G, TCDE2, "I23b", "vAFRMM", 0, 15, via == QLatin1String("1") ? 1 : 0, di->vAFRMM, "Valor da AFRMM");
            WC(G, TCSTR, "I23c", "tpIntermedio", 1, 1, 1, TIPOINTERMEDIOTOSTR(di->tpIntermedio),
                     "Forma de Importação");
            WC(G, TCSTR, "I23d", "CNPJ", 14, 14, 0, di->CNPJ, "CNPJ(MF)");
            WC(G, TCSTR, "I23e", "UFTerceiro", 2, 2, 0, di->UFTerceiro, "Sigla da UF");
            if (!di->UFTerceiro.isEmpty() && !VALIDARUF(di->UFTerceiro))
                G.WALERTA("I23e", "UFTerceiro", "Sigla da UF", MSG_INVALIDO);
        }
        WC(G, TCSTR, "I24", "cExportador", 1, 60, 1, di->cExportador, "Código do exportador");
        GERARDETPRODDIADI(i, j);
        WG(G, "/DI");
    }
    if (n > 100)
        G.WALERTA("I18", "DI", "Numero do item", Maximo(100));
}

// Needs two indexes: i selects the item and j the declaration inside it, so it must run while the
// DI group of that same j is open.
void TNFeW::GERARDETPRODDIADI(int i, int j)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->DI->GETITEM(j)->adi;
    const int n = lista->Count();
    for (int k = 0; k < n; ++k) {
        auto *adi = lista->GETITEM(k);
        WG(G, "adi", "I25");
        WC(G, TCINT, "I26", "nAdicao", 1, 3, 0, adi->nAdicao, "Numero da Adição");
        WC(G, TCINT, "I27", "nSeqAdic", 1, 5, 1, adi->nSeqAdi, "Numero seqüencial do item dentro da adição");
        WC(G, TCSTR, "I28", "cFabricante", 1, 60, 1, adi->cFabricante, "Fabricante");
        WC(G, TCDE2, "I29", "vDescDI", 0, 15, 0, adi->vDescDI, "Valor do desconto do item da DI – adição");
        WC(G, TCSTR, "I29a", "nDraw", 1, 20, 0, adi->nDraw, "Número do Drawback");
        if (!adi->nDraw.trimmed().isEmpty() && !VALIDADRAWBACK(adi->nDraw))
            G.WALERTA("I29a", "nDraw", "Número do Drawback", MSG_INVALIDO);
        WG(G, "/adi");
    }
    if (n > 999)
        G.WALERTA("I25", "adi", "Numero do item", Maximo(999));
}

void TNFeW::GERARDETPRODDETEXPORT(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->detExport;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *e = lista->GETITEM(j);
        WG(G, "detExport", "I50");
        WC(G, TCSTR, "I51", "nDraw", 1, 20, 0, e->nDraw, "Número do Drawback");
        if (!e->nDraw.trimmed().isEmpty() && !VALIDADRAWBACK(e->nDraw))
            G.WALERTA("I51", "nDraw", "Número do Drawback", MSG_INVALIDO);
        // The registration or the key alone opens exportInd, and then all its fields go out as
        // expected ones and both are checked. A half-filled pair thus shows up in the alerts and
        // is not passed over.
        if (!e->nRE.isEmpty() || !e->chNFe.isEmpty()) {
            WG(G, "exportInd", "I52");
            WC(G, TCSTR, "I53", "nRE", 0, 12, 1, e->nRE, "Número do Registro de Exportação");
            if (!VALIDARE(e->nRE))
                G.WALERTA("I53", "nRE", "Número do Registro de Exportação", MSG_INVALIDO);
            WC(G, TCESP, "I54", "chNFe", 44, 44, 1, QzSoNumeros(e->chNFe), "Chave de acesso das NF-e referenciadas");
            if (!VALIDARCHAVE(e->chNFe))
                G.WALERTA("I54", "chNFe", "Chave de acesso das NF-e referenciadas", MSG_INVALIDO);
            WC(G, TCDE4, "I55", "qExport", 0, 15, 1, e->qExport, "Qtde Exportada");
            WG(G, "/exportInd");
        }
        WG(G, "/detExport");
    }
    if (n > 500)
        G.WALERTA("I50", "detExport", "Numero do item", Maximo(500));
}

// Called from 4.00 on, where it carries the lot, quantity and dates that GERARDETPRODMED writes in
// older versions. The lot quantity has three decimals.
void TNFeW::GERARDETPRODRASTRO(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->rastro;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *r = lista->GETITEM(j);
        WG(G, "rastro", "I80");
        WC(G, TCSTR, "I81", "nLote", 1, 20, 1, r->nLote, "Número do Lote do medicamento");
        WC(G, TCDE3, "I82", "qLote", 0, 11, 1, r->qLote, "Quantidade de produto no Lote do medicamento");
        WC(G, TCDAT, "I83", "dFab", 10, 10, 1, r->dFab, "Data de fabricação");
        WC(G, TCDAT, "I84", "dVal", 10, 10, 1, r->dVal, "Data de validade");
        WC(G, TCSTR, "I85", "cAgreg", 1, 20, 0, r->cAgreg, "Código de Agregação");
        WG(G, "/rastro");
    }
    if (n > 500)
        G.WALERTA("I80", "rastro", "Numero do item", Maximo(500));
}

// The chassis number decides on the group. Once it is open, the fields go out with occurrence 1,
// so missing vehicle data is not silently skipped.
void TNFeW::GERARDETPRODVEICPROD(int i)
{
    TGerador &G = *Gerador;
    auto *v = NFe->Det->GETITEM(i)->Prod->veicProd;
    if (v->chassi.trimmed().isEmpty())
        return;
    const bool v2 = VersaoMinima(2.00);
    WG(G, "veicProd", "J01");
    WC(G, TCSTR, "J02", "tpOp", 1, 1, 1, TPOPTOSTR(v->tpOp), "Tipo da operação");
    WC(G, TCSTR, "J03", "chassi", 17, 17, 1, v->chassi, "Número do chassi");
    WC(G, TCSTR, "J04", "cCor", 1, 4, 1, v->cCor, "Cor do Veículo");
    WC(G, TCSTR, "J05", "xCor", 1, 40, 1, v->xCor, "Descrição da Cor");
    WC(G, TCSTR, "J06", "pot", 1, 4, 1, v->pot, "Potência Motor");
    // One model field serves two layouts: from 2.00 on it is cilin with 1 to 4 characters, before
    // that CM3 with exactly 4. CMT and CMKG below do the same, the older one asking for exactly 9.
    if (v2)
        WC(G, TCSTR, "J07", "cilin", 1, 4, 1, v->cilin, "Cilindradas");
    else
        WC(G, TCSTR, "J07", "CM3", 4, 4, 1, v->cilin, "Cilindradas");
    WC(G, TCSTR, "J08", "pesoL", 0, 9, 1, v->pesoL, "Peso Líquido (em kg)");
    WC(G, TCSTR, "J09", "pesoB", 0, 9, 1, v->pesoB, "Peso Bruto (em kg)");
    WC(G, TCSTR, "J10", "nSerie", 0, 9, 1, v->nSerie, "Número de série");
    WC(G, TCSTR, "J11", "tpComb", 1, 2, 1, v->tpComb, "Tipo de combustível");
    WC(G, TCSTR, "J12", "nMotor", 0, 21, 1, v->nMotor, "Número de Motor");
    if (v2)
        WC(G, TCSTR, "J13", "CMT", 1, 9, 1, v->CMT, "Capacidade Máxima de Tração");
    else
        WC(G, TCSTR, "J13", "CMKG", 9, 9, 1, v->CMT, "Capacidade Máxima de Tração");
    WC(G, TCSTR, "J14", "dist", 0, 4, 1, v->dist, "Distância entre os eixos");
    WC(G, TCINT, "J16", "anoMod", 0, 4, 1, v->anoMod, "Ano do Modelo de Fabricação");
    WC(G, TCINT, "J17", "anoFab", 0, 4, 1, v->anoFab, "Ano de Fabricação");
    WC(G, TCSTR, "J18", "tpPint", 0, 1, 1, v->tpPint, "Tipo de Pintura");
    WC(G, TCINT, "J19", "tpVeic", 0, 2, 1, v->tpVeic, "Tipo de Veículo");
    WC(G, TCINT, "J20", "espVeic", 0, 1, 1, v->espVeic, "Espécie de veículo");
    WC(G, TCSTR, "J21", "VIN", 0, 1, 1, v->VIN, "Condição do VIN");
    WC(G, TCSTR, "J22", "condVeic", 0, 1, 1, CONDVEICTOSTR(v->condVeic), "Condições do Veículo");
    WC(G, TCSTR, "J23", "cMod", 0, 6, 1, v->cMod, "Modelo do Veículo");
    if (v2) {
        WC(G, TCSTR, "J24", "cCorDENATRAN", 0, 2, 1, v->cCorDENATRAN, "Código da Cor DENATRAN");
        WC(G, TCINT, "J25", "lota", 1, 3, 1, v->lota, "Indicador de lotação");
        WC(G, TCINT, "J26", "tpRest", 1, 1, 1, v->tpRest, "Restrição");
    }
    WG(G, "/veicProd");
}

void TNFeW::GERARDETPRODMED(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->med;
    const int n = lista->Count();
    const bool v4 = VersaoMinima(4.00);
    // A six-character code can only be the word for an exempt product.
    auto VALIDACPRODANVISA = [](const QString &c) { return c.size() != 6 || c == QLatin1String("ISENTO"); };
    for (int j = 0; j < n; ++j) {
        auto *m = lista->GETITEM(j);
        WG(G, "med", "K01");
        // From 4.00 on the group holds the ANVISA code and, if given, the reason for an exemption;
        // before that it holds the lot data. The maximum price follows in both.
        if (v4) {
            WC(G, TCSTR, "K01a", "cProdANVISA", 6, 13, 1, m->cProdANVISA, "Código de Produto da ANVISA");
            if (!VALIDACPRODANVISA(m->cProdANVISA))
                G.WALERTA("K01a", "cProdANVISA", "Código de Produto da ANVISA", QStringLiteral("Valor inválido."));
            WC(G, TCSTR, "K01b", "xMotivoIsencao", 1, 255, 0, m->xMotivoIsencao,
                     "Motivo da isenção da ANVISA");
        } else {
            WC(G, TCSTR, "K02", "nLote", 1, 20, 1, m->nLote, "Número do Lote do medicamento");
            WC(G, TCDE3, "K03", "qLote", 0, 11, 1, m->qLote, "Quantidade de produto no Lote do medicamento");
            WC(G, TCDAT, "K04", "dFab", 10, 10, 1, m->dFab, "Data de fabricação");
            WC(G, TCDAT, "K05", "dVal", 10, 10, 1, m->dVal, "Data de validade");
        }
        WC(G, TCDE2, "K06", "vPMC", 0, 15, 1, m->vPMC, "Preço Máximo ao Consumidor");
        WG(G, "/med");
    }
    // The limit depends on the version: a second entry raises the alert in 4.00, while older
    // versions take up to 500. The same number has to go into the comparison and into the message.
    const int maximo = v4 ? 1 : 500;
    if (n > maximo)
        G.WALERTA("K01", "med", "Numero do item", Maximo(maximo));
}

// Needs no test for presence, as an empty list writes nothing. Above 500 entries the alert is
// raised after all of them have been written.
void TNFeW::GERARDETPRODARMA(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->arma;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *a = lista->GETITEM(j);
        WG(G, "arma", "L01");
        WC(G, TCSTR, "L02", "tpArma", 1, 1, 1, TPARMATOSTR(a->tpArma), "Indicador do tipo de arma de fogo");
        WC(G, TCSTR, "L03", "nSerie", 1, 15, 1, a->nSerie, "Número de série");
        WC(G, TCSTR, "L04", "nCano", 1, 15, 1, a->nCano, "Numero de série do cano");
        WC(G, TCSTR, "L05", "descr", 1, 256, 1, a->descr, "Descrição completa");
        WG(G, "/arma");
    }
    if (n > 500)
        G.WALERTA("L01", "arma", "Numero do item", Maximo(500));
}

// An ANP code above zero decides on the fuel group. What follows depends on two versions: 4.00 for
// the product description and the shares, and 2.00 for the old ICMS groups.
void TNFeW::GERARDETPRODCOMB(int i)
{
    TGerador &G = *Gerador;
    auto *c = NFe->Det->GETITEM(i)->Prod->comb;
    if (c->cProdANP <= 0)
        return;
    const bool v4 = VersaoMinima(4.00);
    WG(G, "comb", "L01");
    WC(G, TCINT, "L102", "cProdANP", 9, 9, 1, c->cProdANP, "Código do produto ANP");
    if (!v4)
        WC(G, TCDE4, "L102a", "pMixGN", 0, 6, 0, c->pMixGN, "Percentual de Gás Natural");
    if (v4) {
        WC(G, TCSTR, "LA03", "descANP", 2, 95, 1, c->descANP, "Descrição do produto conforme ANP");
        // The three shares and vPart are written for this single product code; other fuels in 4.00
        // have just the description.
        if (c->cProdANP == 210203001) {
            // A share of exactly 100% goes with two decimals and may be left out; any other with four.
            auto percentual = [&G](const char *id, const char *tag, const auto &valor, const char *desc) {
                if (valor == 100)
                    WC(G, TCDE2, id, tag, 1, 7, 0, valor, desc);
                else
                    WC(G, TCDE4, id, tag, 1, 7, 1, valor, desc);
            };
            // The choice of decimals fits the limit of 7 characters: 60 becomes 60.0000 with
            // exactly 7, while 100 with four decimals would need 8 and is written as 100.00. A mix
            // of 60, 30 and 10 gives three fields with four decimals each.
            percentual("LA03a", "pGLP", c->pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", c->pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", c->pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            WC(G, TCDE2, "LA03d", "vPart", 1, 15, 1, c->vPart, "Valor de partida");
        }
    }
    if (!c->CODIF.trimmed().isEmpty())
        WC(G, TCESP, "L103", "CODIF", 0, 21, 1, c->CODIF, "Código de autorização / registro do CODIF");
    if (c->qTemp != 0)
        WC(G, TCDE4, "L104", "qTemp", 1, 16, 1, c->qTemp,
                 "Quantidade de combustível faturada à temperatura ambiente.");

    // Below 2.00 a positive amount in one of the three fuel ICMS groups selects the old layout. In
    // the other cases, and from 2.00 on, the state of consumption stands directly in comb. CIDE is
    // called in both branches but at different places: first in the old one, after UFCons in the
    // new one.
    const bool gruposAntigos = !VersaoMinima(2.00)
        && (c->ICMS->vBCICMS > 0 || c->ICMS->vICMS > 0 || c->ICMS->vBCICMSST > 0 || c->ICMS->vICMSST > 0
            || c->ICMSInter->vBCICMSSTDest > 0 || c->ICMSInter->vICMSSTDest > 0
            || c->ICMSCons->vBCICMSSTCons > 0 || c->ICMSCons->vICMSSTCons > 0);
    if (gruposAntigos) {
        GERARDETPRODCOMBCIDE(i);
        GERARDETPRODCOMBICMS(i);
        GERARDETPRODCOMBICMSINTER(i);
        GERARDETPRODCOMBICMSCONS(i);
    } else {
        WC(G, TCSTR, "L120", "UFCons", 2, 2, 1, c->UFCons, "Sigla da UF de consumo");
        if (!VALIDARUF(c->UFCons))
            G.WALERTA("L120", "UFCons", "Sigla da UF de consumo", MSG_INVALIDO);
        GERARDETPRODCOMBCIDE(i);
        // A nozzle number above zero stands for the presence of the pump readings; the called
        // method does not test this again.
        if (c->encerrante->nBico > 0)
            GERARDETPRODCOMBENCERRANTE(i);
        WC(G, TCDE4, "LA17", "pBio", 1, 7, 0, c->pBio, "Percentual do índice de mistura do Biodiesel");
        if (c->origComb->Count() > 0)
            GERARDETPRODCOMBENCERRANTEORIGCOMB(i);
    }
    WG(G, "/comb");
}

// One positive amount out of the three is enough to write the group, and the other two then go out
// with it, even when they are zero.
void TNFeW::GERARDETPRODCOMBCIDE(int i)
{
    TGerador &G = *Gerador;
    auto *cide = NFe->Det->GETITEM(i)->Prod->comb->CIDE;
    if (!(cide->qBCProd > 0 || cide->vAliqProd > 0 || cide->vCIDE > 0))
        return;
    WG(G, "CIDE", "L105");
    WC(G, TCDE4, "L106", "qBCProd", 1, 16, 1, cide->qBCProd, "BC da CIDE");
    WC(G, TCDE4, "L107", "vAliqProd", 1, 15, 1, cide->vAliqProd, "Valor da alíquota (em reais)");
    WC(G, TCDE2, "L108", "vCIDE", 1, 15, 1, cide->vCIDE, "Valor da CIDE");
    WG(G, "/CIDE");
}

// Relies on GERARDETPRODCOMB having found a nozzle number above zero. The pump number may be left
// out; the tank and both readings are expected, the readings with three decimals.
void TNFeW::GERARDETPRODCOMBENCERRANTE(int i)
{
    TGerador &G = *Gerador;
    auto *e = NFe->Det->GETITEM(i)->Prod->comb->encerrante;
    WG(G, "encerrante", "LA11");
    WC(G, TCINT, "LA12", "nBico", 1, 3, 1, e->nBico, "Número de identificação do bico");
    WC(G, TCINT, "LA13", "nBomba", 1, 3, 0, e->nBomba, "Número de identificação da bomba");
    WC(G, TCINT, "LA14", "nTanque", 1, 3, 1, e->nTanque, "Número de identificação do tanque");
    WC(G, TCDE3, "LA15", "vEncIni", 1, 15, 1, e->vEncIni, "Valor do Encerrante no início do abastecimento");
    WC(G, TCDE3, "LA16", "vEncFin", 1, 15, 1, e->vEncFin, "Valor do Encerrante no final do abastecimento");
    WG(G, "/encerrante");
}

// Called when the list has at least one entry. Each one gives the state of origin and its share
// with four decimals; the sum of the shares is not looked at here.
void TNFeW::GERARDETPRODCOMBENCERRANTEORIGCOMB(int i)
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Det->GETITEM(i)->Prod->comb->origComb;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *o = lista->GETITEM(j);
        WG(G, "origComb", "LA18");
        WC(G, TCSTR, "LA19", "indImport", 1, 1, 1, INDIMPORTTOSTR(o->indImport), "indicador de importação");
        WC(G, TCINT, "LA20", "cUFOrig", 2, 2, 1, o->cUFOrig, "Código do UF (Unidade da Federação)");
        WC(G, TCDE4, "LA21", "pOrig", 1, 7, 1, o->pOrig, "Percentual originário para a UF");
        WG(G, "/origComb");
    }
    if (n > 30)
        G.WALERTA("LA18", "origComb", "Numero do item", Maximo(30));
}

// Has no test of its own. The caller gets here when one of the three ICMS groups has a positive
// amount, so this one can go out with zeros when just the destination or consumption group has
// values.
void TNFeW::GERARDETPRODCOMBICMS(int i)
{
    TGerador &G = *Gerador;
    auto *icms = NFe->Det->GETITEM(i)->Prod->comb->ICMS;
    WG(G, "ICMSComb", "L109");
    WC(G, TCDE2, "L110", "vBCICMS", 1, 15, 1, icms->vBCICMS, "BC do ICMS");
    WC(G, TCDE2, "L111", "vICMS", 1, 15, 1, icms->vICMS, "Valor do ICMS");
    WC(G, TCDE2, "L112", "vBCICMSST", 1, 15, 1, icms->vBCICMSST, "BC do ICMS ST retido");
    WC(G, TCDE2, "L113", "vICMSST", 1, 15, 1, icms->vICMSST, "Valor do ICMS Substituição Tributaria");
    WG(G, "/ICMSComb");
}

// Written when the destination state has a base or a tax above zero; one of them brings the other
// along.
void TNFeW::GERARDETPRODCOMBICMSINTER(int i)
{
    TGerador &G = *Gerador;
    auto *inter = NFe->Det->GETITEM(i)->Prod->comb->ICMSInter;
    if (!(inter->vBCICMSSTDest > 0 || inter->vICMSSTDest > 0))
        return;
    WG(G, "ICMSInter", "L114");
    WC(G, TCDE2, "L115", "vBCICMSSTDest", 1, 15, 1, inter->vBCICMSSTDest, "BC do ICMS ST da UF de destino");
    WC(G, TCDE2, "L116", "vICMSSTDest", 1, 15, 1, inter->vICMSSTDest,
             "Valor do ICMS Substituição Tributaria da UF de Destino");
    WG(G, "/ICMSInter");
}

// Here a state alone is enough for the group, besides the two amounts. It does not select the old
// layout, though: GERARDETPRODCOMB looks at the amounts for that.
void TNFeW::GERARDETPRODCOMBICMSCONS(int i)
{
    TGerador &G = *Gerador;
    auto *cons = NFe->Det->GETITEM(i)->Prod->comb->ICMSCons;
    if (!(cons->vBCICMSSTCons > 0 || cons->vICMSSTCons > 0 || !cons->UFcons.trimmed().isEmpty()))
        return;
    WG(G, "ICMSCons", "L117");
    WC(G, TCDE2, "L118", "vBCICMSSTCons", 1, 15, 1, cons->vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
    WC(G, TCDE2, "L119", "vICMSSTCons", 1, 15, 1, cons->vICMSSTCons,
             "Valor do ICMS Substituição Tributaria da UF de Consumo");
    WC(G, TCSTR, "L120", "UFCons", 2, 2, 1, cons->UFcons, "Sigla da UF de consumo");
    if (!VALIDARUF(cons->UFcons))
        G.WALERTA("L120", "UFCons", "Sigla da UF de consumo", MSG_INVALIDO);
    WG(G, "/ICMSCons");
}

void TNFeW::GERARDETIMPOSTO(int i)
{
    TGerador &G = *Gerador;
    auto *imp = NFe->Det->GETITEM(i)->Imposto;
    WG(G, "imposto", "M01");
    WC(G, TCDE2, "M02", "vTotTrib", 1, 15, 0, imp->vTotTrib, "Valor Aproximado Total de Tributos");
    // An item is a service when it has an ISSQN situation code or, above 3.00, a code of the
    // service list. Versions are compared as whole hundredths: 3.10 gives 310 and passes the test,
    // 3.00 gives 300 and does not.
    const bool servico = imp->ISSQN->cSitTrib != ISSQNCSITTRIBVAZIO
        || (qRound(V() * 100) > 300 && !imp->ISSQN->cListServ.isEmpty());
    // Goods get ICMS, IPI and II; services get ISSQN, with IPI in front of it from 3.00 on. PIS
    // and COFINS follow in both cases, which is why they stand outside the branches.
    if (servico) {
        if (VersaoMinima(3.00))
            GERARDETIMPOSTOIPI(i);
        GERARDETIMPOSTOISSQN(i);
    } else {
        GERARDETIMPOSTOICMS(i);
        GERARDETIMPOSTOIPI(i);
        GERARDETIMPOSTOII(i);
    }
    GERARDETIMPOSTOPIS(i);
    GERARDETIMPOSTOPISST(i);
    GERARDETIMPOSTOCOFINS(i);
    GERARDETIMPOSTOCOFINSST(i);
    // The share between the two states decides on ICMSUFDest; with a percentage of zero the group
    // is left out, whatever its amounts are.
    if (imp->ICMSUFDest->pICMSInterPart > 0)
        GERARDETIMPOSTOICMSUFDEST(i);
    WG(G, "/imposto");
}

// ---------------------------------------------------------------- ICMS

namespace {

// Descriptions by tag for the ICMS variants, which use the same tags again and again. The table is
// built at the first call and then only read. An unknown tag gives an empty description and no
// error, so a new ICMS tag needs a line here or a text passed to W.
QString DescICMS(const QString &tag)
{
    static const QHash<QString, QString> d = {
        {"orig", "Origem da mercadoria"},
        {"CST", "Código da situação tributária "},
        {"CSOSN", "Código de Situação da Operação – Simples Nacional"},
        {"modBC", "Modalidade de determinação da BC do ICMS"},
        {"pRedBC", "Percentual da Redução de BC"},
        {"vBC", "Valor da BC do ICMS"},
        {"pICMS", "Alíquota do imposto"},
        {"vICMS", "Valor do ICMS"},
        {"vICMSOp", "Valor do ICMS"},
        {"vICMSDif", "Valor do ICMS"},
        {"pDif", "Percentual do diferimento"},
        {"vBCFCP", "Valor da Base de Cálculo do FCP"},
        {"pFCP", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"vFCP", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"pFCPDif", "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"vFCPDif", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
        {"vFCPEfet", "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
        {"modBCST", "Modalidade de determinação da BC do ICMS ST"},
        {"pMVAST", "Percentual da margem de valor Adicionado do ICMS ST"},
        {"pRedBCST", "Percentual da Redução de BC do ICMS ST"},
        {"vBCST", "Valor da BC do ICMS ST"},
        {"pICMSST", "Alíquota do imposto do ICMS ST"},
        {"vICMSST", "Valor do ICMS Substituição Tributaria"},
        {"vBCFCPST", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
        {"pFCPST", "Percentual do FCP retido por Substituição Tributária"},
        {"vFCPST", "Valor do FCP retido por Substituição Tributária"},
        {"pBCOp", "Percentual da BC operação própria"},
        {"UFST", "UF para qual é devido o ICMS ST"},
        {"vBCSTRet", "Valor da BC do ICMS ST Retido"},
        {"pST", "Alíquota suportada pelo Consumidor Final"},
        {"vICMSSubstituto", "Valor do ICMS Substituto"},
        {"vICMSSTRet", "Valor do ICMS Substituição Tributaria Retido"},
        {"vBCFCPSTRet", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
        {"pFCPSTRet", "Percentual do FCP retido anteriormente por Substituição Tributária"},
        {"vFCPSTRet", "Valor do FCP retido por Substituição Tributária"},
        {"vICMSDeson", "Valor do ICMS Desoneração"},
        {"motDesICMS", "Motivo da desoneração do ICMS"},
        {"vICMSSTDeson", "Valor do ICMS- ST desonerado"},
        {"motDesICMSST", "Motivo da desoneração do ICMS- ST"},
        {"pCredSN", "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
        {"vCredICMSSN",
         "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
        {"vBCSTDest", "BC do ICMS ST da UF de destino"},
        {"vICMSSTDest", "Valor do ICMS ST da UF de destino"},
        {"pRedBCEfet", "Percentual de redução da base de cálculo efetiva"},
        {"vBCEfet", "Valor da base de cálculo efetiva"},
        {"pICMSEfet", "Alíquota do ICMS efetiva"},
        {"vICMSEfet", "Valor do ICMS efetivo"},
        {"qBCMono", "Quantidade tributada"},
        {"adRemICMS", "Alíquota ad rem do imposto"},
        {"vICMSMono", "Valor do ICMS próprio"},
        {"qBCMonoReten", "Quantidade tributada sujeita a retenção"},
        {"adRemICMSReten", "Alíquota ad rem do imposto com retenção "},
        {"vICMSMonoReten", "Valor do ICMS com retenção"},
        {"pRedAdRem", "Percentual de redução do valor da alíquota adrem do ICMS"},
        {"motRedAdRem", "Motivo da redução do adrem"},
        {"vICMSMonoOp", "Valor do ICMS da operação"},
        {"vICMSMonoDif", "Valor do ICMS diferido"},
        {"qBCMonoRet", "Quantidade tributada retida anteriormente"},
        {"adRemICMSRet", "Alíquota ad rem do imposto retido anteriormente"},
        {"vICMSMonoRet", "Valor do ICMS retido anteriormente"},
    };
    return d.value(tag);
}

} // namespace

// Writes ICMS with one child group that depends on the tax situation. The lambdas stand for runs
// of fields that several situations share, and the switches below put them in the order of the
// respective group. There are three families: single-phase codes, CSOSN codes for issuers under
// Simples Nacional, and the CST codes of the rest. Nothing is stored in the model.
void TNFeW::GERARDETIMPOSTOICMS(int i)
{
    TGerador &G = *Gerador;
    auto *icms = NFe->Det->GETITEM(i)->Imposto->ICMS;
    const bool v4 = VersaoMinima(4.00);
    const bool v31 = VersaoMinima(3.10);
    const bool v3 = VersaoMinima(3.00);
    const bool v2 = VersaoMinima(2.00);
    // Type and width belong together: 18 is written as 18.0000 with 7 characters or as 18.00 with
    // 5. Changing one without the other would let rates run over their limit.
    const TQZTIPOCAMPO tRate = Usar_tcDe4 ? TCDE4 : TCDE2;
    const int mRate = Usar_tcDe4 ? 7 : 5;

    // Answers whether an option asks for a tag in the current environment. An environment that is
    // not production counts as homologation, and a value matching none of the three cases gives
    // false.
    auto forcar = [this](TForcarGeracaoTag f) {
        const bool producao = NFe->Ide->tpAmb == taProducao;
        return f == fgtSempre || (f == fgtSomenteProducao && producao) || (f == fgtSomenteHomologacao && !producao);
    };
    // F938 is used in two ways: as the occurrence of vICMSSubstituto and as a reason to open the
    // block of withheld tax. F906 also needs a final consumer, since the conditional operator
    // binds more loosely than the logical and, so both conditions stand before the question mark.
    const int F938 = forcar(Opcoes->ForcarGerarTagRejeicao938) ? 1 : 0;
    const int F906 = NFe->Ide->indFinal == CFCONSUMIDORFINAL && forcar(Opcoes->ForcarGerarTagRejeicao906) ? 1 : 0;

    // Base of the helpers below: writes one field and, without a description of its own, takes it
    // from DescICMS. The tag is turned into text once and serves the field as well as the lookup.
    auto W = [&G](TQZTIPOCAMPO k, const char *id, const char *tag, int mn, int mx, int occ, const auto &v,
                  const char *desc = nullptr) {
        const Txt t(tag);
        if (desc)
            WC(G, k, id, t, mn, mx, occ, v, desc);
        else
            WC(G, k, id, t, mn, mx, occ, v, DescICMS(t.get()));
    };
    // Amounts have two decimals and up to 15 characters, so a call names just id, tag, occurrence
    // and value. R does the same for rates, with the type and width chosen above.
    auto D2 = [&W](const char *id, const char *tag, int occ, const auto &v, const char *desc = nullptr) {
        W(TCDE2, id, tag, 1, 15, occ, v, desc);
    };
    auto R = [&W, tRate, mRate](const char *id, const char *tag, int occ, const auto &v, const char *desc = nullptr) {
        W(tRate, id, tag, 1, mRate, occ, v, desc);
    };

    const auto CST = icms->CST;
    auto modBC = [&] { W(TCSTR, "N13", "modBC", 1, 1, 1, MODBCTOSTR(icms->modBC)); };
    // Own tax without a reduction, as CST00 has it. Other situations write these fields one by one
    // because further ones come in between: pRedBC stands before vBC in CST20 and after it in
    // CST90.
    auto OWN = [&] {
        modBC();
        D2("N15", "vBC", 1, icms->vBC);
        R("N16", "pICMS", 1, icms->pICMS);
        D2("N17", "vICMS", 1, icms->vICMS);
    };
    // Substitution tax. The margin normally follows the decimals of the other rates; with the
    // argument true it stays at two, which the branch of CST90 and CSTPART90 asks for.
    auto ST = [&](bool pMVASTDuasCasas = false) {
        W(TCSTR, "N18", "modBCST", 1, 1, 1, MODBCSTTOSTR(icms->modBCST));
        if (pMVASTDuasCasas)
            W(TCDE2, "N19", "pMVAST", 1, 5, 0, icms->pMVAST);
        else
            R("N19", "pMVAST", 0, icms->pMVAST);
        R("N20", "pRedBCST", 0, icms->pRedBCST);
        D2("N21", "vBCST", 1, icms->vBCST);
        R("N22", "pICMSST", 1, icms->pICMSST);
        D2("N23", "vICMSST", 1, icms->vICMSST);
    };
    // One positive value among the three opens the run. occ then says whether the zero ones may be
    // left out: it is 1 for CST10, CST20, CST51 and CST70, and 0 for CST90. The version is tested
    // by the callers.
    auto FCP = [&](int occ, bool comBase) {
        if (!(icms->vBCFCP > 0 || icms->pFCP > 0 || icms->vFCP > 0))
            return;
        if (comBase)
            D2("N17a", "vBCFCP", occ, icms->vBCFCP);
        R("N17b", "pFCP", occ, icms->pFCP);
        D2("N17c", "vFCP", occ, icms->vFCP);
    };
    // Same rule as FCP, for the fund's share withheld by substitution. It has to follow ST
    // directly, as its ids continue those of that run.
    auto FCPST = [&](int occ) {
        if (!(icms->vBCFCPST > 0 || icms->pFCPST > 0 || icms->vFCPST > 0))
            return;
        D2("N23a", "vBCFCPST", occ, icms->vBCFCPST);
        R("N23b", "pFCPST", occ, icms->pFCPST);
        D2("N23d", "vFCPST", occ, icms->vFCPST);
    };
    // Tax withheld in an earlier operation. Base and tax go out in each version, and from 4.00 on
    // the rate and vICMSSubstituto stand between them. The id and occurrence of the rate differ
    // between groups and come from the caller.
    auto RET = [&](const char *idPST, int occPST, const char *descBase = nullptr) {
        D2("N26", "vBCSTRet", 1, icms->vBCSTRet, descBase);
        if (v4) {
            R(idPST, "pST", occPST, icms->pST);
            D2("N26b", "vICMSSubstituto", F938, icms->vICMSSubstituto);
        }
        D2("N27", "vICMSSTRet", 1, icms->vICMSSTRet);
    };
    // Opens the block for a positive amount or because F938 demands it; in the latter case the
    // fields go out although they are all zero.
    auto disparaRET = [&] {
        return icms->vBCSTRet > 0 || icms->pST > 0 || icms->vICMSSubstituto > 0 || icms->vICMSSTRet > 0 || F938 == 1;
    };
    // The same three tags are used under different ids in CSOSN500, CST60 and ICMSST, so the
    // caller supplies them. grupoST replaces the descriptions of the table with those used in
    // ICMSST.
    auto FCPSTRET = [&](const char *idV, const char *idP, const char *idF, int occ, bool grupoST) {
        if (!(icms->vBCFCPSTRet > 0 || icms->pFCPSTRet > 0 || icms->vFCPSTRet > 0))
            return;
        D2(idV, "vBCFCPSTRet", occ, icms->vBCFCPSTRet, grupoST ? "Valor da Base de Cálculo do FCP" : nullptr);
        R(idP, "pFCPSTRet", occ, icms->pFCPSTRet,
          grupoST ? "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)" : nullptr);
        D2(idF, "vFCPSTRet", occ, icms->vFCPSTRet,
           grupoST ? "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)" : nullptr);
    };
    // Effective base and tax. One positive value writes all four fields, and F906 writes them even
    // when all are zero.
    auto EFET = [&] {
        if (!(icms->pRedBCEfet > 0 || icms->vBCEfet > 0 || icms->pICMSEfet > 0 || icms->vICMSEfet > 0 || F906 == 1))
            return;
        R("N34", "pRedBCEfet", 1, icms->pRedBCEfet);
        D2("N35", "vBCEfet", 1, icms->vBCEfet);
        R("N36", "pICMSEfet", 1, icms->pICMSEfet);
        D2("N37", "vICMSEfet", 1, icms->vICMSEfet);
    };
    // The amount decides: without it no reason is written, so the two fields stay together. The
    // ids default to N27a and N28, and the group of CST40 passes its own. The version is left to
    // the callers, who ask for 3.00 in CST70 and for 3.10 elsewhere.
    auto DESON = [&](const char *idV = "N27a", const char *idM = "N28") {
        if (!(icms->vICMSDeson > 0))
            return;
        D2(idV, "vICMSDeson", 1, icms->vICMSDeson);
        W(TCSTR, idM, "motDesICMS", 1, 2, 1, MOTDESICMSTOSTR(icms->motDesICMS));
    };
    // Tests the version itself, in contrast to DESON, so it can be called without a condition. The
    // reason for the relief is a field of its own, motDesICMSST, but uses the same code table.
    auto STDESON = [&] {
        if (!(v4 && icms->vICMSSTDeson > 0))
            return;
        D2("N33a", "vICMSSTDeson", 1, icms->vICMSSTDeson);
        W(TCSTR, "N33b", "motDesICMSST", 1, 2, 1, MOTDESICMSTOSTR(icms->motDesICMSST));
    };
    // Looks at the CST again because its callers are branches shared by two codes: a plain CST10
    // or CST90 gets here as well and must write nothing. The percentage goes before the state
    // although its id is the higher one.
    auto PART = [&] {
        if ((!icms->UFST.isEmpty() || icms->pBCOp != 0) && (CST == CSTPART10 || CST == CSTPART90)) {
            R("N25", "pBCOp", 1, icms->pBCOp);
            W(TCSTR, "N24", "UFST", 2, 2, 1, icms->UFST);
        }
    };
    auto SNCRED = [&] {
        R("N29", "pCredSN", 1, icms->pCredSN);
        D2("N30", "vCredICMSSN", 1, icms->vCredICMSSN);
    };
    // Body of CSTREP41 and CSTREP60: what was withheld, then what is due to the state of
    // destination, then the effective values. The rate pST is expected when F938 is set and may be
    // left out otherwise.
    auto ICMSST = [&] {
        RET("N26a", F938, "BC do ICMS ST retido");
        FCPSTRET("N27a", "N27b", "N27c", 0, true);
        D2("N31", "vBCSTDest", 1, icms->vBCSTDest);
        D2("N32", "vICMSSTDest", 1, icms->vICMSSTDest);
        EFET();
    };

    WG(G, "ICMS", "N01");

    // Tested before the tax regime, so an issuer under Simples Nacional with one of these four
    // codes gets the CST group and no CSOSN.
    const bool monofasico = CST == CST02 || CST == CST15 || CST == CST53 || CST == CST61;
    // nome opens the child group and closes it at the end through WGFim, so each branch has to set
    // it before its WG call. It points to literals, which outlive the method.
    const char *nome = "";
    const char *id = "";
    if (monofasico) {
        switch (CST) {
        case CST02: nome = "ICMS02"; id = "N13"; break;
        case CST15: nome = "ICMS15"; id = "N14"; break;
        case CST53: nome = "ICMS53"; id = "N15"; break;
        default: nome = "ICMS61"; id = "N16"; break;
        }
        WG(G, nome, id);
        W(TCSTR, "N11", "orig", 1, 1, 1, ORIGTOSTR(icms->orig));
        W(TCSTR, "N12", "CST", 2, 2, 1, CSTICMSTOSTR(CST));
        switch (CST) {
        case CST02:
            W(TCDE4, "N37a", "qBCMono", 1, 15, 0, icms->qBCMono);
            W(TCDE4, "N38", "adRemICMS", 1, 5, 1, icms->adRemICMS);
            W(TCDE2, "N39", "vICMSMono", 1, 15, 1, icms->vICMSMono);
            break;
        case CST15:
            W(TCDE4, "N37a", "qBCMono", 1, 15, 0, icms->qBCMono);
            W(TCDE4, "N38", "adRemICMS", 1, 5, 1, icms->adRemICMS);
            W(TCDE2, "N39", "vICMSMono", 1, 15, 1, icms->vICMSMono);
            W(TCDE4, "N39a", "qBCMonoReten", 1, 15, 0, icms->qBCMonoReten);
            W(TCDE4, "N40", "adRemICMSReten", 1, 5, 1, icms->adRemICMSReten);
            W(TCDE2, "N41", "vICMSMonoReten", 1, 15, 1, icms->vICMSMonoReten);
            // The reduction and its reason are a pair; both are left out when the percentage is
            // zero.
            if (icms->pRedAdRem != 0) {
                W(TCDE2, "N42", "pRedAdRem", 1, 5, 1, icms->pRedAdRem);
                W(TCSTR, "N43", "motRedAdRem", 1, 1, 1, MOTREDADREMTOSTR(icms->motRedAdRem));
            }
            break;
        // With this code all six fields may be left out, whereas CST02 and CST15 expect the rate
        // and the tax.
        case CST53:
            W(TCDE4, "N37a", "qBCMono", 1, 15, 0, icms->qBCMono);
            W(TCDE4, "N38", "adRemICMS", 1, 5, 0, icms->adRemICMS);
            W(TCDE2, "N44", "vICMSMonoOp", 1, 15, 0, icms->vICMSMonoOp);
            W(TCDE4, "N45", "pDif", 1, 15, 0, icms->pDif);
            W(TCDE2, "N46", "vICMSMonoDif", 1, 15, 0, icms->vICMSMonoDif);
            W(TCDE2, "N39", "vICMSMono", 1, 15, 0, icms->vICMSMono);
            break;
        // Reached by CST61 alone, the one code left of the four that enter this branch.
        default:
            W(TCDE4, "N39b", "qBCMonoRet", 1, 15, 0, icms->qBCMonoRet);
            W(TCDE4, "N47", "adRemICMSRet", 1, 5, 1, icms->adRemICMSRet);
            W(TCDE2, "N48", "vICMSMonoRet", 1, 15, 1, icms->vICMSMonoRet);
            break;
        }
    } else if (NFe->Emit->CRT == CRTSIMPLESNACIONAL) {
        const auto CSOSN = icms->CSOSN;
        // Codes with equal content share a group: 102, 103, 300 and 400 go into ICMSSN102, and 202
        // and 203 into ICMSSN202. The field CSOSN still carries the code of the item, so 400 is
        // written as 400 inside ICMSSN102.
        switch (CSOSN) {
        case CSOSN101: nome = "ICMSSN101"; id = "N10c"; break;
        case CSOSN102: case CSOSN103: case CSOSN300: case CSOSN400: nome = "ICMSSN102"; id = "N10d"; break;
        case CSOSN201: nome = "ICMSSN201"; id = "N10e"; break;
        case CSOSN202: case CSOSN203: nome = "ICMSSN202"; id = "N10f"; break;
        case CSOSN500: nome = "ICMSSN500"; id = "N10g"; break;
        case CSOSN900: nome = "ICMSSN900"; id = "N10h"; break;
        default: nome = "ICMSSN"; id = "N"; break;
        }
        WG(G, nome, id);
        W(TCSTR, "N11", "orig", 1, 1, 1, ORIGTOSTR(icms->orig));
        W(TCSTR, "N12a", "CSOSN", 3, 3, 1, CSOSNICMSTOSTR(CSOSN));
        switch (CSOSN) {
        case CSOSN101:
            SNCRED();
            break;
        case CSOSN201:
            ST();
            if (v4) FCPST(1);
            SNCRED();
            break;
        case CSOSN202:
        case CSOSN203:
            ST();
            if (v4) FCPST(1);
            break;
        // The withheld tax depends on disparaRET, but the fund's share and the effective values
        // bring their own tests, so they can appear without the first block.
        case CSOSN500:
            if (disparaRET())
                RET("N26.1", 1);
            if (v4) {
                FCPSTRET("N27a", "N27b", "N27d", 1, false);
                EFET();
            }
            break;
        case CSOSN900:
            // Own tax, substitution and credit are independent parts, each written when it has
            // values. With none of them the group holds just orig and CSOSN.
            if (icms->vBC > 0 || icms->vICMS > 0) {
                modBC();
                D2("N15", "vBC", 1, icms->vBC);
                R("N14", "pRedBC", 0, icms->pRedBC);
                R("N16", "pICMS", 1, icms->pICMS);
                D2("N17", "vICMS", 1, icms->vICMS);
            }
            if (icms->vBCST > 0 || icms->vICMSST > 0) {
                ST();
                if (v4) FCPST(1);
            }
            if (icms->pCredSN > 0)
                SNCRED();
            break;
        // Codes 102, 103, 300 and 400 end here on purpose of layout: their group consists of orig
        // and CSOSN.
        default:
            break;
        }
    } else {
        switch (CST) {
        case CST00: nome = "ICMS00"; id = "N02"; break;
        case CST10: nome = "ICMS10"; id = "N03"; break;
        case CST20: nome = "ICMS20"; id = "N04"; break;
        case CST30: nome = "ICMS30"; id = "N05"; break;
        case CST40: case CST41: case CST50: nome = "ICMS40"; id = "N06"; break;
        case CST51: nome = "ICMS51"; id = "N07"; break;
        case CST60: nome = "ICMS60"; id = "N08"; break;
        case CST70: nome = "ICMS70"; id = "N09"; break;
        case CST80: nome = "ICMS80"; id = "N10"; break;
        case CST81: nome = "ICMS81"; id = "N11"; break;
        case CST90: nome = "ICMS90"; id = "N12"; break;
        case CSTPART10: case CSTPART90: nome = "ICMSPart"; id = "N10a"; break;
        case CSTREP41: nome = "ICMSST"; id = "N10b"; break;
        // The same code changes its group with the version: ICMSST from 4.00 on, ICMS60 before.
        // The body written further down is the same in both cases.
        case CSTREP60: nome = v4 ? "ICMSST" : "ICMS60"; id = "N10b"; break;
        default: nome = "ICMS"; id = "N"; break;
        }
        WG(G, nome, id);
        W(TCSTR, "N11", "orig", 1, 1, 1, ORIGTOSTR(icms->orig));
        W(TCSTR, "N12", "CST", 2, 2, 1, CSTICMSTOSTR(CST));
        switch (CST) {
        case CST00:
            OWN();
            // This group takes the rate and the value of the fund without a base, so the two
            // fields are written here directly; FCP is called with the base in the other
            // situations.
            if (v4 && (icms->pFCP > 0 || icms->vFCP > 0)) {
                R("N17b", "pFCP", 1, icms->pFCP);
                D2("N17c", "vFCP", 1, icms->vFCP);
            }
            break;
        case CST10:
        case CSTPART10:
            // Two codes share this branch. CSTPART10 adds pRedBC and the shared base in PART,
            // while CST10 adds the fund's values and the relief on the substitution tax.
            modBC();
            D2("N15", "vBC", 1, icms->vBC);
            if (CST == CSTPART10)
                W(TCDE2, "N14", "pRedBC", 1, 5, 0, icms->pRedBC);
            R("N16", "pICMS", 1, icms->pICMS);
            D2("N17", "vICMS", 1, icms->vICMS);
            if (v4 && CST == CST10) FCP(1, true);
            ST();
            if (v4) FCPST(1);
            PART();
            if (CST == CST10) STDESON();
            break;
        case CST20:
            modBC();
            R("N14", "pRedBC", 1, icms->pRedBC);
            D2("N15", "vBC", 1, icms->vBC);
            R("N16", "pICMS", 1, icms->pICMS);
            D2("N17", "vICMS", 1, icms->vICMS);
            if (v4) FCP(1, true);
            if (v31) DESON();
            break;
        case CST30:
            ST();
            if (v4) FCPST(1);
            if (v31) DESON();
            break;
        case CST40:
        case CST41:
        case CST50:
            // From 3.10 on the relief has fields of its own, which carry the ids N13a and N13b in
            // this group. Before that the amount goes in vICMS, and the reason follows when that
            // amount is positive.
            if (v31) {
                DESON("N13a", "N13b");
            } else {
                D2("N17", "vICMS", 0, icms->vICMS);
                if (icms->vICMS > 0)
                    W(TCSTR, "N28", "motDesICMS", 1, 1, 0, MOTDESICMSTOSTR(icms->motDesICMS));
            }
            break;
        case CST51:
            // Deferral may come without a base mode. DBINENHUM stands for none, and the tag is
            // then left out, unlike in the other situations, where modBC is called without a test.
            if (icms->modBC != DBINENHUM)
                modBC();
            R("N14", "pRedBC", 1, icms->pRedBC);
            D2("N15", "vBC", 1, icms->vBC);
            R("N16", "pICMS", 1, icms->pICMS);
            D2("N16a", "vICMSOp", 1, icms->vICMSOp);
            R("N16b", "pDif", 1, icms->pDif);
            D2("N16c", "vICMSDif", 1, icms->vICMSDif);
            D2("N17", "vICMS", 1, icms->vICMS);
            // The deferred share of the fund follows FCP but has its own test, so one can be
            // present without the other. Of its three fields, vFCPEfet is the one that may be left
            // out.
            if (v4) {
                FCP(1, true);
                if (icms->pFCPDif > 0 || icms->vFCPDif > 0 || icms->vFCPEfet > 0) {
                    R("N17d", "pFCPDif", 1, icms->pFCPDif);
                    D2("N17e", "vFCPDif", 1, icms->vFCPDif);
                    D2("N17f", "vFCPEfet", 0, icms->vFCPEfet);
                }
            }
            break;
        case CST60:
            // Before 2.00 the withheld amounts were written as vBCST and vICMSST; from 2.00 on
            // they are separate values of the model, vBCSTRet and vICMSSTRet. Data filled in for
            // one layout does not reach the other.
            if (v2) {
                if (disparaRET())
                    RET("N26a", 1);
                if (v4) {
                    FCPSTRET("N23a", "N27b", "N27d", 1, false);
                    EFET();
                }
            } else {
                D2("N21", "vBCST", 1, icms->vBCST);
                D2("N23", "vICMSST", 1, icms->vICMSST);
            }
            break;
        case CST70:
            // The fullest of the plain groups: reduced own tax, its fund share, substitution, the
            // fund share of that, and the two reliefs. The order is that of the group's elements,
            // so the calls cannot be rearranged to bring the version tests together.
            modBC();
            R("N14", "pRedBC", 1, icms->pRedBC);
            D2("N15", "vBC", 1, icms->vBC);
            R("N16", "pICMS", 1, icms->pICMS);
            D2("N17", "vICMS", 1, icms->vICMS);
            if (v4) FCP(1, true);
            ST();
            if (v4) FCPST(1);
            if (v3) DESON();
            STDESON();
            break;
        case CST90:
        case CSTPART90:
            // Own tax and substitution are two optional halves, each opened by a positive base or
            // tax. pRedBC follows vBC here. The fund's values and the reliefs belong to CST90, the
            // shared base in PART to CSTPART90.
            if (icms->vBC > 0 || icms->vICMS > 0) {
                modBC();
                D2("N15", "vBC", 1, icms->vBC);
                R("N14", "pRedBC", 0, icms->pRedBC);
                R("N16", "pICMS", 1, icms->pICMS);
                D2("N17", "vICMS", 1, icms->vICMS);
                if (v4 && CST == CST90) FCP(0, true);
            }
            if (icms->vBCST > 0 || icms->vICMSST > 0) {
                ST(true);
                if (v4) FCPST(0);
            }
            if (v31 && CST == CST90) DESON();
            PART();
            if (CST == CST90) STDESON();
            break;
        case CSTREP41:
        case CSTREP60:
            ICMSST();
            break;
        default:
            break;
        }
    }

    // nome still holds the name that opened the child group, so the closing tag fits whichever
    // branch was taken; it must come before ICMS itself is closed.
    WGFim(G, nome);
    WG(G, "/ICMS");
}

// ---------------------------------------------------------------- other item taxes

namespace {

// Attribute values keep their blanks; only the characters that would break the markup are escaped.
QString EscAttr(const QString &s)
{
    // The input is read once from left to right and replaced text is not looked at again, so the
    // ampersand of an entity written here is not escaped a second time.
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

// Compares texts and not numbers, so codes must come with their leading zero: 1 does not match 01.
bool CodigoEm(const QString &codigo, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

// PIS and COFINS (and their substitution groups) share one shape; only names and ids differ.
struct NomesContribuicao {
    // The tables below fill these fields by position, without names. As all of them are const char
    // pointers, a field moved or inserted here without the same change in both tables still
    // compiles but mixes up tags and ids.
    const char *grupo, *idGrupo;
    const char *aliq, *idAliq, *qtde, *idQtde, *nt, *idNT, *outr, *idOutr;
    const char *idCST, *idBC, *tagP, *idP, *descP, *idQ, *idVA, *tagV, *idV, *descV, *descBC, *descQ;
    const char *alertaConjunto;
};

// The ids do not follow the order of writing: the value has Q09 while the quantity and its rate
// have Q10 and Q11, although the value is written after them.
const NomesContribuicao NOMES_PIS = {
    "PIS", "Q01", "PISAliq", "Q02", "PISQtde", "Q03", "PISNT", "Q04", "PISOutr", "Q05",
    "Q06", "Q07", "pPIS", "Q08", "Alíquota do PIS (em percentual)", "Q10", "Q11", "vPIS", "Q09", "Valor do PIS",
    "Valor da Base de Cálculo do PIS", "Quantidade Vendida",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// The numbering differs from PIS beyond the letter: S09 and S10 are the quantity fields and S11
// the value. The ids can therefore not be derived from the other table.
const NomesContribuicao NOMES_COFINS = {
    "COFINS", "S01", "COFINSAliq", "S02", "COFINSQtde", "S03", "COFINSNT", "S04", "COFINSOutr", "S05",
    "S06", "S07", "pCOFINS", "S08", "Alíquota da COFINS (em percentual)", "S09", "S10", "vCOFINS", "S11",
    "Valor do COFINS", "Valor da Base de Cálculo da COFINS", "Quantidade Vendida",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// Writes PIS or COFINS, depending on the table of names. The code selects the child group: 01 and
// 02 by rate, 03 by quantity, 04 to 09 with the code alone, and another one the Outr group, where
// the filled values choose the form. The five amounts share the type M and are told apart by
// position alone.
template <typename M>
void GerarContribuicao(TGerador &G, const NomesContribuicao &n, int modelo, TQZTIPOCAMPO tRate, int mRate,
                       const QString &cst, const M &vBC, const M &p, const M &v, const M &qBCProd, const M &vAliqProd)
{
    const bool algumValor = vBC != 0 || p != 0 || v != 0 || qBCProd != 0 || vAliqProd != 0;
    // For models other than 55 the group may be missing. An item of model 65 with code 01 and no
    // amounts writes nothing, while with code 07 it still gets its group. Model 55 has it in each
    // case, with zeros if need be.
    if (modelo != 55 && !algumValor && !CodigoEm(cst, {"04", "05", "06", "07", "08", "09", "49", "99"}))
        return;

    auto porAliquota = [&] {
        WC(G, TCSTR, n.idCST, "CST", 2, 2, 1, cst, "Código da situação tributária ");
        WC(G, TCDE2, n.idBC, "vBC", 1, 15, 1, vBC, n.descBC);
        WC(G, tRate, n.idP, n.tagP, 1, mRate, 1, p, n.descP);
        WC(G, TCDE2, n.idV, n.tagV, 1, 15, 1, v, n.descV);
    };
    auto porQuantidade = [&] {
        WC(G, TCSTR, n.idCST, "CST", 2, 2, 1, cst, "Código da situação tributária ");
        WC(G, TCDE4, n.idQ, "qBCProd", 1, 16, 1, qBCProd, n.descQ);
        WC(G, TCDE4, n.idVA, "vAliqProd", 1, 15, 1, vAliqProd, "Valor da alíquota (em reais)");
        WC(G, TCDE2, n.idV, n.tagV, 1, 15, 1, v, n.descV);
    };

    WG(G, n.grupo, n.idGrupo);
    if (CodigoEm(cst, {"01", "02"})) {
        WG(G, n.aliq, n.idAliq);
        porAliquota();
        WGFim(G, n.aliq);
    } else if (cst == QLatin1String("03")) {
        WG(G, n.qtde, n.idQtde);
        porQuantidade();
        WGFim(G, n.qtde);
    } else if (CodigoEm(cst, {"04", "05", "06", "07", "08", "09"})) {
        WG(G, n.nt, n.idNT);
        WC(G, TCSTR, n.idCST, "CST", 2, 2, 1, cst, "Código da situação tributária ");
        WGFim(G, n.nt);
    } else {
        WG(G, n.outr, n.idOutr);
        // When both pairs are filled in, the alert is raised and the quantity form is written,
        // because porQtde is asked first. When neither is, the rate form goes out with zeros. A
        // base of 100 with a rate of 0 already counts as by rate, as the sum is tested.
        const bool porBase = vBC + p > 0;
        const bool porQtde = qBCProd + vAliqProd > 0;
        if (porBase && porQtde)
            G.WALERTA(n.idOutr, n.outr, QString::fromUtf8(n.grupo) + QStringLiteral(" Outros"), n.alertaConjunto);
        if (porQtde)
            porQuantidade();
        else
            porAliquota();
        WGFim(G, n.outr);
    }
    WGFim(G, n.grupo);
}

// Filled by position as well, so the order must match both tables below. It has no entries for
// child groups or a CST, since the substitution groups have neither, but adds the tag that says
// whether the value counts in the total.
struct NomesContribuicaoST {
    const char *grupo, *id, *idBC, *tagP, *idP, *descP, *idQ, *idVA, *tagV, *idV, *descV, *tagInd, *idInd, *descInd;
    const char *descGrupo, *alertaConjunto, *descBC, *descQ;
};

const NomesContribuicaoST NOMES_PISST = {
    "PISST", "R01", "R02", "pPIS", "R03", "Alíquota do PIS (em percentual)", "R04", "R05", "vPIS", "R06",
    "Valor do PIS", "indSomaPISST", "R07", "Indica se o valor do PIS ST compõe o valor total da NF-e",
    "Grupo de PIS Substituição Tributária",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Valor da Base de Cálculo do PIS", "Quantidade Vendida"};

const NomesContribuicaoST NOMES_COFINSST = {
    "COFINSST", "T01", "T02", "pCOFINS", "T03", "Alíquota da COFINS (em percentual)", "T04", "T05", "vCOFINS", "T06",
    "Valor do COFINS", "indSomaCOFINSST", "T07", "Indica se o valor da COFINS ST compõe o valor total da NF-e",
    "Grupo de COFINS Substituição Tributária",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Valor da Base de Cálculo da COFINS", "Quantidade Vendida"};

// Writes PISST or COFINSST, and nothing at all without a positive value. In contrast to
// GerarContribuicao, the two forms are tested separately: with both pairs filled in, the alert is
// followed by one group by rate and one by quantity. The parameter order differs too, with the
// value v after the quantity pair.
template <typename M>
void GerarContribuicaoST(TGerador &G, const NomesContribuicaoST &n, bool v4, TQZTIPOCAMPO tRate, int mRate,
                         const M &vBC, const M &p, const M &qBCProd, const M &vAliqProd, const M &v,
                         const QString &indSoma)
{
    if (!(vBC > 0 || p > 0 || qBCProd > 0 || vAliqProd > 0 || v > 0))
        return;
    const bool porBase = vBC + p > 0;
    const bool porQtde = qBCProd + vAliqProd > 0;
    if (porBase && porQtde)
        G.WALERTA(n.id, n.grupo, n.descGrupo, n.alertaConjunto);
    // The indicator closes the group from 4.00 on, provided that the conversion gave a text. As a
    // lambda it serves both forms and keeps the same place in each.
    auto indicador = [&] {
        if (v4 && !indSoma.isEmpty())
            WC(G, TCSTR, n.idInd, n.tagInd, 1, 1, 1, indSoma, n.descInd);
    };
    if (porBase) {
        G.WGRUPO(n.grupo, n.id);
        WC(G, TCDE2, n.idBC, "vBC", 1, 15, 1, vBC, n.descBC);
        WC(G, tRate, n.idP, n.tagP, 1, mRate, 1, p, n.descP);
        WC(G, TCDE2, n.idV, n.tagV, 1, 15, 1, v, n.descV);
        indicador();
        WGFim(G, n.grupo);
    }
    if (porQtde) {
        G.WGRUPO(n.grupo, n.id);
        WC(G, TCDE4, n.idQ, "qBCProd", 1, 16, 1, qBCProd, n.descQ);
        WC(G, TCDE4, n.idVA, "vAliqProd", 1, 15, 1, vAliqProd, "Valor da alíquota (em reais)");
        WC(G, TCDE2, n.idV, n.tagV, 1, 15, 1, v, n.descV);
        indicador();
        WGFim(G, n.grupo);
    }
}

} // namespace

// Written for model 55 alone. A taxed code gets IPITrib with its amounts and another one gets
// IPINT with just the code. An empty cEnq is replaced in the model on the way.
void TNFeW::GERARDETIMPOSTOIPI(int i)
{
    TGerador &G = *Gerador;
    if (NFe->Ide->modelo != 55)
        return;
    auto *ipi = NFe->Det->GETITEM(i)->Imposto->IPI;
    const QString cst = CSTIPITOSTR(ipi->CST);
    // These four codes are the taxed ones. The rest are written when GerarTagIPIparaNaoTributado
    // asks for it, so by default of that option being off an untaxed item has no IPI group.
    const bool tributado = CodigoEm(cst, {"00", "49", "50", "99"});
    if (!tributado && !Opcoes->GerarTagIPIparaNaoTributado)
        return;
    // Code 00 without a framing code and with all amounts at zero is taken as no IPI given. One
    // filled field, even cEnq alone, is enough to keep the group.
    if (ipi->cEnq.isEmpty() && cst == QLatin1String("00") && ipi->vBC == 0 && ipi->qUnid == 0 && ipi->vUnid == 0
        && ipi->pIPI == 0 && ipi->vIPI == 0)
        return;

    WG(G, "IPI", "O01");
    if (!VersaoMinima(4.00))
        WC(G, TCSTR, "O02", "clEnq", 1, 5, 0, ipi->clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
    WC(G, TCSTR, "O03", "CNPJProd", 14, 14, 0, ipi->CNPJProd,
             "CNPJ do produtor da mercadoria, quando diferente do emitente");
    WC(G, TCSTR, "O04", "cSelo", 1, 60, 0, ipi->cSelo, "Código do selo");
    WC(G, TCINT, "O05", "qSelo", 1, 12, 0, ipi->qSelo, "Quantidade de selo de controle");
    // Must stay below the test above, which relies on cEnq still being empty. The default is
    // stored in the model and not just written.
    if (ipi->cEnq.isEmpty())
        ipi->cEnq = QStringLiteral("999");
    WC(G, TCSTR, "O06", "cEnq", 3, 3, 1, ipi->cEnq, "Código de Enquadramento Legal do IPI");
    if (tributado) {
        // As with PIS, the quantity form wins when both pairs are filled in, after an alert. A
        // unit count or a unit value alone is enough, since their sum is tested.
        const bool porUnidade = ipi->qUnid + ipi->vUnid > 0;
        if (ipi->vBC + ipi->pIPI > 0 && porUnidade)
            G.WALERTA("O07", "IPITrib", "IPI Tributável",
                      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        WG(G, "IPITrib", "O07");
        WC(G, TCSTR, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária ");
        if (porUnidade) {
            WC(G, TCDE4, "O11", "qUnid", 1, 16, 1, ipi->qUnid,
                     "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)");
            WC(G, TCDE4, "O12", "vUnid", 1, 15, 1, ipi->vUnid, "Valor por Unidade Tributável");
        } else {
            WC(G, TCDE2, "O10", "vBC", 1, 15, 1, ipi->vBC, "Valor da BC do IPI");
            WC(G, Usar_tcDe4 ? TCDE4 : TCDE2, "O13", "pIPI", 1, Usar_tcDe4 ? 7 : 5, 1, ipi->pIPI, "Alíquota do IPI");
        }
        WC(G, TCDE2, "O14", "vIPI", 1, 15, 1, ipi->vIPI, "Valor do Imposto sobre Produtos Industrializados");
        WG(G, "/IPITrib");
    } else {
        WG(G, "IPINT", "O08");
        WC(G, TCSTR, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária ");
        WG(G, "/IPINT");
    }
    WG(G, "/IPI");
}

void TNFeW::GERARDETIMPOSTOII(int i)
{
    TGerador &G = *Gerador;
    auto *item = NFe->Det->GETITEM(i);
    auto *ii = item->Imposto->II;
    // A CFOP that begins with 3 demands the group even without amounts: with 3102 and nothing
    // else, four zero fields are written. For another CFOP one positive amount is needed.
    if (!(ii->vBC > 0 || ii->vDespAdu > 0 || ii->vII > 0 || ii->vIOF > 0
          || item->Prod->CFOP.startsWith(QLatin1Char('3'))))
        return;
    WG(G, "II", "P01");
    WC(G, TCDE2, "P02", "vBC", 1, 15, 1, ii->vBC, "Valor BC do Imposto de Importação");
    WC(G, TCDE2, "P03", "vDespAdu", 1, 15, 1, ii->vDespAdu, "Valor das despesas aduaneiras");
    WC(G, TCDE2, "P04", "vII", 1, 15, 1, ii->vII, "Valor do Imposto de Importação");
    WC(G, TCDE2, "P05", "vIOF", 1, 15, 1, ii->vIOF, "Valor do Imposto sobre operações Financeiras");
    WG(G, "/II");
}

// Passes the values in the order base, rate, value, quantity, rate per unit. They have one type,
// so the compiler would not notice two of them being swapped.
void TNFeW::GERARDETIMPOSTOPIS(int i)
{
    auto *pis = NFe->Det->GETITEM(i)->Imposto->PIS;
    GerarContribuicao(*Gerador, NOMES_PIS, NFe->Ide->modelo, Usar_tcDe4 ? TCDE4 : TCDE2, Usar_tcDe4 ? 7 : 5,
                      CSTPISTOSTR(pis->CST), pis->vBC, pis->pPIS, pis->vPIS, pis->qBCProd, pis->vAliqProd);
}

// Here the value comes last, after the quantity pair, unlike in the call for PIS.
void TNFeW::GERARDETIMPOSTOPISST(int i)
{
    auto *st = NFe->Det->GETITEM(i)->Imposto->PISST;
    GerarContribuicaoST(*Gerador, NOMES_PISST, VersaoMinima(4.00), Usar_tcDe4 ? TCDE4 : TCDE2, Usar_tcDe4 ? 7 : 5,
                        st->vBC, st->pPIS, st->qBCProd, st->vAliqProd, st->vPIS, INDSOMAPISSTTOSTR(st->indSomaPISST));
}

void TNFeW::GERARDETIMPOSTOCOFINS(int i)
{
    auto *cofins = NFe->Det->GETITEM(i)->Imposto->COFINS;
    GerarContribuicao(*Gerador, NOMES_COFINS, NFe->Ide->modelo, Usar_tcDe4 ? TCDE4 : TCDE2, Usar_tcDe4 ? 7 : 5,
                      CSTCOFINSTOSTR(cofins->CST), cofins->vBC, cofins->pCOFINS, cofins->vCOFINS, cofins->qBCProd,
                      cofins->vAliqProd);
}

void TNFeW::GERARDETIMPOSTOCOFINSST(int i)
{
    auto *st = NFe->Det->GETITEM(i)->Imposto->COFINSST;
    GerarContribuicaoST(*Gerador, NOMES_COFINSST, VersaoMinima(4.00), Usar_tcDe4 ? TCDE4 : TCDE2,
                        Usar_tcDe4 ? 7 : 5, st->vBC, st->pCOFINS, st->qBCProd, st->vAliqProd, st->vCOFINS,
                        INDSOMACOFINSSTTOSTR(st->indSomaCOFINSST));
}

// Needs one positive amount, a municipality or a service code. The fields after the service code
// depend on the version: a situation code in 2.00 up to below 3.00, and deductions, discounts and
// indicators from 3.10 on.
void TNFeW::GERARDETIMPOSTOISSQN(int i)
{
    TGerador &G = *Gerador;
    auto *iss = NFe->Det->GETITEM(i)->Imposto->ISSQN;
    if (!(iss->vBC > 0 || iss->vAliq > 0 || iss->vISSQN > 0 || iss->cMunFG > 0 || !iss->cListServ.isEmpty()))
        return;
    const bool v31 = VersaoMinima(3.10);
    WG(G, "ISSQN", "U01");
    WC(G, TCDE2, "U02", "vBC", 1, 15, 1, iss->vBC, "Valor da Base de Cálculo do ISSQN");
    WC(G, Usar_tcDe4 ? TCDE4 : TCDE2, "U03", "vAliq", 1, Usar_tcDe4 ? 7 : 5, 1, iss->vAliq, "Alíquota");
    WC(G, TCDE2, "U04", "vISSQN", 1, 15, 1, iss->vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
    WC(G, TCINT, "U05", "cMunFG", 7, 7, 1, iss->cMunFG, "Código do Município FG");
    if (!VALIDARMUNICIPIO(iss->cMunFG))
        G.WALERTA("U05", "cMunFG", "Código do Município FG", MSG_INVALIDO);
    WC(G, TCSTR, "U06", "cListServ", v31 ? 5 : 3, v31 ? 5 : 4, 1, iss->cListServ, "Lista Prestação de Serviços");
    if (Opcoes->ValidarListaServicos && !iss->cListServ.isEmpty()) {
        // From 3.10 on the code has a separator at its third position, which is skipped: 14.01
        // gives 1401 and 01.07 gives 0107, which is then read as 107. Older codes come without
        // one. A text that is no number is checked as 0.
        const QString codigo = v31 ? iss->cListServ.mid(0, 2) + iss->cListServ.mid(3, 2) : iss->cListServ;
        bool ok = false;
        int n = codigo.toInt(&ok);
        if (!ok)
            n = 0;
        if (!VALIDARCLISTSERV(n))
            G.WALERTA("U06", "cListServ", "Lista Prestação de Serviços", MSG_INVALIDO);
    }
    // Exists from 2.00 up to, but not including, 3.00. Its id U07 is used again for vDeducao from
    // 3.10 on; the two conditions exclude each other.
    if (VersaoMinima(2.00) && !VersaoMinima(3.00))
        WC(G, TCSTR, "U07", "cSitTrib", 1, 1, 1, ISSQNCSITTRIBTOSTR(iss->cSitTrib), "Código de Tributação do ISSQN");
    if (v31) {
        WC(G, TCDE2, "U07", "vDeducao", 1, 15, 0, iss->vDeducao, "Valor da Dedução");
        WC(G, TCDE2, "U08", "vOutro", 1, 15, 0, iss->vOutro, "Valor Outras Deduções");
        WC(G, TCDE2, "U09", "vDescIncond", 1, 15, 0, iss->vDescIncond, "Valor Desconto Incondicionado");
        WC(G, TCDE2, "U10", "vDescCond", 1, 15, 0, iss->vDescCond, "Valor Desconto Condicionado");
        WC(G, TCDE2, "U12", "vISSRet", 1, 15, 0, iss->vISSRet, "Valor Retenção ISS");
        WC(G, TCSTR, "U13", "indISS", 1, 1, 1, INDISSTOSTR(iss->indISS), "Indicador da Exigibilidade do ISS");
        WC(G, TCSTR, "U14", "cServico", 1, 20, 0, iss->cServico, "Código do Serviço");
        WC(G, TCINT, "U15", "cMun", 1, 7, 0, iss->cMun, "Código do Município");
        WC(G, TCINT, "U16", "cPais", 1, 4, 0, iss->cPais, "Código do País");
        WC(G, TCSTR, "U17", "nProcesso", 1, 30, 0, iss->nProcesso, "Número do Processo");
        WC(G, TCSTR, "U18", "indIncentivo", 1, 1, 1, INDINCENTIVOTOSTR(iss->indIncentivo),
                 "Indicador de Incentivo Fiscal");
    }
    WG(G, "/ISSQN");
}

// The caller has already tested pICMSInterPart, so the group is written here without a further
// question and zero amounts go out too.
void TNFeW::GERARDETIMPOSTOICMSUFDEST(int i)
{
    TGerador &G = *Gerador;
    auto *u = NFe->Det->GETITEM(i)->Imposto->ICMSUFDest;
    const TQZTIPOCAMPO tRate = Usar_tcDe4 ? TCDE4 : TCDE2;
    const int mRate = Usar_tcDe4 ? 7 : 5;
    WG(G, "ICMSUFDest", "NA01");
    WC(G, TCDE2, "NA03", "vBCUFDest", 1, 15, 1, u->vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    if (VersaoMinima(4.00))
        WC(G, TCDE2, "NA04", "vBCFCPUFDest", 1, 15, 1, u->vBCFCPUFDest, "Valor da BC FCP na UF do destinatário");
    WC(G, tRate, "NA05", "pFCPUFDest", 1, mRate, 1, u->pFCPUFDest,
             "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    WC(G, tRate, "NA07", "pICMSUFDest", 1, mRate, 1, u->pICMSUFDest, "Alíquota interna da UF do destinatário");
    // This rate keeps two decimals and 5 characters in each version, while the other three follow
    // Usar_tcDe4.
    WC(G, TCDE2, "NA09", "pICMSInter", 1, 5, 1, u->pICMSInter, "Alíquota interestadual das UF envolvidas");
    WC(G, tRate, "NA11", "pICMSInterPart", 1, mRate, 1, u->pICMSInterPart,
             "Percentual provisório de partilha entre os Estados");
    WC(G, TCDE2, "NA13", "vFCPUFDest", 1, 15, 1, u->vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    WC(G, TCDE2, "NA15", "vICMSUFDest", 1, 15, 1, u->vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
    WC(G, TCDE2, "NA17", "vICMSUFRemet", 1, 15, 1, u->vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
    WG(G, "/ICMSUFDest");
}

// Called for items with a returned percentage above zero. The IPI group in here holds just the
// returned tax and is separate from the one GERARDETIMPOSTOIPI writes inside imposto.
void TNFeW::GERARDETDEVOL(int i)
{
    TGerador &G = *Gerador;
    auto *item = NFe->Det->GETITEM(i);
    WG(G, "impostoDevol", "U50");
    WC(G, TCDE2, "U51", "pDevol", 1, 5, 1, item->pDevol, "Percentual da Mercadoria Devolvida");
    WG(G, "IPI", "U60");
    WC(G, TCDE2, "U61", "vIPIDevol", 1, 15, 1, item->vIPIDevol, "Valor do IPI Devolvido");
    WG(G, "/IPI");
    WG(G, "/impostoDevol");
}

namespace {

// One observation (of the item or of the document): an xCampo attribute of 1 to 20 characters
// and a text. The attribute is written as given unless it is to go trimmed.
template <typename Obs>
void GerarObservacao(TGerador &G, const char *tag, const char *idGrupo, const char *idCampo, const char *idTexto,
                     const Obs *o, bool aparaCampo = false)
{
    // The trimmed copy is what gets measured, while aparaCampo decides what is written. A name of
    // three letters with a blank on each side counts as 3 and, without the flag, still goes out
    // with its blanks.
    const QString campo = o->xCampo.trimmed();
    G.WGRUPO(QLatin1String(tag) + QStringLiteral(" xCampo=\"") + EscAttr(aparaCampo ? campo : o->xCampo)
                 + QStringLiteral("\""),
             idGrupo);
    // An attribute is part of the tag text, so the limits of WC do not reach it and its length is
    // tested here. The alert does not prevent the writing: the tag has gone out already.
    if (campo.size() > 20)
        G.WALERTA(idCampo, "xCampo", "Identificação do Campo", MSG_MAIOR);
    else if (campo.isEmpty())
        G.WALERTA(idCampo, "xCampo", "Identificação do Campo", MSG_VAZIO);
    WC(G, TCSTR, idTexto, "xTexto", 1, 60, 1, o->xTexto, "Conteúdo do Campo");
    G.WGRUPO(QStringLiteral("/") + QLatin1String(tag));
}

} // namespace

// The text decides on each of the two observations; a name without a text is not written, and with
// neither text the surrounding group is left out too.
void TNFeW::GERARDETOBSITEM(int i)
{
    TGerador &G = *Gerador;
    auto *item = NFe->Det->GETITEM(i);
    if (item->obsCont->xTexto.isEmpty() && item->obsFisco->xTexto.isEmpty())
        return;
    WG(G, "obsItem", "VA01");
    if (!item->obsCont->xTexto.isEmpty())
        GerarObservacao(G, "obsCont", "VA02", "VA03", "VA04", item->obsCont);
    if (!item->obsFisco->xTexto.isEmpty())
        GerarObservacao(G, "obsFisco", "VA05", "VA06", "VA07", item->obsFisco);
    WG(G, "/obsItem");
}

// ---------------------------------------------------------------- totals, transport, billing, payment

void TNFeW::GERARTOTAL()
{
    // ICMSTot belongs to each document, even with zeros; the totals for services and for withheld
    // taxes return by themselves when they have no amounts.
    Gerador->WGRUPO("total", "W01");
    GERARTOTALICMSTOTAL();
    GERARTOTALISSQNTOT();
    GERARTOTALRETTRIB();
    Gerador->WGRUPO("/total");
}

// The later additions of 3.10 and 4.00 stand between the older fields, because the order of the
// elements is fixed; this is why the version is asked several times. The older totals go out even
// when zero, while several additions, such as the single-phase ones, may be left out.
void TNFeW::GERARTOTALICMSTOTAL()
{
    TGerador &G = *Gerador;
    auto *t = NFe->Total->ICMSTot;
    const bool v31 = VersaoMinima(3.10);
    const bool v4 = VersaoMinima(4.00);
    auto D2 = [&G](const char *id, const char *tag, int occ, const auto &v, const char *desc) {
        WC(G, TCDE2, id, tag, 1, 15, occ, v, desc);
    };
    WG(G, "ICMSTot", "W02");
    D2("W03", "vBC", 1, t->vBC, "Valor da BC do ICMS");
    D2("W04", "vICMS", 1, t->vICMS, "Valor do ICMS");
    if (v31) {
        D2("W04a", "vICMSDeson", 1, t->vICMSDeson, "Valor do ICMS Desoneração");
        D2("W04c", "vFCPUFDest", 0, t->vFCPUFDest, "Valor do ICMS");
        D2("W04e", "vICMSUFDest", 0, t->vICMSUFDest, "Valor do ICMS");
        D2("W04g", "vICMSUFRemet", 0, t->vICMSUFRemet, "Valor do ICMS");
    }
    if (v4)
        D2("W04h", "vFCP", 1, t->vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    D2("W05", "vBCST", 1, t->vBCST, "Valor da BC do ICMS ST");
    D2("W06", "vST", 1, t->vST, "Valor TOTAL Icms substituição Tributária");
    if (v4) {
        D2("W06a", "vFCPST", 1, t->vFCPST, "Valor do FCP retido por Substituição Tributária");
        D2("W06b", "vFCPSTRet", 1, t->vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
        D2("W06b1", "qBCMono", 0, t->qBCMono, "Quantidade tributada");
        D2("W06c", "vICMSMono", 0, t->vICMSMono, "Valor do ICMS próprio");
        D2("W06c1", "qBCMonoReten", 0, t->qBCMonoReten, "Quantidade tributada sujeita a retenção");
        D2("W06d", "vICMSMonoReten", 0, t->vICMSMonoReten, "Valor do ICMS com retenção");
        D2("W06d1", "qBCMonoRet", 0, t->qBCMonoRet, "Quantidade tributada retida anteriormente");
        D2("W06e", "vICMSMonoRet", 0, t->vICMSMonoRet, "Valor do ICMS retido anteriormente");
    }
    D2("W07", "vProd", 1, t->vProd, "Valor Total Bruto dos Produtos ou Serviços");
    D2("W08", "vFrete", 1, t->vFrete, "Valor Total do Frete");
    D2("W09", "vSeg", 1, t->vSeg, "Valor Total do Seguro");
    D2("W10", "vDesc", 1, t->vDesc, "Valor do desconto");
    D2("W11", "vII", 1, t->vII, "Valor do Imposto de Importação");
    D2("W12", "vIPI", 1, t->vIPI, "Valor do Imposto sobre Produtos Industrializados");
    if (v4)
        D2("W12a", "vIPIDevol", 1, t->vIPIDevol, "Valor do IPI Devolvido");
    D2("W13", "vPIS", 1, t->vPIS, "Valor do PIS");
    D2("W14", "vCOFINS", 1, t->vCOFINS, "Valor do COFINS");
    D2("W15", "vOutro", 1, t->vOutro, "Outras Despesas Acessórias");
    D2("W16", "vNF", 1, t->vNF, "Valor Total do DF-e");
    D2("W16a", "vTotTrib", 0, t->vTotTrib, "Valor Aproximado Total de Tributos");
    WG(G, "/ICMSTot");
}

void TNFeW::GERARTOTALISSQNTOT()
{
    TGerador &G = *Gerador;
    auto *t = NFe->Total->ISSQNtot;
    // These five amounts decide on the group. Deductions, discounts or a withheld ISS alone do not
    // open it.
    if (!(t->vServ > 0 || t->vBC > 0 || t->vISS > 0 || t->vPIS > 0 || t->vCOFINS > 0))
        return;
    auto D2 = [&G](const char *id, const char *tag, const auto &v, const char *desc) {
        WC(G, TCDE2, id, tag, 1, 15, 0, v, desc);
    };
    WG(G, "ISSQNtot", "W17");
    D2("W18", "vServ", t->vServ,
       "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    D2("W19", "vBC", t->vBC, "Base de Cálculo do ISS");
    D2("W20", "vISS", t->vISS, "Valor do Imposto sobre Serviço");
    D2("W21", "vPIS", t->vPIS, "Valor do PIS");
    D2("W22", "vCOFINS", t->vCOFINS, "Valor do COFINS");
    if (VersaoMinima(3.10)) {
        WC(G, TCDAT, "W22a", "dCompet", 10, 10, 1, t->dCompet, "Data da Prestação do Serviço");
        D2("W22b", "vDeducao", t->vDeducao, "Valor da Dedução");
        D2("W22c", "vOutro", t->vOutro, "Valor Outras Deduções");
        D2("W22d", "vDescIncond", t->vDescIncond, "Valor Desconto Incondicionado");
        D2("W22e", "vDescCond", t->vDescCond, "Valor Desconto Condicionado");
        D2("W22f", "vISSRet", t->vISSRet, "Valor Retenção ISS");
        // RTISSNENHUM stands for no special regime, and the field is then not written.
        if (t->cRegTrib != RTISSNENHUM)
            WC(G, TCSTR, "W22g", "cRegTrib", 1, 1, 0, REGTRIBISSQNTOSTR(t->cRegTrib),
                     "Código do Regime Especial de Tributação");
    }
    WG(G, "/ISSQNtot");
}

// One positive amount among the seven opens the group. The fields have occurrence 0, so those
// without a value may be left out.
void TNFeW::GERARTOTALRETTRIB()
{
    TGerador &G = *Gerador;
    auto *r = NFe->Total->retTrib;
    if (!(r->vRetPIS > 0 || r->vRetCOFINS > 0 || r->vRetCSLL > 0 || r->vBCIRRF > 0 || r->vIRRF > 0
          || r->vBCRetPrev > 0 || r->vRetPrev > 0))
        return;
    auto D2 = [&G](const char *id, const char *tag, const auto &v, const char *desc) {
        WC(G, TCDE2, id, tag, 1, 15, 0, v, desc);
    };
    WG(G, "retTrib", "W23");
    D2("W24", "vRetPIS", r->vRetPIS, "Valor Retido do PIS");
    D2("W25", "vRetCOFINS", r->vRetCOFINS, "Valor Retido do COFINS");
    D2("W26", "vRetCSLL", r->vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    D2("W27", "vBCIRRF", r->vBCIRRF, "Base de Cálculo do IRRF");
    D2("W28", "vIRRF", r->vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    D2("W29", "vBCRetPrev", r->vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    D2("W30", "vRetPrev", r->vRetPrev, "Valor da Retenção da Previdência Social");
    WG(G, "/retTrib");
}

// transp and modFrete are written without a condition; the nested methods decide on their own
// groups. Wagon and ferry stand between trailers and volumes, so the two plain fields cannot be
// gathered at the top.
void TNFeW::GERARTRANSP()
{
    TGerador &G = *Gerador;
    auto *t = NFe->Transp;
    WG(G, "transp", "X01");
    WC(G, TCSTR, "X02", "modFrete", 1, 1, 1, MODFRETETOSTR(t->modFrete), "Modalidade do Frete");
    GERARTRANSPTRANSPORTA();
    GERARTRANSPRETTRANSP();
    GERARTRANSPVEICTRANSP();
    GERARTRANSPREBOQUE();
    WC(G, TCSTR, "X25a", "vagao", 1, 20, 0, t->vagao, "Identificação do vagão");
    WC(G, TCSTR, "X25b", "balsa", 1, 20, 0, t->balsa, "Identificação da balsa");
    GERARTRANSPVOL();
    WG(G, "/transp");
}

void TNFeW::GERARTRANSPTRANSPORTA()
{
    TGerador &G = *Gerador;
    auto *t = NFe->Transp->Transporta;
    // One filled field out of six is enough. Blanks are trimmed first, so a carrier made of blanks
    // does not open the group.
    if (t->CNPJCPF.trimmed().isEmpty() && t->xNome.trimmed().isEmpty() && t->IE.trimmed().isEmpty()
        && t->xEnder.trimmed().isEmpty() && t->xMun.trimmed().isEmpty() && t->UF.trimmed().isEmpty())
        return;
    WG(G, "transporta", "X03");
    // A carrier may be known by name alone. The call is skipped then, because it passes the
    // document as a required one.
    if (!t->CNPJCPF.trimmed().isEmpty())
        G.WCAMPOCNPJCPF("X04", "X05", t->CNPJCPF, true, true);
    WC(G, TCSTR, "X06", "xNome", 1, 60, 0, t->xNome, "Razão Social ou Nome");
    // The word ISENTO is written as stored and not checked. Another registration is reduced to
    // digits for the output and checked against the carrier's own state.
    if (t->IE.trimmed() == QLatin1String("ISENTO")) {
        WC(G, TCSTR, "X07", "IE", 2, 14, 0, t->IE, "Inscrição Estadual");
    } else {
        WC(G, TCSTR, "X07", "IE", 2, 14, 0, QzSoNumeros(t->IE), "Inscrição Estadual");
        if (Opcoes->ValidarInscricoes && !t->IE.isEmpty() && !VALIDARIE(t->IE, t->UF))
            G.WALERTA("X07", "IE", "Inscrição Estadual", MSG_INVALIDO);
    }
    WC(G, TCSTR, "X08", "xEnder", 1, 60, 0, t->xEnder, "Endereço Completo");
    WC(G, TCSTR, "X09", "xMun", 1, 60, 0, t->xMun, "Nome do Município");
    if (!t->UF.trimmed().isEmpty()) {
        WC(G, TCSTR, "X10", "UF", 1, 2, 0, t->UF, "Sigla da UF");
        if (!VALIDARUF(t->UF))
            G.WALERTA("X10", "UF", "Sigla da UF", MSG_INVALIDO);
    }
    WG(G, "/transporta");
}

// A CFOP or a municipality alone opens the group, and then all its fields go out as expected ones,
// amounts of zero included.
void TNFeW::GERARTRANSPRETTRANSP()
{
    TGerador &G = *Gerador;
    auto *r = NFe->Transp->retTransp;
    if (!(r->vServ > 0 || r->vBCRet > 0 || r->pICMSRet > 0 || r->vICMSRet > 0 || !r->CFOP.trimmed().isEmpty()
          || r->cMunFG > 0))
        return;
    WG(G, "retTransp", "X11");
    WC(G, TCDE2, "X12", "vServ", 1, 15, 1, r->vServ,
             "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    WC(G, TCDE2, "X13", "vBCRet", 1, 15, 1, r->vBCRet, "BC da Retenção do ICMS");
    WC(G, TCDE2, "X14", "pICMSRet", 1, 5, 1, r->pICMSRet, "Alíquota da Retenção");
    WC(G, TCDE2, "X15", "vICMSRet", 1, 15, 1, r->vICMSRet, "Valor do ICMS Retido");
    WC(G, TCESP, "X16", "CFOP", 4, 4, 1, QzSoNumeros(r->CFOP), "CFOP");
    WC(G, TCSTR, "X17", "cMunFG", 7, 7, 1, QString::number(r->cMunFG), "Código do Município FG");
    if (!VALIDARMUNICIPIO(r->cMunFG))
        G.WALERTA("X17", "cMunFG", "Código do Município FG", MSG_INVALIDO);
    WG(G, "/retTransp");
}

// Plate, state or RNTC opens the group. The plate is then expected, so a vehicle given by its
// state alone is not passed over without notice.
void TNFeW::GERARTRANSPVEICTRANSP()
{
    TGerador &G = *Gerador;
    auto *v = NFe->Transp->veicTransp;
    if (v->placa.trimmed().isEmpty() && v->UF.trimmed().isEmpty() && v->RNTC.trimmed().isEmpty())
        return;
    WG(G, "veicTransp", "X18");
    WC(G, TCSTR, "X19", "placa", 6, 7, 1, v->placa, "Placa do Veículo");
    WC(G, TCSTR, "X20", "UF", 2, 2, 0, v->UF, "Sigla da UF");
    if (!v->UF.isEmpty() && !VALIDARUF(v->UF))
        G.WALERTA("X20", "UF", "Sigla da UF", MSG_INVALIDO);
    WC(G, TCSTR, "X21", "RNTC", 1, 20, 0, v->RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    WG(G, "/veicTransp");
}

// The limit is tested before the loop here, so its alert stands in front of those of the single
// trailers. All trailers are written, also those beyond the fifth.
void TNFeW::GERARTRANSPREBOQUE()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Transp->Reboque;
    const int n = lista->Count();
    if (n > 5)
        G.WALERTA("X22", "reboque", "Reboque", Maximo(5));
    for (int j = 0; j < n; ++j) {
        auto *r = lista->GETITEM(j);
        WG(G, "reboque", "X22");
        WC(G, TCSTR, "X23", "placa", 6, 7, 1, r->placa, "Placa do Veículo");
        WC(G, TCSTR, "X24", "UF", 2, 2, 0, r->UF, "Sigla da UF");
        if (!r->UF.isEmpty() && !VALIDARUF(r->UF))
            G.WALERTA("X24", "UF", "Sigla da UF", MSG_INVALIDO);
        WC(G, TCSTR, "X25", "RNTC", 1, 20, 0, r->RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
        WG(G, "/reboque");
    }
}

void TNFeW::GERARTRANSPVOL()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Transp->Vol;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *v = lista->GETITEM(j);
        WG(G, "vol", "X26");
        WC(G, TCINT, "X27", "qVol", 1, 15, 1, v->qVol, "Quantidade de volumes transportados");
        WC(G, TCSTR, "X28", "esp", 1, 60, 0, v->esp, "Espécie dos volumes transportados");
        WC(G, TCSTR, "X29", "marca", 1, 60, 0, v->marca, "Marca dos volumes transportados");
        WC(G, TCSTR, "X30", "nVol", 1, 60, 0, v->nVol, "Numeração dos volumes transportados");
        WC(G, TCDE3, "X31", "pesoL", 1, 15, 0, v->pesoL, "Peso Líquido (em kg)");
        WC(G, TCDE3, "X32", "pesoB", 1, 15, 0, v->pesoB, "Peso Bruto (em kg)");
        // The seals are nested in the volume, so this call must stay before the closing tag and
        // receives the index of the volume.
        GERARTRANSPVOLLACRES(j);
        WG(G, "/vol");
    }
}

// i is the index of the volume, not of the seal. Each seal gets a group of its own, as the element
// lacres repeats and holds a single number.
void TNFeW::GERARTRANSPVOLLACRES(int i)
{
    TGerador &G = *Gerador;
    auto *lacres = NFe->Transp->Vol->GETITEM(i)->Lacres;
    for (int j = 0; j < lacres->Count(); ++j) {
        WG(G, "lacres", "X33");
        WC(G, TCSTR, "X34", "nLacre", 1, 60, 1, lacres->GETITEM(j)->nLacre, "Número dos Lacres");
        WG(G, "/lacres");
    }
}

void TNFeW::GERARCOBR()
{
    auto *c = NFe->Cobr;
    // The group opens with invoice data or with at least one instalment. GERARCOBRFAT tests the
    // invoice data again, so a document with instalments alone has cobr without fat. The amounts
    // are tested as not above zero, which treats a negative one as missing.
    if (c->Fat->nFat.trimmed().isEmpty() && !(c->Fat->vOrig > 0) && !(c->Fat->vDesc > 0) && !(c->Fat->vLiq > 0)
        && c->Dup->Count() == 0)
        return;
    Gerador->WGRUPO("cobr", "Y01");
    GERARCOBRFAT();
    GERARCOBRDUP();
    Gerador->WGRUPO("/cobr");
}

void TNFeW::GERARCOBRFAT()
{
    TGerador &G = *Gerador;
    auto *f = NFe->Cobr->Fat;
    if (f->nFat.trimmed().isEmpty() && !(f->vOrig > 0) && !(f->vDesc > 0) && !(f->vLiq > 0))
        return;
    // The option has an effect from 4.00 on; in older versions the four fields may still be left
    // out. The logical and is evaluated before the conditional operator, so both conditions are
    // needed for 1.
    const int occ = Opcoes->CamposFatObrigatorios && VersaoMinima(4.00) ? 1 : 0;
    WG(G, "fat", "Y02");
    WC(G, TCSTR, "Y03", "nFat", 1, 60, occ, f->nFat, "Número da fatura");
    WC(G, TCDE2, "Y04", "vOrig", 1, 15, occ, f->vOrig, "Valor Original da Fatura");
    WC(G, TCDE2, "Y05", "vDesc", 1, 15, occ, f->vDesc, "Valor do desconto");
    WC(G, TCDE2, "Y06", "vLiq", 1, 15, occ, f->vLiq, "Valor Líquido da Fatura");
    WG(G, "/fat");
}

void TNFeW::GERARCOBRDUP()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->Cobr->Dup;
    const int n = lista->Count();
    // Number and due date are expected from 4.00 on and may be left out before; the value is
    // expected in both.
    const int occ = VersaoMinima(4.00) ? 1 : 0;
    for (int j = 0; j < n; ++j) {
        auto *d = lista->GETITEM(j);
        WG(G, "dup", "Y07");
        WC(G, TCSTR, "Y08", "nDup", 1, 60, occ, d->nDup, "Número da duplicata");
        WC(G, TCDAT, "Y09", "dVenc", 10, 10, occ, d->dVenc, "Data de vencimento");
        WC(G, TCDE2, "Y10", "vDup", 1, 15, 1, d->vDup, "Valor da duplicata");
        WG(G, "/dup");
    }
    if (n > 120)
        G.WALERTA("Y07", "dup", "Duplicata", Maximo(120));
}

void TNFeW::GERARPAG()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->pag;
    const bool v4 = VersaoMinima(4.00);
    const int n = lista->Count();
    // The nesting changes with 4.00: one pag then encloses a detPag for each payment and the
    // change at the end. Before that each payment is a pag of its own. v4 is asked again at each
    // opening and closing tag, and these tests must agree or the tags no longer pair up.
    if (v4)
        WG(G, "pag", "YA01");
    for (int j = 0; j < n; ++j) {
        auto *p = lista->GETITEM(j);
        if (v4) {
            WG(G, "detPag", "YA01a");
            WC(G, TCSTR, "YA01b", "indPag", 1, 1, 0, INDPAGTOSTR(p->indPag), "Indicador da forma de pagamento");
        } else {
            WG(G, "pag", "YA01");
        }
        WC(G, TCSTR, "YA02", "tPag", 2, 2, 1, FORMAPAGAMENTOTOSTR(p->tPag), "Forma de Pagamento");
        WC(G, TCSTR, "YA02a", "xPag", 2, 60, 0, p->xPag, "Descrição da forma de Pagamento");
        WC(G, TCDE2, "YA03", "vPag", 1, 15, 1, p->vPag, "Valor do Pagamento");
        // Card data goes out once the kind of integration is known; without it CNPJ, brand and
        // authorisation are not written, even when filled in.
        if (p->tpIntegra != TINAOINFORMADO) {
            WG(G, "card", "YA04");
            WC(G, TCSTR, "YA04a", "tpIntegra", 1, 1, 1, TPINTEGRATOSTR(p->tpIntegra),
                     "Tipo de Integração para pagamento");
            WC(G, TCSTR, "YA05", "CNPJ", 14, 14, 0, p->CNPJ, "CNPJ(MF)");
            WC(G, TCSTR, "YA06", "tBand", 2, 2, 0, BANDEIRACARTAOTOSTR(p->tBand), "Bandeira da Operadora de Cartão");
            WC(G, TCSTR, "YA07", "cAut", 1, 20, 0, p->cAut, "Número da Autorização");
            WG(G, "/card");
        }
        G.WGRUPO(v4 ? "/detPag" : "/pag");
    }
    if (v4) {
        // The change belongs to the list and not to a payment, so it is written once, after the
        // last detPag and before pag is closed.
        WC(G, TCDE2, "YA09", "vTroco", 1, 15, 0, lista->vTroco, "Valor do Troco");
        WG(G, "/pag");
    }
    if (n > 100)
        G.WALERTA("YA01", "pag", "", Maximo(100));
}

// ---------------------------------------------------------------- closing groups

void TNFeW::GERARINFINTERMED()
{
    TGerador &G = *Gerador;
    auto *im = NFe->infIntermed;
    // The CNPJ or the identification opens the group, and both fields are then expected.
    if (im->CNPJ.trimmed().isEmpty() && im->idCadIntTran.trimmed().isEmpty())
        return;
    WG(G, "infIntermed", "YB01");
    WC(G, TCSTR, "YB02", "CNPJ", 14, 14, 1, im->CNPJ, "CNPJ do Intermediador da Transação");
    WC(G, TCSTR, "YB03", "idCadIntTran", 2, 60, 1, im->idCadIntTran,
             "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    WG(G, "/infIntermed");
}

void TNFeW::GERARINFADIC()
{
    TGerador &G = *Gerador;
    auto *a = NFe->InfAdic;
    // Two texts or one entry in one of three lists opens the group. The lists have no tests of
    // their own besides their length, so an empty infAdic is prevented here.
    if (a->infAdFisco.trimmed().isEmpty() && a->infCpl.trimmed().isEmpty() && a->obsCont->Count() == 0
        && a->obsFisco->Count() == 0 && a->procRef->Count() == 0)
        return;
    WG(G, "infAdic", "Z01");
    WC(G, TCSTR, "Z02", "infAdFisco", 1, 2000, 0, a->infAdFisco, "Informações adicionais de interesse do Fisco");
    WC(G, TCSTR, "Z03", "infCpl", 1, 5000, 0, a->infCpl, "Informações complementares de interesse do contribuinte");
    GERARINFADICOBSCONT();
    GERARINFADICOBSFISCO();
    GERARINFADICPROCREF();
    WG(G, "/infAdic");
}

// The names of these observations keep their blanks, as GerarObservacao is called without its last
// argument. The alert for more than 10 entries comes before those of the entries.
void TNFeW::GERARINFADICOBSCONT()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->InfAdic->obsCont;
    const int n = lista->Count();
    if (n > 10)
        G.WALERTA("Z04", "obsCont", "Observações de interesse do contribuite", Maximo(10));
    for (int j = 0; j < n; ++j)
        GerarObservacao(G, "obsCont", "Z04", "ZO5", "Z06", lista->GETITEM(j));
}

// Differs from the taxpayer's observations in one point besides the ids: the last argument makes
// the name go out trimmed.
void TNFeW::GERARINFADICOBSFISCO()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->InfAdic->obsFisco;
    const int n = lista->Count();
    if (n > 10)
        G.WALERTA("Z07", "obsFisco", "Observações de interesse do fisco", Maximo(10));
    for (int j = 0; j < n; ++j)
        GerarObservacao(G, "obsFisco", "Z07", "ZO8", "Z09", lista->GETITEM(j), true);
}

void TNFeW::GERARINFADICPROCREF()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->InfAdic->procRef;
    const int n = lista->Count();
    for (int j = 0; j < n; ++j) {
        auto *p = lista->GETITEM(j);
        WG(G, "procRef", "Z10");
        WC(G, TCSTR, "Z11", "nProc", 1, 60, 1, p->nProc, "Identificador do processo ou ato concessório");
        WC(G, TCSTR, "Z12", "indProc", 1, 1, 1, INDPROCTOSTR(p->indProc), "Indicador da origem do processo");
        // The kind of act is written for processes of the origin IPSEFAZ alone; for another origin
        // the model's value is ignored.
        if (p->indProc == IPSEFAZ)
            WC(G, TCSTR, "Z13", "tpAto", 2, 2, 0, TPATOTOSTR(p->tpAto), "Tipo do Ato Concessório");
        WG(G, "/procRef");
    }
    if (n > 100)
        G.WALERTA("Z10", "procRef", "", Maximo(100));
}

// The two layouts read different fields of the model: UFSaidaPais and xLocExporta from 3.10 on,
// UFEmbarq and xLocEmbarq before. Data filled in under the names of the other version gives no
// group. A place of dispatch alone does not open it either.
void TNFeW::GERAREXPORTA()
{
    TGerador &G = *Gerador;
    auto *e = NFe->exporta;
    if (VersaoMinima(3.10)) {
        if (e->UFSaidaPais.trimmed().isEmpty() && e->xLocExporta.trimmed().isEmpty())
            return;
        WG(G, "exporta", "ZA01");
        WC(G, TCSTR, "ZA02", "UFSaidaPais", 2, 2, 1, e->UFSaidaPais,
                 "Sigla da UF onde ocorrerá o embarque dos produtos");
        if (!VALIDARUF(e->UFSaidaPais))
            G.WALERTA("ZA02", "UFSaidaPais", "Sigla da UF onde ocorrerá o embarque dos produtos", MSG_INVALIDO);
        WC(G, TCSTR, "ZA03", "xLocExporta", 1, 60, 1, e->xLocExporta, "Local onde ocorrerá o embarque dos produtos");
        WC(G, TCSTR, "ZA04", "xLocDespacho", 1, 60, 0, e->xLocDespacho, "Local de Despacho");
    } else {
        if (e->UFEmbarq.trimmed().isEmpty() && e->xLocEmbarq.trimmed().isEmpty())
            return;
        WG(G, "exporta", "ZA01");
        WC(G, TCSTR, "ZA02", "UFEmbarq", 2, 2, 1, e->UFEmbarq, "Sigla da UF onde ocorrerá o embarque dos produtos");
        if (!VALIDARUF(e->UFEmbarq))
            G.WALERTA("ZA02", "UFEmbarq", "Sigla da UF onde ocorrerá o embarque dos produtos", MSG_INVALIDO);
        WC(G, TCSTR, "ZA03", "xLocEmbarq", 1, 60, 1, e->xLocEmbarq, "Local onde ocorrerá o embarque dos produtos");
    }
    WG(G, "/exporta");
}

// One of the three references is enough for the group; all of them may be left out singly.
void TNFeW::GERARCOMPRA()
{
    TGerador &G = *Gerador;
    auto *c = NFe->compra;
    if (c->xNEmp.trimmed().isEmpty() && c->xPed.trimmed().isEmpty() && c->xCont.trimmed().isEmpty())
        return;
    WG(G, "compra", "ZB01");
    WC(G, TCSTR, "ZB02", "xNEmp", 1, 22, 0, c->xNEmp, "Nota de Empenho");
    WC(G, TCSTR, "ZB03", "xPed", 1, 60, 0, c->xPed, "Pedido");
    WC(G, TCSTR, "ZB04", "xCont", 1, 60, 0, c->xCont, "Contrato");
    WG(G, "/compra");
}

// The daily deliveries stand between the reference month and the quantities, and the deductions
// between the quantities and the values, so the two lists are called in the middle. Once the group
// is open, totals and values go out even when they are zero.
void TNFeW::GERARCANA()
{
    TGerador &G = *Gerador;
    auto *c = NFe->cana;
    if (c->safra.trimmed().isEmpty() && c->ref.trimmed().isEmpty() && c->forDia->Count() == 0
        && c->deduc->Count() == 0)
        return;
    WG(G, "cana", "ZC01");
    WC(G, TCSTR, "ZC02", "safra", 4, 9, 0, c->safra, "Identificação da safra");
    WC(G, TCSTR, "ZC03", "ref", 4, 9, 0, c->ref, "Mês e ano de referência");
    GERARFORDIA();
    WC(G, TCDE10, "ZC07", "qTotMes", 1, 21, 1, c->qTotMes, "Quantidade Total do Mês");
    WC(G, TCDE10, "ZC08", "qTotAnt", 1, 21, 1, c->qTotAnt, "Quantidade Total Anterior");
    WC(G, TCDE10, "ZC09", "qTotGer", 1, 21, 1, c->qTotGer, "Quantidade Total Geral");
    GERARDEDUC();
    WC(G, TCDE2, "ZC13", "vFor", 1, 15, 1, c->vFor, "Valor dos Fornecimentos");
    WC(G, TCDE2, "ZC14", "vTotDed", 1, 15, 1, c->vTotDed, "Valor Total da Dedução");
    WC(G, TCDE2, "ZC15", "vLiqFor", 1, 15, 1, c->vLiqFor, "Valor Líquido dos Fornecimentos");
    WG(G, "/cana");
}

// The day is an attribute of the group and is not checked against the calendar here. The limit
// counts entries, 31 being the most days a month can have.
void TNFeW::GERARFORDIA()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->cana->forDia;
    const int n = lista->Count();
    if (n > 31)
        G.WALERTA("ZC04", "forDia", "Grupo de Fornecimento diário de cana", Maximo(31));
    for (int j = 0; j < n; ++j) {
        auto *f = lista->GETITEM(j);
        G.WGRUPO(QStringLiteral("forDia dia=\"") + QString::number(f->dia) + QStringLiteral("\""), "ZC04");
        WC(G, TCDE10, "ZC06", "qtde", 11, 21, 1, f->qtde, "Quantidade");
        WG(G, "/forDia");
    }
}

// Entries beyond the tenth are reported before the loop and still written. The total in vTotDed
// comes from the model and is not summed up from these entries.
void TNFeW::GERARDEDUC()
{
    TGerador &G = *Gerador;
    auto *lista = NFe->cana->deduc;
    const int n = lista->Count();
    if (n > 10)
        G.WALERTA("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", Maximo(10));
    for (int j = 0; j < n; ++j) {
        auto *d = lista->GETITEM(j);
        WG(G, "deduc", "ZC10");
        WC(G, TCSTR, "ZC11", "xDed", 1, 60, 1, d->xDed, "Descrição da Dedução");
        WC(G, TCDE2, "ZC12", "vDed", 1, 15, 1, d->vDed, "Valor da Dedução");
        WG(G, "/deduc");
    }
}

// The CNPJ decides on the group of the technical contact. It is called from 4.00 on, as the last
// one inside infNFe.
void TNFeW::GERARINFRESPTEC()
{
    TGerador &G = *Gerador;
    auto *r = NFe->infRespTec;
    if (r->CNPJ.isEmpty())
        return;
    WG(G, "infRespTec", "#081");
    G.WCAMPOCNPJ("#82", r->CNPJ, 1058, true);
    WC(G, TCSTR, "#083", "xContato", 2, 60, 1, r->xContato, "Nome do Contato");
    WC(G, TCSTR, "#084", "email", 6, 60, 1, r->email, "Endereço de Email");
    WC(G, TCSTR, "#085", "fone", 7, 12, 1, r->fone, "Telefone");
    // Identifier and secret are useful just together, so both are required. The hash is made from
    // CSRT and ChaveNFe, which GERARXML sets at its start, so this method must run after the key
    // has been built. The secret itself is not written.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        WC(G, TCINT, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                 "Identificador CSRT - Código de Segurança do Responsável Técnico");
        WC(G, TCSTR, "#087", "hashCSRT", 28, 28, 1, CALCULARHASHCSRT(CSRT, ChaveNFe),
                 "Hash do CSRT - Código de Segurança do Responsável Técnico");
    }
    WG(G, "/infRespTec");
}
