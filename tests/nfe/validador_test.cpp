/*
 * Checks the validators of Brazilian registration numbers and of product bar codes. Each
 * QzValidador call takes a text and answers true or false, so the cases do not depend on each
 * other. Valid numbers are paired with near copies whose check digit, length or characters are
 * wrong, to show which rule refuses them.
 */
#include "nfe/comum/validador.h"

#include <gtest/gtest.h>

TEST(Validador, CnpjAndCpf)
{
    // 11.222.333/0001-81: 1*5+1*4+2*3+2*2+2*9+3*8+3*7+3*6+0+0+0+1*2 = 102, 102 % 11 = 3 -> 8;
    // with the 8: 1*6+1*5+2*4+2*3+2*2+3*9+3*8+3*7+0+0+0+1*3+8*2 = 120, 120 % 11 = 10 -> 1.
    EXPECT_TRUE(QzValidador::CNPJ("11222333000181"));
    EXPECT_TRUE(QzValidador::CNPJ("11.222.333/0001-81"));
    EXPECT_FALSE(QzValidador::CNPJ("11222333000182"));
    // A sum of zero gives two zero check digits, so the arithmetic alone would accept this number;
    // it needs a refusal of its own.
    EXPECT_FALSE(QzValidador::CNPJ("00000000000000"));
    EXPECT_FALSE(QzValidador::CNPJ("1122233300018"));
    EXPECT_FALSE(QzValidador::CNPJ("11a22333000181"));
    EXPECT_FALSE(QzValidador::CNPJ(""));
    // 529.982.247-25: 5*10+2*9+9*8+9*7+8*6+2*5+2*4+4*3+7*2 = 295, 295 % 11 = 9 -> 2;
    // 5*11+2*10+9*9+9*8+8*7+2*6+2*5+4*4+7*3+2*2 = 347, 347 % 11 = 6 -> 5.
    EXPECT_TRUE(QzValidador::CPF("52998224725"));
    EXPECT_TRUE(QzValidador::CPF("529.982.247-25"));
    EXPECT_FALSE(QzValidador::CPF("52998224724"));
    // Repeated digits also satisfy the arithmetic: 10+9+...+2 = 54, 54 % 11 = 10 -> 1, then
    // 11+10+...+2 = 65, 65 % 11 = 10 -> 1. They must be refused separately.
    EXPECT_FALSE(QzValidador::CPF("11111111111"));
    EXPECT_TRUE(QzValidador::CNPJouCPF("52998224725"));
    EXPECT_TRUE(QzValidador::CNPJouCPF("11222333000181"));
    EXPECT_FALSE(QzValidador::CNPJouCPF("123"));
}

TEST(Validador, Gtin)
{
    // Weights 3 and 1 alternate from the right, before the check digit:
    // 0*3+5+5*3+1+3*3+0+0+0+1*3+9+8*3+7 = 73, and 7 more reach 80.
    EXPECT_TRUE(QzValidador::GTIN("7891000315507"));  // GTIN-13
    EXPECT_FALSE(QzValidador::GTIN("7891000315508"));
    EXPECT_TRUE(QzValidador::GTIN("96385074"));       // GTIN-8
    EXPECT_TRUE(QzValidador::GTIN("036000291452"));   // GTIN-12
    EXPECT_TRUE(QzValidador::GTIN("17891000315504")); // GTIN-14
    EXPECT_FALSE(QzValidador::GTIN("SEM GTIN"));
    EXPECT_FALSE(QzValidador::GTIN("123456789"));
    EXPECT_TRUE(QzValidador::PrefixoGTIN("7891000315507"));
    // Its check digit is right (1*3+2*1 = 5 -> 5), so the refusal comes from the prefix.
    EXPECT_FALSE(QzValidador::PrefixoGTIN("2000000000015")); // internal use
    EXPECT_FALSE(QzValidador::PrefixoGTIN("9810000000003")); // coupons
    EXPECT_TRUE(QzValidador::PrefixoGTIN("036000291452"));
    EXPECT_TRUE(QzValidador::PrefixoGTIN("17891000315504"));
    EXPECT_FALSE(QzValidador::PrefixoGTIN("20000007"));
}

TEST(Validador, StateRegistrationPerState)
{
    struct Case { const char *uf, *ie; bool valid; };
    // Published examples of each state's rule, and each one with its last digit changed.
    const Case cases[] = {
        {"AC", "01.004.823/001-12", true}, {"AL", "240000048", true}, {"AP", "030123459", true},
        {"AM", "999999990", true},         {"BA", "123456-63", true}, {"BA", "612345-57", true},
        {"BA", "1000003-06", true},        {"CE", "060000015", true}, {"DF", "07.300001.001-09", true},
        {"ES", "999999990", true},         {"GO", "10.987.654-7", true}, {"MA", "120000385", true},
        {"MT", "0013000001-9", true},      {"MG", "062.307.904/0081", true}, {"PA", "15-999999-5", true},
        {"PB", "060000015", true},         {"PR", "123.45678-50", true}, {"PE", "0321418-40", true},
        {"PE", "18.1.001.0000004-9", true}, {"PI", "19.301.656-7", true}, {"RJ", "99.999.99-3", true},
        {"RN", "20.040.040-1", true},      {"RN", "20.0.040.040-0", true}, {"RS", "224/3658792", true},
        {"RO", "101.62521-3", true},       {"RO", "0000000062521-3", true}, {"RR", "24006628-1", true},
        {"SC", "251.040.852", true},       {"SP", "110.042.490.114", true}, {"SP", "P-01100424.3/002", true},
        {"SE", "27123456-3", true},        {"TO", "29.01.022783-6", true}, {"TO", "29.022.783-6", true},
        {"SP", "110.042.490.115", false},  {"SP", "110.042.491.114", false}, {"MG", "062.307.904/0082", false},
        {"RS", "224/3658793", false},      {"PR", "123.45678-51", false}, {"RJ", "99.999.99-4", false},
        {"BA", "123456-64", false},        {"AC", "01.004.823/001-13", false}, {"DF", "07.300001.001-08", false},
        {"SP", "ISENTO", true},            {"XX", "110042490114", false}, {"SP", "11004249011A", false},
        {"SP", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QzValidador::IE(c.ie, c.uf), c.valid) << c.uf << " " << c.ie;
}
