/*
 * Reads an NF-e from bar-separated TXT lines into the TNFe tree given to the constructor.
 * CARREGARARQUIVO fills ConteudoArquivo; LERTXT checks header and version, loads the matching
 * layout, marks lines and layout entries with "§" and passes each line after the header to
 * LERREGISTRO. That method keeps the current line in Registro and its id in ID, which LERCAMPO
 * relies on to find a column by tag. Record order matters: child records attach to the last
 * element created, so a parent such as H or I18 must come before its children.
 */
#include "nfe/txt/nfertxt.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/txt/layouttxt.h"
#include "nfe/modelo/nfe.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const QChar kMarca(0xA7);  // "§": starts every rewritten line and layout entry
const QChar kFimNome(0xA8); // "¨": ends a field name in a layout entry

// Compares versions as whole hundredths, because a double such as 3.10 has no exact binary form.
// With v = 3.10 and minimo = 3.10 both sides round to 310 and the result is true; 2.00 gives 200
// and false.
bool desde(double v, double minimo) { return qRound(v * 100) >= qRound(minimo * 100); }

// Numeric part of a date or time text (1-based position); false when it is not all digits.
bool parte(const QString &s, int inicio, int tamanho, int &valor)
{
    // mid() silently returns less text near the end of the string, so the size test is what
    // rejects a short part: month at position 6 of "2024-5" yields "5", one character instead of
    // two. On false, valor keeps its previous content.
    const QString p = s.mid(inicio - 1, tamanho);
    if (p.size() != tamanho)
        return false;
    for (QChar c : p)
        if (!c.isDigit())
            return false;
    valor = p.toInt();
    return true;
}

// Gives the most recently added element, which is how a child record finds its parent. The
// collection must not be empty: with Count() at 0 the index passed would be -1.
template <class T>
T &ultimo(TQzCollection<T> &c)
{
    return *c.GETITEM(c.Count() - 1);
}

} // namespace

// The reader fills AOwner in place, so the object must be non-null and stay alive while LERTXT
// runs.
TNFeRTXT::TNFeRTXT(TNFe *AOwner) : NFe(AOwner) {}

// Returns false when the path is not an existing regular file, and throws when the file exists but
// cannot be opened. In both cases the lines loaded earlier stay as they were; on success they are
// replaced.
bool TNFeRTXT::CARREGARARQUIVO(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EQzException(QStringLiteral("Não foi possível abrir o arquivo \"") + path + QStringLiteral("\": ")
                           + f.errorString());
    QString texto = QzWindows1252ToString(f.readAll());
    // CR LF must be handled before the lone CR. In the opposite order each Windows line end would
    // become two LF and put a blank line after every record.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops a single final line end, so the last record is not followed by an empty line. Further
    // blank lines remain in the list and are skipped later, when LERREGISTRO finds an empty id.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    // Splitting an empty text would give a list with one empty string; the explicit empty list
    // lets LERTXT recognise an empty file with isEmpty().
    ConteudoArquivo = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    return true;
}

// Returns false for an empty list, an unrecognised header or an unsupported version. An invalid
// field throws from LERREGISTRO and leaves the TNFe filled up to that point. Lines are rewritten
// in place, so each run needs a fresh CARREGARARQUIVO, and nothing in the TNFe is cleared first:
// collections that already hold elements simply grow.
bool TNFeRTXT::LERTXT()
{
    if (ConteudoArquivo.isEmpty())
        return false;
    const QString &cabecalho = ConteudoArquivo[0];
    if (!cabecalho.startsWith(QLatin1String("NOTAFISCAL")) && !cabecalho.startsWith(QLatin1String("NOTA FISCAL"))
        && !cabecalho.contains(QLatin1String("NOTAFISCAL|")))
        return false;
    // A valid header with no line after it is reported by exception, not by false, because the
    // version is read from the second line.
    if (ConteudoArquivo.size() < 2)
        throw std::out_of_range("Índice da lista fora dos limites (1)");
    // Positions count on a one-letter id in the second line: in "A|4.00|NFe35", mid(2, 4) gives
    // "4.00" and mid(7), further down, gives "NFe35".
    const QString versao = ConteudoArquivo[1].mid(2, 4);
    // The bars around versao force a match with one whole entry of the list. The accepted text is
    // also what CARREGARLAYOUTTXT expects, so no other version reaches it.
    if (versao.size() != 4 || !QStringLiteral("|1.10|2.00|3.10|4.00|").contains(QLatin1Char('|') + versao + QLatin1Char('|')))
        return false;

    // Entries are separated by LF CR, and splitting on either character leaves an empty piece
    // between the two; SkipEmptyParts removes those pieces.
    LayoutArquivoTXT = CARREGARLAYOUTTXT(versao).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    // Must run before the loop below, since the "§" put in front of each line moves all positions
    // by one.
    NFe->infNFe->ID = ConteudoArquivo[1].mid(7);
    // The leading "§" makes the record id findable as "§ID|", and the extra bar closes the last
    // field. "B|35|123" becomes "§B|35|123|".
    for (QString &l : ConteudoArquivo)
        l = kMarca + l + QLatin1Char('|');
    // Removes the "<group id>" part and the blanks around the entry, so a layout entry starts just
    // like a rewritten line: "<x> B|CUF¨|CNF¨" becomes "§B|CUF¨|CNF¨". Without a ">" indexOf gives
    // -1 and the whole entry is kept.
    for (QString &e : LayoutArquivoTXT)
        e = kMarca + e.mid(e.indexOf(QLatin1Char('>')) + 1).trimmed();
    // Set before the records are read, because LERREGISTRO asks infNFe for the version on every
    // call and chooses fields by it.
    NFe->infNFe->Versao = versao.toDouble();

    // Starts at 1 to leave out the file header. The second line goes through as well, but its "A"
    // id has no branch and changes nothing.
    for (int i = 1; i < ConteudoArquivo.size(); ++i)
        LERREGISTRO(ConteudoArquivo[i]);
    return true;
}

// Returns the 1-based column of a field in a layout entry, or 0 when the entry lacks it. The bar
// before and the "¨" after the name make the match exact, so CNPJ is not found inside CNPJFAB. In
// "§B|CUF¨|CNF¨" the tag CNF matches at the second bar; two bars up to there give column 2.
int TNFeRTXT::LOCALIZARPOSICAOTAG(const QString &tag, const QString &entrada)
{
    const qsizetype p = entrada.indexOf(QLatin1Char('|') + tag.trimmed() + kFimNome);
    if (p < 0)
        return 0;
    return int(entrada.left(p + 1).count(QLatin1Char('|')));
}

