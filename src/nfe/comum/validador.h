#pragma once
// Check digits of Brazilian tax ids, GTINs and state registrations.
#include <QString>

namespace QzValidador {
// 14 digits with the two modulo-11 check digits; dots, slash, hyphen and blanks are ignored;
// a repeated single digit is refused.
bool CNPJ(const QString &cnpj);
// 11 digits with the two modulo-11 check digits; same formatting and repetition rules.
bool CPF(const QString &cpf);
// CPF for 11 digits, CNPJ for 14.
bool CNPJouCPF(const QString &documento);
// GTIN-8, -12, -13 or -14 with the GS1 check digit.
bool GTIN(const QString &gtin);
// The GS1 prefix is one a product may carry (not restricted circulation, coupons or refunds).
bool PrefixoGTIN(const QString &gtin);
// State registration valid for the state (each state's published rule); "ISENTO" is accepted.
bool IE(const QString &ie, const QString &uf);
} // namespace QzValidador
