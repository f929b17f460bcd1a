/*
 * Parses and evaluates the expressions embedded in report texts. ParseReportText splits a text
 * into literals and bracketed expressions; Parser turns each expression into a tree of TExprNode
 * by recursive descent, and EvaluateReportExpression walks that tree, asking a TExprContext for
 * fields, variables and aggregates. Values travel as TReportValue, where Fixed holds an integer
 * count of ten-thousandths so that sums and products of decimals avoid binary fractions. Syntax,
 * function names and argument counts are checked while parsing, and the evaluator relies on this
 * when it indexes arguments.
 */
#include "platform/report/reportexpr.h"

#include "platform/report/report.h"

#include <QDate>
#include <stdexcept>

TExprContext::~TExprContext() = default;

// ---- values ----------------------------------------------------------------------------------

namespace {

constexpr qint64 kScale = 10000;

// Reads a plain decimal into ten-thousandths, accepting only a point as separator. Digits after
// the fourth decimal are dropped except the fifth, which rounds: "1.23456" becomes 12346 and
// "-0.00005" becomes -1. On failure *out is left untouched.
bool ParseFixed(const QString &text, qint64 *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString ip = dot < 0 ? t : t.left(dot);
    QString fp = dot < 0 ? QString() : t.mid(dot + 1);
    if (ip.isEmpty() && fp.isEmpty())
        return false;
    for (QChar c : ip + fp)
        if (!c.isDigit())
            return false;
    // Fourteen integer digits times 10000 reach at most 10^18, well inside qint64, so the sum
    // below cannot overflow.
    if (ip.size() > 14)
        return false;
    const int roundDigit = fp.size() > 4 ? fp.at(4).digitValue() : 0;
    fp = fp.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 v = (ip.isEmpty() ? 0 : ip.toLongLong()) * kScale + fp.toLongLong();
    if (roundDigit >= 5)
        ++v; // half away from zero, as the money type does
    *out = negative ? -v : v;
    return true;
}

// Divides to the nearest integer, halves away from zero. Signs are removed first because / and %
// truncate towards zero: -15 over 10 is worked out as 15 over 10, rounded to 2 and returned as -2.
// den must not be zero, and the quotient must fit qint64.
qint64 RoundDiv(__int128 num, __int128 den)
{
    const bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den;
    if ((num % den) * 2 >= den)
        ++q;
    return qint64(neg ? -q : q);
}

} // namespace

TReportValue TReportValue::Fixed(qint64 scaled)
{
    TReportValue v;
    v.type = Type::Fixed;
    v.fixed = scaled;
    return v;
}

TReportValue TReportValue::Float(double d)
{
    TReportValue v;
    v.type = Type::Float;
    v.number = d;
    return v;
}

TReportValue TReportValue::Text(const QString &s)
{
    TReportValue v;
    v.type = Type::Text;
    v.text = s;
    return v;
}

TReportValue TReportValue::Bool(bool b)
{
    TReportValue v;
    v.type = Type::Bool;
    v.boolean = b;
    return v;
}

// Maps a variant to the closest value type; an invalid or null one gives the default TReportValue.
// Numbers kept as text become Fixed only when exactDecimal is set and ParseFixed accepts them;
// otherwise they stay Text, so two of them compare and add as text.
TReportValue TReportValue::FromVariant(const QVariant &v, bool exactDecimal)
{
    TReportValue r;
    if (!v.isValid() || v.isNull())
        return r;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Bool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Fixed(v.toLongLong() * kScale);
    case QMetaType::Double:
    case QMetaType::Float:
        return Float(v.toDouble());
    case QMetaType::QDate:
        r.type = Type::Date;
        // Midnight is filled in so a date can be compared with a date and time through the same
        // dateTime field.
        r.dateTime = QDateTime(v.toDate(), QTime(0, 0));
        return r;
    case QMetaType::QDateTime:
        r.type = Type::DateTime;
        r.dateTime = v.toDateTime();
        return r;
    case QMetaType::QTime:
        r.type = Type::DateTime;
        r.dateTime = QDateTime(QDate(1899, 12, 30), v.toTime());
        return r;
    case QMetaType::QByteArray:
        r.type = Type::Bytes;
        r.bytes = v.toByteArray();
        return r;
    default:
        break;
    }
    const QString s = v.toString();
    qint64 f = 0;
    if (exactDecimal && ParseFixed(s, &f))
        return Fixed(f);
    return Text(s);
}

