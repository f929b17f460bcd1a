/*
 * Turns typed amounts in Brazilian notation into a scaled integer and shows that integer as text
 * again. Text runs through ParseValue, IntegerDigits and Scale into m_value, which is always read
 * together with m_decimals; ShowValue writes it back. Typing updates m_value without touching the
 * text, while Enter and leaving the field go through CommitText, which takes the text or restores
 * the last value. The database and money conversions use the same integer, through plain decimal
 * text or a power of ten.
 */
#include "platform/currencyedit.h"

#include "platform/messageservice.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int kMaxDigits = 15;   // keeps every scaled value far inside 64 bits

// Zero or less gives 1, so FormatValue also works with no decimals.
qint64 Pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Digits of the integer part with the thousands dots checked: "1.234.567" or "1234567".
bool IntegerDigits(const QString &part, QString &digits)
{
    digits.clear();
    if (!part.contains(QLatin1Char('.'))) {
        for (QChar c : part)
            if (!c.isDigit())
                return false;
        digits = part;
        return true;
    }
    const QStringList groups = part.split(QLatin1Char('.'));
    for (int i = 0; i < groups.size(); ++i) {
        const QString &g = groups[i];
        // The first group may have one to three digits, later ones exactly three: "1.234" gives
        // "1234", while "1.23", "1234.567" and "1..234" fail.
        if (g.isEmpty() || (i == 0 ? g.size() > 3 : g.size() != 3))
            return false;
        for (QChar c : g)
            if (!c.isDigit())
                return false;
        digits += g;
    }
    return true;
}

// Integer and fraction digit strings to a scaled value, rounding extra decimals half up.
std::optional<qint64> Scale(QString intDigits, QString fracDigits, bool negative, int decimals)
{
    // Leading zeros go first so that they do not count against kMaxDigits.
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    if (intDigits.isEmpty())
        intDigits = QStringLiteral("0");
    bool roundUp = false;
    // Only the first dropped digit decides. "1,005" with 2 places keeps "00", sees the 5 and gives
    // 100 + 1 = 101; the sign comes last, so "-1,005" gives -101.
    if (fracDigits.size() > decimals) {
        roundUp = fracDigits.at(decimals) >= QLatin1Char('5');
        fracDigits.truncate(decimals);
    }
    fracDigits = fracDigits.leftJustified(decimals, QLatin1Char('0'));
    // With 2 places at most 13 integer digits pass. Anything longer is refused before the
    // conversion to a number.
    if (intDigits.size() + decimals > kMaxDigits)
        return std::nullopt;
    qint64 v = (intDigits + fracDigits).toLongLong();
    if (roundUp)
        ++v;
    return negative ? -v : v;
}

} // namespace

TCurrencyEdit::TCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::returnPressed, this, [this] { CommitText(); });
    // Text that already reads as an amount is the value at once (a save by shortcut key,
    // with the focus still here, takes what is shown); the text itself is left as typed.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        bool ok = false;
        const std::optional<qint64> v = ParseValue(t, m_decimals, &ok);
        // Empty text parses as ok, so wiping the field makes the value null at once; a half-typed
        // "-" is not ok and leaves the last value.
        if (ok && v != m_value) {
            m_value = v;
            emit ValueChanged();
        }
    });
}

// An empty result means either empty text or bad text, so callers must look at ok to tell them
// apart. ok is written without a check and must not be null.
std::optional<qint64> TCurrencyEdit::ParseValue(const QString &text, int decimals, bool *ok)
{
    *ok = false;
    QString s = text.trimmed();
    // The currency sign must come before the minus: "R$ -5" is read, "-R$ 5" is refused. "R$"
    // alone counts as empty.
    if (s.startsWith(QStringLiteral("R$")))
        s = s.mid(2).trimmed();
    if (s.isEmpty()) {
        *ok = true;
        return std::nullopt;
    }
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return std::nullopt;

    const int comma = s.indexOf(QLatin1Char(','));
    // Without a comma both searches give -1 and the test passes; two commas give different places.
    if (comma != s.lastIndexOf(QLatin1Char(',')))
        return std::nullopt;
    const QString intPart = comma < 0 ? s : s.left(comma);
    const QString fracPart = comma < 0 ? QString() : s.mid(comma + 1);
    for (QChar c : fracPart)
        if (!c.isDigit())
            return std::nullopt;
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    QString digits;
    // A text such as ",5" skips this check and leaves digits empty, which Scale reads as 0.
    if (!intPart.isEmpty() && !IntegerDigits(intPart, digits))
        return std::nullopt;

    const std::optional<qint64> v = Scale(digits, fracPart, negative, decimals);
    *ok = v.has_value();
    return v;
}

