/*
 * Checks how the fiscal exceptions treat message text, and that they can be caught through their
 * base types.
 */
#include "nfe/comum/eqzdfeexception.h"

#include <gtest/gtest.h>

TEST(EQzDFeException, CreateConvertsWindows1252AndCreateDefKeepsText)
{
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
    // the two decodings apart.
    const QByteArray raw("Certificado n\xe3o informado \x80");
    const EQzDFeException a = EQzDFeException::CREATE(raw);
    EXPECT_EQ(a.Message(), QStringLiteral("Certificado não informado €"));
    EXPECT_STREQ(a.what(), "Certificado não informado €");

    const QString asIs = QString::fromLatin1(raw);
    EXPECT_EQ(EQzDFeException::CREATEDEF(asIs, 42).Message(), asIs);
}

TEST(EQzDFeException, Windows1252RoundTripAndUnmappable)
{
    const QString text = QStringLiteral("Ação “aspas” – ½ € ŠŽ");
    EXPECT_EQ(QzWindows1252ToString(QzStringToWindows1252(text)), text);
    // A character outside the code page becomes a question mark, so this direction can lose text.
    EXPECT_EQ(QzStringToWindows1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
}

TEST(EQzDFeException, HierarchyCatchesAsStandardException)
{
    try {
        throw EQzDFeExceptionNoPrivateKey(QStringLiteral("sem chave"));
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "sem chave");
    }
}

TEST(EQzDFeException, NFeComponentErrorIsAFiscalStackError)
{
    try {
        throw EQzNFeException(QStringLiteral("Rejeição"));
    } catch (const EQzDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Rejeição"));
    }
}
