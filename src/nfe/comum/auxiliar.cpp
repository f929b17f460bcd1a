/*
 * Converts state codes, cleans text on its way into and out of XML, and checks the numeric codes
 * of fiscal documents. The checks share one pattern: the number is brought to digit text, and a
 * weighted sum or a constant table decides. The access key functions build on each other:
 * VALIDARCHAVE strips the key to digits, has GERARDIGITO recompute the last digit, then tests
 * state, year-month and the issuer document cut out by EXTRAIRCNPJCPFCHAVEACESSO. That cut depends
 * in turn on the model, emission type and series extractors, so a change in one position affects
 * several results.
 */
#include "nfe/comum/auxiliar.h"

#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/validador.h"

#include <algorithm>
#include <iterator>

namespace {
struct UFCodigo {
    int codigo;
    const char *uf;
};
// Searched from the first entry: "DF" gives 53, 90 and 91 give "DF".
constexpr UFCodigo kUFs[] = {
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"},
    {52, "GO"}, {33, "RJ"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"},
    {41, "PR"}, {26, "PE"}, {22, "PI"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"},
    {35, "SP"}, {28, "SE"}, {17, "TO"}, {90, "DF"}, {91, "DF"}};

// VALIDARCODIGOPAIS scans this table from start to end, so the order of the entries has no effect.
constexpr int kPaises[] = {
    9946, 132, 7560, 175, 230, 370, 400, 418, 434, 477, 531, 590, 639, 647, 655, 698, 728, 736,
    779, 809, 9950, 817, 833, 850, 876, 884, 2291, 906, 973, 990, 981, 1015, 1058, 1082, 1112, 310,
    1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118, 7412,
    1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838,
    2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702,
    2674, 2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504,
    3379, 3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794,
    3832, 3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405,
    4421, 4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774,
    4855, 4880, 4885, 4936, 930, 4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177,
    5215, 5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452,
    5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238, 6254, 6289, 6408, 6475, 6602, 6700,
    6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998, 699, 7005, 7200,
    7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803,
    7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478,
    5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653, 8958};
// Adding or removing a country must change this count too; an entry lost by accident stops the
// build.
static_assert(std::size(kPaises) == 254);

// Service-list items as ranges of item numbers without their dot.
constexpr int kListServ[][2] = {
    {101, 108}, {201, 201}, {302, 305}, {401, 423}, {501, 509}, {601, 605}, {701, 713}, {716, 722},
    {801, 802}, {901, 903}, {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305}, {1401, 1413},
    {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504},
    {2601, 2601}, {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101},
    {3201, 3201}, {3301, 3301}, {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701},
    {3801, 3801}, {3901, 3901}, {4001, 4001}};

// Municipalities accepted although their check digit fails.
constexpr int kMunicipiosExcecao[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                      3152131, 4305871, 5203939, 5203962};

// Trims characters up to and including the blank at both ends.
QString trimLow(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    // The bound e > b keeps the two loops from crossing: a text of three blanks ends with b = e =
    // 3 and gives an empty result.
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// Accent removal over the Windows-1252 form of the text, byte by byte.
QString removeAccents(const QString &text)
{
    // Most texts are plain ASCII, which the table keeps as it is.
    bool ascii = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13)) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text;
    // One byte per character lets the ranges below work on plain byte values, and the output gets
    // exactly one character per byte.
    const QByteArray bytes = QzStringToWindows1252(text);
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed: without the cast, byte 233 (é) would arrive as -23 and miss
        // its range.
        const int b = static_cast<unsigned char>(ch);
        char c;
        // Bytes 192 to 255 each have a replacement in this chain. What reaches the last branch is
        // 127 to 191 and the control characters other than 8, 10 and 13, so a tab or a degree sign
        // (176) becomes a blank.
        if (b >= 192 && b <= 198) c = 'A';
        else if (b == 199) c = 'C';
        else if (b >= 200 && b <= 203) c = 'E';
        else if (b >= 204 && b <= 207) c = 'I';
        else if (b == 208) c = 'D';
        else if (b == 209) c = 'N';
        else if (b >= 210 && b <= 214) c = 'O';
        else if (b == 215) c = 'x';
        else if (b == 216 || b == 248) c = '0';
        else if (b >= 217 && b <= 220) c = 'U';
        else if (b == 221) c = 'Y';
        else if (b == 222 || b == 254) c = 'b';
        else if (b == 223) c = 'B';
        else if (b >= 224 && b <= 230) c = 'a';
        else if (b == 231) c = 'c';
        else if (b >= 232 && b <= 235) c = 'e';
        else if (b >= 236 && b <= 239) c = 'i';
        else if (b == 240 || (b >= 242 && b <= 246)) c = 'o';
        else if (b == 241) c = 'n';
        else if (b == 247) c = '/';
        else if (b >= 249 && b <= 252) c = 'u';
        else if (b == 253 || b == 255) c = 'y';
        else if ((b >= 32 && b <= 126) || b == 8 || b == 10 || b == 13) c = char(b);
        else c = ' ';
        out.append(QLatin1Char(c));
    }
    return out;
}

// QString::toInt fails on empty text, on anything but a number and on values beyond int; the key
// extractors therefore give 0 for a key too short to hold their part.
int toIntDef(const QString &s, int def = 0)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : def;
}
} // namespace

