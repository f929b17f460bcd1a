/*
 * Builds an XML document by appending to one string and, when a TXT layout is loaded, fills a
 * pipe-separated copy beside it. WCAMPO turns a QVariant into text according to its kind, checks
 * the length, records alerts and writes the element, while WGRUPO opens and closes groups and
 * keeps the indent level and the tag path that alerts can quote. On the TXT side GTNIVEL copies
 * the layout lines of the current group and GTCAMPO fills their placeholders. GTAJUSTARREGISTROS
 * has to come last, because it removes the labels GTCAMPO searches for. Decimal values are rounded
 * on digits or scaled integers, not in binary floating point.
 */
#include "nfe/xml/gerador.h"

#include "platform/base/currency.h"
#include "nfe/comum/auxiliar.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <utility>

namespace {

// Also compared in WCAMPO, so that an alert about an absent value does not get a quoted value
// appended.
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kMenorMinimo = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kMaiorMaximo = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kInvalido = QStringLiteral("Conteúdo inválido");

// Reals are shown with 15 significant digits, so 1.005 is taken as written, not as its binary neighbour.
QString realText(double v)
{
    // Infinity and NaN have no decimal form; "0" keeps the words "inf" and "nan" out of the text.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // The 'g' format changes to exponent form for very small or very large values, such as "1e-05"
    // for 0.00001, which is why parseDecimal understands an exponent.
    return QString::number(v, 'g', 15);
}

bool isMoney(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Money as plain decimal text without trailing zeros ("12.5", "3").
QString moneyText(Currency c)
{
    QString t = c.ToString(4);
    // Relies on the decimal point being there: "12.5000" becomes "12.5" and "3.0000" becomes "3.",
    // whose point goes next. Without a point, the zeros of a whole 100 would be eaten.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

bool isInteger(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// The value as text, the way it is quoted in alerts and read by the text kinds.
QString valueText(const QVariant &v)
{
    // Null and invalid values become empty text, which the text kinds of WCAMPO take as no value.
    if (!v.isValid() || v.isNull())
        return QString();
    if (isMoney(v))
        return moneyText(v.value<Currency>());
    if (isReal(v))
        return realText(v.toDouble());
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Exact decimal text of a numeric value; false when it cannot be read as a number.
bool numberText(const QVariant &v, QString &out)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (isMoney(v)) {
        out = moneyText(v.value<Currency>());
        return true;
    }
    if (isInteger(v)) {
        out = v.toString();
        return true;
    }
    if (isReal(v)) {
        // Tested before realText, which would turn infinity into a normal-looking "0" and report
        // success.
        if (!std::isfinite(v.toDouble()))
            return false;
        out = realText(v.toDouble());
        return true;
    }
    if (v.metaType().id() == QMetaType::Bool) {
        out = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = realText(d);
    return true;
}

// Sign and magnitude are kept apart so that rounding works on plain digits; the decimal point lies
// between the two strings.
struct Decimal {
    bool negative = false;
    QString intDigits;  // at least one digit
    QString fracDigits; // as many as the text had
};

// Splits "[-]digits[.digits][e[+-]n]" into integer and fraction digits.
Decimal parseDecimal(const QString &text)
{
    Decimal d;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    int exp = 0;
    const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exp = s.mid(e + 1).toInt();
        s.truncate(e);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString digits = dot >= 0 ? s.left(dot) + s.mid(dot + 1) : s;
    // Position of the decimal point counted from the left of `digits`, moved by the exponent.
    // "1.5e-7" gives digits "15" and point -6, so six zeros go in front and the fraction becomes
    // "00000015"; "12e3" gives point 5 and is filled up to "12000".
    qsizetype point = (dot >= 0 ? dot : s.size()) + exp;
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    d.intDigits = digits.left(point);
    d.fracDigits = digits.mid(point);
    while (d.intDigits.size() > 1 && d.intDigits.startsWith(QLatin1Char('0')))
        d.intDigits.remove(0, 1);
    // Happens when the point comes before the first digit, as in ".5". formatDecimal may read the
    // last integer digit, so there must be one.
    if (d.intDigits.isEmpty())
        d.intDigits = QStringLiteral("0");
    return d;
}

bool allZeros(const QString &digits)
{
    // An empty string counts as all zeros: a number without fraction digits is therefore integral,
    // and a 5 with nothing after it is an exact half.
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Adds one to a string of decimal digits.
QString incrementDigits(QString digits)
{
    // Carries from the right, "129" to "130". A run of nines falls out of the loop and grows by
    // one digit, "99" to "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

// Rounds to `places` decimals, halfway cases to the even neighbour (the rule money follows
// everywhere in the fiscal stack, so printed and written amounts agree), and writes with
// `sep`; an integral value is written bare when `suprimir`.
QString formatDecimal(const QString &text, int places, QChar sep, bool suprimir)
{
    Decimal d = parseDecimal(text);
    // Suppression applies to integral values only: 3 is written "3", but 3.5 at two places still
    // becomes "3.50". The minus is left off for zero.
    if (suprimir && allZeros(d.fracDigits))
        return (d.negative && !allZeros(d.intDigits) ? QStringLiteral("-") : QString()) + d.intDigits;

    QString frac = d.fracDigits;
    QString whole = d.intDigits;
    if (frac.size() > places) {
        const QChar next = frac[places];
        bool up = next > QLatin1Char('5');
        // Only a 5 followed by nothing but zeros is a tie, settled by the last kept digit. At two
        // places 1.005 stays 1.00 (0 is even), 1.015 becomes 1.02 (1 is odd), and 1.0051 is past
        // the half and becomes 1.01.
        if (next == QLatin1Char('5')) {
            const bool exactHalf = allZeros(frac.mid(places + 1));
            const QChar last = places > 0 ? frac[places - 1] : whole.back();
            up = !exactHalf || (last.digitValue() % 2 == 1);
        }
        frac.truncate(places);
        if (up) {
            // The carry can cross the decimal point, so both parts are incremented as one number
            // and split again from the right: 9.996 at two places turns "999" into "1000", which
            // is read as 10.00.
            QString all = incrementDigits(whole + frac);
            whole = all.left(all.size() - places);
            frac = all.right(places);
        }
    } else {
        frac.append(QString(places - frac.size(), QLatin1Char('0')));
    }
    // Decided after rounding, so that -0.004 at two places is written "0.00" and not "-0.00".
    const bool zero = allZeros(whole) && allZeros(frac);
    QString out = (d.negative && !zero) ? QStringLiteral("-") : QString();
    out += whole;
    if (places > 0)
        out += sep + frac;
    return out;
}

// The same text formatDecimal gives for the money's decimal text, computed on its ten-thousandths:
// money is most of what a document writes.
QString formatMoney(Currency c, int places, QChar sep, bool suprimir)
{
    static constexpr quint64 kPot[] = {1, 10, 100, 1000, 10000};
    const qint64 raw = c.Raw();
    const bool negativo = raw < 0;
    // Negated as unsigned because the magnitude of the smallest qint64 does not fit in a qint64.
    const quint64 a = negativo ? quint64(0) - quint64(raw) : quint64(raw);
    if (suprimir && a % 10000 == 0)
        return (negativo ? QStringLiteral("-") : QString()) + QString::number(a / 10000);
    // Currency carries four decimals; for kinds with more places, the digits beyond the fourth are
    // zeros, written first because the buffer is filled from the right.
    const int casas = places < 4 ? places : 4;
    quint64 q = a;
    if (places < 4) {
        const quint64 div = kPot[4 - places];
        const quint64 resto = a % div;
        q = a / div;
        // Raw 10050 (1.0050) at two places leaves q 100 and remainder 50 of 100, a tie with q
        // even, so it stays 1.00. Raw 10150 leaves q 101, which is odd, and goes to 1.02.
        if (resto * 2 > div || (resto * 2 == div && (q & 1)))
            ++q; // halfway to the even neighbour, as formatDecimal
    }
    // Written backwards into a buffer: one string per value (money is most of a document).
    char16_t buf[64];
    // A 64-bit integer part has at most 20 digits; with separator, sign and the ten decimals of
    // TCDE10 the text stays well inside 64 units. A kind with many more places would need a larger
    // buffer.
    char16_t *fim = buf + 64, *p = fim;
    for (int i = places; i > 4; --i)
        *--p = u'0';
    quint64 frac = q % kPot[casas];
    for (int i = 0; i < casas; ++i, frac /= 10)
        *--p = char16_t(u'0' + frac % 10);
    if (places > 0)
        *--p = sep.unicode();
    quint64 inteiro = q / kPot[casas];
    // Runs at least once, so that amounts below one keep their leading "0".
    do {
        *--p = char16_t(u'0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro);
    if (negativo && q != 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), fim - p);
}

// Fiscal date-time: days since 1899-12-30, the time of day as fraction.
double dayCount(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    const QDate epoch(1899, 12, 30);
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Noon on 1900-01-01 is 2.5: two whole days after the epoch plus half a day.
        return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case QMetaType::QDate:
        return double(epoch.daysTo(v.toDate()));
    // A bare time has day zero, so the time kinds can write it while the date kinds see it as
    // empty.
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        break;
    }
    bool ok = false;
    // Anything else is taken as a day count already; text that is not a number ends as 0, meaning
    // no date.
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

struct DataHora {
    qint64 dias = 0;
    QDate data;
    int h = 0, n = 0, s = 0;
};

DataHora decodeDataHora(double v)
{
    DataHora r;
    const double whole = std::trunc(v);
    // The default result has day 0 and an invalid date, which the date kinds take as empty. The
    // limit also keeps the conversion to qint64 within range.
    if (std::fabs(whole) > 3.0e6) // outside any representable calendar date
        return r;
    r.dias = qint64(whole);
    // Rounded to the millisecond before the time is split: a time stored as a fraction of a day
    // can land just under its second, and plain truncation would lose that second.
    qint64 ms = std::llround(std::fabs(v - whole) * 86400000.0);
    // Rounding can fill the whole day: 1.999999999999 would become day 1 at 24:00:00, so it is
    // carried to day 2 at 00:00:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        r.dias += 1;
    }
    r.data = QDate(1899, 12, 30).addDays(r.dias);
    const qint64 secs = ms / 1000;
    r.h = int(secs / 3600);
    r.n = int((secs / 60) % 60);
    r.s = int(secs % 60);
    return r;
}

QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }
QString four(int v) { return QString::number(v).rightJustified(4, QLatin1Char('0')); }

QString padLeft(const QString &s, int size, QChar c = QLatin1Char('0'))
{
    // Pads only; text already longer than `size` is kept whole, so that the maximum check in
    // WCAMPO can report it.
    return s.size() >= size ? s : QString(size - s.size(), c) + s;
}

bool aparar(const QString &s)
{
    // The empty test must come first, since front() and back() need at least one character.
    return s.isEmpty() || s.front().isSpace() || s.back().isSpace();
}

} // namespace

// -1 marks a kind without a fixed number of decimals. It must not reach formatMoney, where the
// number of places indexes the table of powers.
int QzDecimaisDoTipo(TQZTIPOCAMPO tipo)
{
    switch (tipo) {
    case TCDE1: return 1;
    case TCDE2: return 2;
    case TCDE3: return 3;
    case TCDE4: return 4;
    case TCDE5: return 5;
    case TCDE6: return 6;
    case TCDE7: return 7;
    case TCDE8: return 8;
    case TCDE10: return 10;
    default: return -1;
    }
}

TGerador::TGerador() = default;

QString TGerador::Identacao() const
{
    const int n = Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao;
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

// Formats by kind into Conteudo and EstaVazio, then checks, then writes TXT and XML. `ocorrencias`
// decides what emptiness means: below 0 the call does nothing, 1 writes an empty element, and
// other values leave an empty field out of the XML.
void TGerador::WCAMPO(TQZTIPOCAMPO Tipo, const TTextoCampo &ID_, const QString &TAG_, int min, int max,
                      int ocorrencias, const QVariant &valor, const TTextoCampo &Descricao_,
                      bool ParseTextoXML, const QString &Atributo_)
{
    if (ocorrencias < 0)
        return;

    // Most tags need no trimming and no prefix: they are used as they are.
    QString tagMontada;
    // WCAMPOCNPJCPF, for instance, passes "CPF  " with trailing blanks, which must not end up in
    // the element name.
    if (!Prefixo.isEmpty() || aparar(TAG_))
        tagMontada = Prefixo + TAG_.trimmed();
    const QString &TAG = tagMontada.isNull() ? TAG_ : tagMontada;
    QString Atributo = Atributo_.isEmpty() ? QString() : Atributo_.trimmed();
    // Ignores a blank alert, so the result of the checks can be passed on without testing it
    // first.
    const auto alertar = [&](const QString &alerta) {
        if (!alerta.trimmed().isEmpty())
            WALERTA(ID_.Texto().trimmed(), TAG, Descricao_.Texto(), alerta);
    };
    int iMin = min;
    int iMax = max;
    bool EstaVazio = false;
    QString Conteudo;

    switch (Tipo) {
    case TCSTR:
        Conteudo = valueText(valor).trimmed();
        EstaVazio = Conteudo.isEmpty();
        break;
    case TCSTRORIG:
        // Blanks are kept: a value made only of spaces counts as filled here, whereas TCSTR trims
        // it to nothing.
        Conteudo = valueText(valor);
        EstaVazio = Conteudo.isEmpty();
        break;
    case TCNUMSTR:
        Conteudo = valueText(valor).trimmed();
        EstaVazio = Conteudo.isEmpty();
        // An empty value is not padded, otherwise a missing number would look like a row of zeros.
        if (!EstaVazio)
            Conteudo = padLeft(Conteudo, iMin);
        break;
    case TCESP:
        Conteudo = valueText(valor).trimmed();
        EstaVazio = Conteudo.isEmpty();
        // Raised at once and without stopping: the text is still written, and the length checks
        // below may add a second alert.
        if (!VALIDARNUMEROS(Conteudo))
            alertar(kInvalido);
        break;
    case TCINT:
    case TCINT64: {
        QString t;
        if (isReal(valor) || isMoney(valor)) {
            t = valueText(valor); // an integral real reads as its integer, any other gives 0
        } else if (valor.metaType().id() == QMetaType::Bool) {
            t = valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            t = valueText(valor).trimmed();
        }
        bool ok = false;
        if (Tipo == TCINT) {
            // Text that is not an integer or does not fit in an int gives "0": 3000000000 is lost
            // under TCINT and kept under TCINT64.
            const int i = t.toInt(&ok);
            Conteudo = ok ? QString::number(i) : QStringLiteral("0");
        } else {
            const qint64 i = t.toLongLong(&ok);
            Conteudo = ok ? QString::number(i) : QStringLiteral("0");
        }
        // Zero means empty only for an optional field; a mandatory zero is written. The test has
        // to precede the padding, which with a minimum of 3 turns "0" into "000".
        EstaVazio = Conteudo == QLatin1String("0") && ocorrencias == 0;
        Conteudo = padLeft(Conteudo, iMin);
        break;
    }
    case TCDAT:
    case TCDATCFE:
    case TCDATVCTO: {
        const DataHora d = decodeDataHora(dayCount(valor));
        // Day 0, the epoch itself, stands for no date, so a value holding only a time is empty
        // here as well.
        EstaVazio = d.dias == 0 || !d.data.isValid();
        if (!EstaVazio) {
            if (Tipo == TCDAT)
                Conteudo = four(d.data.year()) + '-' + two(d.data.month()) + '-' + two(d.data.day());
            else if (Tipo == TCDATCFE)
                Conteudo = four(d.data.year()) + two(d.data.month()) + two(d.data.day());
            else
                Conteudo = two(d.data.day()) + '/' + two(d.data.month()) + '/' + four(d.data.year());
        }
        break;
    }
    case TCDATHOR:
    case TCDATHORCFE: {
        const DataHora d = decodeDataHora(dayCount(valor));
        EstaVazio = d.dias == 0 || !d.data.isValid();
        if (!EstaVazio) {
            if (Tipo == TCDATHOR)
                Conteudo = four(d.data.year()) + '-' + two(d.data.month()) + '-' + two(d.data.day()) + 'T'
                           + two(d.h) + ':' + two(d.n) + ':' + two(d.s);
            else
                Conteudo = four(d.data.year()) + two(d.data.month()) + two(d.data.day()) + two(d.h) + two(d.n)
                           + two(d.s);
        }
        break;
    }
    case TCHOR:
    case TCHORCFE: {
        const DataHora d = decodeDataHora(dayCount(valor));
        // Midnight cannot be told from an absent time: 00:00:00 is left out when optional and
        // gives an empty element when `ocorrencias` is 1.
        EstaVazio = d.h == 0 && d.n == 0 && d.s == 0;
        if (!EstaVazio)
            Conteudo = Tipo == TCHOR ? two(d.h) + ':' + two(d.n) + ':' + two(d.s) : two(d.h) + two(d.n) + two(d.s);
        break;
    }
    case TCBOOLSTR: {
        // EstaVazio stays false for this kind, because "false" is real content and is written for
        // optional fields too.
        bool b = false;
        if (valor.metaType().id() == QMetaType::QString)
            b = valor.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || valor.toString().trimmed() == QLatin1String("1");
        else
            b = valor.toBool();
        Conteudo = b ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    case TCDE1: case TCDE2: case TCDE3: case TCDE4: case TCDE5: case TCDE6: case TCDE7: case TCDE8:
    case TCDE10: {
        // The caller's limits do not count the separator, so both get one more character: with a
        // maximum of 15, "1234567890123.45" has 16 characters and passes.
        if (!Opcoes.SuprimirDecimais) {
            ++iMin;
            ++iMax;
        }
        bool zero;
        if (isMoney(valor)) {
            const Currency c = valor.value<Currency>();
            zero = c.Raw() == 0;
            Conteudo = formatMoney(c, QzDecimaisDoTipo(Tipo), Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
        } else {
            QString numero;
            if (!numberText(valor, numero))
                numero = QStringLiteral("0");
            const Decimal d = parseDecimal(numero);
            zero = allZeros(d.intDigits) && allZeros(d.fracDigits);
            Conteudo = formatDecimal(numero, QzDecimaisDoTipo(Tipo), Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
        }
        // Judged on the value before rounding: an optional 0.001 at two places is not empty and is
        // written as "0.00".
        EstaVazio = zero && ocorrencias == 0;
        Conteudo = padLeft(Conteudo, iMin);
        break;
    }
    case TCDATBOL:
        break; // reader-only kind: nothing to format
    }

    // Checks; each later message replaces the earlier one.
    QString Alerta;
    // A minimum of 0 lets a mandatory field be empty without an alert.
    if (ocorrencias == 1 && EstaVazio && iMin > 0)
        Alerta = kNenhumValor;
    if (Conteudo.size() < iMin && Alerta.isEmpty() && !Conteudo.isEmpty())
        Alerta = kMenorMinimo;
    if (Conteudo.size() > iMax)
        Alerta = kMaiorMaximo;
    // Quotes the value as it was given, not the padded or rounded text, so the source of the
    // problem can be recognised.
    if (!Alerta.isEmpty() && Alerta != kNenhumValor && !EstaVazio)
        Alerta += QStringLiteral(" [") + valueText(valor) + QLatin1Char(']');
    alertar(Alerta);

    // Alerts have been recorded by now; in this mode neither the TXT copy nor the XML receives the
    // field.
    if (Opcoes.SomenteValidar)
        return;

    // For an empty optional number Conteudo still holds a zero such as "0.00", so emptiness is
    // passed on explicitly.
    GTCAMPO(TAG, EstaVazio ? QString() : Conteudo);

    if (!Atributo.isEmpty())
        Atributo.prepend(QLatin1Char(' '));

    if (ocorrencias == 1 && EstaVazio) {
        if (Opcoes.IdentarXML) {
            const QString elem = Opcoes.TagVaziaNoFormatoResumido
                                     ? QLatin1Char('<') + TAG + QStringLiteral("/>")
                                     : QLatin1Char('<') + TAG + QStringLiteral("></") + TAG + QLatin1Char('>');
            ArquivoFormatoXML += Identacao() + elem + QStringLiteral("\r\n");
        } else {
            ArquivoFormatoXML += Opcoes.TagVaziaNoFormatoResumido
                                     ? QLatin1Char('<') + TAG + Atributo + QStringLiteral("/>")
                                     : QLatin1Char('<') + TAG + Atributo + QStringLiteral("></") + TAG + QLatin1Char('>');
        }
    } else if (ocorrencias == 1 || !EstaVazio) {
        // With ParseTextoXML off the text goes in exactly as formatted, so the caller must supply
        // text that is already valid inside an element.
        const QString texto = ParseTextoXML ? FILTRARTEXTOXML(Opcoes.RetirarEspacos, Conteudo, Opcoes.RetirarAcentos,
                                                              true, Opcoes.QuebraLinha)
                                            : Conteudo;
        // Written piece by piece into the document: no element text is built on the side.
        if (Opcoes.IdentarXML)
            ArquivoFormatoXML += Identacao();
        ArquivoFormatoXML += QLatin1Char('<');
        ArquivoFormatoXML += TAG;
        ArquivoFormatoXML += Atributo;
        ArquivoFormatoXML += QLatin1Char('>');
        ArquivoFormatoXML += texto;
        ArquivoFormatoXML += QLatin1String("</");
        ArquivoFormatoXML += TAG;
        ArquivoFormatoXML += QLatin1Char('>');
        if (Opcoes.IdentarXML)
            ArquivoFormatoXML += QLatin1String("\r\n");
    }
}

void TGerador::WALERTA(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (Alerta.trimmed().isEmpty())
        return;
    // One pass over the format (a document may raise an alert per item); a value that holds a
    // marker is written as it is.
    const QString descricao = Descricao.trimmed();
    // Holds pointers to the values, not copies. With the format "%TAG%: %MSG%", tag qVol and the
    // text for a missing value give "qVol: Nenhum valor informado".
    const std::pair<QLatin1StringView, const QString *> marcas[] = {
        {QLatin1StringView("%TAGNIVEL%"), &TagNivel}, {QLatin1StringView("%TAG%"), &TAG},
        {QLatin1StringView("%ID%"), &ID},             {QLatin1StringView("%MSG%"), &Alerta},
        {QLatin1StringView("%DESCRICAO%"), &descricao}};
    const QStringView f(Opcoes.FormatoAlerta);
    QString s;
    s.reserve(f.size() + TagNivel.size() + Alerta.size() + descricao.size() + 32);
    for (qsizetype i = 0; i < f.size();) {
        bool trocou = false;
        if (f[i] == QLatin1Char('%')) {
            for (const auto &[marca, valor] : marcas) {
                if (f.sliced(i).startsWith(marca)) {
                    s += *valor;
                    i += marca.size();
                    trocou = true;
                    break;
                }
            }
        }
        // Reached for a '%' that begins no known marker too, so a literal percent sign in the
        // format survives.
        if (!trocou)
            s += f[i++];
    }
    ListaDeAlertas.append(s);
}

// A TAG starting with '/' closes a group. Opening and closing calls must pass the same Identar, or
// the indent level drifts for the rest of the document.
void TGerador::WGRUPO(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fechando = TAG.startsWith(QLatin1Char('/'));
    QString comPrefixo;
    // The prefix goes after the slash: with prefix "ns:", "/ide" becomes "/ns:ide".
    if (!Prefixo.isEmpty())
        comPrefixo = fechando ? QLatin1Char('/') + Prefixo + TAG.mid(1) : Prefixo + TAG;
    const QString &tagText = Prefixo.isEmpty() ? TAG : comPrefixo;

    // Must run before the attribute is captured below: it sets the current label and adds the
    // lines in which GTCAMPO looks for the placeholder.
    GTNIVEL(ID);

    // An attribute on the opening tag goes to the TXT capture as a field of its own.
    if (!LayoutArquivoTXT.isEmpty() && tagText.contains(QLatin1Char('='))
        && (tagText.contains(QLatin1String("=\"")) || tagText.contains(QLatin1String("= \"")))) {
        // For `infNFe versao="4.00"` this hands over the name "versao" and the value "4.00". Only
        // the first attribute of a tag is taken.
        const qsizetype q1 = tagText.indexOf(QLatin1Char('"'));
        const qsizetype q2 = tagText.indexOf(QLatin1Char('"'), q1 + 1);
        const qsizetype blank = tagText.indexOf(QLatin1Char(' '));
        const qsizetype eq = tagText.indexOf(QLatin1Char('='));
        if (q2 > q1 && blank >= 0 && eq > blank)
            GTCAMPO(tagText.mid(blank + 1, eq - blank - 1).trimmed(), tagText.mid(q1 + 1, q2 - q1 - 1));
    }

    if (!SUBSTREMSUBSTR(tagText, IgnorarTagNivel)) {
        if (!fechando) {
            TagNivel += QLatin1Char('<');
            TagNivel += tagText;
            TagNivel += QLatin1Char('>');
        } else {
            const QStringView nome = QStringView(tagText).mid(1);
            // The path keeps opening tags with their attributes, so an item may stand there as
            // `<det nItem="1">`, which a search for "<det>" would miss. Cutting from "<det" also
            // drops whatever was opened beneath it.
            if (nome.startsWith(QLatin1String("det"))) {
                const qsizetype p = TagNivel.indexOf(QLatin1String("<det"));
                if (p >= 0)
                    TagNivel.truncate(p);
            } else {
                // The first "<nome>" of the path, looked up without building it.
                const QStringView nivel(TagNivel);
                for (qsizetype p = nivel.indexOf(QLatin1Char('<')); p >= 0; p = nivel.indexOf(QLatin1Char('<'), p + 1)) {
                    const QStringView resto = nivel.mid(p + 1);
                    // The '>' right after the name makes the match exact, so closing "ide" does
                    // not remove a longer name that begins the same way. The size test protects
                    // the index.
                    if (resto.startsWith(nome) && resto.size() > nome.size() && resto[nome.size()] == QLatin1Char('>')) {
                        TagNivel.remove(p, nome.size() + 2);
                        break;
                    }
                }
            }
        }
    }

    // Lowered before writing and raised after it, so both tags of a group align: opened at level
    // 1, its children are written at level 2 and the closing tag at level 1 again.
    if (fechando && Identar)
        --Opcoes.NivelIdentacao;
    if (SUBSTREMSUBSTR(tagText, IgnorarTagIdentacao))
        --Opcoes.NivelIdentacao;

    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += Identacao();
    ArquivoFormatoXML += QLatin1Char('<');
    ArquivoFormatoXML += tagText;
    ArquivoFormatoXML += Opcoes.IdentarXML ? QLatin1String(">\r\n") : QLatin1String(">");

    if (!fechando && Identar)
        ++Opcoes.NivelIdentacao;
}

void TGerador::WCAMPOCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString doc = QzSoNumeros(CNPJCPF.trimmed());
    const int ocorrencias = obrigatorio ? 1 : 0;
    // Length alone decides: 1 to 11 digits go out as CPF, anything else, an empty document
    // included, as CNPJ. With PreencheZeros a nine-digit number gets two leading zeros.
    if (doc.size() >= 1 && doc.size() <= 11) {
        if (PreencheZeros && doc.size() != 11)
            doc = padLeft(doc, 11);
        WCAMPO(TCSTR, ID2, QStringLiteral("CPF  "), 0, 11, ocorrencias, doc);
        if (!VALIDARCPF(doc))
            WALERTA(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), kInvalido);
    } else {
        // An empty document is padded only when mandatory; padding an optional one would write
        // fourteen zeros instead of leaving the field out.
        if (PreencheZeros && (obrigatorio || !doc.isEmpty()) && doc.size() != 14)
            doc = padLeft(doc, 14);
        WCAMPO(TCSTR, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, doc);
        if (!doc.isEmpty() && !VALIDARCNPJ(doc))
            WALERTA(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kInvalido);
    }
    // Tested after padding, so it catches documents over 14 digits and, with PreencheZeros off,
    // short ones too. It comes in addition to the alerts above and names both field ids.
    if (doc.size() != 0 && doc.size() != 11 && doc.size() != 14)
        WALERTA(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"), kInvalido);
}

void TGerador::WCAMPOCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString doc = QzSoNumeros(CNPJ.trimmed());
        WCAMPO(TCESP, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, doc, QStringLiteral("CNPJ(MF)"));
        if (!VALIDARCNPJ(doc))
            WALERTA(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), kInvalido);
    } else {
        // For any other cPais the element is still written, but empty; limits of 0 keep WCAMPO
        // from raising an alert.
        WCAMPO(TCSTR, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    }
}

// Appended raw, without escaping or indentation, and the TXT copy does not receive it.
void TGerador::WTEXTO(const QString &Texto) { ArquivoFormatoXML += Texto; }

void TGerador::ADDSTRINGARQUIVOXML(const QString &Texto) { ArquivoFormatoXML += Texto; }

void TGerador::GTNIVEL(const QString &ID)
{
    // Becomes the label that the following GTCAMPO calls look for, until the next group replaces
    // it.
    IDNivel = ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty())
        return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    // Each call adds fresh copies, so a repeated group gets new records. They end in '\r' alone,
    // the separator GTCAMPO splits on.
    for (const QString &linha : LayoutArquivoTXT)
        if (linha.toUpper().contains(marca))
            ArquivoFormatoTXT += linha + QLatin1Char('\r');
}

void TGerador::GTCAMPO(const QString &Tag, const QString &ConteudoProcessado)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    // Label and field name are looked up in upper case in the line as it stands, so the layout has
    // to spell both in upper case to be filled.
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    const QString busca = QLatin1Char('|') + Tag.toUpper() + QChar(0x00A8);
    const QString alvo = QLatin1Char('|') + Tag.trimmed().toUpper() + QChar(0x00A8);
    QStringList linhas = ArquivoFormatoTXT.split(QLatin1Char('\r'));
    bool mudou = false;
    for (QString &linha : linhas) {
        if (!linha.contains(marca) || !linha.toUpper().contains(busca))
            continue;
        const qsizetype p = linha.indexOf(alvo);
        // Replacing the placeholder also uses it up: "|QCOM¨" with 2.0000 becomes "|2.0000".
        // WCAMPO passes empty fields as well, so a later repetition of the group cannot put its
        // value into an earlier record.
        if (p >= 0) {
            linha.replace(p, alvo.size(), QLatin1Char('|') + ConteudoProcessado);
            mudou = true;
        }
    }
    if (mudou)
        ArquivoFormatoTXT = linhas.join(QLatin1Char('\r'));
}

// Turns the filled layout lines into final records. It compares them with the untouched layout, so
// unused records must be dropped before any marker is cleared.
void TGerador::GTAJUSTARREGISTROS(const QString &ID)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QChar trema(0x00A8);

    QStringList linhas;
    for (const QString &l : ArquivoFormatoTXT.split(QLatin1Char('\r'))) {
        QString s = l;
        s.remove(QLatin1Char('\n'));
        if (!s.isEmpty())
            linhas.append(s);
    }

    // 1. records that received no value
    QStringList restantes;
    for (const QString &l : linhas) {
        bool semValor = false;
        // A record identical to its layout line never had a placeholder replaced. Layout lines
        // without a placeholder are fixed text, which would always be identical, so they are kept.
        for (const QString &layout : LayoutArquivoTXT)
            if (layout.contains(trema) && l == layout) {
                semValor = true;
                break;
            }
        if (!semValor)
            restantes.append(l);
    }

    // 3. placeholders of every layout line ("|NAME¨")
    QStringList marcadores;
    for (const QString &layout : LayoutArquivoTXT) {
        qsizetype p = layout.indexOf(QLatin1Char('|'));
        while (p >= 0) {
            const qsizetype f = layout.indexOf(trema, p + 1);
            if (f < 0)
                break;
            const qsizetype nextBar = layout.indexOf(QLatin1Char('|'), p + 1);
            // In "|A|B¨" the first bar has no placeholder of its own, so the search moves on and
            // the marker taken is "|B¨".
            if (nextBar >= 0 && nextBar < f) { // "|" without its own field name
                p = nextBar;
                continue;
            }
            const QString m = layout.mid(p, f - p + 1);
            if (!marcadores.contains(m))
                marcadores.append(m);
            p = layout.indexOf(QLatin1Char('|'), f + 1);
        }
    }

    QStringList saida;
    for (QString l : restantes) {
        // 2. the document id
        const qsizetype pid = l.indexOf(QStringLiteral("^ID^"), 1);
        if (pid >= 1)
            l.replace(pid, 4, ID);
        // 3. fields left without value become empty
        for (const QString &m : marcadores) {
            // The marker includes its bar and its end sign, so clearing "|X¨" cannot damage a
            // longer name such as "|XY¨".
            const qsizetype p = l.indexOf(m);
            if (p >= 0)
                l.replace(p, m.size(), QStringLiteral("|"));
        }
        // 4. the group label goes; the record name keeps a final letter in lower case
        const qsizetype gt = l.indexOf(QLatin1Char('>'));
        // The first '>' ends the label when the label opens the line; a '>' inside a later value
        // is left alone.
        if (gt >= 0) {
            l = l.mid(gt + 1);
            qsizetype a = 0, b = l.size();
            while (a < b && l[a].unicode() <= 32)
                ++a;
            while (b > a && l[b - 1].unicode() <= 32)
                --b;
            l = l.mid(a, b - a);
            const qsizetype bar = l.indexOf(QLatin1Char('|'));
            const QString registro = bar >= 0 ? l.left(bar) : l;
            // "B13A|..." becomes "B13a|...", while names ending in a digit, names of one or two
            // characters and NOTA FISCAL stay as they are.
            if (registro.size() > 2 && registro.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0
                && !registro.back().isDigit())
                l[registro.size() - 1] = registro.back().toLower();
        }
        saida.append(l);
    }

    // The single '\r' used while filling gives way to "\r\n" in the finished text.
    ArquivoFormatoTXT.clear();
    for (const QString &l : saida)
        ArquivoFormatoTXT += l + QStringLiteral("\r\n");
}
