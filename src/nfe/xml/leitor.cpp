/*
 * Reads fiscal XML by searching its text, without building a tree. CARREGARARQUIVO puts the
 * document in Arquivo, REXTRAI cuts a group out of the level above it, and the field and attribute
 * readers then work on Grupo, the group cut last. Groups must therefore be extracted from the
 * outer level inwards, and the fields of one read before the next REXTRAI replaces Grupo. Absent
 * fields come back as empty text or zero, while malformed dates and times raise an exception. Scan
 * positions and a tag index are kept between calls and reused while the source text is the same.
 */
#include "nfe/xml/leitor.h"

#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/auxiliar.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace {

// Slot 0 holds the whole document and slots 1 to 10 the extracted groups.
constexpr int kNiveis = 11;

// Being noreturn, it lets RCAMPO end in this call with no return after it.
[[noreturn]] void conteudoInvalido(const QString &tag, const QString &conteudo)
{
    throw EQzException(QStringLiteral("Tag <") + tag + QStringLiteral("> com conteúdo inválido. ") + conteudo);
}

// Part of a date or time text, 1-based as the layouts describe them; read strictly.
int parte(const QString &tag, const QString &conteudo, int inicio, int tamanho)
{
    const QString s = conteudo.mid(inicio - 1, tamanho);
    bool ok = false;
    const int v = s.toInt(&ok);
    // Near the end of the content mid gives a shorter text, so the size is tested too: the month
    // of "2024-1" reads as "1", a valid number of the wrong length.
    if (!ok || s.size() != tamanho)
        conteudoInvalido(tag, conteudo);
    return v;
}

// Day count from 30 December 1899, so 1900-01-01 gives 2. Impossible dates such as 31 February
// raise.
double diasData(const QString &tag, const QString &conteudo, int ano, int mes, int dia)
{
    const QDate d(ano, mes, dia);
    if (!d.isValid() || ano < 1)
        conteudoInvalido(tag, conteudo);
    return double(QDate(1899, 12, 30).daysTo(d));
}

// Time as a fraction of a day, to be added to a day count: 18:00:00 is 64800 / 86400 = 0.75.
double fracaoHora(const QString &tag, const QString &conteudo, int h, int n, int s)
{
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
        conteudoInvalido(tag, conteudo);
    return (h * 3600 + n * 60 + s) / 86400.0;
}

// Unlike the date helpers, text that is not a number gives 0 instead of raising.
double lerDecimal(const QString &conteudo)
{
    QString s = conteudo.trimmed();
    if (s.isEmpty())
        return 0;
    const bool temPonto = s.contains(QLatin1Char('.'));
    const bool temVirgula = s.contains(QLatin1Char(','));
    if (temPonto && temVirgula) {
        // With both separators present the rightmost one is the decimal mark and the others are
        // dropped: "1.234,56" and "1,234.56" both give 1234.56. A point alone is always decimal,
        // so "1.234" stays 1.234.
        const qsizetype sep = std::max(s.lastIndexOf(QLatin1Char('.')), s.lastIndexOf(QLatin1Char(',')));
        QString r;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(',')) {
                if (i == sep)
                    r.append(QLatin1Char('.'));
            } else {
                r.append(s[i]);
            }
        }
        s = r;
    } else if (temVirgula) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0;
}

// Tags are ASCII: only ASCII letters are folded, so every position in the folded text is the
// same position in the original (a full upper-casing turns "ß" into "SS" and shifts the rest).
QString maiusculasAscii(QStringView texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    const char16_t *o = texto.utf16();
    for (qsizetype i = 0; i < texto.size(); ++i)
        d[i] = (o[i] >= u'a' && o[i] <= u'z') ? char16_t(o[i] - 32) : o[i];
    return r;
}

} // namespace

TLeitor::TLeitor()
{
    // REXTRAI assigns to these slots by index, so they must exist before the first call.
    for (int i = 0; i < kNiveis; ++i)
        Nivel.append(QString());
}

