/*
 * Checks the signature element that TSignature writes and what a copy of it carries. GERARXML puts
 * the URI, digest, signature value and certificate into a fixed frame and leaves the text in the
 * object's Gerador. Its return value depends on the alerts gathered there, which outlive the call,
 * so the tests each start with a new TSignature.
 */
#include "nfe/modelo/signature.h"

#include <gtest/gtest.h>

#include "nfe/xml/gerador.h"

namespace {
// The complete expected text, compared character by character: empty values must appear as an
// opening and a closing tag, not as a self-closed element.
const QString VAZIA = QStringLiteral(
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#NFe123\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue></Reference>"
    "</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate></X509Certificate>"
    "</X509Data></KeyInfo></Signature>");
}

TEST(TSignature, SemAssinaturaEscreveElementoCompletoComValoresVazios)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe123");
    EXPECT_TRUE(s.GERARXML());
    EXPECT_EQ(s.Gerador->ArquivoFormatoXML, VAZIA);
}

TEST(TSignature, ValoresSaoEscritosSemFiltroEDuasChamadasDaoOMesmoTexto)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe1");
    s.DigestValue = QStringLiteral("ab+/cd==");
    s.SignatureValue = QStringLiteral("  c2lnbmF0dXJl  ");
    s.X509Certificate = QStringLiteral("Y2VydA==");
    ASSERT_TRUE(s.GERARXML());
    const QString primeiro = s.Gerador->ArquivoFormatoXML;
    // The blanks around the signature value are gone, while the +, / and = of the Base64 text stay
    // as they are.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("<DigestValue>ab+/cd==</DigestValue></Reference></SignedInfo>"
                                                 "<SignatureValue>c2lnbmF0dXJl</SignatureValue>")));
    EXPECT_TRUE(primeiro.contains(QStringLiteral("<X509Certificate>Y2VydA==</X509Certificate>")));
    EXPECT_TRUE(s.GERARXML());
    EXPECT_EQ(s.Gerador->ArquivoFormatoXML, primeiro);
}

TEST(TSignature, CertificadoLongoEhEscritoInteiroComAlertaQuePersiste)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe1");
    // 1200 characters exceed the permitted length. That raises an alert and makes the result
    // false, but the value is not cut.
    s.X509Certificate = QString(1200, QLatin1Char('A'));
    EXPECT_FALSE(s.GERARXML());
    EXPECT_TRUE(s.Gerador->ArquivoFormatoXML.contains(QStringLiteral("<X509Certificate>") + s.X509Certificate));
    ASSERT_EQ(s.Gerador->ListaDeAlertas.size(), 1);
    EXPECT_TRUE(s.Gerador->ListaDeAlertas.first().contains(QStringLiteral("Tamanho maior que o máximo permitido")));
    // The list is not cleared between calls.
    s.X509Certificate = QStringLiteral("Y2VydA==");
    EXPECT_FALSE(s.GERARXML());
}

TEST(TSignature, AssignCopiaOsQuatroTextosENaoOGerador)
{
    TSignature a;
    a.URI = QStringLiteral("#x");
    a.DigestValue = QStringLiteral("d");
    a.SignatureValue = QStringLiteral("s");
    a.X509Certificate = QStringLiteral("c");
    // Set away from its default so that a copied generator option would be noticed in b.
    a.Gerador->Opcoes.IdentarXML = true;
    TSignature b;
    b.ASSIGN(a);
    EXPECT_EQ(b.URI, a.URI);
    EXPECT_EQ(b.DigestValue, a.DigestValue);
    EXPECT_EQ(b.SignatureValue, a.SignatureValue);
    EXPECT_EQ(b.X509Certificate, a.X509Certificate);
    // Each object needs its own generator, or writing one signature would replace the other's
    // text.
    EXPECT_NE(b.Gerador, a.Gerador);
    EXPECT_FALSE(b.Gerador->Opcoes.IdentarXML);
}