// Compares with '0' to '9' instead of asking for Unicode digits, because callers subtract '0' from
// each character to get its value.
QString QzSoNumeros(const QString &texto)
{
    QString out;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

// An unknown code gives a null string, which VALIDARCODIGOUF relies on.
QString CODIGOPARAUF(int codigo)
{
    for (const UFCodigo &u : kUFs)
        if (u.codigo == codigo)
            return QString::fromLatin1(u.uf);
    return {};
}

int UFPARACODIGO(const QString &uf)
{
    for (const UFCodigo &u : kUFs)
        if (uf == QLatin1String(u.uf))
            return u.codigo;
    return 0;
}

bool VALIDARCODIGOUF(int codigo) { return !CODIGOPARAUF(codigo).isEmpty(); }

// "EX" needs its own test because it has no entry in kUFs, so UFPARACODIGO gives 0 for it.
bool VALIDARUF(const QString &uf) { return uf == QLatin1String("EX") || UFPARACODIGO(uf) != 0; }

// Works in two stages: a quick scan returns text that needs no change beyond trimming, and the
// rest is rebuilt character by character. With the defaults, "A & B" becomes "A &amp; B".
QString FILTRARTEXTOXML(bool retirarEspacos, const QString &texto, bool retirarAcentos,
                        bool substituirQuebrasLinha, const QString &quebraDeLinha)
{
    const QString base = retirarAcentos ? removeAccents(texto) : texto;
    // One pass instead of one per character kind: escapes, repeated blanks and line breaks.
    qsizetype ini = 0, fim = base.size();
    // These bounds serve the blank test and the quick return; the rebuilding loop walks the whole
    // text and trims its own result.
    while (ini < fim && base[ini].unicode() <= ' ')
        ++ini;
    while (fim > ini && base[fim - 1].unicode() <= ' ')
        --fim;
    if (ini == fim)
        return QString();
    // Stays true while no character needs an escape, a line break decision or the removal of a
    // repeated blank.
    bool simples = true;
    for (qsizetype i = 0; i < base.size() && simples; ++i) {
        const char16_t c = base[i].unicode();
        simples = !(c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'\r' || c == u'\n'
                    || (retirarEspacos && c == u' ' && i > 0 && base[i - 1].unicode() == u' '));
    }
    // Returning base itself shares its data, as QString copies on write; mid is needed just when
    // an end has to be cut.
    if (simples)
        return ini == 0 && fim == base.size() ? base : base.mid(ini, fim - ini);

    QString s;
    s.reserve(base.size() + 16);
    bool ultimoEspaco = false; // the last character kept was a blank of the text
    for (qsizetype i = 0; i < base.size(); ++i) {
        const QChar c = base[i];
        switch (c.unicode()) {
        case u'&': s += QLatin1String("&amp;"); break;
        case u'<': s += QLatin1String("&lt;"); break;
        case u'>': s += QLatin1String("&gt;"); break;
        case u'"': s += QLatin1String("&quot;"); break;
        case u'\'': s += QLatin1String("&#39;"); break;
        case u' ':
            // The continue belongs to the for loop and skips the update of ultimoEspaco, which
            // stays true. In "a   b" the second and third blanks are dropped and "a b" remains.
            if (retirarEspacos && ultimoEspaco)
                continue;
            s += c;
            break;
        case u'\r':
            if (!substituirQuebrasLinha) {
                s += c;
                break;
            }
            // CR followed by LF counts as one line break; without the skip, "a\r\nb" would give
            // "a;;b" instead of "a;b".
            if (i + 1 < base.size() && base[i + 1] == QLatin1Char('\n'))
                ++i;
            s += quebraDeLinha;
            break;
        case u'\n':
            if (substituirQuebrasLinha)
                s += quebraDeLinha;
            else
                s += c;
            break;
        default: s += c; break;
        }
        // Looks at the source character, not at what was appended, so a blank inside quebraDeLinha
        // does not count as a blank of the text.
        ultimoEspaco = c == QLatin1Char(' ');
    }
    return trimLow(s);
}

QString REVERTERFILTROTEXTOXML(const QString &texto)
{
    QString s = texto;
    const qsizetype cdata = s.indexOf(QLatin1String("<![CDATA["));
    // CDATA content is literal, so this branch returns without decoding entities. The first
    // opening marker goes, 9 characters long, and then the first closing one, if there is one.
    if (cdata >= 0) {
        s.remove(cdata, 9);
        const qsizetype end = s.indexOf(QLatin1String("]]>"));
        if (end >= 0)
            s.remove(end, 3);
        return trimLow(s);
    }
    // One pass from left to right, so that an escaped entity is not decoded twice.
    static const struct {
        const char *entidade;
        char caractere;
    } kEntidades[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != QLatin1Char('&')) {
            out.append(s[i++]);
            continue;
        }
        bool feito = false;
        for (const auto &e : kEntidades) {
            const QLatin1String ent(e.entidade);
            if (QStringView(s).mid(i).startsWith(ent)) {
                out.append(QLatin1Char(e.caractere));
                // Jumping over the whole entity prevents a second decoding: "&amp;lt;" gives "&",
                // then "lt;" is copied as it stands, and the result is "&lt;".
                i += ent.size();
                feito = true;
                break;
            }
        }
        if (feito)
            continue;
        // Hexadecimal reference: the hex byte pairs of its body, read in the stack's code page;
        // a body that is not hex is kept alone.
        const qsizetype semi = QStringView(s).mid(i).startsWith(QLatin1String("&#x")) ? s.indexOf(QLatin1Char(';'), i + 3) : -1;
        // The value -1 covers both a text that does not start a hexadecimal reference and one
        // without a closing semicolon. The ampersand is then copied as an ordinary character and
        // the scan goes on behind it.
        if (semi < 0) {
            out.append(s[i++]);
            continue;
        }
        QString body = s.mid(i + 3, semi - i - 3);
        // An empty body counts as not hex, so "&#x;" adds nothing to the output. The check is
        // needed because QByteArray::fromHex skips invalid characters instead of reporting them.
        bool hex = !body.isEmpty();
        for (QChar c : body)
            hex = hex && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')));
        if (hex) {
            // Two hex digits make one byte, so an odd body gets a leading zero: "A" becomes "0A",
            // a line feed.
            if (body.size() % 2 != 0)
                body.prepend(QLatin1Char('0'));
            out.append(QzWindows1252ToString(QByteArray::fromHex(body.toLatin1())));
        } else {
            out.append(body);
        }
        i = semi + 1;
    }
    s = out;
    return trimLow(s);
}

