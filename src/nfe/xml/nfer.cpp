/*
 * Fills an NF-e model from the XML text held by a TLeitor. LerXML first checks characters, root
 * namespace, document type, Id, versao and closing tags, then runs the group methods in a fixed
 * order. They share the reader's state: Extrai cuts a group out of the level above and makes it
 * current, and Campos reads fields from whatever group is current, so a group's own fields are
 * read before a deeper cut. Versao and tpNF must be stored early because later methods branch on
 * them. LerItens swaps the reader's text for one item at a time and puts the whole text back
 * before the totals are read.
 */
#include "nfe/xml/nfer.h"

#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/nfe.h"

#include <QStringDecoder>

namespace {

QString Q(const char *s) { return QString::fromLatin1(s); }

// Used on the Id attribute: a value such as "NFe" with no number behind it counts as missing.
bool temDigito(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// Value of the attribute whose "name=" text starts at or after `de`, between the quotes that follow.
QString atributoApos(const QString &texto, const QString &nomeIgual, qsizetype de)
{
    // A negative start would make indexOf count from the end of the text, so the result of a
    // failed search can be passed in and gives an empty value.
    if (de < 0)
        return QString();
    const qsizetype p = texto.indexOf(nomeIgual, de);
    if (p < 0)
        return QString();
    // With <infNFe Id="NFe35"> and de = 1, p is 8, i becomes 11 (the opening quote) and fim is 17,
    // so mid(12, 5) gives NFe35. Blanks are skipped after the equals sign but not before it, since
    // the sign is part of nomeIgual.
    qsizetype i = p + nomeIgual.size();
    while (i < texto.size() && texto[i].isSpace())
        ++i;
    if (i >= texto.size() || (texto[i] != QLatin1Char('"') && texto[i] != QLatin1Char('\'')))
        return QString();
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside
    // the value.
    const QChar aspa = texto[i];
    const qsizetype fim = texto.indexOf(aspa, i + 1);
    if (fim < 0)
        return QString();
    return texto.mid(i + 1, fim - i - 1);
}

// Field readers over the current group of a TLeitor.
struct Campos {
    // Held by reference and consulted at each call, so one Campos made at the top of a method
    // follows the reader from group to group. What a call returns depends on the Extrai made just
    // before it.
    TLeitor &L;
    QString S(const char *t) const { return L.RCAMPO(TCSTR, Q(t)).toString(); }
    QString E(const char *t) const { return L.RCAMPO(TCESP, Q(t)).toString(); }
    int I(const char *t) const { return L.RCAMPO(TCINT, Q(t)).toInt(); }
    // Amounts, rates and most quantities go through Currency; D below keeps the double and is used
    // for unit prices and the cana totals.
    Currency C(const char *t) const { return Currency::FromDouble(L.RCAMPO(TCDE10, Q(t)).toDouble()); }
    double D(const char *t) const { return L.RCAMPO(TCDE10, Q(t)).toDouble(); }
    // Dat, DH and H return day counts since 1899-12-30: 2.5 is noon on 1900-01-01, and a time
    // alone is the fraction of a day, 0.75 for 18:00.
    double Dat(const char *t) const { return L.RCAMPO(TCDAT, Q(t)).toDouble(); }
    double DH(const char *t) const { return L.RCAMPO(TCDATHOR, Q(t)).toDouble(); }
    double H(const char *t) const { return L.RCAMPO(TCHOR, Q(t)).toDouble(); }
    template <class F>
    auto K(F conv, const char *t) const
    {
        // The flag is not handed on, so an empty or unknown code does not stop the reading; the
        // field gets whatever conv returns for it.
        bool ok = false;
        return conv(ok, S(t));
    }
    QString CNPJCPF() const { return L.RCAMPOCNPJCPF(); }
};

} // namespace

// The reader is created and owned here, while the model belongs to the caller: the destructor
// deletes Leitor and leaves NFe alone, so the model can outlive this object.
TNFeR::TNFeR(TNFe *AOwner) : Leitor(new TLeitor), NFe(AOwner) {}

TNFeR::~TNFeR() { delete Leitor; }

// Taken from the model and not from the text, so it is meaningful to the group methods only after
// LerXML has stored Versao.
double TNFeR::V() const { return NFe->infNFe->GETVERSAO(); }

// Cuts occurrence number item (counted from 1) of a group out of the text of level nivel - 1. On
// success the group is the reader's current one and the parent for cuts at nivel + 1. An empty
// result means the occurrence does not exist, which is what ends the loops of the form for (n = 1;
// Extrai(..., n); ++n).
bool TNFeR::Extrai(int nivel, const QString &tag, int item)
{
    return !Leitor->REXTRAI(nivel, tag, QString(), item).isEmpty();
}

namespace {

// Compared character by character with the declared value, so a difference in case or a trailing
// slash makes it another namespace.
const QString kNFeNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The start tag of the root element (from "<" to ">"), past the BOM, declaration, comments and
// processing instructions; empty when there is none.
QStringView tagRaiz(const QString &texto)
{
    // The result is a view into texto and not a copy, so it must not be used after texto changes
    // or goes away. For <?xml version="1.0"?><NFe xmlns="x"> the first round skips the declaration
    // and the second stops at <NFe, giving <NFe xmlns="x">.
    qsizetype i = 0;
    // Loops because blanks, comments and processing instructions may follow one another in any
    // number and order before the root.
    for (;;) {
        while (i < texto.size() && (texto[i].isSpace() || texto[i] == QChar(0xFEFF)))
            ++i;
        if (texto.mid(i, 2) == QLatin1String("<?")) {
            // An instruction or comment that is not closed leaves no place where the root could
            // start, so the answer is empty instead of a guess.
            const qsizetype f = texto.indexOf(QLatin1String("?>"), i);
            if (f < 0)
                return {};
            i = f + 2;
        } else if (texto.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype f = texto.indexOf(QLatin1String("-->"), i);
            if (f < 0)
                return {};
            i = f + 3;
        } else {
            break;
        }
    }
    // Loose text before the first tag also counts as having no root.
    if (i >= texto.size() || texto[i] != QLatin1Char('<'))
        return {};
    const qsizetype f = texto.indexOf(QLatin1Char('>'), i);
    // The + 1 takes in the closing ">", which the scan for the end of the name in VERIFICARTEXTO
    // uses as a stop.
    return f < 0 ? QStringView() : QStringView(texto).mid(i, f - i + 1);
}

} // namespace

// Turns raw bytes into text and refuses bytes that are not valid UTF-8, instead of letting them
// pass as replacement characters.
QString TNFeR::LERUTF8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; a decoder with state
    // would hold it back and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to the QString, so hasError can be asked
    // only after this line.
    const QString texto = decoder(bytes);
    if (decoder.hasError())
        throw EQzException(QStringLiteral("Documento não está codificado em UTF-8 válido"));
    return texto;
}