// Turns a tag into a column of the current record and cuts out that column's text. For
// "§B|35|123|" and column 2 it steps past two bars and returns "123". Both ID and Registro must
// belong to the same line, as LERREGISTRO sets them.
QString TNFeRTXT::RETORNARCONTEUDOTAG(const QString &tag)
{
    // With "§" in front and a bar behind, the key for B does not match the entry of BA or B13.
    const QString chave = kMarca + ID.toUpper() + QLatin1Char('|');
    int coluna = 0;
    for (const QString &e : LayoutArquivoTXT)
        if (e.contains(chave)) {
            coluna = LOCALIZARPOSICAOTAG(tag.toUpper(), e);
            break;
        }
    // Column 0, meaning the record or field is not in the layout, skips the loop and returns the
    // text before the first bar, such as "§B". LERCAMPO recognises that leading "§" and treats the
    // field as empty.
    qsizetype de = 0;
    for (int i = 0; i < coluna; ++i) {
        de = Registro.indexOf(QLatin1Char('|'), de);
        // A record with fewer columns than the layout is accepted; its absent trailing fields read
        // as empty.
        if (de < 0)
            return QString();
        ++de;
    }
    const qsizetype ate = Registro.indexOf(QLatin1Char('|'), de);
    return ate < 0 ? Registro.mid(de) : Registro.mid(de, ate - de);
}

// Reads one field of the current record and converts it according to kind. Empty or absent fields
// give an empty text, zero or 0.0 instead of an error; content that cannot be converted throws
// with the tag and the text.
QVariant TNFeRTXT::LERCAMPO(TQZTIPOCAMPO kind, const QString &tag)
{
    QString conteudo = RETORNARCONTEUDOTAG(tag);
    qsizetype i = 0;
    // Only leading blanks and control characters are removed; trailing ones stay in the value. The
    // size without them is kept apart, in tamanho, for the blank test of dates and times.
    while (i < conteudo.size() && conteudo[i].unicode() <= 32)
        ++i;
    conteudo.remove(0, i);
    const qsizetype tamanho = conteudo.trimmed().size();
    // The "§" comes from column 0, so the field is unknown to this layout. tamanho was measured
    // before this clearing and is still above zero, which is why the date branches also test
    // conteudo.isEmpty().
    if (conteudo.startsWith(kMarca))
        conteudo.clear();

    // Always throws. The QVariant return type only lets it stand in return statements and in the
    // conditional expressions below.
    auto invalido = [&]() -> QVariant {
        throw EQzException(QStringLiteral("Erro ao ler o campo ") + tag + QStringLiteral(". Conteúdo inválido = ")
                           + conteudo);
    };
    // Keeps the ASCII digits and drops everything else, sign included: "01310-100" gives
    // "001310100", read as 1310100. The initial "0" makes an empty field convert to 0.
    auto digitos = [&]() {
        QString d = QStringLiteral("0");
        for (QChar c : conteudo)
            if (c.isDigit() && c.unicode() < 128)
                d.append(c);
        return d;
    };

    switch (kind) {
    case TCSTR:
        return REVERTERFILTROTEXTOXML(conteudo);
    case TCESP:
        return conteudo;
    case TCINT: {
        bool ok = false;
        const int v = digitos().toInt(&ok);
        // Digits alone can still fail by overflow, for instance eleven nines in an int; such a
        // value throws rather than being cut.
        return ok ? QVariant(v) : invalido();
    }
    case TCINT64: {
        bool ok = false;
        const qint64 v = digitos().toLongLong(&ok);
        return ok ? QVariant(v) : invalido();
    }
    case TCDAT:
    case TCDATHOR: {
        if (tamanho == 0 || conteudo.isEmpty())
            return 0.0;
        int a, m, d, h = 0, n = 0, s = 0;
        // Year, month and day are taken by position (1, 6 and 9), and the characters between them
        // are not checked. Text after the parts read is ignored: in "2024-05-10T14:30:00-03:00"
        // the offset plays no role. TCDATHOR does require the time, so a bare date throws for that
        // kind.
        if (!parte(conteudo, 1, 4, a) || !parte(conteudo, 6, 2, m) || !parte(conteudo, 9, 2, d))
            return invalido();
        // Digits in the right places may still form no real date, such as 2024-02-30; QDate
        // filters those out.
        const QDate data(a, m, d);
        if (!data.isValid())
            return invalido();
        if (kind == TCDATHOR
            && (!parte(conteudo, 12, 2, h) || !parte(conteudo, 15, 2, n) || !parte(conteudo, 18, 2, s) || h > 23
                || n > 59 || s > 59))
            return invalido();
        return EncodeDateTime(data, QTime(h, n, s));
    }
    case TCHOR: {
        if (tamanho == 0 || conteudo.isEmpty())
            return 0.0;
        int h, n, s;
        if (!parte(conteudo, 1, 2, h) || !parte(conteudo, 4, 2, n) || !parte(conteudo, 7, 2, s) || h > 23 || n > 59
            || s > 59)
            return invalido();
        return EncodeTime(h, n, s);
    }
    // The four decimal kinds are parsed alike and nothing is rounded to the number of places in
    // their names; rounding is left to whoever uses the double.
    case TCDE2:
    case TCDE3:
    case TCDE4:
    case TCDE10: {
        // "." and "," both mark decimals: the last one found is the mark, the others are dropped.
        const QString t = QStringLiteral("0") + conteudo;
        // For "1.234,56", t is "01.234,56" and the comma is the last mark, so n becomes "01234.56"
        // and the value 1234.56. A lone mark is always decimal: "1.234" is read as 1.234. The "0"
        // in front turns an empty field into 0 and ",5" into 0.5.
        const qsizetype sep = std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
        QString n;
        for (qsizetype k = 0; k < t.size(); ++k) {
            if (t[k] == QLatin1Char('.') || t[k] == QLatin1Char(',')) {
                if (k == sep)
                    n.append(QLatin1Char('.'));
            } else {
                n.append(t[k]);
            }
        }
        for (QChar c : n)
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
                return invalido();
        bool ok = false;
        const double v = n.toDouble(&ok);
        return ok ? QVariant(v) : invalido();
    }
    default:
        return invalido();
    }
}