bool TLeitor::CARREGARARQUIVO(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EQzException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo + QStringLiteral("\": ")
                           + f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EQzException(QStringLiteral("Não foi possível ler o arquivo \"") + CaminhoArquivo + QStringLiteral("\": ")
                           + f.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = decoder(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // CRLF pairs go first; replacing lone CRs first would turn each pair into two line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without this the split below would yield an extra empty line after a final line break.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    Arquivo.clear();
    // Splitting an empty text still gives one empty line, which would leave a CRLF in Arquivo for
    // an empty file.
    if (!bytes.isEmpty()) {
        const QStringList linhas = texto.split(QLatin1Char('\n'));
        for (const QString &l : linhas)
            Arquivo += l + QStringLiteral("\r\n");
    }
    return true;
}

// Cuts the item-th group, counted from 1 by closing tags, out of level nivel - 1. An empty TagFim_
// means the group closes with the name in TagInicio. When nothing is found the result and Grupo
// are both empty, so later field reads find nothing.
QString TLeitor::REXTRAI(int nivel, const QString &TagInicio, const QString &TagFim_, int item)
{
    if (nivel < 1 || nivel >= kNiveis)
        throw EQzException(QStringLiteral("Nível de leitura fora do intervalo 1 a 10: ") + QString::number(nivel));

    // Refreshed on each call so a newly assigned Arquivo is seen; the copy shares its buffer, so
    // the saved position still matches while Arquivo is unchanged.
    Nivel[0] = Arquivo;
    const QString TagFim = TagFim_.trimmed().isEmpty() ? TagInicio : TagFim_;
    const QString texto = Nivel[nivel - 1];
    QString Result;
    Grupo.clear();

    // Positions only, no copies: reading the n-th group costs one scan, and reading the groups
    // one after the other resumes where the previous one ended (a long answer stays linear).
    const QString fecha = QStringLiteral("</") + TagFim + QLatin1Char('>');
    Posicao &pos = m_posicoes[nivel];
    qsizetype desde = 0;
    int i = 1;
    // The source is recognised by buffer address and length, not by comparing content. Only a
    // later item can resume: after item 3 was read the saved item is 2, so item 4 skips just one
    // more closing tag, while item 2 starts again from the top.
    if (item > 1 && pos.fonte.constData() == texto.constData() && pos.fonte.size() == texto.size()
        && pos.fecha == fecha && pos.item < item) {
        desde = pos.depois;
        i = pos.item + 1;
    }
    for (; i < item && desde >= 0; ++i) {
        const qsizetype p = texto.indexOf(fecha, desde);
        desde = p < 0 ? -1 : p + fecha.size(); // fewer groups than the occurrence asked for
        if (desde >= 0) {
            pos.fonte = texto;
            pos.fecha = fecha;
            pos.item = i;
            pos.depois = desde;
        }
    }
    if (desde < 0)
        return Result;

    qsizetype fim = texto.indexOf(fecha, desde);
    if (fim >= 0) {
        fim += fecha.size();
    } else {
        // Fallback for a closing name followed by a colon: TagFim "ns" matches "</ns:grupo>", and
        // the group runs to the next '>' or, lacking one, to the end of the text.
        const qsizetype p = texto.indexOf(QStringLiteral("</") + TagFim + QLatin1Char(':'), desde);
        if (p >= 0) {
            const qsizetype gt = texto.indexOf(QLatin1Char('>'), p);
            fim = gt >= 0 ? gt + 1 : texto.size();
        }
    }
    if (fim < 0)
        return Result;

    // Only a start tag inside the group's window counts.
    const QStringView janela = QStringView(texto).left(fim);
    // The character after the name keeps "det" from matching "<detPag>". A bare tag is tried
    // first, then one with attributes, then one with a colon.
    auto achar = [&](QChar depois) { return janela.indexOf(QString(QLatin1Char('<') + TagInicio + depois), desde); };
    qsizetype inicio = achar(QLatin1Char('>'));
    if (inicio < 0)
        inicio = achar(QLatin1Char(' '));
    if (inicio < 0)
        inicio = achar(QLatin1Char(':'));
    if (inicio < 0)
        return Result;

    Result = texto.mid(inicio, fim - inicio);
    // Matters where the fallback ran to the end of the text; otherwise the group already ends in
    // '>'.
    qsizetype n = Result.size();
    while (n > 0 && Result[n - 1].unicode() <= 32)
        --n;
    Result.truncate(n);
    // Makes this group the source for extractions at nivel + 1.
    Nivel[nivel] = Result;
    Grupo = Result;
    return Result;
}

// Takes the first tag of that name in Grupo, ignoring ASCII letter case, and converts its content
// by Tipo. TagParada names a tag the field must come before, which avoids picking up a field of
// the same name from a later group.
QVariant TLeitor::RCAMPO(TQZTIPOCAMPO Tipo, const QString &TAG_, const QString &TagParada)
{
    const QString TAG = maiusculasAscii(QStringView(TAG_).trimmed());
    // The upper-case copy of the group is made once per group, not once per field read from it.
    if (m_grupoMaiusculo.fonte.constData() != Grupo.constData() || m_grupoMaiusculo.fonte.size() != Grupo.size()) {
        m_grupoMaiusculo.fonte = Grupo;
        m_grupoMaiusculo.marcas.indexar(maiusculasAscii(Grupo));
    }
    const Marcas &marcas = m_grupoMaiusculo.marcas;
    const QString &upper = marcas.texto;
    // The names "TAG" and "/TAG" looked up without building a string for each.
    QVarLengthArray<QChar, 64> nomeFecha;
    nomeFecha.append(QLatin1Char('/'));
    nomeFecha.append(TAG.constData(), TAG.size());
    // A view into nomeFecha, which must not change or go out of scope while the view is in use.
    const QStringView fechaNome(nomeFecha.constData(), nomeFecha.size());
    const bool comParada = !TagParada.trimmed().isEmpty();

    // Positions 1-based with 0 for "absent", so the bound comparisons keep their plain meaning.
    const qsizetype inicio = marcas.achar(TAG) + 1;
    qsizetype limite;
    if (comParada) {
        limite = marcas.achar(maiusculasAscii(QStringView(TagParada).trimmed())) + 1;
        // A missing stop tag sets no bound, so the field is read as usual. A stop tag found before
        // the field makes limite smaller than inicio, and the content stays empty.
        if (limite == 0)
            limite = inicio;
    } else {
        limite = marcas.achar(fechaNome) + 1;
    }

    QString conteudo;
    if (limite >= inicio && limite > 0) {
        // For "<vNF>10</vNF>" inicio is 1 and limite 8, so de = 0 + 3 + 2 = 5, ate = 7, and the
        // content is the two characters "10".
        qsizetype de;
        if (inicio > 0)
            de = inicio - 1 + TAG.size() + 2;
        else // a tag with attributes: its content starts after the last '>' before the bound
            de = upper.lastIndexOf(QLatin1Char('>'), limite - 2) + 1;
        // The index knows only the first closing tag. With a stop tag that one may lie before the
        // content, belonging to an earlier element with attributes, and then the next one is
        // searched from de.
        const qsizetype primeiroFim = comParada ? marcas.achar(fechaNome) : limite - 1;
        const qsizetype ate = de <= 0 ? -1
                              : primeiroFim >= de || primeiroFim < 0
                                  ? primeiroFim
                                  : upper.indexOf(QLatin1Char('<') + fechaNome.toString() + QLatin1Char('>'), de);
        // Cut from Grupo and not from the folded copy, so the value keeps its letter case.
        if (de > 0 && ate >= de)
            conteudo = Grupo.mid(de, ate - de).trimmed();
    }

    switch (Tipo) {
    case TCSTR:
        return REVERTERFILTROTEXTOXML(conteudo);
    case TCESP:
        return conteudo;
    case TCINT: {
        bool ok = false;
        // A number too large for 32 bits fails the conversion and reads as 0.
        const int v = QzSoNumeros(conteudo).toInt(&ok);
        return ok ? v : 0;
    }
    case TCINT64: {
        bool ok = false;
        const qint64 v = QzSoNumeros(conteudo).toLongLong(&ok);
        return ok ? v : qint64(0);
    }
    case TCDE2: case TCDE3: case TCDE4: case TCDE5: case TCDE6: case TCDE7: case TCDE8: case TCDE10: {
        // This flag chooses between a written decimal mark and implied decimal places.
        if (!FloatIsIntString)
            return lerDecimal(conteudo);
        const int casas = QzDecimaisDoTipo(Tipo);
        QString d = QzSoNumeros(conteudo);
        if (d.isEmpty())
            return 0.0;
        // Padding leaves at least one digit before the point: for TCDE2, "5" becomes "005" and
        // then 0.05, while "1234" gives 12.34.
        if (d.size() <= casas)
            d = QString(casas + 1 - d.size(), QLatin1Char('0')) + d;
        bool ok = false;
        const double v = (d.left(d.size() - casas) + QLatin1Char('.') + d.right(casas)).toDouble(&ok);
        return ok ? v : 0.0;
    }
    case TCDAT:
        if (conteudo.isEmpty())
            return 0.0;
        // Only the digit positions are read: separators are not checked and text after the day is
        // ignored, so a full date and time also yields its date.
        return diasData(TAG, conteudo, parte(TAG, conteudo, 1, 4), parte(TAG, conteudo, 6, 2),
                        parte(TAG, conteudo, 9, 2));
    case TCDATCFE:
        if (conteudo.isEmpty())
            return 0.0;
        return diasData(TAG, conteudo, parte(TAG, conteudo, 1, 4), parte(TAG, conteudo, 5, 2),
                        parte(TAG, conteudo, 7, 2));
    case TCDATVCTO:
        if (conteudo.isEmpty())
            return 0.0;
        return diasData(TAG, conteudo, parte(TAG, conteudo, 7, 4), parte(TAG, conteudo, 4, 2),
                        parte(TAG, conteudo, 1, 2));
    case TCDATBOL:
        if (conteudo.isEmpty())
            return 0.0;
        return diasData(TAG, conteudo, parte(TAG, conteudo, 5, 4), parte(TAG, conteudo, 3, 2),
                        parte(TAG, conteudo, 1, 2));
    case TCDATHOR: {
        if (conteudo.isEmpty())
            return 0.0;
        double dias;
        int h0;
        // A slash selects the DD/MM/YYYY layout; otherwise the year comes first.
        if (conteudo.contains(QLatin1Char('/'))) {
            dias = diasData(TAG, conteudo, parte(TAG, conteudo, 7, 4), parte(TAG, conteudo, 4, 2),
                            parte(TAG, conteudo, 1, 2));
            // The time may follow the date directly: "25/12/2024 08:30:00" has its hour at
            // position 12, "25/12/202408:30:00" at 11.
            const QChar c11 = conteudo.size() >= 11 ? conteudo[10] : QChar();
            h0 = (c11 == QLatin1Char('T') || c11 == QLatin1Char(' ')) ? 12 : 11;
        } else {
            dias = diasData(TAG, conteudo, parte(TAG, conteudo, 1, 4), parte(TAG, conteudo, 6, 2),
                            parte(TAG, conteudo, 9, 2));
            h0 = 12;
        }
        const int h = parte(TAG, conteudo, h0, 2);
        const int n = parte(TAG, conteudo, h0 + 3, 2);
        bool ok = false;
        // Seconds are optional, so "2024-12-25T08:30" reads as 08:30:00. Whatever follows them,
        // such as an offset of "-03:00", is not applied: the time is kept as written.
        const QString ss = conteudo.mid(h0 + 5, 2);
        int s = ss.toInt(&ok);
        if (!ok || ss.size() != 2)
            s = 0;
        return dias + fracaoHora(TAG, conteudo, h, n, s);
    }
    case TCHOR:
        if (conteudo.isEmpty())
            return 0.0;
        return fracaoHora(TAG, conteudo, parte(TAG, conteudo, 1, 2), parte(TAG, conteudo, 4, 2),
                          parte(TAG, conteudo, 7, 2));
    case TCHORCFE:
        if (conteudo.isEmpty())
            return 0.0;
        return fracaoHora(TAG, conteudo, parte(TAG, conteudo, 1, 2), parte(TAG, conteudo, 3, 2),
                          parte(TAG, conteudo, 5, 2));
    case TCDATHORCFE:
        if (conteudo.isEmpty())
            return 0.0;
        return diasData(TAG, conteudo, parte(TAG, conteudo, 1, 4), parte(TAG, conteudo, 5, 2),
                        parte(TAG, conteudo, 7, 2))
               + fracaoHora(TAG, conteudo, parte(TAG, conteudo, 9, 2), parte(TAG, conteudo, 11, 2),
                            parte(TAG, conteudo, 13, 2));
    // These kinds have no reading rule here and raise whatever the content, even when the tag is
    // absent.
    case TCBOOLSTR:
    case TCSTRORIG:
    case TCNUMSTR:
    case TCDE1:
        break;
    }
    conteudoInvalido(TAG, conteudo);
}

// Maps the text between each '<' and its '>' to the position of the '<'. Attributes are part of
// that name, so a tag carrying them is not found by its plain name, which is why RCAMPO has a
// second way to locate the content.
void TLeitor::Marcas::indexar(const QString &t)
{
    primeira.clear();
    texto = t;
    const QStringView v(texto);
    for (qsizetype p = v.indexOf(QLatin1Char('<')); p >= 0;) {
        const qsizetype fim = v.indexOf(QLatin1Char('>'), p + 1);
        if (fim < 0)
            break;
        const QStringView nome = v.sliced(p + 1, fim - p - 1);
        // The first occurrence wins, giving the same answer as a search from the start.
        if (!primeira.contains(nome))
            primeira.insert(nome, p);
        // A '<' inside the name starts a name of its own as well.
        const qsizetype outro = nome.indexOf(QLatin1Char('<'));
        // In "<A<B>" the first name is "A<B" at 0; outro is 1, so p becomes 2 and "B" is indexed
        // too.
        p = outro >= 0 ? p + 1 + outro : v.indexOf(QLatin1Char('<'), fim + 1);
    }
}

// Gives the 0-based position of the '<', or -1 when absent; RCAMPO adds 1 to make absence 0.
qsizetype TLeitor::Marcas::achar(QStringView nome) const
{
    // Names in the index end at the first '>', so one containing it could never be found there;
    // these cases search the text itself.
    if (nome.isEmpty() || nome.contains(QLatin1Char('>')) || nome.contains(QLatin1Char('<')))
        return texto.indexOf(QLatin1Char('<') + nome.toString() + QLatin1Char('>'));
    return primeira.value(nome, -1);
}

// CPF is tried only when CNPJ is absent or empty; the same stop tag bounds both.
QString TLeitor::RCAMPOCNPJCPF(const QString &TagParada)
{
    const QString cnpj = RCAMPO(TCSTR, QStringLiteral("CNPJ"), TagParada).toString();
    if (!cnpj.isEmpty())
        return cnpj;
    return RCAMPO(TCSTR, QStringLiteral("CPF"), TagParada).toString();
}

// Case-sensitive, unlike RCAMPO. A name without a final '=' is tried first with "=" and then with
// a blank after it.
qsizetype TLeitor::POSATRIBUTO(const QString &Atributo, const QString &TagGrupo) const
{
    // 0-based index just after the matched name (and its "=" or blank), or -1.
    auto busca = [&](qsizetype de, qsizetype &inicio) -> qsizetype {
        if (!Atributo.endsWith(QLatin1Char('='))) {
            inicio = Grupo.indexOf(Atributo + QLatin1Char('='), de);
            if (inicio < 0)
                inicio = Grupo.indexOf(Atributo + QLatin1Char(' '), de);
            return inicio >= 0 ? inicio + Atributo.size() + 1 : -1;
        }
        inicio = Grupo.indexOf(Atributo, de);
        return inicio >= 0 ? inicio + Atributo.size() : -1;
    };
    qsizetype inicio = -1;
    qsizetype p = busca(0, inicio);
    if (!TagGrupo.isEmpty()) {
        const qsizetype pg = Grupo.indexOf(TagGrupo);
        // A match before the group's tag belongs to something earlier, so the search restarts at
        // the tag. If TagGrupo is not in Grupo the first match stands.
        if (pg >= 0 && inicio >= 0 && inicio < pg)
            p = busca(pg, inicio);
    }
    return p;
}

// Gives the unescaped value, or an empty text when the name, the attribute or its quotes are
// missing.
QVariant TLeitor::RATRIBUTO(const QString &Atributo_, const QString &TagGrupo_)
{
    const QString Atributo = Atributo_.trimmed();
    const QString TagGrupo = TagGrupo_.trimmed();
    if (Atributo.isEmpty())
        return QString();
    const qsizetype p = POSATRIBUTO(Atributo, TagGrupo);
    if (p < 0)
        return QString();
    const QString resto = Grupo.mid(p);
    const qsizetype aspasDuplas = resto.indexOf(QLatin1Char('"'));
    const qsizetype aspasSimples = resto.indexOf(QLatin1Char('\''));
    QChar aspa;
    qsizetype abre;
    // The quote that comes first also closes the value, so the other kind may appear inside it.
    if (aspasDuplas >= 0 && (aspasSimples < 0 || aspasDuplas < aspasSimples)) {
        aspa = QLatin1Char('"');
        abre = aspasDuplas;
    } else if (aspasSimples >= 0) {
        aspa = QLatin1Char('\'');
        abre = aspasSimples;
    } else {
        return QString();
    }
    // Blanks right after the opening quote are dropped here; those before the closing quote stay.
    const QString depois = resto.mid(abre + 1).trimmed();
    const qsizetype fecha = depois.indexOf(aspa);
    // Without a closing quote the value is the rest of the group.
    const QString valor = fecha >= 0 ? depois.left(fecha) : depois;
    return REVERTERFILTROTEXTOXML(valor);
}

// 1-based position of the last occurrence, 0 when absent: "/" in "a/b/c" gives 4. An empty SubStr
// needs its own test, since lastIndexOf would report a match.
int TLeitor::POSLAST(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}