// Checks a text that is already decoded: first character by character, then the namespace of the
// root. It returns nothing and raises on the first problem found. With exigirNamespace false, as
// LerXML calls it, a root without prefix and without xmlns is accepted; with true it is refused.
void TNFeR::VERIFICARTEXTO(const QString &texto, bool exigirNamespace)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isNull())
            throw EQzException(QStringLiteral("Documento com caractere nulo não é aceito"));
        // A replacement character or a lone surrogate is what a text that was not UTF-8 becomes.
        if (c == QChar::ReplacementCharacter)
            throw EQzException(QStringLiteral("Documento não está codificado em UTF-8 válido"));
        // A high half followed by its low half is one character above U+FFFF. The extra step jumps
        // over the low half, which the next branch would otherwise refuse on the following round;
        // U+1F600, for instance, is the pair D83D DE00.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            throw EQzException(QStringLiteral("Documento não está codificado em UTF-8 válido"));
    }
    const QStringView raiz = tagRaiz(texto);
    // Starts at 1 to pass the "<". In <nfeProc versao="4.00"> the scan stops at 8, so the name is
    // mid(1, 7), nfeProc. With an empty root the loop does not run and the name is empty.
    qsizetype fimNome = 1;
    while (fimNome < raiz.size() && !raiz[fimNome].isSpace() && raiz[fimNome] != QLatin1Char('>')
           && raiz[fimNome] != QLatin1Char('/'))
        ++fimNome;
    const QStringView nome = raiz.mid(1, fimNome - 1);
    const qsizetype dp = nome.indexOf(QLatin1Char(':'));
    // A prefixed root takes its namespace from the declaration of that prefix: for <nfe:NFe ...>
    // dp is 3 and xmlns:nfe is searched, so a plain xmlns on the same tag does not count.
    const QString declaracao = dp < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + nome.left(dp).toString();
    // The namespace the root's own name is in, as declared on the root.
    QString ns;
    // Kept apart from ns because xmlns="" is a declaration with an empty value. It must be refused
    // as a foreign namespace and not be treated as if nothing had been declared.
    bool declarado = false;
    const QString atributos = raiz.mid(fimNome).toString();
    // A hit can be part of another attribute, so each failed test goes on searching from p + 1 and
    // the first real declaration wins.
    for (qsizetype p = atributos.indexOf(declaracao); p >= 0; p = atributos.indexOf(declaracao, p + 1)) {
        const QChar antes = p > 0 ? atributos[p - 1] : QLatin1Char(' ');
        qsizetype q = p + declaracao.size();
        while (q < atributos.size() && atributos[q].isSpace())
            ++q;
        // A whole attribute name has a blank before it and an equals sign after it. Searching
        // xmlns in xmlns:ds="..." finds a colon instead of the equals sign, and the hit is
        // skipped.
        if (!antes.isSpace() || q >= atributos.size() || atributos[q] != QLatin1Char('='))
            continue;
        ++q;
        while (q < atributos.size() && atributos[q].isSpace())
            ++q;
        if (q >= atributos.size() || (atributos[q] != QLatin1Char('"') && atributos[q] != QLatin1Char('\'')))
            continue;
        const qsizetype f = atributos.indexOf(atributos[q], q + 1);
        if (f < 0)
            continue;
        ns = atributos.mid(q + 1, f - q - 1);
        declarado = true;
        break;
    }
    // A declared namespace must be the NF-e one whatever the flag says. Without a declaration,
    // <NFe> passes when exigirNamespace is false, but <nfe:NFe> is refused in both modes because
    // its prefix is bound to nothing.
    const bool fora = declarado ? ns != kNFeNamespace : (exigirNamespace || dp >= 0);
    if (fora || (exigirNamespace && raiz.isEmpty()))
        throw EQzException(QStringLiteral("Documento fora do namespace da NF-e (") + kNFeNamespace + QLatin1Char(')'));
}

namespace {
// Versions compared as the two-decimal numbers they are written as.
bool desde(double v, double minimo) { return qRound(v * 100) >= qRound(minimo * 100); }
} // namespace

// Needs Leitor->Arquivo to be loaded. The checks come before the first write, so a text they
// refuse leaves the model untouched; an error raised later, by a bad item number, leaves it partly
// filled. Failures are reported by exception and true is the only return value. The model is not
// reset here, so fields of an absent group generally keep the values they had.
bool TNFeR::LerXML()
{
    TLeitor &L = *Leitor;
    L.Grupo = L.Arquivo;
    const QString &texto = L.Arquivo;
    VERIFICARTEXTO(texto, false);

    // A declared document type could define entities; the layout never has one, so the text is refused.
    if (texto.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
        throw EQzException(QStringLiteral("Documento com declaração de tipo (DOCTYPE/ENTITY) não é aceito"));

    // Remembers which quote the document uses, judged by versao. LerItens needs it to rebuild the
    // start tag of each det exactly as written. The version= of an XML declaration does not match
    // this text.
    m_aspas = texto.contains(QLatin1String("versao=\"")) ? QLatin1Char('"') : QLatin1Char('\'');

    // Id and versao are both searched from this point on, so the versao of an enclosing nfeProc,
    // which stands earlier, is not mistaken for that of infNFe.
    const qsizetype posInf = texto.indexOf(QLatin1String("infNFe"));
    const QString id = atributoApos(texto, QStringLiteral("Id="), posInf);
    if (posInf < 0 || !temDigito(id))
        throw EQzException(QStringLiteral("Não encontrei o atributo: Id"));
    bool ok = false;
    const double versao = atributoApos(texto, QStringLiteral("versao="), posInf).trimmed().toDouble(&ok);
    if (!ok)
        throw EQzException(QStringLiteral("Não encontrei o atributo: versao"));
    // A document cut short would otherwise read as a smaller, valid-looking one.
    if (texto.indexOf(QLatin1String("</infNFe>"), posInf) < 0)
        throw EQzException(QStringLiteral("Documento incompleto: fim do grupo infNFe não encontrado"));
    // A wrapper is checked only when it is opened, so a bare NFe needs no nfeProc and a bare
    // infNFe needs neither.
    for (const char *raiz : {"NFe", "nfeProc"}) {
        const QString nome = QString::fromLatin1(raiz);
        // Testing for ">" or a blank after the name keeps longer tag names that merely start the
        // same way from counting as this one.
        const bool aberto = texto.contains(QLatin1Char('<') + nome + QLatin1Char('>'))
                            || texto.contains(QLatin1Char('<') + nome + QLatin1Char(' '));
        if (aberto && !texto.contains(QStringLiteral("</") + nome + QLatin1Char('>')))
            throw EQzException(QStringLiteral("Documento incompleto: fim do grupo ") + nome + QStringLiteral(" não encontrado"));
    }

    // From here on the model is written. Versao must be in place before the calls below, since
    // they choose tags and fields by V().
    NFe->infNFe->ID = id;
    NFe->infNFe->Versao = versao;

    // LerIde has to come before LerItens, because the default IPI code of an item depends on
    // Ide->tpNF. LerItens gives the reader its full text back on leaving, which LerTotal and the
    // methods after it rely on.
    LerIde();
    LerEmit();
    LerAvulsa();
    LerDest();
    LerRetiradaEntrega();
    LerAutXML();
    LerItens();
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    LerAdicionais();
    LerAssinaturaSuplProt();
    return true;
}

// Reads the identification group. Its plain fields are taken while ide is the current group;
// LerNFref comes last because its cuts replace that group. Without ide nothing is changed, not
// even the list of references.
void TNFeR::LerIde()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("ide")))
        return;
    TIde *ide = NFe->Ide;
    const double v = V();
    ide->cUF = c.I("cUF");
    ide->cNF = c.I("cNF");
    if (ide->cNF == 0)
        ide->cNF = -2; // keeps a numeric code of zeros in the access key
    ide->natOp = c.S("natOp");
    ide->indPag = c.K(STRTOINDPAG, "indPag");
    ide->modelo = c.I("mod");
    ide->serie = c.I("serie");
    ide->nNF = c.I("nNF");
    // From 3.00 on, date and time come in one tag, so hSaiEnt is not set on its own. Older layouts
    // give a date without time and the departure hour in a separate tag.
    if (desde(v, 3.00)) {
        ide->dEmi = c.DH("dhEmi");
        ide->dSaiEnt = c.DH("dhSaiEnt");
    } else {
        ide->dEmi = c.Dat("dEmi");
        ide->dSaiEnt = c.Dat("dSaiEnt");
        ide->hSaiEnt = c.H("hSaiEnt");
    }
    ide->tpNF = c.K(STRTOTPNF, "tpNF");
    if (desde(v, 3.00))
        ide->idDest = c.K(STRTODESTINOOPERACAO, "idDest");
    ide->cMunFG = c.I("cMunFG");
    ide->tpImp = c.K(STRTOTPIMP, "tpImp");
    ide->tpEmis = c.K(STRTOTPEMIS, "tpEmis");
    ide->cDV = c.I("cDV");
    ide->tpAmb = c.K(STRTOTPAMB, "tpAmb");
    ide->finNFe = c.K(STRTOFINNFE, "finNFe");
    if (desde(v, 3.00)) {
        ide->indFinal = c.K(STRTOCONSUMIDORFINAL, "indFinal");
        ide->indPres = c.K(STRTOPRESENCACOMPRADOR, "indPres");
    }
    // A tag that belongs to a later layout is not looked up in an older document, so for version
    // 3.10 indIntermed keeps the value the model had.
    if (desde(v, 4.00))
        ide->indIntermed = c.K(STRTOINDINTERMED, "indIntermed");
    ide->procEmi = c.K(STRTOPROCEMI, "procEmi");
    ide->verProc = c.S("verProc");
    ide->dhCont = c.DH("dhCont");
    ide->xJust = c.S("xJust");
    LerNFref();
}

