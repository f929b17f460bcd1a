#pragma once
// Generic text, number, date and document formatting routines shared by the prints: line
// wrapping, padding, Brazilian number masks and the masks of CNPJ, CPF, IE, CEP and phones.
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>

// The text broken into lines of at most `colunas` characters at blanks (a longer word is cut);
// existing line breaks are kept; lines joined by CR LF.
QString QuebraLinhas(const QString &texto, int colunas);
// A line of exactly `tamanho` characters from a text whose parts are separated by `separador`:
// the text is cut to the size and trimmed; the missing blanks are shared among the marks
// (equal shares, the rightmost marks one more) and replace them. Without marks, blanks on the right.
QString PadSpace(const QString &texto, int tamanho, const QString &separador = QStringLiteral("|"), QChar caracter = u' ');
// Filled on the right / on the left / on both sides to the size; a longer text is cut to it.
QString PadRight(const QString &texto, int tamanho, QChar caracter = u' ');
QString PadLeft(const QString &texto, int tamanho, QChar caracter = u' ');
QString PadCenter(const QString &texto, int tamanho, QChar caracter = u' ');
// A number with a format mask in the Brazilian style (comma decimals, full-stop thousands).
// The mask: literal characters before the number (as "-" or "+"), "," for thousands, "0"/"#"
// digits, "." and the decimal places. Halves round away from zero.
QString FormatFloatBr(double valor, const QString &mascara = QStringLiteral(",0.00"));
QString FormatFloatBr(Currency valor, const QString &mascara = QStringLiteral(",0.00"));
// The mask of a number of decimal places: "0" for none, else ",0." followed by the zeros.
QString FloatMask(int decimais);
QString FormatDateBr(const QDateTime &data);     // DD/MM/YYYY
QString FormatDateTimeBr(const QDateTime &data); // DD/MM/YYYY hh:nn:ss
QString OnlyNumber(const QString &texto);
bool EstaVazio(const QString &texto);
bool NaoEstaVazio(const QString &texto);

QString FormatarCNPJ(const QString &cnpj);
QString FormatarCPF(const QString &cpf);
QString FormatarCNPJouCPF(const QString &documento); // by the number of digits
QString FormatarIE(const QString &ie, const QString &uf);
QString FormatarCEP(int cep);
QString FormatarCEP(const QString &cep);
QString FormatarFone(const QString &fone);
