/*
 * Runs the document and product code rules over tables of accepted and refused values. Each row is
 * a separate check, so one failure does not hide the others.
 */
#include "cadastros/validacao.h"

#include <gtest/gtest.h>

TEST(ValidacaoCadastro, BadInputIsRefusedAndGoodInputPasses)
{
    struct Caso {
        // A function pointer lets one table serve every rule that takes a single text.
        bool (*regra)(const QString &);
        const char *valor;
        bool valido;
    };
    // Near misses sit next to valid values. For the GTIN 7891000315507 the first twelve digits,
    // weighted 1 and 3 in turn, add up to 73, so the check digit is 80 - 73 = 7 and the same code
    // ending in 8 is refused. An empty postal code or GTIN passes.
    const Caso casos[] = {
        {validacao::CpfCnpj, "529.982.247-25", true},
        {validacao::CpfCnpj, "52998224724", false},      // check digit
        {validacao::CpfCnpj, "111.111.111-11", false},   // repeated digit
        {validacao::CpfCnpj, "1234567890", false},       // length
        {validacao::CpfCnpj, "11.222.333/0001-81", true},
        {validacao::CpfCnpj, "11222333000180", false},
        {validacao::CpfCnpj, "00000000000000", false},
        {validacao::Cep, "", true},
        {validacao::Cep, "01310-100", true},
        {validacao::Cep, "0131010", false},
        {validacao::Cep, "00000-000", false},
        {validacao::Cep, "01310-10A", false},
        {validacao::Gtin, "", true},
        {validacao::Gtin, "SEM GTIN", true},
        {validacao::Gtin, "7891000315507", true},
        {validacao::Gtin, "7891000315508", false},       // check digit
        {validacao::Gtin, "789100031550", false},        // 12 digits, wrong digit
        {validacao::Gtin, "2000000000015", false},       // restricted circulation prefix
        {validacao::Gtin, "78910003155O7", false},       // a letter
        {validacao::Ncm, "22021000", true},
        {validacao::Ncm, "2202100", false},
        {validacao::Ncm, "00", true},
        {validacao::Ncm, "2202.10.00", false},
        {validacao::Cest, "0300700", true},
        {validacao::Cest, "030070", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.regra(QString::fromLatin1(c.valor)), c.valido) << c.valor;
}

// This rule needs the state as well as the number, so it has a table of its own.
TEST(ValidacaoCadastro, StateRegistrationFollowsTheStatesRule)
{
    struct Caso {
        const char *ie;
        const char *uf;
        bool valido;
    };
    // Blank and ISENTO are accepted, punctuation is ignored, and changing the last digit is enough
    // for a refusal. A state code that does not exist refuses the number.
    const Caso casos[] = {
        {"", "SP", true},
        {"ISENTO", "MG", true},
        {"110.042.490.114", "SP", true},
        {"110042490115", "SP", false},
        {"110042490114", "RJ", false}, // the same number is not a registration of another state
        {"0623079040081", "MG", true},
        {"0623079040082", "MG", false},
        {"2243658793", "RS", false},
        {"2243658792", "RS", true},
        {"123456789", "XX", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(validacao::InscricaoEstadual(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf)), c.valido)
            << c.ie << " " << c.uf;
}