// Rebuilds the list of referenced documents. An NFref carries one of several kinds of reference,
// so each kind is tested or read in turn and those not present give empty fields.
void TNFeR::LerNFref()
{
    const Campos c{*Leitor};
    // Makes ide the text of level 1 again, so the level 2 cuts below look for NFref inside it
    // whatever was extracted before.
    Extrai(1, Q("ide"));
    NFe->Ide->NFref->Clear();
    for (int n = 1; Extrai(2, Q("NFref"), n); ++n) {
        TNFrefCollectionItem *r = NFe->Ide->NFref->New();
        const QString grupo = Leitor->Grupo;
        r->refNFe = c.E("refNFe");
        r->refNFeSig = c.E("refNFeSig");
        // refNF is a group but is read here as if it were a field: content that is not empty shows
        // that the group is there. Its fields are then taken straight from the NFref text, without
        // a cut of their own.
        if (!c.E("refNF").isEmpty()) {
            r->RefNF->cUF = c.I("cUF");
            r->RefNF->AAMM = c.E("AAMM");
            r->RefNF->CNPJ = c.E("CNPJ");
            bool ok = false;
            const int m = c.S("mod").toInt(&ok);
            // "01" is a number and gives 1; an empty or non-numeric mod falls back to 55.
            r->RefNF->modelo = ok ? m : 55;
            r->RefNF->serie = c.I("serie");
            r->RefNF->nNF = c.I("nNF");
        }
        if (!c.E("refNFP").isEmpty()) {
            r->RefNFP->cUF = c.I("cUF");
            r->RefNFP->AAMM = c.E("AAMM");
            r->RefNFP->CNPJCPF = c.CNPJCPF();
            r->RefNFP->IE = c.E("IE");
            // Kept as text, unlike the model of RefNF above, so a value such as 04 keeps its
            // leading zero.
            r->RefNFP->modelo = c.S("mod");
            r->RefNFP->serie = c.I("serie");
            r->RefNFP->nNF = c.I("nNF");
        }
        r->refCTe = c.E("refCTe");
        r->RefECF->modelo = c.K(STRTOECFMODREF, "mod");
        r->RefECF->nECF = c.S("nECF");
        r->RefECF->nCOO = c.S("nCOO");
        Leitor->Grupo = grupo;
    }
}

namespace {
// Shared by the addresses of issuer and recipient, which have the same field names. The address
// group must be the current one when this is called.
template <class End>
void lerEndereco(const Campos &c, End *e)
{
    e->xLgr = c.S("xLgr");
    e->nro = c.S("nro");
    e->xCpl = c.S("xCpl");
    e->xBairro = c.S("xBairro");
    e->cMun = c.I("cMun");
    e->xMun = c.S("xMun");
    e->UF = c.S("UF");
    e->CEP = c.I("CEP");
    e->cPais = c.I("cPais");
    // A country code of 0 stands for one that was not given and becomes 1058, just as an empty
    // name becomes BRASIL below; lerLocal has no such defaults.
    if (e->cPais == 0)
        e->cPais = 1058;
    e->xPais = c.S("xPais");
    if (e->xPais.isEmpty())
        e->xPais = QStringLiteral("BRASIL");
    e->fone = c.S("fone");
}

// Reads the pick-up and delivery places, which carry their own taxpayer number, name, e-mail and
// IE along with the address. A country left out stays 0 and empty here.
template <class Local>
void lerLocal(const Campos &c, Local *l)
{
    l->CNPJCPF = c.CNPJCPF();
    l->xNome = c.S("xNome");
    l->xLgr = c.S("xLgr");
    l->nro = c.S("nro");
    l->xCpl = c.S("xCpl");
    l->xBairro = c.S("xBairro");
    l->cMun = c.I("cMun");
    l->xMun = c.S("xMun");
    l->UF = c.S("UF");
    l->CEP = c.I("CEP");
    l->cPais = c.I("cPais");
    l->xPais = c.S("xPais");
    l->fone = c.S("fone");
    l->email = c.S("email");
    l->IE = c.S("IE");
}
} // namespace

// Reads the issuer, first its own fields and then the address. The order matters: once enderEmit
// is cut out, the readers see the address and no longer the rest of emit.
void TNFeR::LerEmit()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("emit")))
        return;
    TEmit *e = NFe->Emit;
    e->CNPJCPF = c.CNPJCPF();
    e->xNome = c.S("xNome");
    e->xFant = c.S("xFant");
    e->IE = c.S("IE");
    e->IEST = c.S("IEST");
    e->IM = c.S("IM");
    e->CNAE = c.S("CNAE");
    e->CRT = c.K(STRTOCRT, "CRT");
    // Sets level 1 to emit again, so that enderEmit in the next line is cut from the issuer's
    // text.
    Extrai(1, Q("emit"));
    if (Extrai(2, Q("enderEmit")))
        lerEndereco(c, e->EnderEmit);
}

// Reads the avulsa group, whose fields lie directly in it, so one cut is enough. Without the group
// the model is left as it was.
void TNFeR::LerAvulsa()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("avulsa")))
        return;
    TAvulsa *a = NFe->Avulsa;
    a->CNPJ = c.S("CNPJ");
    a->xOrgao = c.S("xOrgao");
    a->matr = c.S("matr");
    a->xAgente = c.S("xAgente");
    a->fone = c.S("fone");
    a->UF = c.S("UF");
    a->nDAR = c.S("nDAR");
    a->dEmi = c.Dat("dEmi");
    a->vDAR = c.C("vDAR");
    a->repEmi = c.S("repEmi");
    a->dPag = c.Dat("dPag");
}

void TNFeR::LerDest()
{
    const Campos c{*Leitor};
    TDest *d = NFe->Dest;
    // A document without recipient gets INNAOCONTRIBUINTE explicitly. When dest exists but the
    // version is below 3.00, indIEDest is not touched, as the tag is read only from 3.00 on.
    if (!Extrai(1, Q("dest"))) {
        d->indIEDest = INNAOCONTRIBUINTE;
        return;
    }
    const bool v3 = desde(V(), 3.00);
    d->CNPJCPF = c.CNPJCPF();
    if (v3)
        d->idEstrangeiro = c.S("idEstrangeiro");
    d->xNome = c.S("xNome");
    if (v3)
        d->indIEDest = c.K(STRTOINDIEDEST, "indIEDest");
    d->IE = c.S("IE");
    d->ISUF = c.S("ISUF");
    if (v3)
        d->IM = c.S("IM");
    d->email = c.S("email");
    // As in LerEmit, the parent group is cut again before the address is taken from it.
    Extrai(1, Q("dest"));
    if (Extrai(2, Q("enderDest")))
        lerEndereco(c, d->EnderDest);
}

// Both places are cut at level 1, that is from the whole text, so neither depends on the other
// being present.
void TNFeR::LerRetiradaEntrega()
{
    const Campos c{*Leitor};
    if (Extrai(1, Q("retirada")))
        lerLocal(c, NFe->Retirada);
    if (Extrai(1, Q("entrega")))
        lerLocal(c, NFe->Entrega);
}

void TNFeR::LerAutXML()
{
    const Campos c{*Leitor};
    // Emptied first, so that reading into the same model a second time does not append the entries
    // again. The other lists in this reader follow the same rule.
    NFe->autXML->Clear();
    for (int n = 1; Extrai(1, Q("autXML"), n); ++n)
        NFe->autXML->New()->CNPJCPF = c.CNPJCPF();
}