// An ordinary function, so both values are evaluated before the choice; neither may depend on the
// condition being true or false.
QVariant IIF(bool condicao, const QVariant &verdadeiro, const QVariant &falso) { return condicao ? verdadeiro : falso; }

QString INTTOSTRZERO(qint64 valor, int tamanho)
{
    if (tamanho <= 0)
        return {};
    const QString s = QString::number(valor);
    // Width 3 turns 7 into "007", and width 4 cuts 12345 to "2345". A minus sign is padded like
    // any other character, so -5 in width 4 gives "00-5".
    return s.size() >= tamanho ? s.right(tamanho) : s.rightJustified(tamanho, QLatin1Char('0'));
}

bool SUBSTREMSUBSTR(const QString &texto, const QString &lista)
{
    // Walks the list in place: it is asked once per group written.
    const QStringView l(lista);
    const QChar primeiro = texto.isEmpty() ? QChar() : texto.front();
    for (qsizetype i = 0; i < l.size();) {
        qsizetype j = i;
        while (j < l.size() && l[j] != QLatin1Char('|'))
            ++j;
        // The test j > i skips the empty entries made by the outer or doubled bars, which would
        // otherwise match every text. Comparing the first character avoids most full comparisons.
        // For "abc" and "|x|ab|", "x" fails and "ab" matches.
        if (j > i && l[i] == primeiro && texto.startsWith(l.mid(i, j - i)))
            return true;
        i = j + 1;
    }
    return false;
}

