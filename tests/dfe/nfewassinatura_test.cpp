// A document written by the NF-e writer, signed by the facade and written again from the model
// with the signature values read back: the same bytes, and a signature that still verifies.
#include "dfe/ssl/dfessl.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/xml/nfew.h"
#include "nfe/comum/timezoneconf.h"
#include "support/testcerts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../nfe/nfefixtures.h"

namespace {

// Signs a filled NFC-e, writes it again from the model and checks that the signature survives.
// TNFeW generates the XML, TDFeSSL signs it, and three values read from the signed text go into
// nfe.Signature before the second generation, which must give identical text. The supplement is
// then added, and the result goes through the facade's own verification, the schema check and
// xmlsec1 as a separate process. Xmlsec returns that program's exit code, 0 meaning verified, or
// -1 when it does not start, runs past 60 seconds or crashes.
int Xmlsec(const QString &arquivo, QString &saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), TestCert(QStringLiteral("ca.crt")),
             QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), arquivo});
    if (!p.waitForFinished(60000))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(NFeWAssinatura, DocumentoAssinadoEhReescritoByteAByteEContinuaValido)
{
    // Manual mode with a set offset keeps the written date texts from depending on the machine's
    // zone.
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    TDFeSSL ssl;
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETSSLXMLSIGNLIB(xsLibXml2);
    ssl.SETSENHA(TestCertPassword());
    ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));

    TNFe nfe;
    nfeteste::PreencherNFCe(nfe);
    nfe.Ide->cNF = 0;
    TNFeW w(&nfe);
    ASSERT_TRUE(w.GERARXML()) << w.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString assinado = ssl.ASSINAR(w.Gerador->ArquivoFormatoXML, QStringLiteral("NFe"), QStringLiteral("infNFe"));

    // The signing step's values go back into the model, as the document collection does.
    TLeitor leitor;
    leitor.Arquivo = assinado;
    // The RCAMPO calls below read from the group extracted here, so the test stops if the
    // signature is not found.
    ASSERT_FALSE(leitor.REXTRAI(1, QStringLiteral("Signature")).isEmpty());
    nfe.Signature->DigestValue = leitor.RCAMPO(TCSTR, QStringLiteral("DigestValue")).toString();
    nfe.Signature->SignatureValue = leitor.RCAMPO(TCSTR, QStringLiteral("SignatureValue")).toString();
    nfe.Signature->X509Certificate = leitor.RCAMPO(TCSTR, QStringLiteral("X509Certificate")).toString();
    ASSERT_FALSE(nfe.Signature->X509Certificate.isEmpty());

    ASSERT_TRUE(w.GERARXML());
    EXPECT_EQ(w.Gerador->ArquivoFormatoXML, assinado);

    // With the NFC-e supplement added after signing, infNFe is untouched and the signature verifies.
    nfe.infNFeSupl->qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + w.ChaveNFe
        + QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    nfe.infNFeSupl->urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    w.GERARXML();
    const QString comQRCode = w.Gerador->ArquivoFormatoXML;
    const QString fimInfNFe = QStringLiteral("</infNFe>");
    // Compared just up to the closing tag: the supplement comes after it, while the digest covers
    // infNFe alone, so equal text here keeps the signature valid.
    EXPECT_EQ(comQRCode.left(comQRCode.indexOf(fimInfNFe)), assinado.left(assinado.indexOf(fimInfNFe)));

    QString msg;
    EXPECT_TRUE(ssl.VERIFICARASSINATURA(comQRCode, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    EXPECT_TRUE(ssl.VALIDAR(comQRCode, QStringLiteral(QZ_SOURCE_DIR "/Schemas/nfe_v4.00.xsd"), msg)) << msg.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("nfce.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(comQRCode.toUtf8());
    // Closing flushes Qt's write buffer; xmlsec1 opens the file from another process and would
    // otherwise see it incomplete.
    f.close();
    QString saida;
    EXPECT_EQ(Xmlsec(arquivo, saida), 0) << saida.toStdString();
}