// Reads the items one by one. Arquivo is replaced by the text of a single item while LerItem
// works, so searches run over a short text and cannot reach a neighbouring item. That is why
// LerItem must not look for groups outside its det, and why the whole text has to be put back on
// both ways out.
void TNFeR::LerItens()
{
    TLeitor &L = *Leitor;
    const QString inteiro = L.Arquivo;
    // The attribute is part of the mark, so detPag and detExport, which also start with det, do
    // not match.
    const QString marca = QStringLiteral("<det nItem=");
    const QString fimDet = QStringLiteral("</det>");

    QString itens;
    const qsizetype ini = inteiro.indexOf(marca);
    const qsizetype tot = inteiro.indexOf(QLatin1String("<total"));
    // Items lie between the first det and the total group. If either mark is missing, or total
    // comes first, itens stays empty and the list ends up empty without an error.
    if (ini >= 0 && tot > ini)
        itens = inteiro.mid(ini, tot - ini);
    // Line breaks written as CR LF are dropped from this copy, also inside field values of an
    // item; the full text keeps them.
    itens.remove(QStringLiteral("\r\n"));

    // Returns the first item still in itens without removing it, or an empty text when none is
    // left, which ends the loop below. If the mark is at 0 and </det> at 40, the result has 40 + 6
    // = 46 characters. An item without end tag runs to the end of the slice.
    auto proximo = [&]() -> QString {
        const qsizetype a = itens.indexOf(marca);
        if (a < 0)
            return QString();
        const qsizetype b = itens.indexOf(fimDet, a);
        return b < 0 ? itens.mid(a) : itens.mid(a, b + fimDet.size() - a);
    };

    NFe->Det->Clear();
    QString atual = proximo();
    try {
        while (atual.contains(marca)) {
            L.Arquivo = QStringLiteral("Item ") + atual;
            // 6 is the length of nItem=, so p points at the opening quote.
            const qsizetype p = atual.indexOf(QLatin1String("nItem=")) + 6;
            QString numero;
            // The quote has to be the one the document uses for versao. With a different one
            // numero stays empty, and the conversion below refuses the item.
            if (p < atual.size() && atual[p] == m_aspas) {
                const qsizetype f = atual.indexOf(m_aspas, p + 1);
                numero = atual.mid(p + 1, f < 0 ? -1 : f - p - 1);
            }
            bool ok = false;
            // nItem="3" gives 3; an empty value or one with letters stops the whole reading,
            // because an item cannot be stored without its number.
            const int nItem = numero.toInt(&ok);
            if (!ok)
                throw EQzException(QLatin1Char('\'') + numero + QStringLiteral("' não é um valor inteiro válido"));

            // The current item has to leave itens before the next one is fetched; otherwise
            // proximo would return the same item again and the loop would not end.
            itens.remove(itens.indexOf(atual), atual.size());
            const QString proximoItem = proximo();

            // The start tag is given with its attribute, so the end tag has to be named separately
            // as det. The cut fills level 1 and the current group, and LerItem relies on both.
            Leitor->REXTRAI(1, QStringLiteral("det nItem=") + m_aspas + numero + m_aspas, QStringLiteral("det"));
            TDetCollectionItem *d = NFe->Det->New();
            d->Prod->nItem = nItem;
            // The index counts from 0, so the item just added is at Count() - 1.
            LerItem(NFe->Det->Count() - 1);
            atual = proximoItem;
        }
    } catch (...) {
        // The caller loads the text again before another read; the whole text is put back anyway.
        L.Arquivo = inteiro;
        throw;
    }
    // Needed on the normal way out too: the groups read after this one lie outside the items and
    // are cut from Arquivo.
    L.Arquivo = inteiro;
}