QString TCurrencyEdit::FormatValue(qint64 scaled, int decimals, bool thousands)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic also holds for the lowest qint64, whose positive counterpart
    // does not fit in a qint64.
    const quint64 mag = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    const quint64 p = quint64(Pow10(decimals));
    QString intText = QString::number(mag / p);
    // Works from the right so earlier inserts do not shift later places: "1234567" gets a dot at
    // 4, then at 1, giving "1.234.567".
    if (thousands)
        for (int i = intText.size() - 3; i > 0; i -= 3)
            intText.insert(i, QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") + intText : intText;
    // The padding keeps the zeros after the comma: 5 with 2 places is "0,05".
    if (decimals > 0)
        out += QLatin1Char(',') + QString::number(mag % p).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

QString TCurrencyEdit::ToDecimalText(qint64 scaled, int decimals)
{
    // Thousands dots must be off here, or they could not be told from the decimal point.
    return FormatValue(scaled, decimals, false).replace(QLatin1Char(','), QLatin1Char('.'));
}

std::optional<qint64> TCurrencyEdit::FromDecimalText(const QString &text, int decimals)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s = s.mid(1);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? s : s.left(dot);
    const QString fracPart = dot < 0 ? QString() : s.mid(dot + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    // A second point ends up in the fraction part and is refused here.
    for (QChar c : intPart + fracPart)
        if (!c.isDigit())
            return std::nullopt;
    return Scale(intPart, fracPart, negative, decimals);
}

void TCurrencyEdit::SetDecimalPlaces(int decimals)
{
    decimals = qBound(0, decimals, 6);
    if (decimals == m_decimals)
        return;
    // Going to fewer places rounds: 12345 at 2 places becomes "123.45" and then 1235 at 1 place.
    if (m_value) {
        // Re-scale the held value to the new number of places.
        m_value = FromDecimalText(ToDecimalText(*m_value, m_decimals), decimals);
    }
    // Changed only after the conversion, which needs the old number of places to read m_value.
    m_decimals = decimals;
    ShowValue();
}

double TCurrencyEdit::AsFloat() const
{
    return m_value ? ToDecimalText(*m_value, m_decimals).toDouble() : 0.0;
}

void TCurrencyEdit::SetValue(std::optional<qint64> scaled)
{
    const bool changed = scaled != m_value;
    m_value = scaled;
    // The text is redrawn even when the value is the same, so typed text never outlives a
    // SetValue.
    ShowValue();
    if (changed)
        emit ValueChanged();
}

namespace {
// 10^(4 - decimals): from the edit's scale to the money type's four places.
qint64 FatorMoeda(int decimals)
{
    // 2 places give 100, 4 or more give 1.
    qint64 f = 1;
    for (int i = decimals; i < 4; ++i)
        f *= 10;
    return f;
}
} // namespace

Currency TCurrencyEdit::Money() const
{
    if (!m_value)
        return Currency();
    // Up to four places the conversion is a plain multiplication: 12345 at 2 places is raw
    // 1234500.
    if (m_decimals <= 4)
        return Currency::FromRaw(*m_value * FatorMoeda(m_decimals));
    return Currency::FromString(ToDecimalText(*m_value, m_decimals));
}

void TCurrencyEdit::SetMoney(Currency value)
{
    // Rounding first makes the raw value a multiple of the factor, so the division drops nothing.
    if (m_decimals <= 4)
        SetValue(value.Round(m_decimals).Raw() / FatorMoeda(m_decimals));
    else
        SetValue(FromDecimalText(value.ToString(4), m_decimals));
}

void TCurrencyEdit::SetFloat(double value)
{
    // Infinity and NaN print as letters, which FromDecimalText refuses, so they leave the edit
    // empty.
    SetValue(FromDecimalText(QString::number(value, 'f', m_decimals), m_decimals));
}

QString TCurrencyEdit::InvalidMessage(const QString &text) const
{
    QString example = QStringLiteral("1.234");
    if (m_decimals > 0)
        example += QLatin1Char(',') + QStringLiteral("567890").left(m_decimals);
    return QStringLiteral("Valor inválido: \"%1\".\nInforme um valor como %2.").arg(text.trimmed(), example);
}

bool TCurrencyEdit::CommitText()
{
    // The message can take the focus away while it is up; without this flag focusOutEvent would
    // commit again.
    if (m_committing)
        return true;
    bool ok = false;
    const std::optional<qint64> v = ParseValue(text(), m_decimals, &ok);
    if (!ok) {
        m_committing = true;
        // Kept before ShowValue overwrites it, since the message quotes what was typed.
        const QString bad = text();
        ShowValue();
        selectAll();
        ShowInvalid(InvalidMessage(bad));
        m_committing = false;
        return false;
    }
    const bool changed = v != m_value;
    m_value = v;
    ShowValue();
    if (changed)
        emit ValueChanged();
    return true;
}

void TCurrencyEdit::ShowValue()
{
    if (!m_value)
        setText(QString());
    else
        setText(FormatValue(*m_value, m_decimals, !hasFocus()));
}

void TCurrencyEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // While typing, the amount shows without thousands dots.
    if (!m_committing && m_value && !isModified()) {
        setText(FormatValue(*m_value, m_decimals, false));
        // Put off until the event loop runs again, because the mouse press that gave the focus
        // would otherwise set the caret and undo the selection.
        QTimer::singleShot(0, this, [this] { if (hasFocus()) selectAll(); });
    }
}

void TCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_committing)
        return;
    if (isModified())
        CommitText();
    else
        ShowValue();
    // focusInEvent leaves modified text alone, so the flag must be clear for the next visit to
    // reformat.
    setModified(false);
}

void TCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key gives a point; this edit wants a comma.
    if ((event->modifiers() & Qt::KeypadModifier) && event->text() == QLatin1String(".")) {
        // insert replaces a selection as typing does; returning here keeps the point itself out.
        insert(QStringLiteral(","));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::ShowInvalid(const QString &message)
{
    ShowMessage(message);
}
