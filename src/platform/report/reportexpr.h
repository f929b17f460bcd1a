#pragma once
// Expressions of report templates: dataset."field", variables, literals ('text', 12.5),
// + - * /, comparisons, and/or/not, and the functions SUM, COUNT, AVG, MIN, MAX, IIF,
// FORMATFLOAT, FORMATDATETIME, UPPERCASE, TRIM, COPY, LENGTH, STR.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// A value while evaluating. Exact numbers (integers, decimals from the database and sums of
// them) stay fixed point with four decimals; division and floating columns give doubles.
struct TReportValue {
    enum class Type { Null, Bool, Fixed, Float, Text, Date, DateTime, Bytes };
    Type type = Type::Null;
    qint64 fixed = 0;       // value × 10000
    double number = 0;
    bool boolean = false;
    QString text;
    QDateTime dateTime;
    QByteArray bytes;

    static TReportValue FromVariant(const QVariant &v, bool exactDecimal);
    static TReportValue Fixed(qint64 scaled);
    static TReportValue Float(double d);
    static TReportValue Text(const QString &s);
    static TReportValue Bool(bool b);
    bool IsNull() const { return type == Type::Null; }
    bool IsNumber() const { return type == Type::Fixed || type == Type::Float; }
    double AsDouble() const;
    bool AsBool() const;
    QString AsText() const;          // plain form: numbers with ',' and no grouping
    QVariant ToVariant() const;
};

struct TExprNode;
using TExprPtr = std::shared_ptr<const TExprNode>;

struct TExprNode {
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    TReportValue literal;
    QString name;            // dataset (Field), variable, operator or function (upper case)
    QString field;           // Field
    QVector<TExprPtr> args;  // operands or arguments
};

// What an expression reads while it is evaluated.
class TExprContext {
public:
    virtual ~TExprContext();
    virtual TReportValue Field(const QString &dataset, const QString &field) = 0;
    virtual TReportValue Variable(const QString &name) = 0;
    // SUM/COUNT/AVG/MIN/MAX of arg over the rows of the data band `dataName` (empty: the band
    // in whose scope the expression is evaluated).
    virtual TReportValue Aggregate(const QString &function, const TExprNode *arg, const QString &dataName) = 0;
};

// Raise std::runtime_error with a message in Portuguese on a syntax error.
TExprPtr ParseReportExpression(const QString &text);

// A text with [expressions] in it: literal parts and expressions in order.
struct TTextPart {
    QString literal;
    TExprPtr expr;
};
QVector<TTextPart> ParseReportText(const QString &text);

TReportValue EvaluateReportExpression(const TExprNode &node, TExprContext &ctx);

// Every dataset."field" an expression reads, for the checks before a report is laid out.
void VisitReportFields(const TExprNode &node, const std::function<void(const QString &, const QString &)> &visit);