// Text is read with a comma as the decimal point, so "1,5" is 1.5, and text that is no number
// gives 0. Dates, bytes and null give 0 too.
double TReportValue::AsDouble() const
{
    switch (type) {
    case Type::Fixed: return double(fixed) / kScale;
    case Type::Float: return number;
    case Type::Bool: return boolean ? 1 : 0;
    case Type::Text: {
        QString t = text.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    }
    default: return 0;
    }
}

// Empty text, "0" and "false" in any letter case are false; other text is true, "0.0" included.
// Dates and bytes are true whatever they hold.
bool TReportValue::AsBool() const
{
    switch (type) {
    case Type::Bool: return boolean;
    case Type::Fixed: return fixed != 0;
    case Type::Float: return number != 0;
    case Type::Text: return !text.isEmpty() && text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    case Type::Null: return false;
    default: return true;
    }
}

QString TReportValue::AsText() const
{
    switch (type) {
    case Type::Null: return {};
    case Type::Bool: return boolean ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Fixed: {
        QString s = FormatReportNumber(QStringLiteral("0.####"), ToVariant(), true);
        return s;
    }
    case Type::Float: return FormatReportNumber(QStringLiteral("0.##########"), number);
    case Type::Text: return text;
    case Type::Date: return dateTime.date().toString(QStringLiteral("dd/MM/yyyy"));
    case Type::DateTime: return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Type::Bytes: return QString::fromUtf8(bytes);
    }
    return {};
}

QVariant TReportValue::ToVariant() const
{
    switch (type) {
    case Type::Null: return {};
    case Type::Bool: return boolean;
    case Type::Fixed: {
        // The sign is written apart because -5000 / 10000 is 0 and would lose it: -5000 must come
        // out as "-0.5000".
        const qint64 a = fixed < 0 ? -fixed : fixed;
        return QString::asprintf("%s%lld.%04lld", fixed < 0 ? "-" : "", a / kScale, a % kScale);
    }
    case Type::Float: return number;
    case Type::Text: return text;
    case Type::Date: return dateTime.date();
    case Type::DateTime: return dateTime;
    case Type::Bytes: return bytes;
    }
    return {};
}

// ---- parser ----------------------------------------------------------------------------------

namespace {

// s holds the text without its quotes, doubled quotes already reduced to one; pos is where the
// token starts in the expression.
struct Token {
    enum class T { End, Number, String, Ident, Quoted, Op };
    T t = T::End;
    QString s;
    int pos = 0;
};

// Recursive descent with one token of lookahead: m_tok is the token to be looked at next and m_pos
// the place just after it. Each level method returns with m_tok on the first token it did not use.
// From loosest to tightest the levels are OR, AND, NOT, comparison, sum, product, sign and
// primary.
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) { Advance(); }

    TExprPtr ParseAll()
    {
        TExprPtr e = Or();
        // A complete expression must use up the text; without this, "1 2" would quietly evaluate
        // to 1.
        if (m_tok.t != Token::T::End)
            Fail(QStringLiteral("símbolo inesperado \"%1\"").arg(m_tok.s));
        return e;
    }

