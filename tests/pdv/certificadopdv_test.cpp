// The certificate pages: what the stored PFX shows with its password, a wrong password, the
// import without a password and the removal.
#include "pdv_fixture.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginacertificado.h"
#include "platform/dbedit.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "support/testcerts.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the certificate page with OpenSSL and libxml2 selected in the fiscal component, and gives
// the tests a way to store a PFX and its password.
class CertificadoPdvTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip in the base SetUp does not end this one, so without the return the code below
        // would go on to use dm_fiscal in a skipped test.
        if (IsSkipped())
            return;
        TGeralConfNFe &g = dm_fiscal->QzNFe1.Configuracoes().Geral();
        g.SETSSLCRYPTLIB(cryOpenSSL);
        g.SETSSLHTTPLIB(httpOpenSSL);
        g.SETSSLXMLSIGNLIB(xsLibXml2);
    }

    // Writes the certificate and password straight into the dataset of the page, as one edit, with
    // no file dialog involved.
    static void gravar(TPaginaCertificado *p, const QByteArray &pfx, const QString &senha)
    {
        p->mem_cert->Edit();
        // No certificate is stored as a null field, not as a value of zero bytes.
        if (pfx.isEmpty())
            p->mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).Clear();
        else
            p->mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).SetAsBytes(pfx);
        p->mem_cert->FieldByName(QStringLiteral("nf_certificado_senha")).SetAsString(senha);
        p->mem_cert->Post();
    }
};

TEST_F(CertificadoPdvTest, DadosDoCertificadoImportado)
{
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaCertificado>(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->edtsenhacert->echoMode(), QLineEdit::Password);
    const QByteArray pfx = TestCertBytes(QStringLiteral("empresa.pfx"));
    struct Caso {
        QByteArray pfx;
        QString senha;
        bool mostra;
    };
    // The cases share one page and the good one comes first, so the later ones also prove that the
    // details it displayed are emptied again. The last case has the right password but no PFX.
    for (const Caso &c : {Caso{pfx, TestCertPassword(), true}, Caso{pfx, QStringLiteral("errada"), false},
                          Caso{pfx, QString(), false}, Caso{QByteArray(), TestCertPassword(), false}}) {
        SCOPED_TRACE(c.senha.toStdString());
        gravar(p, c.pfx, c.senha);
        p->EXIBEINFORMACOESCERTIFICADO();
        EXPECT_EQ(!p->edtcnpj->text().isEmpty(), c.mostra);
        EXPECT_EQ(!p->edtdtvalidade->text().isEmpty(), c.mostra);
        EXPECT_EQ(!p->edtrazao->text().isEmpty(), c.mostra);
        EXPECT_EQ(!p->edtnumeroserie->text().isEmpty(), c.mostra);
    }
    // A certificate that cannot be opened shows no message.
    EXPECT_TRUE(answerer->Shown().isEmpty());
}

TEST_F(CertificadoPdvTest, ImportarSemSenhaERemover)
{
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaCertificado>(10);
    const QString arquivo = TestCert(QStringLiteral("empresa.pfx"));
    // The handler is set before the click because the file dialog opens and closes inside click().
    answerer->OnModal([&](QWidget *w) {
        auto *fd = dynamic_cast<QFileDialog *>(w);
        EXPECT_NE(fd, nullptr);
        if (fd)
            fd->selectFile(arquivo);
        return int(mrOk);
    });
    p->SpeedButton2->click();
    // The missing password is reported, yet the chosen file is stored.
    EXPECT_EQ(answerer->Last(), QStringLiteral("Informe a senha!"));
    EXPECT_EQ(p->mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).AsBytes(),
              TestCertBytes(QStringLiteral("empresa.pfx")));

    // Answering no keeps the certificate; only the second click, answered with yes, removes it and
    // ends the dialog with mrOk.
    answerer->Answer(mrNo);
    p->SpeedButton4->click();
    EXPECT_FALSE(p->mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).IsNull());
    answerer->Answer(mrYes);
    p->SpeedButton4->click();
    EXPECT_TRUE(p->mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).AsBytes().isEmpty());
    EXPECT_EQ(dlg.result(), int(mrOk));
}

} // namespace
