/*
 * Takes SQL text apart without a full grammar: named parameters, statement lists, the main table
 * of a select and the pieces of an insert. The base is Masked, which blanks literals and comments
 * but keeps the length, so the other methods search the masked copy and cut the original at the
 * same positions. Parse and SplitStatements remember their results per thread and leave the work
 * to ParseNow and SplitNow. BuildInsert puts back together what ParseInsert took apart.
 */
#include "platform/sqlparser.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// A digit cannot start a name, which keeps text such as 12:30 from being read as a parameter.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits a parenthesised list body on commas at depth 0 (masked text gives the positions).
QStringList splitTopLevel(const QString &orig, const QString &masked)
{
    // Both strings must cover the same span. For "a, f(b, c), 'x,y'" the result is three parts:
    // the comma inside f( ) is at depth 1 and the quoted one is masked.
    QStringList parts;
    int depth = 0, start = 0;
    for (int i = 0; i < masked.size(); ++i) {
        const QChar c = masked.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << orig.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last part has no comma after it and is added here. An empty body therefore gives one
    // empty part, not an empty list.
    parts << orig.mid(start).trimmed();
    return parts;
}

// Index of the parenthesis that closes the one at `open`, or -1.
int closingParen(const QString &masked, int open)
{
    // The character at `open` must be the opening parenthesis itself, which brings the depth to 1.
    // Parentheses inside literals were masked and do not count.
    int depth = 0;
    for (int i = open; i < masked.size(); ++i) {
        if (masked.at(i) == QLatin1Char('('))
            ++depth;
        else if (masked.at(i) == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

// The result has the same length as the input, and the callers depend on that. Literal contents
// become x and comments become spaces: 'a;b' turns into 'xxx', so its semicolon no longer splits
// anything.
QString TSqlParser::Masked(const QString &sql)
{
    QString m = sql;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // literal or quoted identifier: keep the quotes, blank the contents
            int j = i + 1;
            while (j < n) {
                const QChar d = sql.at(j);
                // A backslash hides the next character, so the quote in 'it\'s' does not end the
                // literal. Inside backticks a backslash is an ordinary character.
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && j + 1 < n) {
                    m[j] = QLatin1Char('x');
                    m[j + 1] = QLatin1Char('x');
                    j += 2;
                    continue;
                }
                if (d == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { // doubled quote
                        m[j] = QLatin1Char('x');
                        m[j + 1] = QLatin1Char('x');
                        j += 2;
                        continue;
                    }
                    break;
                }
                m[j] = QLatin1Char('x');
                ++j;
            }
            // Continues after the closing quote. If the literal was never closed, j equals n and
            // the outer loop ends.
            i = j + 1;
            continue;
        }
        // Two dashes open a comment if whitespace or the end of the text follows, so 5--3 stays an
        // expression.
        const bool dashComment = c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')
                                 && (i + 2 >= n || sql.at(i + 2).isSpace());
        if (dashComment || c == QLatin1Char('#')) {
            // The newline is left in place, so the words on either side of the comment stay apart.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                m[i++] = QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = i;
            while (j < n && !(sql.at(j) == QLatin1Char('*') && j + 1 < n && sql.at(j + 1) == QLatin1Char('/')))
                m[j++] = QLatin1Char(' ');
            // Blanks the closing mark as well. The bound on j covers a comment that runs to the
            // end of the text without one.
            for (int k = 0; k < 2 && j < n; ++k)
                m[j++] = QLatin1Char(' ');
            i = j;
            continue;
        }
        ++i;
    }
    return m;
}

namespace {
// A dataset runs the same few texts again and again: each is taken apart once per thread.
template <typename T>
const T &Remembered(QHash<QString, T> &seen, const QString &sql, T (*work)(const QString &))
{
    // The key is the exact text, so a change in spacing makes a new entry. The reference returned
    // is good until the next insert or clear; both callers copy from it at once.
    auto it = seen.constFind(sql);
    if (it != seen.cend())
        return *it;
    // Bounds the memory used by programs that build values into their SQL: at 1000 texts the whole
    // table is dropped and fills again.
    if (seen.size() >= 1000)
        seen.clear();
    return *seen.insert(sql, work(sql));
}
} // namespace

TSqlParser::Parsed TSqlParser::Parse(const QString &sql)
{
    // A table per thread needs no lock.
    thread_local QHash<QString, Parsed> seen;
    return Remembered<Parsed>(seen, sql, &ParseNow);
}

QStringList TSqlParser::SplitStatements(const QString &sql)
{
    thread_local QHash<QString, QStringList> seen;
    return Remembered<QStringList>(seen, sql, &SplitNow);
}

// Replaces each :name with ? and lists the names in order, repeats included: "a = :x or b = :x"
// gives "a = ? or b = ?" with x twice. Binding by position relies on the repeats; ParamNames is
// the one that removes them.
TSqlParser::Parsed TSqlParser::ParseNow(const QString &sql)
{
    Parsed p;
    const QString m = Masked(sql);
    const int n = sql.size();
    p.positional.reserve(n);
    int i = 0;
    while (i < n) {
        const QChar c = m.at(i);
        if (c == QLatin1Char(':')) {
            // A colon right after another one opens no parameter, so in ":::x" the third colon is
            // copied as text.
            const bool prevColon = i > 0 && m.at(i - 1) == QLatin1Char(':');
            if (!prevColon && i + 1 < n && isIdentStart(m.at(i + 1)) && sql.at(i + 1) == m.at(i + 1)) {
                int j = i + 1;
                while (j < n && isIdentChar(m.at(j)))
                    ++j;
                p.names << sql.mid(i + 1, j - i - 1);
                p.positional += QLatin1Char('?');
                i = j;
                continue;
            }
            if (i + 1 < n && m.at(i + 1) == QLatin1Char(':')) { // `::` stays as it is
                p.positional += sql.mid(i, 2);
                i += 2;
                continue;
            }
        }
        // Copied from the original and not from the mask, so literals and comments come through
        // unchanged.
        p.positional += sql.at(i);
        ++i;
    }
    return p;
}

QStringList TSqlParser::ParamNames(const QString &sql)
{
    QStringList out;
    // The first spelling wins: :Id followed by :ID yields just "Id".
    for (const QString &n : Parse(sql).names) {
        bool seen = false;
        for (const QString &o : out)
            if (o.compare(n, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            out << n;
    }
    return out;
}

QStringList TSqlParser::SplitNow(const QString &sql)
{
    QStringList out;
    const QString m = Masked(sql);
    int start = 0;
    // Runs one step past the last character so that a final statement without a semicolon is also
    // taken.
    for (int i = 0; i <= m.size(); ++i) {
        if (i == m.size() || m.at(i) == QLatin1Char(';')) {
            const QString part = sql.mid(start, i - start).trimmed();
            // Masking the piece again drops those made of nothing but comments or spaces: "a; --
            // end" gives one statement. Comments within a kept statement stay.
            if (!Masked(part).trimmed().isEmpty())
                out << part;
            start = i + 1;
        }
    }
    return out;
}

// Finds the first FROM outside parentheses, so "select (select max(x) from b) from a" answers a.
// The identifier tests around the word keep from_date and valid_from from matching. On false the
// outputs are left untouched.
bool TSqlParser::MainTable(const QString &select, QString *table, QString *alias)
{
    const QString m = Masked(select).toLower();
    int depth = 0;
    int from = -1;
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && m.mid(i, 4) == QLatin1String("from") && (i == 0 || !isIdentChar(m.at(i - 1)))
                 && (i + 4 >= m.size() || !isIdentChar(m.at(i + 4)))) {
            from = i + 4;
            break;
        }
    }
    if (from < 0)
        return false;
    // identifier, possibly `db`.`t`
    auto readIdent = [&](int &pos) -> QString {
        // Reads the original text, because names in backticks are masked. It moves pos past the
        // name and returns an empty string if none starts there.
        while (pos < select.size() && select.at(pos).isSpace())
            ++pos;
        if (pos >= select.size())
            return {};
        if (select.at(pos) == QLatin1Char('`')) {
            const int end = select.indexOf(QLatin1Char('`'), pos + 1);
            if (end < 0)
                return {};
            const QString id = select.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            return id;
        }
        const int s = pos;
        while (pos < select.size() && isIdentChar(select.at(pos)))
            ++pos;
        return select.mid(s, pos - s);
    };
    int pos = from;
    QString name = readIdent(pos);
    // A derived table such as "from (select ...)" ends here, since a parenthesis starts no name.
    if (name.isEmpty())
        return false;
    // The part after the dot replaces the schema: "from shop.orders o" gives table orders and
    // alias o.
    if (pos < select.size() && select.at(pos) == QLatin1Char('.')) {
        ++pos;
        name = readIdent(pos);
    }
    int save = pos;
    QString next = readIdent(pos);
    if (next.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0) {
        save = pos;
        next = readIdent(pos);
    }
    static const QStringList keywords = {
        QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("inner"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("straight_join"),
        QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("limit"),
        QStringLiteral("union"), QStringLiteral("for"), QStringLiteral("lock"), QStringLiteral("on"),
        QStringLiteral("using"), QStringLiteral("window"), QStringLiteral("procedure"), QStringLiteral("into"),
        QStringLiteral("full"), QStringLiteral("outer")};
    Q_UNUSED(save);
    // The word after the table may already belong to the next clause. In "from a where" it is
    // "where", so the alias is left empty.
    if (keywords.contains(next.toLower()))
        next.clear();
    // Either pointer may be null if the caller does not need that answer.
    if (table)
        *table = name;
    if (alias)
        *alias = next;
    return true;
}

// Accepts an insert with a column list and one row of values; other shapes return false and leave
// `out` untouched. Matching on the masked text lets a quoted table name with a space in it pass as
// one word.
bool TSqlParser::ParseInsert(const QString &sql, Insert *out)
{
    const QString m = Masked(sql);
    static const QRegularExpression head(
        QStringLiteral("^\\s*(insert\\s+(?:ignore\\s+)?into\\s+[^\\s(]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto hm = head.match(m);
    if (!hm.hasMatch())
        return false;
    // The match ends just after the parenthesis, hence the minus 1. In "insert into t (a, b)
    // values (1, 2)" the match ends at 15, so colsOpen is 14 and colsClose 19.
    const int colsOpen = hm.capturedEnd(0) - 1;
    const int colsClose = closingParen(m, colsOpen);
    if (colsClose < 0)
        return false;
    static const QRegularExpression values(QStringLiteral("^\\s*values\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto vm = values.match(m.mid(colsClose + 1));
    if (!vm.hasMatch())
        return false;
    // vm counts from the text after the column list, so that start is added back: in the same
    // example 20 + 9 - 1 = 28.
    const int valsOpen = colsClose + 1 + vm.capturedEnd(0) - 1;
    const int valsClose = closingParen(m, valsOpen);
    if (valsClose < 0)
        return false;
    const QString tail = sql.mid(valsClose + 1);
    // a second row of values is another shape
    if (Masked(tail).trimmed().startsWith(QLatin1Char(',')))
        return false;
    Insert ins;
    ins.head = sql.mid(hm.capturedStart(1), hm.capturedLength(1));
    ins.columns = splitTopLevel(sql.mid(colsOpen + 1, colsClose - colsOpen - 1), m.mid(colsOpen + 1, colsClose - colsOpen - 1));
    ins.values = splitTopLevel(sql.mid(valsOpen + 1, valsClose - valsOpen - 1), m.mid(valsOpen + 1, valsClose - valsOpen - 1));
    ins.tail = tail;
    // Column i belongs to value i, so lists of different length cannot be paired.
    if (ins.columns.size() != ins.values.size())
        return false;
    if (out)
        *out = ins;
    return true;
}

// Spacing around the lists is made uniform: "insert into t(a)values(1)" comes back as "insert into
// t (a) VALUES (1)". The tail brings its own leading space.
QString TSqlParser::BuildInsert(const Insert &ins)
{
    return ins.head + QStringLiteral(" (") + ins.columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
           + ins.values.join(QStringLiteral(", ")) + QLatin1Char(')') + ins.tail;
}
