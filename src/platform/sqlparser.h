#pragma once
// Reads SQL text the way the dataset layer needs it: `:name` parameters (outside string
// literals, quoted identifiers and comments; `:=` and `::` are not parameters), statement
// separators, the main table of a select and the column/value lists of a simple insert.
#include <QString>
#include <QStringList>

class TSqlParser {
public:
    struct Parsed {
        QString positional; // the text with every parameter replaced by `?`
        QStringList names;  // parameter names in order of occurrence (a name may repeat)
    };
    static Parsed Parse(const QString &sql);
    // Distinct parameter names in order of first occurrence.
    static QStringList ParamNames(const QString &sql);
    // Splits on `;` outside literals and comments; empty statements are dropped.
    static QStringList SplitStatements(const QString &sql);
    // Table (and alias, empty when none) named first after the top-level FROM of a select.
    static bool MainTable(const QString &select, QString *table, QString *alias);

    // `INSERT [IGNORE] INTO t (c1, ...) VALUES (v1, ...) [tail]` taken apart; false for any
    // other shape (insert ... select, several rows, set form).
    struct Insert {
        QString head;         // "INSERT INTO t"
        QStringList columns;  // as written, trimmed
        QStringList values;   // as written, trimmed
        QString tail;         // text after the closing parenthesis of the values
    };
    static bool ParseInsert(const QString &sql, Insert *out);
    static QString BuildInsert(const Insert &ins);

    // Copy of the text where literal and comment contents are neutralised (same length), so
    // that keywords, parentheses, commas and colons can be searched safely.
    static QString Masked(const QString &sql);

private:
    static Parsed ParseNow(const QString &sql);
    static QStringList SplitNow(const QString &sql);
};