// Fills one item of the list. On entry level 1 and the current group must hold its det, as
// LerItens leaves them. Level 2 then holds prod, imposto, impostoDevol or obsItem, and levels 3
// and 4 the groups nested in these.
void TNFeR::LerItem(int Index)
{
    const Campos c{*Leitor};
    TLeitor &L = *Leitor;
    TDetCollectionItem *det = NFe->Det->GETITEM(Index);
    const double v = V();
    // Kept so that level 1 can be set back to the complete item before each of the later level 2
    // groups.
    const QString item = L.Nivel[1];

    // Lies directly in det and so must be read before the first cut below replaces the current
    // group.
    det->infAdProd = c.S("infAdProd");

    if (Extrai(2, Q("prod"))) {
        TProd *p = det->Prod;
        p->cProd = c.S("cProd");
        p->cEAN = c.S("cEAN");
        p->cBarra = c.S("cBarra");
        p->xProd = c.S("xProd");
        p->NCM = c.S("NCM");
        p->CEST = c.S("CEST");
        // Looked up from layout 4.00 on; for older versions the three fields keep the model's own
        // values.
        if (desde(v, 4.00)) {
            p->indEscala = c.K(STRTOINDESCALA, "indEscala");
            p->CNPJFab = c.S("CNPJFab");
            p->cBenef = c.S("cBenef");
        }
        p->EXTIPI = c.S("EXTIPI");
        p->SETCFOP(c.E("CFOP"));
        p->uCom = c.S("uCom");
        p->qCom = c.C("qCom");
        p->vUnCom = c.D("vUnCom");
        p->vProd = c.C("vProd");
        p->cEANTrib = c.S("cEANTrib");
        p->cBarraTrib = c.S("cBarraTrib");
        p->uTrib = c.S("uTrib");
        p->qTrib = c.C("qTrib");
        p->vUnTrib = c.D("vUnTrib");
        p->vFrete = c.C("vFrete");
        p->vSeg = c.C("vSeg");
        p->vDesc = c.C("vDesc");
        p->vOutro = c.C("vOutro");
        {
            bool ok = false;
            // Reading the number and writing it out again normalises the code before conversion:
            // "01" reaches the converter as "1" and an empty field as "0".
            p->indTot = STRTOINDTOT(ok, QString::number(c.I("indTot")));
        }
        p->xPed = c.S("xPed");
        p->nItemPed = c.S("nItemPed");
        p->nRECOPI = c.S("nRECOPI");
        p->nFCI = c.S("nFCI");

        p->NVE->Clear();
        // NVE is a plain field that may be repeated. Each occurrence is cut as if it were a group,
        // and its value is then read from that cut under the same name.
        for (int n = 1; Extrai(3, Q("NVE"), n); ++n)
            p->NVE->New()->NVE = c.S("NVE");

        p->DI->Clear();
        for (int n = 1; Extrai(3, Q("DI"), n); ++n) {
            TDICollectionItem *di = p->DI->New();
            di->nDI = c.S("nDI");
            di->dDI = c.Dat("dDI");
            di->xLocDesemb = c.S("xLocDesemb");
            di->UFDesemb = c.S("UFDesemb");
            di->dDesemb = c.Dat("dDesemb");
            bool ok = false;
            di->tpViaTransp = STRTOTIPOVIATRANSP(ok, QString::number(c.I("tpViaTransp")));
            di->vAFRMM = c.C("vAFRMM");
            di->tpIntermedio = STRTOTIPOINTERMEDIO(ok, QString::number(c.I("tpIntermedio")));
            di->CNPJ = c.CNPJCPF();
            di->UFTerceiro = c.S("UFTerceiro");
            di->cExportador = c.S("cExportador");
            di->adi->Clear();
            // The additions sit at level 4 and come after the fields of DI, because each cut makes
            // adi the current group. Level 2 still holds prod, so the next DI is found as before.
            for (int k = 1; Extrai(4, Q("adi"), k); ++k) {
                TadiCollectionItem *a = di->adi->New();
                a->nAdicao = c.I("nAdicao");
                // The tag has a final c that the model's field name lacks.
                a->nSeqAdi = c.I("nSeqAdic");
                a->cFabricante = c.S("cFabricante");
                a->vDescDI = c.C("vDescDI");
                a->nDraw = c.S("nDraw");
            }
        }

        p->detExport->Clear();
        for (int n = 1; Extrai(3, Q("detExport"), n); ++n) {
            TdetExportCollectionItem *e = p->detExport->New();
            e->nDraw = c.S("nDraw");
            // The export details lie one group deeper; when exportInd is absent, nDraw is the one
            // field set for this entry.
            if (Extrai(4, Q("exportInd"))) {
                e->nRE = c.S("nRE");
                e->chNFe = c.S("chNFe");
                e->qExport = c.C("qExport");
            }
        }

        p->rastro->Clear();
        for (int n = 1; Extrai(3, Q("rastro"), n); ++n) {
            TRastroCollectionItem *r = p->rastro->New();
            r->nLote = c.S("nLote");
            r->qLote = c.C("qLote");
            r->dFab = c.Dat("dFab");
            r->dVal = c.Dat("dVal");
            r->cAgreg = c.S("cAgreg");
        }

        if (Extrai(3, Q("veicProd"))) {
            TVeicProd *vp = p->veicProd;
            vp->tpOp = c.K(STRTOTPOP, "tpOp");
            vp->chassi = c.S("chassi");
            vp->cCor = c.S("cCor");
            vp->xCor = c.S("xCor");
            vp->pot = c.S("pot");
            vp->cilin = c.S("cilin");
            vp->pesoL = c.S("pesoL");
            vp->pesoB = c.S("pesoB");
            vp->nSerie = c.S("nSerie");
            vp->tpComb = c.S("tpComb");
            vp->nMotor = c.S("nMotor");
            vp->CMT = c.S("CMT");
            vp->dist = c.S("dist");
            vp->anoMod = c.I("anoMod");
            vp->anoFab = c.I("anoFab");
            vp->tpPint = c.S("tpPint");
            vp->tpVeic = c.I("tpVeic");
            vp->espVeic = c.I("espVeic");
            vp->VIN = c.S("VIN");
            vp->condVeic = c.K(STRTOCONDVEIC, "condVeic");
            vp->cMod = c.S("cMod");
            vp->cCorDENATRAN = c.S("cCorDENATRAN");
            vp->lota = c.I("lota");
            vp->tpRest = c.I("tpRest");
        }

        p->med->Clear();
        for (int n = 1; Extrai(3, Q("med"), n); ++n) {
            TmedCollectionItem *m = p->med->New();
            m->cProdANVISA = c.S("cProdANVISA");
            m->xMotivoIsencao = c.S("xMotivoIsencao");
            m->nLote = c.S("nLote");
            m->qLote = c.C("qLote");
            m->dFab = c.Dat("dFab");
            m->dVal = c.Dat("dVal");
            m->vPMC = c.C("vPMC");
        }

        p->arma->Clear();
        for (int n = 1; Extrai(3, Q("arma"), n); ++n) {
            TarmaCollectionItem *a = p->arma->New();
            a->tpArma = c.K(STRTOTPARMA, "tpArma");
            a->nSerie = c.S("nSerie");
            a->nCano = c.S("nCano");
            a->descr = c.S("descr");
        }

        if (Extrai(3, Q("comb"))) {
            // The fuel fields are read before the nested groups, since after the first level 4 cut
            // the current group is no longer comb.
            TComb *cb = p->comb;
            cb->cProdANP = c.I("cProdANP");
            cb->pMixGN = c.C("pMixGN");
            cb->descANP = c.S("descANP");
            cb->pGLP = c.C("pGLP");
            cb->pGNn = c.C("pGNn");
            cb->pGNi = c.C("pGNi");
            cb->vPart = c.C("vPart");
            cb->CODIF = c.E("CODIF");
            cb->qTemp = c.C("qTemp");
            cb->UFCons = c.S("UFCons");
            // A starting value for the state of consumption; if an ICMSCons group exists, its own
            // UFCons replaces it further down.
            cb->ICMSCons->UFcons = cb->UFCons;
            cb->pBio = c.C("pBio");
            cb->origComb->Clear();
            for (int n = 1; Extrai(4, Q("origComb"), n); ++n) {
                TorigCombCollectionItem *o = cb->origComb->New();
                o->indImport = c.K(STRTOINDIMPORT, "indImport");
                o->cUFOrig = c.I("cUFOrig");
                o->pOrig = c.C("pOrig");
            }
            if (Extrai(4, Q("CIDE"))) {
                cb->CIDE->qBCProd = c.C("qBCProd");
                cb->CIDE->vAliqProd = c.C("vAliqProd");
                cb->CIDE->vCIDE = c.C("vCIDE");
            }
            if (Extrai(4, Q("encerrante"))) {
                cb->encerrante->nBico = c.I("nBico");
                cb->encerrante->nBomba = c.I("nBomba");
                cb->encerrante->nTanque = c.I("nTanque");
                cb->encerrante->vEncIni = c.C("vEncIni");
                cb->encerrante->vEncFin = c.C("vEncFin");
            }
            if (Extrai(4, Q("ICMSComb"))) {
                cb->ICMS->vBCICMS = c.C("vBCICMS");
                cb->ICMS->vICMS = c.C("vICMS");
                cb->ICMS->vBCICMSST = c.C("vBCICMSST");
                cb->ICMS->vICMSST = c.C("vICMSST");
            }
            if (Extrai(4, Q("ICMSInter"))) {
                cb->ICMSInter->vBCICMSSTDest = c.C("vBCICMSSTDest");
                cb->ICMSInter->vICMSSTDest = c.C("vICMSSTDest");
            }
            if (Extrai(4, Q("ICMSCons"))) {
                cb->ICMSCons->vBCICMSSTCons = c.C("vBCICMSSTCons");
                cb->ICMSCons->vICMSSTCons = c.C("vICMSSTCons");
                cb->ICMSCons->UFcons = c.S("UFCons");
            }
        }
    }

    // Level 2 groups are cut from level 1, so this makes sure that imposto is looked for in the
    // complete text of this item.
    L.Nivel[1] = item;
    if (Extrai(2, Q("imposto"))) {
        TImposto *im = det->Imposto;
        im->vTotTrib = c.C("vTotTrib");

        if (Extrai(3, Q("ICMS"))) {
            // The tax sits one group deeper, under a tag that depends on the tax situation. The
            // text of ICMS includes that inner group, so the fields are read by name without
            // working out which variant it is. One list of reads thus covers them all, and fields
            // a variant lacks come back empty or zero.
            TICMS *i = im->ICMS;
            i->orig = c.K(STRTOORIG, "orig");
            i->CST = c.K(STRTOCSTICMS, "CST");
            {
                bool ok = false;
                // Taken as a number and turned back into text, in the same way as indTot, before
                // it is converted.
                i->CSOSN = STRTOCSOSNICMS(ok, QString::number(c.I("CSOSN")));
            }
            i->modBC = c.K(STRTOMODBC, "modBC");
            i->pRedBC = c.C("pRedBC");
            i->vBC = c.C("vBC");
            i->pICMS = c.C("pICMS");
            i->vICMSOp = c.C("vICMSOp");
            i->pDif = c.C("pDif");
            i->vICMSDif = c.C("vICMSDif");
            i->vICMS = c.C("vICMS");
            i->vBCFCP = c.C("vBCFCP");
            i->pFCP = c.C("pFCP");
            i->vFCP = c.C("vFCP");
            i->modBCST = c.K(STRTOMODBCST, "modBCST");
            i->pMVAST = c.C("pMVAST");
            i->pRedBCST = c.C("pRedBCST");
            i->vBCST = c.C("vBCST");
            i->pICMSST = c.C("pICMSST");
            i->vICMSST = c.C("vICMSST");
            i->vBCFCPST = c.C("vBCFCPST");
            i->pFCPST = c.C("pFCPST");
            i->vFCPST = c.C("vFCPST");
            i->UFST = c.S("UFST");
            i->pBCOp = c.C("pBCOp");
            i->vBCSTRet = c.C("vBCSTRet");
            i->vICMSSTRet = c.C("vICMSSTRet");
            i->vICMSDeson = c.C("vICMSDeson");
            i->vBCFCPSTRet = c.C("vBCFCPSTRet");
            i->pFCPSTRet = c.C("pFCPSTRet");
            i->vFCPSTRet = c.C("vFCPSTRet");
            i->pST = c.C("pST");
            i->motDesICMS = c.K(STRTOMOTDESICMS, "motDesICMS");
            i->pCredSN = c.C("pCredSN");
            i->vCredICMSSN = c.C("vCredICMSSN");
            i->vBCSTDest = c.C("vBCSTDest");
            i->vICMSSTDest = c.C("vICMSSTDest");
            i->pRedBCEfet = c.C("pRedBCEfet");
            i->vBCEfet = c.C("vBCEfet");
            i->pICMSEfet = c.C("pICMSEfet");
            i->vICMSEfet = c.C("vICMSEfet");
            i->vICMSSTDeson = c.C("vICMSSTDeson");
            i->motDesICMSST = c.K(STRTOMOTDESICMS, "motDesICMSST");
            i->pFCPDif = c.C("pFCPDif");
            i->vFCPDif = c.C("vFCPDif");
            i->vFCPEfet = c.C("vFCPEfet");
            i->adRemICMS = c.C("adRemICMS");
            i->vICMSMono = c.C("vICMSMono");
            i->adRemICMSReten = c.C("adRemICMSReten");
            i->vICMSMonoReten = c.C("vICMSMonoReten");
            i->vICMSMonoDif = c.C("vICMSMonoDif");
            i->adRemICMSRet = c.C("adRemICMSRet");
            i->vICMSMonoRet = c.C("vICMSMonoRet");
            i->qBCMono = c.C("qBCMono");
            i->qBCMonoReten = c.C("qBCMonoReten");
            i->pRedAdRem = c.C("pRedAdRem");
            i->motRedAdRem = c.K(STRTOMOTREDADREM, "motRedAdRem");
            i->qBCMonoRet = c.C("qBCMonoRet");
            i->vICMSMonoOp = c.C("vICMSMonoOp");
            i->vICMSSubstituto = c.C("vICMSSubstituto");
            // The code alone does not tell these variants from the ordinary ones, since the same
            // CST occurs in both; the name of the inner group does. CST 10 inside ICMSPart becomes
            // CSTPART10, and CST 60 inside ICMSST becomes CSTREP60, while other codes stay as
            // read. This has to follow the reading of CST above.
            const QString icms = L.Nivel[3];
            if (Extrai(4, Q("ICMSPart"))) {
                if (i->CST == CST10)
                    i->CST = CSTPART10;
                else if (i->CST == CST90)
                    i->CST = CSTPART90;
            } else {
                // The second test is made on the same ICMS text as the first, so the failed search
                // for ICMSPart cannot influence it.
                L.Nivel[3] = icms;
                if (Extrai(4, Q("ICMSST"))) {
                    if (i->CST == CST41)
                        i->CST = CSTREP41;
                    else if (i->CST == CST60)
                        i->CST = CSTREP60;
                }
            }
        }

        // Cut at level 3 from imposto, next to ICMS and not inside it.
        if (Extrai(3, Q("ICMSUFDest"))) {
            TICMSUFDest *u = im->ICMSUFDest;
            u->vBCUFDest = c.C("vBCUFDest");
            u->vBCFCPUFDest = c.C("vBCFCPUFDest");
            u->pFCPUFDest = c.C("pFCPUFDest");
            u->pICMSUFDest = c.C("pICMSUFDest");
            u->pICMSInter = c.C("pICMSInter");
            u->pICMSInterPart = c.C("pICMSInterPart");
            u->vFCPUFDest = c.C("vFCPUFDest");
            u->vICMSUFDest = c.C("vICMSUFDest");
            u->vICMSUFRemet = c.C("vICMSUFRemet");
        }

        if (Extrai(3, Q("IPI"))) {
            TIPI *p = im->IPI;
            p->clEnq = c.S("clEnq");
            p->CNPJProd = c.S("CNPJProd");
            p->cSelo = c.S("cSelo");
            p->qSelo = c.I("qSelo");
            p->cEnq = c.S("cEnq");
            // Default for an IPI group that has neither of the two inner groups: IPI53 when the
            // document is an entry, IPI03 otherwise. It needs Ide->tpNF, so LerIde must have run.
            p->CST = NFe->Ide->tpNF == TNENTRADA ? IPI53 : IPI03;
            // The inner groups are also cut at level 3, that is from imposto at level 2. After the
            // first cut replaces the IPI text at level 3, IPINT can still be found.
            if (Extrai(3, Q("IPITrib"))) {
                p->CST = c.K(STRTOCSTIPI, "CST");
                p->vBC = c.C("vBC");
                p->qUnid = c.C("qUnid");
                p->vUnid = c.C("vUnid");
                p->pIPI = c.C("pIPI");
                p->vIPI = c.C("vIPI");
            }
            if (Extrai(3, Q("IPINT")))
                p->CST = c.K(STRTOCSTIPI, "CST");
        }

        if (Extrai(3, Q("II"))) {
            im->II->vBC = c.C("vBC");
            im->II->vDespAdu = c.C("vDespAdu");
            im->II->vII = c.C("vII");
            im->II->vIOF = c.C("vIOF");
        }

        if (Extrai(3, Q("PIS"))) {
            // As with ICMS, the inner group's name is not needed: CST and the amounts are found by
            // name within the text of PIS. COFINS below is read in the same way.
            im->PIS->CST = c.K(STRTOCSTPIS, "CST");
            im->PIS->vBC = c.C("vBC");
            im->PIS->pPIS = c.C("pPIS");
            im->PIS->vPIS = c.C("vPIS");
            im->PIS->qBCProd = c.C("qBCProd");
            im->PIS->vAliqProd = c.C("vAliqProd");
        }
        if (Extrai(3, Q("PISST"))) {
            im->PISST->vBC = c.C("vBC");
            im->PISST->pPIS = c.C("pPIS");
            im->PISST->qBCProd = c.C("qBCProd");
            im->PISST->vAliqProd = c.C("vAliqProd");
            im->PISST->vPIS = c.C("vPIS");
            im->PISST->indSomaPISST = c.K(STRTOINDSOMAPISST, "indSomaPISST");
        }
        if (Extrai(3, Q("COFINS"))) {
            im->COFINS->CST = c.K(STRTOCSTCOFINS, "CST");
            im->COFINS->vBC = c.C("vBC");
            im->COFINS->pCOFINS = c.C("pCOFINS");
            im->COFINS->qBCProd = c.C("qBCProd");
            im->COFINS->vAliqProd = c.C("vAliqProd");
            im->COFINS->vCOFINS = c.C("vCOFINS");
        }
        if (Extrai(3, Q("COFINSST"))) {
            im->COFINSST->vBC = c.C("vBC");
            im->COFINSST->pCOFINS = c.C("pCOFINS");
            im->COFINSST->qBCProd = c.C("qBCProd");
            im->COFINSST->vAliqProd = c.C("vAliqProd");
            im->COFINSST->vCOFINS = c.C("vCOFINS");
            im->COFINSST->indSomaCOFINSST = c.K(STRTOINDSOMACOFINSST, "indSomaCOFINSST");
        }
        if (Extrai(3, Q("ISSQN"))) {
            TISSQN *s = im->ISSQN;
            s->vBC = c.C("vBC");
            s->vAliq = c.C("vAliq");
            s->vISSQN = c.C("vISSQN");
            // Both ide and ISSQN have a cMunFG; the cut made just above is what makes this the one
            // of the service tax.
            s->cMunFG = c.I("cMunFG");
            s->cListServ = c.S("cListServ");
            s->cSitTrib = c.K(STRTOISSQNCSITTRIB, "cSitTrib");
            s->vDeducao = c.C("vDeducao");
            s->vOutro = c.C("vOutro");
            s->vDescIncond = c.C("vDescIncond");
            s->vDescCond = c.C("vDescCond");
            s->vISSRet = c.C("vISSRet");
            s->indISS = c.K(STRTOINDISS, "indISS");
            s->cServico = c.S("cServico");
            s->cMun = c.I("cMun");
            s->cPais = c.I("cPais");
            s->nProcesso = c.S("nProcesso");
            s->indIncentivo = c.K(STRTOINDINCENTIVO, "indIncentivo");
        }
    }

    L.Nivel[1] = item;
    if (Extrai(2, Q("impostoDevol"))) {
        det->pDevol = c.C("pDevol");
        // Looked for inside impostoDevol at level 2, so the IPI group of imposto, read earlier, is
        // not the one found here.
        if (Extrai(3, Q("IPI")))
            det->vIPIDevol = c.C("vIPIDevol");
    }

    L.Nivel[1] = item;
    if (Extrai(2, Q("obsItem"))) {
        if (Extrai(3, Q("obsCont"))) {
            // The name of the note is an attribute on the group's start tag, while its text is a
            // field inside, hence the two kinds of read.
            det->obsCont->xCampo = L.RATRIBUTO(Q("xCampo")).toString();
            det->obsCont->xTexto = c.S("xTexto");
        }
        if (Extrai(3, Q("obsFisco"))) {
            det->obsFisco->xCampo = L.RATRIBUTO(Q("xCampo")).toString();
            det->obsFisco->xTexto = c.S("xTexto");
        }
    }
}