// Offsets here count from 1 and those of indexOf from 0, hence the -1 and +1; a miss turns from -1
// into 0. Looking for "b" in "abcb" from offset 3 gives 4.
int RETORNARPOSEX(const QString &subTexto, const QString &texto, int offset)
{
    if (offset < 1)
        offset = 1;
    if (subTexto.isEmpty() || offset > texto.size())
        return 0;
    return int(texto.indexOf(subTexto, offset - 1) + 1);
}

bool VALIDARNUMEROS(const QString &texto)
{
    // all_of is true for an empty range, so emptiness has to be tested separately.
    return !texto.isEmpty() &&
           std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool VALIDARCNPJ(const QString &cnpj) { return QzValidador::CNPJ(cnpj); }
bool VALIDARCPF(const QString &cpf) { return QzValidador::CPF(cpf); }
bool VALIDARCNPJOUCPF(const QString &documento) { return QzValidador::CNPJouCPF(documento); }
bool VALIDARGTIN(const QString &gtin) { return QzValidador::GTIN(gtin); }
bool VALIDARPREFIXOGTIN(const QString &gtin) { return QzValidador::PrefixoGTIN(gtin); }
bool VALIDARIE(const QString &ie, const QString &uf) { return QzValidador::IE(ie, uf); }

bool VALIDARAAMM(const QString &aamm)
{
    // The length and digit tests come first so that the month can be read without an error check;
    // "2413" passes them and fails on month 13.
    if (aamm.size() != 4 || !VALIDARNUMEROS(aamm))
        return false;
    const int mes = aamm.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool GERARDIGITO(int &digito, const QString &chaveSemDigito)
{
    // Read from the right, the weights run from 2 to 9 and start again, one for each of the 43
    // digits.
    static const char kPesos[] = "4329876543298765432987654329876543298765432";
    const QString d = QzSoNumeros(chaveSemDigito);
    if (d.size() != 43)
        return false;
    int soma = 0;
    for (int i = 0; i < 43; ++i)
        soma += (d[i].unicode() - '0') * (kPesos[i] - '0');
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so they become 0. If
    // the 43 digits are zeros with a final 1, the sum is 2, the remainder 2 and the check digit 9.
    const int resto = soma % 11;
    digito = resto <= 1 ? 0 : 11 - resto;
    return true;
}

bool VALIDARCHAVE(const QString &chave)
{
    const QString d = QzSoNumeros(chave);
    if (d.size() != 44)
        return false;
    int digito = -1;
    if (!GERARDIGITO(digito, d.left(43)) || digito != d[43].unicode() - '0')
        return false;
    if (!VALIDARCODIGOUF(d.left(2).toInt()) || !VALIDARAAMM(d.mid(2, 4)))
        return false;
    // The digit form d is passed on, not chave, because the extractors read fixed positions of the
    // text they get.
    const QString documento = EXTRAIRCNPJCPFCHAVEACESSO(d);
    // The length tells the two documents apart: the extractor returns 11 characters for a CPF and
    // 14 for a CNPJ.
    return documento.size() == 11 ? VALIDARCPF(documento) : VALIDARCNPJ(documento);
}

int VALIDARCODIGOPAIS(int codigoPais)
{
    // Padding gives a short code its leading zeros, so 132 is checked as "0132". A negative number
    // keeps its minus sign and fails the digit test.
    const QString c = INTTOSTRZERO(codigoPais, 4);
    if (!VALIDARNUMEROS(c))
        return -1;
    if (std::find(std::begin(kPaises), std::end(kPaises), c.toInt()) != std::end(kPaises))
        return 1;
    // The first three digits carry the weights 4, 3 and 2, and the fourth is the check digit. The
    // unlisted code 19 is read as "0019": sum 2, remainder 2, and 11 - 2 = 9 matches, so the
    // result is 0.
    const int soma = (c[0].unicode() - '0') * 4 + (c[1].unicode() - '0') * 3 + (c[2].unicode() - '0') * 2;
    const int r = soma % 11;
    const int quarto = c[3].unicode() - '0';
    return (r <= 1 && quarto == 0) || (r > 1 && 11 - r == quarto) ? 0 : -1;
}

bool VALIDARCLISTSERV(int item)
{
    // Both ends of a range belong to it: 713 is accepted, while 714 falls between 713 and 716 and
    // is refused.
    return std::any_of(std::begin(kListServ), std::end(kListServ),
                       [item](const int(&r)[2]) { return item >= r[0] && item <= r[1]; });
}

bool VALIDARMOD(int modelo, double versao) { return modelo == 1 || (versao >= 4.0 && modelo == 2); }

bool VALIDARMUNICIPIO(int codigo)
{
    // Accepted ahead of the other tests, because 99 is not a state code and would fail them.
    if (codigo == 9999999)
        return true;
    const QString c = QString::number(codigo);
    // A code sharing its first six digits with an exception is valid only when listed itself.
    for (int e : kMunicipiosExcecao)
        if (c.size() == 7 && QString::number(e).left(6) == c.left(6))
            return std::find(std::begin(kMunicipiosExcecao), std::end(kMunicipiosExcecao), codigo) !=
                   std::end(kMunicipiosExcecao);
    if (c.size() != 7 || !VALIDARCODIGOUF(c.left(2).toInt()) || c.mid(2, 4) == QLatin1String("0000"))
        return false;
    // The weight 0 in the last place keeps the check digit out of the sum.
    static const int kPesos[7] = {1, 2, 1, 2, 1, 2, 0};
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = (c[i].unicode() - '0') * kPesos[i];
        // A product of two digits counts as the sum of its digits, so 8 * 2 = 16 adds 7.
        soma += p >= 10 ? p / 10 + p % 10 : p;
    }
    // For 3550308 the terms are 3, 1, 5, 0, 3 and 0, together 12; 10 - 2 = 8 equals the last
    // digit.
    const int digito = soma % 10 == 0 ? 0 : 10 - soma % 10;
    return digito == c[6].unicode() - '0';
}

bool VALIDARISUF(const QString &isuf)
{
    const QString d = QzSoNumeros(isuf);
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += (d[i].unicode() - '0') * (9 - i);
    int digito = 11 - soma % 11;
    if (digito > 9)
        digito = 0;
    return digito == d[8].unicode() - '0';
}

bool VALIDARCODIGODFE(int codigo, int numeroDocumento, int digitos)
{
    static const char *const k7[] = {"0000000", "1111111", "2222222", "3333333", "4444444", "5555555", "6666666",
                                     "7777777", "8888888", "9999999", "1234567", "2345678", "3456789", "4567890",
                                     "5678901", "6789012", "7890123", "8901234", "9012345", "0123456"};
    static const char *const k8[] = {"00000000", "11111111", "22222222", "33333333", "44444444", "55555555",
                                     "66666666", "77777777", "88888888", "99999999", "12345678", "23456789",
                                     "34567890", "45678901", "56789012", "67890123", "78901234", "89012345",
                                     "90123456", "01234567"};
    if (digitos != 7 && digitos != 8)
        return false;
    if (codigo == numeroDocumento)
        return false;
    // The code is compared in its padded form, so with 8 digits the number 1234567 becomes
    // "01234567" and is refused.
    const QString c = INTTOSTRZERO(codigo, digitos);
    // One reference can stand for either table because both have the same number of entries; a
    // pattern added to one needs a counterpart in the other.
    const auto &lista = digitos == 7 ? k7 : k8;
    return std::none_of(std::begin(lista), std::end(lista), [&](const char *p) { return c == QLatin1String(p); });
}

int EXTRAIRUFCHAVEACESSO(const QString &chave) { return toIntDef(QzSoNumeros(chave).left(2)); }

// Counts positions, from 0, in the text as given, so a key with blanks or a prefix has to be
// reduced to its digits first.
QString EXTRAIRMODELOCHAVEACESSO(const QString &chave) { return chave.mid(20, 2); }

int EXTRAIRSERIECHAVEACESSO(const QString &chave)
{
    const QString d = QzSoNumeros(chave);
    // Model 59 has a series of nine digits, the other models one of three, both starting at
    // position 22.
    return toIntDef(EXTRAIRMODELOCHAVEACESSO(chave) == QLatin1String("59") ? d.mid(22, 9) : d.mid(22, 3));
}

// The width of the code depends on the model, but each cut ends just before the check digit at
// position 43: 36 + 7, 37 + 6 and 35 + 8.
int EXTRAIRCODIGOCHAVEACESSO(const QString &chave)
{
    const QString d = QzSoNumeros(chave);
    const QString modelo = EXTRAIRMODELOCHAVEACESSO(chave);
    if (modelo == QLatin1String("66"))
        return toIntDef(d.mid(36, 7));
    if (modelo == QLatin1String("59"))
        return toIntDef(d.mid(37, 6));
    return toIntDef(d.mid(35, 8));
}

int EXTRAIRTIPOEMISSAOCHAVEACESSO(const QString &chave)
{
    // In model 59, position 34 lies between the series (22 to 30) and the code (from 37) and holds
    // no emission type, so 0 is returned.
    if (EXTRAIRMODELOCHAVEACESSO(chave) == QLatin1String("59"))
        return 0;
    return toIntDef(QzSoNumeros(chave).mid(34, 1));
}

int EXTRAIRDIGITOCHAVEACESSO(const QString &chave) { return toIntDef(QzSoNumeros(chave).right(1)); }

QString EXTRAIRCNPJCPFCHAVEACESSO(const QString &chave)
{
    const QString modelo = EXTRAIRMODELOCHAVEACESSO(chave);
    const int tpEmis = EXTRAIRTIPOEMISSAOCHAVEACESSO(chave);
    // The issuer field covers positions 6 to 19. A CPF fills its last 11 places, which is why it
    // starts at 9 and ends at the same position as a CNPJ.
    const QString cpf = chave.mid(9, 11), cnpj = chave.mid(6, 14);
    if (modelo == QLatin1String("55") || modelo == QLatin1String("65")) {
        if (tpEmis == 3)
            return chave.mid(29, 1) == QLatin1String("2") ? cpf : cnpj;
        // For models 55 and 65 outside emission type 3, the series decides: 910 to 969 means a
        // CPF, so series 920 gives 11 characters and series 1 gives 14.
        const int serie = EXTRAIRSERIECHAVEACESSO(chave);
        return serie >= 910 && serie <= 969 ? cpf : cnpj;
    }
    if (modelo == QLatin1String("57"))
        return tpEmis == 3 ? cpf : cnpj;
    if (modelo == QLatin1String("58")) {
        const int serie = EXTRAIRSERIECHAVEACESSO(chave);
        // The range for model 58 starts at 920, not at 910 as for models 55 and 65.
        return serie >= 920 && serie <= 969 ? cpf : cnpj;
    }
    // Any other model is taken to have a CNPJ, here cut from the digits of the key.
    return QzSoNumeros(chave).mid(6, 14);
}