// Sends one record to the branch of its id. Ids are compared whole and no two branches that act
// share one, so the order of the ifs does not affect the result; an id without a branch is
// ignored. Since a column outside the layout reads as empty, many fields are read with no version
// test.
void TNFeRTXT::LERREGISTRO(const QString &linha)
{
    Registro = linha;
    {
        // "§B13|..." has its first bar at 4, and mid(1, 3) gives "B13". The id is upper-cased to
        // match the layout entries. A blank line arrives as "§|" and gives an empty id, which ends
        // the call below.
        const qsizetype barra = linha.indexOf(QLatin1Char('|'));
        ID = (barra < 0 ? linha.mid(1) : linha.mid(1, barra - 1)).toUpper();
    }
    if (ID.isEmpty())
        return;

    const double v = NFe->infNFe->GETVERSAO();
    const QString &id = ID;
    auto is = [&id](std::initializer_list<const char *> ids) {
        for (const char *i : ids)
            if (id == QLatin1String(i))
                return true;
        return false;
    };
    // S passes the text through REVERTERFILTROTEXTOXML, while E returns it without that step and
    // is used mostly for keys and codes such as refNFe and CFOP.
    auto S = [this](const char *t) { return LERCAMPO(TCSTR, QString::fromLatin1(t)).toString(); };
    auto E = [this](const char *t) { return LERCAMPO(TCESP, QString::fromLatin1(t)).toString(); };
    auto I = [this](const char *t) { return LERCAMPO(TCINT, QString::fromLatin1(t)).toInt(); };
    // C is for values stored as Currency. D returns the parsed double itself and serves the fields
    // kept as double, such as unit prices.
    auto C = [this](const char *t) { return Currency::FromDouble(LERCAMPO(TCDE4, QString::fromLatin1(t)).toDouble()); };
    auto D = [this](const char *t) { return LERCAMPO(TCDE10, QString::fromLatin1(t)).toDouble(); };
    auto Dat = [this](const char *t) { return LERCAMPO(TCDAT, QString::fromLatin1(t)).toDouble(); };
    auto DH = [this](const char *t) { return LERCAMPO(TCDATHOR, QString::fromLatin1(t)).toDouble(); };
    auto H = [this](const char *t) { return LERCAMPO(TCHOR, QString::fromLatin1(t)).toDouble(); };
    // Feeds the text of a coded field to its converter. The ok flag is not looked at, so an empty
    // or unknown code does not stop the reading; the field gets whatever the converter returns for
    // it.
    auto K = [&S](auto conv, const char *t) {
        bool ok = false;
        return conv(ok, S(t));
    };
    // Evaluated at each call, not once up front, because this method also runs for header records,
    // when Det may still be empty. Records that use it need an H before them.
    auto item = [this]() -> TDetCollectionItem & { return ultimo(*NFe->Det); };

    // Header, references, parties
    if (is({"B"})) {
        TIde *ide = NFe->Ide;
        ide->cUF = I("cUF");
        ide->cNF = I("cNF");
        ide->natOp = S("natOp");
        // From 4.00 on, the payment indicator is read from each YA01 record instead of from here.
        if (!desde(v, 4.00))
            ide->indPag = K(STRTOINDPAG, "indPag");
        ide->modelo = I("mod");
        ide->serie = I("serie");
        ide->nNF = I("nNF");
        // Before 3.10 the exit date and time are separate columns. From 3.10 on, dhEmi and
        // dhSaiEnt carry both in one value, and hSaiEnt is not set here.
        if (!desde(v, 3.10)) {
            ide->dEmi = Dat("dEmi");
            ide->dSaiEnt = Dat("dSaiEnt");
            ide->hSaiEnt = H("hSaiEnt");
        } else {
            ide->dEmi = DH("dhEmi");
            ide->dSaiEnt = DH("dhSaiEnt");
        }
        ide->tpNF = K(STRTOTPNF, "tpNF");
        ide->idDest = K(STRTODESTINOOPERACAO, "idDest");
        ide->cMunFG = I("cMunFG");
        ide->tpImp = K(STRTOTPIMP, "tpImp");
        ide->tpEmis = K(STRTOTPEMIS, "tpEmis");
        ide->cDV = I("cDV");
        ide->tpAmb = K(STRTOTPAMB, "tpAmb");
        ide->finNFe = K(STRTOFINNFE, "finNFe");
        ide->indFinal = K(STRTOCONSUMIDORFINAL, "indFinal");
        ide->indPres = K(STRTOPRESENCACOMPRADOR, "indPres");
        ide->procEmi = K(STRTOPROCEMI, "procEmi");
        ide->verProc = S("verProc");
        ide->dhCont = DH("dhCont");
        ide->xJust = S("xJust");
    }
    // Two ids are accepted for this record, as in the other branches that list a pair. Each
    // occurrence adds one reference.
    if (is({"B13", "BA02"}))
        NFe->Ide->NFref->New()->refNFe = E("refNFe");
    if (is({"B14", "BA03"})) {
        TRefNF *r = NFe->Ide->NFref->New()->RefNF;
        r->cUF = I("cUF");
        r->AAMM = E("AAMM");
        r->CNPJ = E("CNPJ");
        r->modelo = I("mod");
        r->serie = I("serie");
        r->nNF = I("nNF");
    }
    if (is({"B20A", "BA10"})) {
        TNFrefCollectionItem *n = NFe->Ide->NFref->New();
        n->RefNFP->cUF = I("cUF");
        n->RefNFP->AAMM = E("AAMM");
        n->RefNFP->IE = S("IE");
        n->RefNFP->modelo = S("mod");
        n->RefNFP->serie = I("serie");
        n->RefNFP->nNF = I("nNF");
        if (desde(v, 3.10))
            n->refCTe = E("refCTe");
    }
    // Completes the reference opened by the B20A or BA10 record, so it must follow that record
    // before another reference is created. With no reference at all, it is ignored.
    if (is({"B20D", "BA13"}) && NFe->Ide->NFref->Count() > 0)
        ultimo(*NFe->Ide->NFref).RefNFP->CNPJCPF = E("CNPJ");
    if (is({"B20E", "BA14"}) && NFe->Ide->NFref->Count() > 0)
        ultimo(*NFe->Ide->NFref).RefNFP->CNPJCPF = E("CPF");
    if (is({"B20I"}))
        NFe->Ide->NFref->New()->refCTe = E("refCTe");
    if (is({"B20J", "BA20"})) {
        TRefECF *r = NFe->Ide->NFref->New()->RefECF;
        r->modelo = K(STRTOECFMODREF, "mod");
        r->nECF = S("nECF");
        r->nCOO = S("nCOO");
    }
    if (is({"C"})) {
        TEmit *e = NFe->Emit;
        e->xNome = S("xNome");
        e->xFant = S("xFant");
        e->IE = S("IE");
        e->IEST = S("IEST");
        e->IM = S("IM");
        e->CNAE = S("CNAE");
        e->CRT = K(STRTOCRT, "CRT");
        e->CNPJCPF = S("CNPJ");
        // The tax id may come in this record or in C02 or C02A. The first one filled wins, because
        // the later branches write only when CNPJCPF is still empty. E02 and E03, for the
        // recipient, overwrite without that test.
        if (e->CNPJCPF.isEmpty())
            e->CNPJCPF = S("CPF");
    }
    if (is({"C02"}) && NFe->Emit->CNPJCPF.isEmpty())
        NFe->Emit->CNPJCPF = S("CNPJ");
    if (is({"C02A"}) && NFe->Emit->CNPJCPF.isEmpty())
        NFe->Emit->CNPJCPF = S("CPF");
    // Shared by issuer and recipient addresses. A blank or absent country code reads as 0, and
    // then both code and name are set to 1058 and BRASIL, replacing any name given in the record.
    auto endereco = [&](auto *e) {
        e->xLgr = S("xLgr");
        e->nro = S("nro");
        e->xCpl = S("xCpl");
        e->xBairro = S("xBairro");
        e->cMun = I("cMun");
        e->xMun = S("xMun");
        e->UF = S("UF");
        e->CEP = I("CEP");
        e->cPais = I("cPais");
        e->xPais = S("xPais");
        e->fone = S("fone");
        if (e->cPais == 0) {
            e->cPais = 1058;
            e->xPais = QStringLiteral("BRASIL");
        }
    };
    if (is({"C05"}))
        endereco(NFe->Emit->EnderEmit);
    if (is({"D"})) {
        TAvulsa *a = NFe->Avulsa;
        a->CNPJ = S("CNPJ");
        a->xOrgao = S("xOrgao");
        a->matr = S("matr");
        a->xAgente = S("xAgente");
        a->fone = S("fone");
        a->UF = S("UF");
        a->nDAR = S("nDAR");
        a->dEmi = Dat("dEmi");
        a->vDAR = C("vDAR");
        a->repEmi = S("repEmi");
        a->dPag = Dat("dPag");
    }
    if (is({"E"})) {
        TDest *d = NFe->Dest;
        d->xNome = S("xNome");
        d->indIEDest = K(STRTOINDIEDEST, "indIEDest");
        d->IE = S("IE");
        d->ISUF = S("ISUF");
        d->IM = S("IM");
        d->email = S("email");
    }
    if (is({"E02"}))
        NFe->Dest->CNPJCPF = S("CNPJ");
    if (is({"E03"}))
        NFe->Dest->CNPJCPF = S("CPF");
    if (is({"E03A"}))
        NFe->Dest->idEstrangeiro = S("idEstrangeiro");
    if (is({"E05"}))
        endereco(NFe->Dest->EnderDest);
    // Shared by pickup and delivery places. Unlike endereco it leaves a missing country at 0, and
    // it also reads email and IE.
    auto local = [&](auto *l) {
        l->xLgr = S("xLgr");
        l->nro = S("nro");
        l->xCpl = S("xCpl");
        l->xBairro = S("xBairro");
        l->cMun = I("cMun");
        l->xMun = S("xMun");
        l->UF = S("UF");
        l->CEP = I("CEP");
        l->cPais = I("cPais");
        l->xPais = S("xPais");
        l->fone = S("fone");
        l->email = S("email");
        l->IE = S("IE");
    };
    if (is({"F"}))
        local(NFe->Retirada);
    if (is({"F02"}))
        NFe->Retirada->CNPJCPF = S("CNPJ");
    if (is({"F02A"}))
        NFe->Retirada->CNPJCPF = S("CPF");
    if (is({"F02B"}))
        NFe->Retirada->xNome = S("xNome");
    if (is({"G"}))
        local(NFe->Entrega);
    if (is({"G02"}))
        NFe->Entrega->CNPJCPF = S("CNPJ");
    if (is({"G02A"}))
        NFe->Entrega->CNPJCPF = S("CPF");
    if (is({"G02B"}))
        NFe->Entrega->xNome = S("xNome");
    if (is({"GA02"}))
        NFe->autXML->New()->CNPJCPF = S("CNPJ");
    if (is({"GA03"}))
        NFe->autXML->New()->CNPJCPF = S("CPF");

    // Items
    if (is({"H"})) {
        TDetCollectionItem *d = NFe->Det->New();
        // The item number is its position, not a value from the record: New() has already added
        // the item, so the third H gets 3.
        d->Prod->nItem = NFe->Det->Count();
        d->infAdProd = S("infAdProd");
    }
    if (is({"I"})) {
        TProd *p = item().Prod;
        p->cProd = S("cProd");
        p->cEAN = S("cEAN");
        p->xProd = S("xProd");
        p->NCM = S("NCM");
        p->EXTIPI = S("EXTIPI");
        p->SETCFOP(E("CFOP"));
        p->uCom = S("uCom");
        p->qCom = C("qCom");
        p->vUnCom = D("vUnCom");
        p->vProd = C("vProd");
        p->cEANTrib = S("cEANTrib");
        p->uTrib = S("uTrib");
        p->qTrib = C("qTrib");
        p->vUnTrib = D("vUnTrib");
        p->vFrete = C("vFrete");
        p->vSeg = C("vSeg");
        p->vDesc = C("vDesc");
        p->vOutro = C("vOutro");
        p->indTot = K(STRTOINDTOT, "indTot");
        p->xPed = S("xPed");
        p->nItemPed = S("nItemPed");
        p->nFCI = S("nFCI");
        // These columns are assigned only from 4.00 on; for older versions the fields keep the
        // state they had when the item was created.
        if (desde(v, 4.00)) {
            p->indEscala = K(STRTOINDESCALA, "indEscala");
            p->CNPJFab = S("CNPJFab");
            p->cBenef = S("cBenef");
        }
    }
    if (is({"I05A"}))
        item().Prod->NVE->New()->NVE = S("NVE");
    if (is({"I05C"}))
        item().Prod->CEST = S("CEST");
    if (is({"I18"})) {
        TDICollectionItem *di = item().Prod->DI->New();
        di->nDI = S("nDI");
        di->dDI = Dat("dDI");
        di->xLocDesemb = S("xLocDesemb");
        di->UFDesemb = S("UFDesemb");
        di->dDesemb = Dat("dDesemb");
        di->tpViaTransp = K(STRTOTIPOVIATRANSP, "tpViaTransp");
        if (desde(v, 3.10)) {
            di->vAFRMM = C("vAFRMM");
            di->tpIntermedio = K(STRTOTIPOINTERMEDIO, "tpIntermedio");
            di->CNPJ = S("CNPJ");
            di->UFTerceiro = S("UFTerceiro");
        }
        di->cExportador = S("cExportador");
    }
    // Belongs to the last import declaration of the last item, so an I18 of the same item must
    // come first. The column is called nSeqAdic although the member is nSeqAdi.
    if (is({"I25"})) {
        TadiCollectionItem *a = ultimo(*item().Prod->DI).adi->New();
        a->nAdicao = I("nAdicao");
        a->nSeqAdi = I("nSeqAdic");
        a->cFabricante = S("cFabricante");
        a->vDescDI = C("vDescDI");
        a->nDraw = S("nDraw");
    }
    if (is({"I50"}))
        item().Prod->detExport->New()->nDraw = S("nDraw");
    // Completes the entry that I50 created. It adds none of its own, so each I52 needs its I50
    // before it.
    if (is({"I52"})) {
        TdetExportCollectionItem &e = ultimo(*item().Prod->detExport);
        e.nRE = S("nRE");
        e.chNFe = S("chNFe");
        e.qExport = C("qExport");
    }
    if (is({"I80"})) {
        TRastroCollectionItem *r = item().Prod->rastro->New();
        r->nLote = S("nLote");
        r->qLote = C("qLote");
        r->dFab = Dat("dFab");
        r->dVal = Dat("dVal");
        r->cAgreg = S("cAgreg");
    }
    if (is({"J", "JA"})) {
        TVeicProd *p = item().Prod->veicProd;
        p->tpOp = K(STRTOTPOP, "tpOp");
        p->chassi = S("chassi");
        p->cCor = S("cCor");
        p->xCor = S("xCor");
        p->pot = S("pot");
        p->cilin = S("Cilin");
        p->pesoL = S("pesoL");
        p->pesoB = S("pesoB");
        p->nSerie = S("nSerie");
        p->tpComb = S("tpComb");
        p->nMotor = S("nMotor");
        p->CMT = S("CMT");
        p->dist = S("dist");
        p->anoMod = I("anoMod");
        p->anoFab = I("anoFab");
        p->tpPint = S("tpPint");
        p->tpVeic = I("tpVeic");
        p->espVeic = I("espVeic");
        p->VIN = S("VIN");
        p->condVeic = K(STRTOCONDVEIC, "condVeic");
        p->cMod = S("cMod");
        p->cCorDENATRAN = S("cCorDenatran");
        p->lota = I("lota");
        p->tpRest = I("tpRest");
    }
    if (is({"K"})) {
        TmedCollectionItem *m = item().Prod->med->New();
        // From 4.00 on, lot, quantity and dates are not read here; the I80 records carry them in
        // rastro.
        if (desde(v, 4.00)) {
            m->cProdANVISA = S("cProdANVISA");
            m->xMotivoIsencao = S("xMotivoIsencao");
        } else {
            m->nLote = S("nLote");
            m->qLote = C("qLote");
            m->dFab = Dat("dFab");
            m->dVal = Dat("dVal");
        }
        m->vPMC = C("vPMC");
    }
    if (is({"L"})) {
        TarmaCollectionItem *a = item().Prod->arma->New();
        a->tpArma = K(STRTOTPARMA, "tpArma");
        // Both numbers pass through an integer and back to text, so leading zeros disappear and a
        // blank field becomes "0".
        a->nSerie = QString::number(I("nSerie"));
        a->nCano = QString::number(I("nCano"));
        a->descr = S("descr");
    }
    if (is({"L01", "LA"})) {
        TComb *c = item().Prod->comb;
        c->cProdANP = I("cProdANP");
        // The fuel percentages and vPart exist only from 4.00 on; earlier versions fill pMixGN in
        // their place.
        if (desde(v, 4.00)) {
            c->descANP = S("descANP");
            c->pGLP = C("pGLP");
            c->pGNn = C("pGNn");
            c->pGNi = C("pGNi");
            c->vPart = C("vPart");
        } else {
            c->pMixGN = C("pMixGN");
        }
        c->CODIF = E("CODIF");
        c->qTemp = C("qTemp");
        c->UFCons = S("UFCons");
    }
    if (is({"L105", "LA07"})) {
        TCIDE *c = item().Prod->comb->CIDE;
        c->qBCProd = C("qBCProd");
        c->vAliqProd = C("vAliqProd");
        c->vCIDE = C("vCIDE");
    }
    if (is({"LA11"})) {
        TEncerrante *e = item().Prod->comb->encerrante;
        e->nBico = I("nBico");
        e->nBomba = I("nBomba");
        e->nTanque = I("nTanque");
        e->vEncIni = C("vEncIni");
        e->vEncFin = C("vEncFin");
    }
    if (is({"LB"}))
        item().Prod->nRECOPI = S("nRECOPI");
    if (is({"L109"})) {
        TICMSComb *c = item().Prod->comb->ICMS;
        c->vBCICMS = C("vBCICMS");
        c->vICMS = C("vICMS");
        c->vBCICMSST = C("vBCICMSST");
        c->vICMSST = C("vICMSST");
    }
    if (is({"L114"})) {
        item().Prod->comb->ICMSInter->vBCICMSSTDest = C("vBCICMSSTDest");
        item().Prod->comb->ICMSInter->vICMSSTDest = C("vICMSSTDest");
    }
    if (is({"L117"})) {
        TICMSCons *c = item().Prod->comb->ICMSCons;
        c->vBCICMSSTCons = C("vBCICMSSTCons");
        c->vICMSSTCons = C("vICMSSTCons");
        c->UFcons = S("UFCons");
    }
    if (is({"M"}))
        item().Imposto->vTotTrib = C("vTotTrib");

    // Item taxes
    if (is({"N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N10A", "N10B", "N10C", "N10D", "N10E",
            "N10F", "N10G", "N10H"})) {
        TICMS *i = item().Imposto->ICMS;
        i->orig = K(STRTOORIG, "orig");
        i->CST = K(STRTOCSTICMS, "CST");
        // The CST text alone does not tell these groups apart, so the record id decides. CST10
        // read in N10A becomes CSTPART10, and CST41 read in N10B becomes CSTREP41; any other CST
        // is kept as converted.
        if (id == QLatin1String("N10A")) {
            if (i->CST == CST10)
                i->CST = CSTPART10;
            else if (i->CST == CST90)
                i->CST = CSTPART90;
        } else if (id == QLatin1String("N10B")) {
            if (i->CST == CST41)
                i->CST = CSTREP41;
            else if (i->CST == CST60)
                i->CST = CSTREP60;
        }
        i->CSOSN = K(STRTOCSOSNICMS, "CSOSN");
        i->modBC = K(STRTOMODBC, "modBC");
        i->pRedBC = C("pRedBC");
        i->vBC = C("vBC");
        i->pICMS = C("pICMS");
        i->vICMSOp = C("vICMSOp");
        i->pDif = C("pDif");
        i->vICMSDif = C("vICMSDif");
        i->vICMS = C("vICMS");
        i->modBCST = K(STRTOMODBCST, "modBCST");
        i->pMVAST = C("pMVAST");
        i->pRedBCST = C("pRedBCST");
        i->vBCST = C("vBCST");
        i->pICMSST = C("pICMSST");
        i->vICMSST = C("vICMSST");
        i->UFST = S("UFST");
        i->pBCOp = C("pBCOp");
        i->vBCSTRet = C("vBCSTRet");
        i->vICMSSTRet = C("vICMSSTRet");
        i->motDesICMS = K(STRTOMOTDESICMS, "motDesICMS");
        i->pCredSN = C("pCredSN");
        i->vCredICMSSN = C("vCredICMSSN");
        i->vBCSTDest = C("vBCSTDest");
        i->vICMSSTDest = C("vICMSSTDest");
        i->vICMSDeson = C("vICMSDeson");
        if (desde(v, 4.00)) {
            i->pFCP = C("pFCP");
            i->vFCP = C("vFCP");
            i->vBCFCP = C("vBCFCP");
            i->vBCFCPST = C("vBCFCPST");
            i->pFCPST = C("pFCPST");
            i->vFCPST = C("vFCPST");
            i->pST = C("pST");
            i->vICMSSubstituto = C("vICMSSubstituto");
            i->vBCFCPSTRet = C("vBCFCPSTRet");
            i->pFCPSTRet = C("pFCPSTRet");
            i->vFCPSTRet = C("vFCPSTRet");
            i->pRedBCEfet = C("pRedBCEfet");
            i->vBCEfet = C("vBCEfet");
            i->pICMSEfet = C("pICMSEfet");
            i->vICMSEfet = C("vICMSEfet");
        }
    }
    if (is({"NA"})) {
        TICMSUFDest *u = item().Imposto->ICMSUFDest;
        u->vBCUFDest = C("vBCUFDest");
        if (desde(v, 4.00))
            u->vBCFCPUFDest = C("vBCFCPUFDest");
        u->pFCPUFDest = C("pFCPUFDest");
        u->vFCPUFDest = C("vFCPUFDest");
        u->pICMSUFDest = C("pICMSUFDest");
        u->pICMSInter = C("pICMSInter");
        u->pICMSInterPart = C("pICMSInterPart");
        u->vICMSUFDest = C("vICMSUFDest");
        u->vICMSUFRemet = C("vICMSUFRemet");
    }
    if (is({"O"})) {
        TIPI *p = item().Imposto->IPI;
        // Of the accepted versions, 1.10, 2.00 and 3.10 pass this test, and 4.00 gives 400 and
        // skips clEnq.
        if (qRound(v * 100) <= 310)
            p->clEnq = S("clEnq");
        p->CNPJProd = S("CNPJProd");
        p->cSelo = S("cSelo");
        p->qSelo = I("qSelo");
        p->cEnq = S("cEnq");
    }
    // Opens the taxed IPI data; O10 (base and rate) or O11 (quantity and unit value) then
    // completes the same object.
    if (is({"O07"})) {
        item().Imposto->IPI->CST = K(STRTOCSTIPI, "CST");
        item().Imposto->IPI->vIPI = C("vIPI");
    }
    if (is({"O08"}))
        item().Imposto->IPI->CST = K(STRTOCSTIPI, "CST");
    if (is({"O10"})) {
        TIPI *p = item().Imposto->IPI;
        p->vBC = C("vBC");
        p->pIPI = C("pIPI");
        // O07 may already have set the amount, so a blank or zero here must not erase it. With
        // 15.00 from O07 and an empty vIPI in O10, the item keeps 15.00.
        const Currency vIPI = C("vIPI");
        if (!vIPI.IsZero())
            p->vIPI = vIPI;
    }
    if (is({"O11"})) {
        TIPI *p = item().Imposto->IPI;
        p->qUnid = C("qUnid");
        p->vUnid = C("vUnid");
        // Same protection as in O10: the amount from O07 survives when this record brings none.
        const Currency vIPI = C("vIPI");
        if (!vIPI.IsZero())
            p->vIPI = vIPI;
    }
    if (is({"P"})) {
        TII *p = item().Imposto->II;
        p->vBC = C("vBC");
        p->vDespAdu = C("vDespAdu");
        p->vII = C("vII");
        p->vIOF = C("vIOF");
    }
    // A lambda, not a stored pointer, since item() can only be called when an item exists and this
    // line is also reached for header records.
    auto PIS = [&item]() { return item().Imposto->PIS; };
    if (is({"Q02"})) {
        TPIS *pis = PIS();
        pis->CST = K(STRTOCSTPIS, "CST");
        pis->vBC = C("vBC");
        pis->pPIS = C("pPIS");
        pis->vPIS = C("vPIS");
    }
    if (is({"Q03"})) {
        TPIS *pis = PIS();
        pis->CST = K(STRTOCSTPIS, "CST");
        pis->qBCProd = C("qBCProd");
        pis->vAliqProd = C("vAliqProd");
        pis->vPIS = C("vPIS");
    }
    if (is({"Q04"})) {
        TPIS *pis = PIS();
        pis->CST = K(STRTOCSTPIS, "CST");
    }
    if (is({"Q05"})) {
        TPIS *pis = PIS();
        pis->CST = K(STRTOCSTPIS, "CST");
        pis->vPIS = C("vPIS");
    }
    if (is({"Q07"})) {
        TPIS *pis = PIS();
        pis->vBC = C("vBC");
        pis->pPIS = C("pPIS");
        // From 3.10 on the amount comes from Q05, and reading it here would overwrite it. Earlier
        // versions take it from this record.
        if (!desde(v, 3.10))
            pis->vPIS = C("vPIS");
    }
    if (is({"Q10"})) {
        TPIS *pis = PIS();
        pis->qBCProd = C("qBCProd");
        pis->vAliqProd = C("vAliqProd");
    }
    // The amount comes here, and its basis in the next record: R02 for base and rate, R04 for
    // quantity and value per unit. T, T02 and T04 do the same for COFINSST.
    if (is({"R"}))
        item().Imposto->PISST->vPIS = C("vPIS");
    if (is({"R02"})) {
        item().Imposto->PISST->vBC = C("vBC");
        item().Imposto->PISST->pPIS = C("pPIS");
    }
    if (is({"R04"})) {
        item().Imposto->PISST->qBCProd = C("qBCProd");
        item().Imposto->PISST->vAliqProd = C("vAliqProd");
    }
    if (is({"S02"})) {
        TCOFINS *c = item().Imposto->COFINS;
        c->CST = K(STRTOCSTCOFINS, "CST");
        c->vBC = C("vBC");
        c->pCOFINS = C("pCOFINS");
        c->vCOFINS = C("vCOFINS");
    }
    if (is({"S03"})) {
        TCOFINS *c = item().Imposto->COFINS;
        c->CST = K(STRTOCSTCOFINS, "CST");
        c->qBCProd = C("qBCProd");
        c->vAliqProd = C("vAliqProd");
        c->vCOFINS = C("vCOFINS");
    }
    if (is({"S04"}))
        item().Imposto->COFINS->CST = K(STRTOCSTCOFINS, "CST");
    if (is({"S05"})) {
        item().Imposto->COFINS->CST = K(STRTOCSTCOFINS, "CST");
        item().Imposto->COFINS->vCOFINS = C("vCOFINS");
    }
    if (is({"S07"})) {
        item().Imposto->COFINS->vBC = C("vBC");
        item().Imposto->COFINS->pCOFINS = C("pCOFINS");
    }
    if (is({"S09"})) {
        item().Imposto->COFINS->qBCProd = C("qBCProd");
        item().Imposto->COFINS->vAliqProd = C("vAliqProd");
    }
    if (is({"T"}))
        item().Imposto->COFINSST->vCOFINS = C("vCOFINS");
    if (is({"T02"})) {
        item().Imposto->COFINSST->vBC = C("vBC");
        item().Imposto->COFINSST->pCOFINS = C("pCOFINS");
    }
    if (is({"T04"})) {
        item().Imposto->COFINSST->qBCProd = C("qBCProd");
        item().Imposto->COFINSST->vAliqProd = C("vAliqProd");
    }
    if (is({"U"})) {
        TISSQN *s = item().Imposto->ISSQN;
        s->vBC = C("vBC");
        s->vAliq = C("vAliq");
        s->vISSQN = C("vISSQN");
        s->cMunFG = I("cMunFG");
        s->cListServ = S("cListServ");
        s->vDeducao = C("vDeducao");
        s->vOutro = C("vOutro");
        s->vDescIncond = C("vDescIncond");
        s->vDescCond = C("vDescCond");
        s->vISSRet = C("vISSRet");
        s->indISS = K(STRTOINDISS, "indISS");
        s->cServico = S("cServico");
        s->cMun = I("cMun");
        s->cPais = I("cPais");
        s->nProcesso = S("nProcesso");
        s->indIncentivo = K(STRTOINDINCENTIVO, "indIncentivo");
        s->cSitTrib = K(STRTOISSQNCSITTRIB, "cSitTrib");
    }
    // The returned percentage and its IPI are stored on the item itself, not under Imposto.
    if (is({"UA"}))
        item().pDevol = C("pDevol");
    if (is({"UA3"}))
        item().vIPIDevol = C("vIPIDevol");

    // Totals, transport, billing, payment, additional groups
    if (is({"W02"})) {
        TICMSTot *t = NFe->Total->ICMSTot;
        t->vBC = C("vBC");
        t->vICMS = C("vICMS");
        t->vICMSDeson = C("vICMSDeson");
        t->vFCP = C("vFCP");
        t->vBCST = C("vBCST");
        t->vST = C("vST");
        t->vFCPST = C("vFCPST");
        t->vFCPSTRet = C("vFCPSTRet");
        t->vProd = C("vProd");
        t->vFrete = C("vFrete");
        t->vSeg = C("vSeg");
        t->vDesc = C("vDesc");
        t->vII = C("vII");
        t->vIPI = C("vIPI");
        t->vIPIDevol = C("vIPIDevol");
        t->vPIS = C("vPIS");
        t->vCOFINS = C("vCOFINS");
        t->vOutro = C("vOutro");
        t->vNF = C("vNF");
        t->vTotTrib = C("vTotTrib");
    }
    if (is({"W04C"}))
        NFe->Total->ICMSTot->vFCPUFDest = C("vFCPUFDest");
    if (is({"W04E"}))
        NFe->Total->ICMSTot->vICMSUFDest = C("vICMSUFDest");
    if (is({"W04G"}))
        NFe->Total->ICMSTot->vICMSUFRemet = C("vICMSUFRemet");
    if (is({"W17"})) {
        TISSQNtot *t = NFe->Total->ISSQNtot;
        t->vServ = C("vServ");
        t->vBC = C("vBC");
        t->vISS = C("vISS");
        t->vPIS = C("vPIS");
        t->vCOFINS = C("vCOFINS");
        t->dCompet = Dat("dCompet");
        t->vDeducao = C("vDeducao");
        t->vOutro = C("vOutro");
        t->vDescIncond = C("vDescIncond");
        t->vDescCond = C("vDescCond");
        t->vISSRet = C("vISSRet");
        t->cRegTrib = K(STRTOREGTRIBISSQN, "cRegTrib");
    }
    if (is({"W23"})) {
        TretTrib *t = NFe->Total->retTrib;
        t->vRetPIS = C("vRetPIS");
        t->vRetCOFINS = C("vRetCOFINS");
        t->vRetCSLL = C("vRetCSLL");
        t->vBCIRRF = C("vBCIRRF");
        t->vIRRF = C("vIRRF");
        t->vBCRetPrev = C("vBCRetPrev");
        t->vRetPrev = C("vRetPrev");
    }
    if (is({"X"}))
        NFe->Transp->modFrete = K(STRTOMODFRETE, "modFrete");
    if (is({"X03"})) {
        TTransporta *t = NFe->Transp->Transporta;
        t->xNome = S("xNome");
        t->IE = S("IE");
        t->xEnder = S("xEnder");
        t->xMun = S("xMun");
        t->UF = S("UF");
    }
    // The carrier's tax id has its own record, X04 or X05, and both write the same member, so the
    // last one read stays.
    if (is({"X04"}))
        NFe->Transp->Transporta->CNPJCPF = S("CNPJ");
    if (is({"X05"}))
        NFe->Transp->Transporta->CNPJCPF = S("CPF");
    if (is({"X11"})) {
        TretTransp *r = NFe->Transp->retTransp;
        r->vServ = C("vServ");
        r->vBCRet = C("vBCRet");
        r->pICMSRet = C("pICMSRet");
        r->vICMSRet = C("vICMSRet");
        r->CFOP = E("CFOP");
        r->cMunFG = I("cMunFG");
    }
    if (is({"X18"})) {
        NFe->Transp->veicTransp->placa = S("placa");
        NFe->Transp->veicTransp->UF = S("UF");
        NFe->Transp->veicTransp->RNTC = S("RNTC");
    }
    if (is({"X22"})) {
        TReboqueCollectionItem *r = NFe->Transp->Reboque->New();
        r->placa = S("placa");
        r->UF = S("UF");
        r->RNTC = S("RNTC");
    }
    if (is({"X25A"}))
        NFe->Transp->vagao = S("vagao");
    if (is({"X25B"}))
        NFe->Transp->balsa = S("balsa");
    if (is({"X26"})) {
        TVolCollectionItem *o = NFe->Transp->Vol->New();
        o->qVol = I("qVol");
        o->esp = S("esp");
        o->marca = S("marca");
        o->nVol = S("nVol");
        o->pesoL = C("pesoL");
        o->pesoB = C("pesoB");
    }
    // Adds a seal to the last volume, so an X26 must come before it.
    if (is({"X33"}))
        ultimo(*NFe->Transp->Vol).Lacres->New()->nLacre = S("nLacre");
    if (is({"Y02"})) {
        TFat *f = NFe->Cobr->Fat;
        f->nFat = S("nFat");
        f->vOrig = C("vOrig");
        f->vDesc = C("vDesc");
        f->vLiq = C("vLiq");
    }
    if (is({"Y07"})) {
        TDupCollectionItem *d = NFe->Cobr->Dup->New();
        d->nDup = S("nDup");
        d->dVenc = Dat("dVenc");
        d->vDup = C("vDup");
    }
    // Adds one payment per record. Card details follow in a YA04, which completes this same entry.
    if (is({"YA01"})) {
        TpagCollectionItem *p = NFe->pag->New();
        p->indPag = K(STRTOINDPAG, "indPag");
        p->tPag = K(STRTOFORMAPAGAMENTO, "tPag");
        p->vPag = C("vPag");
    }
    if (is({"YA04"})) {
        TpagCollectionItem &p = ultimo(*NFe->pag);
        bool ok = false;
        // Not read from the record: the presence of YA04 alone sets the value that the converter
        // gives for "1".
        p.tpIntegra = STRTOTPINTEGRA(ok, QStringLiteral("1"));
        p.CNPJ = S("CNPJ");
        p.tBand = K(STRTOBANDEIRACARTAO, "tBand");
        p.cAut = S("cAut");
    }
    // Before 4.00 one record holds both the payment and its card data, and the "card" column
    // supplies tpIntegra. For 4.00 a plain YA line is skipped.
    if (is({"YA"}) && !desde(v, 4.00)) {
        TpagCollectionItem *p = NFe->pag->New();
        p->tPag = K(STRTOFORMAPAGAMENTO, "tPag");
        p->vPag = C("vPag");
        p->tpIntegra = K(STRTOTPINTEGRA, "card");
        p->CNPJ = S("CNPJ");
        p->tBand = K(STRTOBANDEIRACARTAO, "tBand");
        p->cAut = S("cAut");
    }
    // The change is kept once for the whole payment collection, not for each payment.
    if (is({"YA09"}))
        NFe->pag->vTroco = C("vTroco");
    if (is({"Z"})) {
        NFe->InfAdic->infAdFisco = S("infAdFisco");
        NFe->InfAdic->infCpl = S("infCpl");
    }
    if (is({"Z04"})) {
        TobsContCollectionItem *o = NFe->InfAdic->obsCont->New();
        o->xCampo = S("xCampo");
        o->xTexto = S("xTexto");
    }
    if (is({"Z07"})) {
        TobsFiscoCollectionItem *o = NFe->InfAdic->obsFisco->New();
        o->xCampo = S("xCampo");
        o->xTexto = S("xTexto");
    }
    if (is({"Z10"})) {
        TprocRefCollectionItem *r = NFe->InfAdic->procRef->New();
        r->nProc = S("nProc");
        r->indProc = K(STRTOINDPROC, "indProc");
    }
    if (is({"ZA"})) {
        TExporta *e = NFe->exporta;
        // The tag's letter case differs from the member's; this has no effect, because
        // RETORNARCONTEUDOTAG upper-cases the tag before the search.
        e->UFEmbarq = S("UFembarq");
        e->xLocEmbarq = S("xLocEmbarq");
        e->UFSaidaPais = S("UFSaidaPais");
        e->xLocExporta = S("xLocExporta");
        e->xLocDespacho = S("xLocDespacho");
    }
    if (is({"ZB"})) {
        NFe->compra->xNEmp = S("xNEmp");
        NFe->compra->xPed = S("xPed");
        NFe->compra->xCont = S("xCont");
    }
    if (is({"ZC"})) {
        TCana *c = NFe->cana;
        c->safra = S("safra");
        c->ref = S("ref");
        // The three cane quantities are kept as double, while the amounts below and the daily
        // quantity in ZC04 are Currency.
        c->qTotMes = D("qTotMes");
        c->qTotAnt = D("qTotAnt");
        c->qTotGer = D("qTotGer");
        c->vFor = C("vFor");
        c->vTotDed = C("vTotDed");
        c->vLiqFor = C("vLiqFor");
    }
    if (is({"ZC04"})) {
        TForDiaCollectionItem *f = NFe->cana->forDia->New();
        f->dia = I("dia");
        f->qtde = C("qtde");
    }
    if (is({"ZC10"})) {
        TDeducCollectionItem *d = NFe->cana->deduc->New();
        d->xDed = S("xDed");
        d->vDed = C("vDed");
    }
    if (is({"ZD01"})) {
        TinfRespTec *r = NFe->infRespTec;
        r->CNPJ = S("CNPJ");
        r->xContato = S("xContato");
        r->email = S("email");
        r->fone = S("fone");
    }
    // Completes the technical contact of ZD01. Both write to the single infRespTec object and
    // share no member, so their order is free.
    if (is({"ZD07"})) {
        NFe->infRespTec->idCSRT = I("idCSRT");
        NFe->infRespTec->hashCSRT = S("hashCSRT");
    }
}