// Reads the totals. Names such as vBC, vPIS and vCOFINS occur in more than one of the inner
// groups, so each group is cut before its fields are read. The inner cuts are at level 2 and leave
// total at level 1 for the next one.
void TNFeR::LerTotal()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("total")))
        return;
    if (Extrai(2, Q("ICMSTot"))) {
        TICMSTot *t = NFe->Total->ICMSTot;
        t->vBC = c.C("vBC");
        t->vICMS = c.C("vICMS");
        t->vICMSDeson = c.C("vICMSDeson");
        t->vFCPUFDest = c.C("vFCPUFDest");
        t->vICMSUFDest = c.C("vICMSUFDest");
        t->vICMSUFRemet = c.C("vICMSUFRemet");
        t->vFCP = c.C("vFCP");
        t->vBCST = c.C("vBCST");
        t->vST = c.C("vST");
        t->vFCPST = c.C("vFCPST");
        t->vFCPSTRet = c.C("vFCPSTRet");
        t->qBCMono = c.C("qBCMono");
        t->vICMSMono = c.C("vICMSMono");
        t->qBCMonoReten = c.C("qBCMonoReten");
        t->vICMSMonoReten = c.C("vICMSMonoReten");
        t->qBCMonoRet = c.C("qBCMonoRet");
        t->vICMSMonoRet = c.C("vICMSMonoRet");
        t->vProd = c.C("vProd");
        t->vFrete = c.C("vFrete");
        t->vSeg = c.C("vSeg");
        t->vDesc = c.C("vDesc");
        t->vII = c.C("vII");
        t->vIPI = c.C("vIPI");
        t->vIPIDevol = c.C("vIPIDevol");
        t->vPIS = c.C("vPIS");
        t->vCOFINS = c.C("vCOFINS");
        t->vOutro = c.C("vOutro");
        t->vNF = c.C("vNF");
        t->vTotTrib = c.C("vTotTrib");
    }
    if (Extrai(2, Q("ISSQNtot"))) {
        TISSQNtot *t = NFe->Total->ISSQNtot;
        t->vServ = c.C("vServ");
        t->vBC = c.C("vBC");
        t->vISS = c.C("vISS");
        t->vPIS = c.C("vPIS");
        t->vCOFINS = c.C("vCOFINS");
        // These fields are read from 3.00 on; a 2.00 document leaves them as the model had them.
        if (desde(V(), 3.00)) {
            t->dCompet = c.Dat("dCompet");
            t->vDeducao = c.C("vDeducao");
            t->vOutro = c.C("vOutro");
            t->vDescIncond = c.C("vDescIncond");
            t->vDescCond = c.C("vDescCond");
            t->vISSRet = c.C("vISSRet");
            t->cRegTrib = c.K(STRTOREGTRIBISSQN, "cRegTrib");
        }
    }
    if (Extrai(2, Q("retTrib"))) {
        TretTrib *t = NFe->Total->retTrib;
        t->vRetPIS = c.C("vRetPIS");
        t->vRetCOFINS = c.C("vRetCOFINS");
        t->vRetCSLL = c.C("vRetCSLL");
        t->vBCIRRF = c.C("vBCIRRF");
        t->vIRRF = c.C("vIRRF");
        t->vBCRetPrev = c.C("vBCRetPrev");
        t->vRetPrev = c.C("vRetPrev");
    }
}

