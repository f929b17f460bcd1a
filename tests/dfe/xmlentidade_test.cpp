// Documents that declare external entities or an external DTD: the signer's parser never reads
// the files they name (a resolved entity would show its text in the schema message).
#include "dfe/ssl/dfessl.h"
#include "support/testcerts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QZ_SOURCE_DIR is a string macro joined to the literal at compile time; the trailing slash lets
// the loop append a schema name directly.
const QString kSchemas = QStringLiteral(QZ_SOURCE_DIR "/Schemas/");
// The marker appears nowhere in the request text itself, so finding it in a message can only mean
// that one of the files was read.
const QString kMarca = QStringLiteral("SEGREDO-LOCAL-7731");

// The doctype goes between the XML declaration and the root element, the one place the grammar
// allows it. mod is inserted without escaping, so "&e;" stays an entity reference, inside an
// element the schema checks.
QString inutilizacao(const QString &doctype, const QString &mod)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doctype
           + QStringLiteral("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                            "<infInut Id=\"ID35261122233300018165001000000001000000001\"><tpAmb>2</tpAmb>"
                            "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ><mod>")
           + mod
           + QStringLiteral("</mod><serie>1</serie><nNFIni>1</nNFIni><nNFFin>1</nNFFin>"
                            "<xJust>Numeracao pulada por falha no sistema</xJust></infInut></inutNFe>");
}

} // namespace

TEST(XmlEntidade, ExternalEntitiesAndDtdAreNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns a file URL for the written text. The QFile closes when the lambda ends, so the
    // content is on disk before a parser could open it. The check is EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    auto escrever = [&](const QString &nome, const QString &texto) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return QStringLiteral("file://") + dir.filePath(nome);
    };
    const QString segredo = escrever(QStringLiteral("segredo.txt"), kMarca);
    // This file holds a declaration, not plain text: expanding %p; inside the DOCTYPE would define
    // e, which the body then uses. The external DTD below reaches the same definition through the
    // SYSTEM identifier of the DOCTYPE.
    const QString pe = escrever(QStringLiteral("p.ent"), QStringLiteral("<!ENTITY e '") + kMarca + QStringLiteral("'>"));
    const QString dtd = escrever(QStringLiteral("ext.dtd"), QStringLiteral("<!ENTITY e '") + kMarca + QStringLiteral("'>"));

    TDFeSSL ssl;
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETSSLXMLSIGNLIB(xsLibXml2);
    ssl.SETSENHA(TestCertPassword());
    ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));

    // The body is the same in each case, with "&e;" as mod; only the place where e gets its
    // definition differs.
    const struct {
        const char *nome;
        QString xml;
    } casos[] = {
        {"general entity", inutilizacao(QStringLiteral("<!DOCTYPE inutNFe [<!ENTITY e SYSTEM \"") + segredo
                                            + QStringLiteral("\">]>"),
                                        QStringLiteral("&e;"))},
        {"parameter entity", inutilizacao(QStringLiteral("<!DOCTYPE inutNFe [<!ENTITY % p SYSTEM \"") + pe
                                              + QStringLiteral("\"> %p;]>"),
                                          QStringLiteral("&e;"))},
        {"external DTD", inutilizacao(QStringLiteral("<!DOCTYPE inutNFe SYSTEM \"") + dtd + QStringLiteral("\">"),
                                      QStringLiteral("&e;"))},
        // An internal entity: refused with the rest, nothing of the parse is left behind (leak check).
        {"internal entity", inutilizacao(QStringLiteral("<!DOCTYPE inutNFe [<!ENTITY e \"65\">]>"), QStringLiteral("&e;"))},
    };
    // EXPECT lets the remaining cases run after a failure, and the streamed name tells which one
    // failed.
    for (const auto &c : casos) {
        QString msg;
        EXPECT_FALSE(ssl.VALIDAR(c.xml, kSchemas + QStringLiteral("inutNFe_v4.00.xsd"), msg)) << c.nome;
        // An ordinary schema complaint about the value of mod would also make VALIDAR return
        // false, so the message must show that the DOCTYPE or the XML itself was refused.
        EXPECT_TRUE(msg.contains(QStringLiteral("DOCTYPE")) || msg.contains(QStringLiteral("XML inválido")))
            << c.nome << ": " << msg.toStdString();
        EXPECT_FALSE(msg.contains(kMarca)) << c.nome << ": " << msg.toStdString();
        // Signature checking takes the same text through a second entry point and writes to the
        // same msg, so the marker is looked for again afterwards.
        EXPECT_FALSE(ssl.VERIFICARASSINATURA(c.xml, msg, QStringLiteral("infInut"))) << c.nome;
        EXPECT_FALSE(msg.contains(kMarca)) << c.nome << ": " << msg.toStdString();
    }
}
