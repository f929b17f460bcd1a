/*
 * Fills the writer's buffer with one Signature element built from the four stored strings. It
 * computes neither digest nor signature: with empty values the output is the template, and after
 * ASSIGN or direct assignment it carries the values given.
 */
#include "nfe/modelo/signature.h"

#include "nfe/xml/gerador.h"

namespace {
// The final "#" is part of the prefix: DSIG_NS + "sha1" gives the identifier ending in
// "xmldsig#sha1".
const QString DSIG_NS = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString C14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
}

TSignature::TSignature() : Gerador(new TGerador) {}

// Deleted here because the header only forward-declares TGerador.
TSignature::~TSignature() { delete Gerador; }

// Writes no XML; the new values appear at the next GERARXML.
void TSignature::ASSIGN(const TSignature &Source)
{
    URI = Source.URI;
    DigestValue = Source.DigestValue;
    SignatureValue = Source.SignatureValue;
    X509Certificate = Source.X509Certificate;
}

bool TSignature::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    // Groups with attributes are not matched by their closing tag: each signature starts its path afresh
    // (its alerts, though, are kept from call to call).
    g.TagNivel.clear();
    // An unsigned template keeps explicit open/close pairs, which the signer fills in place.
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.IgnorarTagIdentacao = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/|/Transforms|/Reference|");

    g.WGRUPO(QStringLiteral("Signature xmlns=\"") + DSIG_NS + QStringLiteral("\""), QStringLiteral("XS01"));
    g.WGRUPO(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    g.WGRUPO(QStringLiteral("CanonicalizationMethod Algorithm=\"") + C14N + QStringLiteral("\"/"), QStringLiteral("XS03"));
    g.WGRUPO(QStringLiteral("SignatureMethod Algorithm=\"") + DSIG_NS + QStringLiteral("rsa-sha1\"/"), QStringLiteral("XS05"));
    // URI is inserted unchanged, so for an element with Id X it must already be "#X".
    g.WGRUPO(QStringLiteral("Reference URI=\"") + URI + QStringLiteral("\""), QStringLiteral("XS07"));
    g.WGRUPO(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // Transforms apply in the order written: the Signature element is taken out first, then the
    // rest is canonicalised to the bytes that are digested.
    g.WGRUPO(QStringLiteral("Transform Algorithm=\"") + DSIG_NS + QStringLiteral("enveloped-signature\"/"), QStringLiteral("SX12"));
    g.WGRUPO(QStringLiteral("Transform Algorithm=\"") + C14N + QStringLiteral("\"/"), QStringLiteral("SX12"));
    g.WGRUPO(QStringLiteral("/Transforms"));
    // DigestValue must be a SHA-1 result to agree with this method.
    g.WGRUPO(QStringLiteral("DigestMethod Algorithm=\"") + DSIG_NS + QStringLiteral("sha1\"/"), QStringLiteral("XS15"));
    g.WCAMPO(TCSTR, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue,
             QStringLiteral("Digest Value"), false);
    g.WGRUPO(QStringLiteral("/Reference"));
    g.WGRUPO(QStringLiteral("/SignedInfo"));
    g.WCAMPO(TCSTR, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, SignatureValue,
             QStringLiteral("Signature Value"), false);
    g.WGRUPO(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    g.WGRUPO(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    g.WCAMPO(TCSTR, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1, X509Certificate,
             QStringLiteral("X509 Certificate"), false);
    g.WGRUPO(QStringLiteral("/X509Data"));
    g.WGRUPO(QStringLiteral("/KeyInfo"));
    g.WGRUPO(QStringLiteral("/Signature"));

    // Alerts survive between calls, so one left by an earlier call also gives false.
    return g.ListaDeAlertas.isEmpty();
}