// Reads the transport data. Freight mode, wagon and barge lie directly in transp, so they are
// taken before the first inner cut. The two lists are emptied only when transp exists.
void TNFeR::LerTransp()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("transp")))
        return;
    TTransp *t = NFe->Transp;
    t->modFrete = c.K(STRTOMODFRETE, "modFrete");
    t->vagao = c.S("vagao");
    t->balsa = c.S("balsa");
    if (Extrai(2, Q("transporta"))) {
        t->Transporta->CNPJCPF = c.CNPJCPF();
        t->Transporta->xNome = c.S("xNome");
        t->Transporta->IE = c.S("IE");
        t->Transporta->xEnder = c.S("xEnder");
        t->Transporta->xMun = c.S("xMun");
        t->Transporta->UF = c.S("UF");
    }
    if (Extrai(2, Q("retTransp"))) {
        t->retTransp->vServ = c.C("vServ");
        t->retTransp->vBCRet = c.C("vBCRet");
        t->retTransp->pICMSRet = c.C("pICMSRet");
        t->retTransp->vICMSRet = c.C("vICMSRet");
        t->retTransp->CFOP = c.E("CFOP");
        // Read as text and converted here; text that is not a whole number gives 0.
        t->retTransp->cMunFG = c.S("cMunFG").toInt();
    }
    if (Extrai(2, Q("veicTransp"))) {
        t->veicTransp->placa = c.S("placa");
        t->veicTransp->UF = c.S("UF");
        t->veicTransp->RNTC = c.S("RNTC");
    }
    t->Reboque->Clear();
    for (int n = 1; Extrai(2, Q("reboque"), n); ++n) {
        TReboqueCollectionItem *r = t->Reboque->New();
        r->placa = c.S("placa");
        r->UF = c.S("UF");
        r->RNTC = c.S("RNTC");
    }
    t->Vol->Clear();
    for (int n = 1; Extrai(2, Q("vol"), n); ++n) {
        TVolCollectionItem *v = t->Vol->New();
        v->qVol = c.I("qVol");
        v->esp = c.S("esp");
        v->marca = c.S("marca");
        v->nVol = c.S("nVol");
        v->pesoL = c.C("pesoL");
        v->pesoB = c.C("pesoB");
        // Seals are cut at level 3 from the current volume, so each volume gets its own. Level 1
        // still holds transp, from which the next volume is cut. The volume's fields are read
        // before this loop makes lacres the current group.
        for (int k = 1; Extrai(3, Q("lacres"), k); ++k)
            v->Lacres->New()->nLacre = c.S("nLacre");
    }
}

void TNFeR::LerCobr()
{
    const Campos c{*Leitor};
    if (!Extrai(1, Q("cobr")))
        return;
    // cobr only decides whether there is billing data. fat and dup are cut at level 1, so they are
    // looked up in the whole text and cobr does not stay as their parent.
    if (Extrai(1, Q("fat"))) {
        TFat *f = NFe->Cobr->Fat;
        f->nFat = c.S("nFat");
        f->vOrig = c.C("vOrig");
        f->vDesc = c.C("vDesc");
        f->vLiq = c.C("vLiq");
    }
    NFe->Cobr->Dup->Clear();
    for (int n = 1; Extrai(1, Q("dup"), n); ++n) {
        TDupCollectionItem *d = NFe->Cobr->Dup->New();
        d->nDup = c.S("nDup");
        d->dVenc = c.Dat("dVenc");
        d->vDup = c.C("vDup");
    }
}

