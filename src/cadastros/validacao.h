#pragma once
// Checks of the registration windows on the codes a fiscal document carries: an empty value
// passes (the field is optional), a filled one must be well formed.
#include <QString>

namespace validacao {

// CPF (11 digits) or CNPJ (14 digits) with their check digits, a repeated digit refused;
// formatting is ignored.
bool CpfCnpj(const QString &documento);
// State registration valid for the state ("ISENTO" accepted); empty passes.
bool InscricaoEstadual(const QString &ie, const QString &uf);
// Postal code: 8 digits once the formatting is removed, not all zeros; empty passes.
bool Cep(const QString &cep);
// GTIN-8/12/13/14 with its check digit and a prefix a product may carry; empty and
// "SEM GTIN" pass.
bool Gtin(const QString &gtin);
// NCM: 8 digits (2 digits are accepted for services, as the layout allows); empty passes.
bool Ncm(const QString &ncm);
// CEST: 7 digits; empty passes.
bool Cest(const QString &cest);

} // namespace validacao
