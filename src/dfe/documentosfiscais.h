#pragma once
// Digit and check-digit helpers the certificate data needs for CNPJ and CPF.
#include <QString>

QString QzSomenteDigitos(const QString &text);
// True when the text is exactly 14 digits with right check digits.
bool QzValidarCNPJ(const QString &digits);
// True when the text is exactly 11 digits with right check digits.
bool QzValidarCPF(const QString &digits);