// Reads the payments, which exist from 3.00 on; for older versions the method returns before it
// clears the list.
void TNFeR::LerPag()
{
    const Campos c{*Leitor};
    const double v = V();
    if (!desde(v, 3.00))
        return;
    TpagCollection *pag = NFe->pag;
    pag->Clear();
    QString elemento = Q("pag");
    // In a 3.10 document each pag is one payment. From 4.00 on, pag is a single wrapper that holds
    // the change, vTroco, and each payment is a detPag inside it. The loop below is the same for
    // both and differs only in the tag it counts.
    if (desde(v, 4.00)) {
        if (Extrai(1, Q("pag")))
            pag->vTroco = c.C("vTroco");
        elemento = Q("detPag");
    }
    for (int n = 1; Extrai(1, elemento, n); ++n) {
        TpagCollectionItem *p = pag->New();
        p->indPag = c.K(STRTOINDPAG, "indPag");
        p->tPag = c.K(STRTOFORMAPAGAMENTO, "tPag");
        p->xPag = c.S("xPag");
        p->vPag = c.C("vPag");
        // Card data is cut from this payment at level 2, so a card belonging to another payment is
        // not picked up. The payment's own fields must be read first, because card then becomes
        // the current group.
        if (Extrai(2, Q("card"))) {
            p->tpIntegra = c.K(STRTOTPINTEGRA, "tpIntegra");
            p->CNPJ = c.S("CNPJ");
            p->tBand = c.K(STRTOBANDEIRACARTAO, "tBand");
            p->cAut = c.S("cAut");
        }
    }
}

// Reads a run of optional groups that do not depend on one another. Each is cut at level 1 from
// the whole text, so a missing one does not affect those that follow.
void TNFeR::LerAdicionais()
{
    const Campos c{*Leitor};
    TLeitor &L = *Leitor;
    if (Extrai(1, Q("infIntermed"))) {
        NFe->infIntermed->CNPJ = c.S("CNPJ");
        NFe->infIntermed->idCadIntTran = c.S("idCadIntTran");
    }
    if (Extrai(1, Q("infAdic"))) {
        TInfAdic *a = NFe->InfAdic;
        a->infAdFisco = c.S("infAdFisco");
        a->infCpl = c.S("infCpl");
        a->obsCont->Clear();
        // Cut from infAdic at level 2, which keeps these notes apart from the obsCont that an item
        // may carry in obsItem.
        for (int n = 1; Extrai(2, Q("obsCont"), n); ++n) {
            TobsContCollectionItem *o = a->obsCont->New();
            o->xCampo = L.RATRIBUTO(Q("xCampo")).toString();
            o->xTexto = c.S("xTexto");
        }
        a->obsFisco->Clear();
        for (int n = 1; Extrai(2, Q("obsFisco"), n); ++n) {
            TobsFiscoCollectionItem *o = a->obsFisco->New();
            o->xCampo = L.RATRIBUTO(Q("xCampo")).toString();
            o->xTexto = c.S("xTexto");
        }
        a->procRef->Clear();
        for (int n = 1; Extrai(2, Q("procRef"), n); ++n) {
            TprocRefCollectionItem *r = a->procRef->New();
            r->nProc = c.S("nProc");
            r->indProc = c.K(STRTOINDPROC, "indProc");
            r->tpAto = c.K(STRTOTPATO, "tpAto");
        }
    }
    if (Extrai(1, Q("exporta"))) {
        NFe->exporta->UFEmbarq = c.S("UFEmbarq");
        NFe->exporta->xLocEmbarq = c.S("xLocEmbarq");
        NFe->exporta->UFSaidaPais = c.S("UFSaidaPais");
        NFe->exporta->xLocExporta = c.S("xLocExporta");
        NFe->exporta->xLocDespacho = c.S("xLocDespacho");
    }
    if (Extrai(1, Q("compra"))) {
        NFe->compra->xNEmp = c.S("xNEmp");
        NFe->compra->xPed = c.S("xPed");
        NFe->compra->xCont = c.S("xCont");
    }
    if (Extrai(1, Q("cana"))) {
        TCana *k = NFe->cana;
        k->safra = c.S("safra");
        k->ref = c.S("ref");
        // The quantities of the cana group stay doubles, while its money values below go through
        // Currency.
        k->qTotMes = c.D("qTotMes");
        k->qTotAnt = c.D("qTotAnt");
        k->qTotGer = c.D("qTotGer");
        k->vFor = c.C("vFor");
        k->vTotDed = c.C("vTotDed");
        k->vLiqFor = c.C("vLiqFor");
        k->forDia->Clear();
        for (int n = 1; Extrai(2, Q("forDia"), n); ++n) {
            TForDiaCollectionItem *f = k->forDia->New();
            // The day is an attribute of forDia and not a field; text that is not a whole number
            // gives 0.
            f->dia = L.RATRIBUTO(Q("dia")).toString().toInt();
            f->qtde = c.C("qtde");
        }
        k->deduc->Clear();
        for (int n = 1; Extrai(2, Q("deduc"), n); ++n) {
            TDeducCollectionItem *d = k->deduc->New();
            d->xDed = c.S("xDed");
            d->vDed = c.C("vDed");
        }
    }
    if (Extrai(1, Q("infRespTec"))) {
        TinfRespTec *r = NFe->infRespTec;
        r->CNPJ = c.S("CNPJ");
        r->xContato = c.S("xContato");
        r->email = c.S("email");
        r->fone = c.S("fone");
        r->idCSRT = c.I("idCSRT");
        r->hashCSRT = c.S("hashCSRT");
    }
}

// Reads what surrounds infNFe: the signature, the QR code supplement and the authorisation
// protocol. The signature has to come first, as its fields are read from the whole text, and the
// later cuts narrow the current group.
void TNFeR::LerAssinaturaSuplProt()
{
    const Campos c{*Leitor};
    TLeitor &L = *Leitor;

    L.Grupo = L.Arquivo;
    TSignature *s = NFe->Signature;
    // The element name and the equals sign are part of the searched text, which ties the search to
    // the URI of Reference.
    s->URI = L.RATRIBUTO(Q("Reference URI=")).toString();
    s->DigestValue = c.S("DigestValue");
    s->SignatureValue = c.S("SignatureValue");
    s->X509Certificate = c.S("X509Certificate");

    if (Extrai(1, Q("infNFeSupl"))) {
        QString qr = c.S("qrCode");
        // The reader hands over the raw content, so the CDATA wrapper has to be taken off here:
        // <![CDATA[abc]]> loses 9 characters in front and 3 behind and becomes abc. A value
        // without the wrapper passes unchanged.
        const QString abre = QStringLiteral("<![CDATA[");
        const QString fecha = QStringLiteral("]]>");
        const qsizetype a = qr.indexOf(abre);
        if (a >= 0)
            qr.remove(a, abre.size());
        const qsizetype f = qr.indexOf(fecha);
        if (f >= 0)
            qr.remove(f, fecha.size());
        NFe->infNFeSupl->qrCode = qr;
        NFe->infNFeSupl->urlChave = c.S("urlChave");
    }

    // Present when the document comes with its protocol. For an NFe without one, procNFe keeps the
    // values it had.
    if (Extrai(1, Q("protNFe"))) {
        TProcNFe *p = NFe->procNFe;
        p->tpAmb = c.K(STRTOTPAMB, "tpAmb");
        p->verAplic = c.S("verAplic");
        p->chNFe = c.S("chNFe");
        p->dhRecbto = c.DH("dhRecbto");
        p->nProt = c.S("nProt");
        p->digVal = c.S("digVal");
        p->cStat = c.I("cStat");
        p->xMotivo = c.S("xMotivo");
        p->cMsg = c.I("cMsg");
        p->xMsg = c.S("xMsg");
    }
}