private:
    [[noreturn]] void Fail(const QString &what) const
    {
        throw std::runtime_error(QStringLiteral("expressão \"%1\": %2").arg(m_text, what).toStdString());
    }

    void Advance()
    {
        const int n = int(m_text.size());
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (c.isDigit()) {
            int e = m_pos;
            // Points are taken greedily, so "1.2.3" is one token, which Primary then rejects. A
            // number has to start with a digit: ".5" begins with the operator ".".
            while (e < n && (m_text.at(e).isDigit() || m_text.at(e) == QLatin1Char('.')))
                ++e;
            m_tok = {Token::T::Number, m_text.mid(m_pos, e - m_pos), m_pos};
            m_pos = e;
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            int i = m_pos + 1;
            for (;;) {
                if (i >= n)
                    Fail(QStringLiteral("texto sem aspas de fechamento"));
                if (m_text.at(i) == c) {
                    // A doubled quote stands for one quote of the same kind: 'a''b' is read as
                    // a'b.
                    if (i + 1 < n && m_text.at(i + 1) == c) {
                        s += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += m_text.at(i++);
            }
            m_tok = {c == QLatin1Char('\'') ? Token::T::String : Token::T::Quoted, s, m_pos};
            m_pos = i + 1;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int e = m_pos;
            while (e < n && (m_text.at(e).isLetterOrNumber() || m_text.at(e) == QLatin1Char('_')))
                ++e;
            m_tok = {Token::T::Ident, m_text.mid(m_pos, e - m_pos), m_pos};
            m_pos = e;
            return;
        }
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        // Tried before the single characters, or "<=" would be split into "<" and a stray "=".
        if (twoChar.contains(two)) {
            m_tok = {Token::T::Op, two, m_pos};
            m_pos += 2;
            return;
        }
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            m_tok = {Token::T::Op, QString(c), m_pos};
            ++m_pos;
            return;
        }
        Fail(QStringLiteral("caractere inválido \"%1\"").arg(c));
    }

    bool IsOp(const char *op) const { return m_tok.t == Token::T::Op && m_tok.s == QLatin1String(op); }
    bool IsWord(const char *w) const { return m_tok.t == Token::T::Ident && m_tok.s.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    void Expect(const char *op)
    {
        if (!IsOp(op))
            Fail(QStringLiteral("esperado \"%1\"").arg(QLatin1String(op)));
        Advance();
    }

    static TExprPtr Make(TExprNode::Kind k, const QString &name, QVector<TExprPtr> args)
    {
        auto n = std::make_shared<TExprNode>();
        n->kind = k;
        n->name = name;
        n->args = std::move(args);
        return n;
    }

    // The loop builds a left-leaning tree, as And, Add and Mul do: 10 - 3 - 2 becomes (10 - 3) -
    // 2, which is 5.
    TExprPtr Or()
    {
        TExprPtr l = And();
        while (IsWord("or")) {
            Advance();
            l = Make(TExprNode::Kind::Binary, QStringLiteral("OR"), {l, And()});
        }
        return l;
    }
    TExprPtr And()
    {
        TExprPtr l = Not();
        while (IsWord("and")) {
            Advance();
            l = Make(TExprNode::Kind::Binary, QStringLiteral("AND"), {l, Not()});
        }
        return l;
    }
    // Binds looser than comparison, so NOT a = b means NOT (a = b). The call to itself allows NOT
    // NOT a.
    TExprPtr Not()
    {
        if (IsWord("not")) {
            Advance();
            return Make(TExprNode::Kind::Unary, QStringLiteral("NOT"), {Not()});
        }
        return Compare();
    }
    // Takes at most one comparison. In a = b = c the second "=" is left over, and ParseAll or the
    // caller waiting for ")" rejects it.
    TExprPtr Compare()
    {
        TExprPtr l = Add();
        for (const char *op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (IsOp(op)) {
                Advance();
                return Make(TExprNode::Kind::Binary, QLatin1String(op), {l, Add()});
            }
        }
        return l;
    }
    TExprPtr Add()
    {
        TExprPtr l = Mul();
        while (IsOp("+") || IsOp("-")) {
            const QString op = m_tok.s;
            Advance();
            l = Make(TExprNode::Kind::Binary, op, {l, Mul()});
        }
        return l;
    }
    TExprPtr Mul()
    {
        TExprPtr l = Unary();
        while (IsOp("*") || IsOp("/")) {
            const QString op = m_tok.s;
            Advance();
            l = Make(TExprNode::Kind::Binary, op, {l, Unary()});
        }
        return l;
    }
    TExprPtr Unary()
    {
        if (IsOp("-")) {
            Advance();
            return Make(TExprNode::Kind::Unary, QStringLiteral("-"), {Unary()});
        }
        if (IsOp("+")) {
            Advance();
            return Unary();
        }
        return Primary();
    }
    TExprPtr Primary()
    {
        auto lit = std::make_shared<TExprNode>();
        switch (m_tok.t) {
        case Token::T::Number: {
            qint64 f = 0;
            const int dot = m_tok.s.indexOf(QLatin1Char('.'));
            if (m_tok.s.count(QLatin1Char('.')) > 1)
                Fail(QStringLiteral("número inválido \"%1\"").arg(m_tok.s));
            // Up to four decimals fit Fixed exactly; a longer one, such as 0.12345, or a number
            // too big for ParseFixed becomes Float, so a literal is not rounded to
            // ten-thousandths.
            if ((dot < 0 || m_tok.s.size() - dot - 1 <= 4) && ParseFixed(m_tok.s, &f))
                lit->literal = TReportValue::Fixed(f);
            else
                lit->literal = TReportValue::Float(m_tok.s.toDouble());
            Advance();
            return lit;
        }
        case Token::T::String:
            lit->literal = TReportValue::Text(m_tok.s);
            Advance();
            return lit;
        case Token::T::Op:
            if (IsOp("(")) {
                Advance();
                TExprPtr e = Or();
                Expect(")");
                return e;
            }
            // Fail does not return, so this case does not run into the next one.
            Fail(QStringLiteral("símbolo inesperado \"%1\"").arg(m_tok.s));
        case Token::T::Ident: {
            const QString id = m_tok.s;
            Advance();
            // Checked before the tokens that may follow, so true, false and null cannot name a
            // variable, a function or the left side of a field.
            if (id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || id.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                lit->literal = TReportValue::Bool(id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                return lit;
            }
            if (id.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return lit;
            // The token after the name decides: a point makes a field, an opening parenthesis a
            // call, and anything else a variable. The field name may be quoted, which admits
            // blanks and symbols in it.
            if (IsOp(".")) {
                Advance();
                if (m_tok.t != Token::T::Quoted && m_tok.t != Token::T::Ident)
                    Fail(QStringLiteral("esperado o nome do campo depois de \"%1.\"").arg(id));
                auto f = std::make_shared<TExprNode>();
                f->kind = TExprNode::Kind::Field;
                f->name = id;
                f->field = m_tok.s;
                Advance();
                return f;
            }
            if (IsOp("(")) {
                Advance();
                QVector<TExprPtr> args;
                if (!IsOp(")")) {
                    args.push_back(Or());
                    while (IsOp(",")) {
                        Advance();
                        args.push_back(Or());
                    }
                }
                Expect(")");
                return CheckCall(Make(TExprNode::Kind::Call, id.toUpper(), args));
            }
            auto v = std::make_shared<TExprNode>();
            v->kind = TExprNode::Kind::Variable;
            v->name = id;
            return v;
        }
        case Token::T::Quoted:
            Fail(QStringLiteral("texto entre aspas duplas fora de um nome de campo: \"%1\"").arg(m_tok.s));
        case Token::T::End:
            break;
        }
        Fail(QStringLiteral("expressão incompleta"));
    }

    // Rejects unknown names and wrong argument counts at parse time, which is what lets
    // EvaluateReportExpression index args unchecked. A function added to the table needs its own
    // branch there, since a name that matches none is handled as COPY.
    TExprPtr CheckCall(TExprPtr call)
    {
        struct Arity { const char *name; int min, max; };
        static const Arity table[] = {
            {"SUM", 1, 2}, {"AVG", 1, 2}, {"MIN", 1, 2}, {"MAX", 1, 2}, {"COUNT", 0, 1},
            {"IIF", 3, 3}, {"FORMATFLOAT", 2, 2}, {"FORMATDATETIME", 2, 2}, {"UPPERCASE", 1, 1},
            {"TRIM", 1, 1}, {"COPY", 3, 3}, {"LENGTH", 1, 1}, {"STR", 1, 1},
        };
        for (const Arity &a : table) {
            if (call->name == QLatin1String(a.name)) {
                if (call->args.size() < a.min || call->args.size() > a.max)
                    Fail(QStringLiteral("número de argumentos errado em %1").arg(call->name));
                return call;
            }
        }
        Fail(QStringLiteral("função desconhecida %1").arg(call->name));
    }

    QString m_text;
    int m_pos = 0;
    Token m_tok;
};

} // namespace

TExprPtr ParseReportExpression(const QString &text)
{
    return Parser(text).ParseAll();
}

// Splits "Total: [X] kg" into the literal "Total: ", the expression X and the literal " kg". One
// side of each part is unused: literals have a null expression, expressions an empty string.
QVector<TTextPart> ParseReportText(const QString &text)
{
    QVector<TTextPart> parts;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // An expression runs to the matching ']' outside quotes.
        int depth = 1;
        int j = i + 1;
        // Remembers which mark is open, so a ']' or the other kind of quote inside it is plain
        // text. A doubled quote closes and reopens at once, which agrees with Parser's reading.
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= n)
            throw std::runtime_error(QStringLiteral("texto \"%1\": \"[\" sem \"]\"").arg(text).toStdString());
        if (!literal.isEmpty())
            parts.push_back({literal, nullptr});
        literal.clear();
        parts.push_back({QString(), ParseReportExpression(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({literal, nullptr});
    return parts;
}

// Visits the node before its arguments and goes into function arguments as well, so fields used
// only inside an aggregate are reported. A field met twice is visited twice.
void VisitReportFields(const TExprNode &node, const std::function<void(const QString &, const QString &)> &visit)
{
    if (node.kind == TExprNode::Kind::Field)
        visit(node.name, node.field);
    for (const TExprPtr &a : node.args)
        VisitReportFields(*a, visit);
}

// ---- evaluation ------------------------------------------------------------------------------

namespace {

// Returns below, equal to or above zero. The order of the tests matters, since the last one turns
// whatever is left into text, where "9" comes after "10".
int Compare(const TReportValue &a, const TReportValue &b)
{
    using T = TReportValue::Type;
    if (a.IsNull() && b.IsNull())
        return 0;
    // At least one side is a number and the other is a number, null or boolean; null counts as 0
    // here and true as 1. A number against text fails this test and is compared as text.
    if ((a.IsNumber() || b.IsNumber()) && (a.IsNumber() || a.IsNull() || a.type == T::Bool) && (b.IsNumber() || b.IsNull() || b.type == T::Bool)) {
        if (a.type == T::Fixed && b.type == T::Fixed)
            return a.fixed < b.fixed ? -1 : a.fixed > b.fixed ? 1 : 0;
        const double x = a.AsDouble(), y = b.AsDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if ((a.type == T::Date || a.type == T::DateTime) && (b.type == T::Date || b.type == T::DateTime))
        return a.dateTime < b.dateTime ? -1 : a.dateTime > b.dateTime ? 1 : 0;
    if (a.type == T::Bool && b.type == T::Bool)
        return int(a.boolean) - int(b.boolean);
    return QString::compare(a.AsText(), b.AsText());
}

// Text on either side of "+" joins the two. Otherwise Fixed and null operands stay in integers for
// sum, difference and product, while division and other types go through double, so 1 / 4 gives
// the Float 0.25.
TReportValue Arith(const QString &op, const TReportValue &a, const TReportValue &b)
{
    using T = TReportValue::Type;
    if (op == QLatin1String("+") && (a.type == T::Text || b.type == T::Text))
        return TReportValue::Text(a.AsText() + b.AsText());
    const bool fixed = (a.type == T::Fixed || a.IsNull()) && (b.type == T::Fixed || b.IsNull());
    if (fixed) {
        const qint64 x = a.fixed, y = b.fixed;
        if (op == QLatin1String("+"))
            return TReportValue::Fixed(x + y);
        if (op == QLatin1String("-"))
            return TReportValue::Fixed(x - y);
        // Both operands carry the scale, so the product has it twice and one is divided out: 1.5 *
        // 0.3333 is 15000 * 3333 / 10000 = 4999.5, rounded to 5000, or 0.5. The 128-bit product
        // cannot overflow.
        if (op == QLatin1String("*"))
            return TReportValue::Fixed(RoundDiv(__int128(x) * y, kScale));
    }
    const double x = a.AsDouble(), y = b.AsDouble();
    if (op == QLatin1String("+"))
        return TReportValue::Float(x + y);
    if (op == QLatin1String("-"))
        return TReportValue::Float(x - y);
    if (op == QLatin1String("*"))
        return TReportValue::Float(x * y);
    if (y == 0)
        return TReportValue::Fixed(0); // a division by zero prints 0 rather than stopping the print
    return TReportValue::Float(x / y);
}

} // namespace

TReportValue EvaluateReportExpression(const TExprNode &node, TExprContext &ctx)
{
    switch (node.kind) {
    case TExprNode::Kind::Literal:
        return node.literal;
    case TExprNode::Kind::Field:
        return ctx.Field(node.name, node.field);
    case TExprNode::Kind::Variable:
        return ctx.Variable(node.name);
    case TExprNode::Kind::Unary: {
        const TReportValue v = EvaluateReportExpression(*node.args[0], ctx);
        if (node.name == QLatin1String("NOT"))
            return TReportValue::Bool(!v.AsBool());
        if (v.type == TReportValue::Type::Fixed || v.IsNull())
            return TReportValue::Fixed(-v.fixed);
        return TReportValue::Float(-v.AsDouble());
    }
    case TExprNode::Kind::Binary: {
        const QString &op = node.name;
        // As with OR below, the second operand is evaluated only when the first leaves the result
        // open.
        if (op == QLatin1String("AND"))
            return TReportValue::Bool(EvaluateReportExpression(*node.args[0], ctx).AsBool() && EvaluateReportExpression(*node.args[1], ctx).AsBool());
        if (op == QLatin1String("OR"))
            return TReportValue::Bool(EvaluateReportExpression(*node.args[0], ctx).AsBool() || EvaluateReportExpression(*node.args[1], ctx).AsBool());
        const TReportValue a = EvaluateReportExpression(*node.args[0], ctx);
        const TReportValue b = EvaluateReportExpression(*node.args[1], ctx);
        if (op == QLatin1String("="))
            return TReportValue::Bool(Compare(a, b) == 0);
        if (op == QLatin1String("<>"))
            return TReportValue::Bool(Compare(a, b) != 0);
        if (op == QLatin1String("<"))
            return TReportValue::Bool(Compare(a, b) < 0);
        if (op == QLatin1String(">"))
            return TReportValue::Bool(Compare(a, b) > 0);
        if (op == QLatin1String("<="))
            return TReportValue::Bool(Compare(a, b) <= 0);
        if (op == QLatin1String(">="))
            return TReportValue::Bool(Compare(a, b) >= 0);
        return Arith(op, a, b);
    }
    case TExprNode::Kind::Call:
        break;
    }
    const QString &f = node.name;
    // Arguments are evaluated on request, so IIF runs only the side it chooses and the other one
    // is never touched.
    const auto arg = [&](int i) { return EvaluateReportExpression(*node.args[i], ctx); };
    if (f == QLatin1String("SUM") || f == QLatin1String("AVG") || f == QLatin1String("MIN") || f == QLatin1String("MAX") || f == QLatin1String("COUNT")) {
        // COUNT has no expression argument, so its only argument is the data name; for the others
        // the name comes second.
        const int exprArgs = f == QLatin1String("COUNT") ? 0 : 1;
        QString dataName;
        if (node.args.size() > exprArgs) {
            const TExprNode &d = *node.args[exprArgs];
            // A bare identifier is taken as the name itself and is not looked up as a variable;
            // anything else is evaluated to text.
            dataName = d.kind == TExprNode::Kind::Variable ? d.name : EvaluateReportExpression(d, ctx).AsText();
        }
        // The expression is handed over as a tree, not a value, so the context can evaluate it for
        // itself; COUNT passes null.
        return ctx.Aggregate(f, exprArgs ? node.args[0].get() : nullptr, dataName);
    }
    if (f == QLatin1String("IIF"))
        return arg(0).AsBool() ? arg(1) : arg(2);
    if (f == QLatin1String("FORMATFLOAT")) {
        const TReportValue v = arg(1);
        return TReportValue::Text(FormatReportNumber(arg(0).AsText(), v.ToVariant(), v.type == TReportValue::Type::Fixed));
    }
    if (f == QLatin1String("FORMATDATETIME"))
        return TReportValue::Text(FormatReportDate(arg(0).AsText(), arg(1).ToVariant()));
    if (f == QLatin1String("UPPERCASE"))
        return TReportValue::Text(arg(0).AsText().toUpper());
    if (f == QLatin1String("TRIM"))
        return TReportValue::Text(arg(0).AsText().trimmed());
    if (f == QLatin1String("LENGTH"))
        return TReportValue::Fixed(qint64(arg(0).AsText().size()) * kScale);
    if (f == QLatin1String("STR"))
        return TReportValue::Text(arg(0).AsText());
    // COPY(text, first (1-based), count)
    const QString s = arg(0).AsText();
    // COPY('ABCDEF', 2, 3) becomes mid(1, 3), which is "BCD". A start below 1 counts as 1, and a
    // negative count is raised to 0 because mid reads -1 as the whole rest.
    const int from = int(arg(1).AsDouble());
    const int count = int(arg(2).AsDouble());
    return TReportValue::Text(s.mid(qMax(0, from - 1), qMax(0, count)));
}
