// The settings screen against the test database: terminal keys through the screen and the file,
// company secrets, libraries and certificates, and each device or service test against its
// local stand-in.
#include "../cadastros/cadastro_fixture.h"
#include "config/frmconfiguracao.h"
#include "config/frmselecionarcertificado.h"
#include "core/chavesterminal.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/ssl/dfessl.h"
#include "pdv/frmpagamento.h"
#include "pdv/tef/pagamentotefapi.h"
#include "platform/base/segredos.h"
#include "platform/dbspinedit.h"
#include "platform/qzbalanca.h"
#include "support/autoridadefiscal.h"
#include "support/parpty.h"
#include "support/smtpsink.h"
#include "support/testcerts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Starts each test with a logged-in user and gives short access to the two places where settings
// end up: the terminal's ini file and the parameter row of company 1.
class ConfiguracaoTest : public CadastroTest {
protected:
    void SetUp() override
    {
        CadastroTest::SetUp();
        if (IsSkipped())
            return;
        Logar();
        PIDUSUARIO();
    }
    // Takes the id from the session query, so the login has to come first.
    void PIDUSUARIO() { dm_global->PIDUSUARIO = dm_global->q_sessao_usuario->FieldByName(QStringLiteral("idusuario")).AsInteger(); }

    // The marker tells a key that is missing from one that is stored empty, a difference several
    // tests depend on.
    QString chave(const char *secao, const char *nome) const { return ini().ReadString(secao, nome, QStringLiteral("<ausente>")); }
    QString coluna(const char *nome)
    {
        // A null column comes back as an empty string, so a test that needs a filled column checks
        // for non-empty text.
        return db().scalar(QStringLiteral("select %1 from empresa_parametro where idempresa = 1").arg(QLatin1String(nome))).toString();
    }
    // Runs the event loop until the condition holds or a generous bound passes.
    template <class F> bool esperar(F &&cond)
    {
        // The limit is 10 seconds, with up to 50 ms of event handling per pass. The condition is
        // read once more after the loop, so a change made in the last pass still counts and the
        // condition must be harmless to repeat.
        QElapsedTimer t;
        t.start();
        while (!cond() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return cond();
    }
};

} // namespace

// Covers the three states a key can be in at the first start: present and valid, present but
// unusable, and missing.
TEST_F(ConfiguracaoTest, FirstStartWritesOnlyMissingOrUnreadableKeys)
{
    TIniFile f = ini();
    f.WriteString("Certificado", "SSLLib", "1");   // present: kept
    f.WriteString("Geral", "SSLType", "-1");       // counts as missing
    f.WriteString("PosPrinter", "Modelo", "abc");  // not an integer: counts as missing
    f.WriteString("Geral", "CupomNaoFiscal", "1"); // present: kept
    COMPLETARCHAVESTERMINAL(f);
    // Both SSLLib and CupomNaoFiscal keep their 1. The stored -1 and "abc" give way to the
    // defaults 5 and 2, and missing library keys are filled in. The scale speed and the PathNFe
    // folder are not among the completed keys, so they stay absent.
    const struct { const char *s, *k, *v; } casos[] = {
        {"Certificado", "SSLLib", "1"}, {"Certificado", "CryptLib", "3"}, {"Certificado", "HttpLib", "2"},
        {"Certificado", "XmlSignLib", "4"}, {"Geral", "SSLType", "5"}, {"Certificado", "Opcao", "0"},
        {"Geral", "FormaEmissao", "0"}, {"Geral", "CupomNaoFiscal", "1"}, {"PosPrinter", "Modelo", "2"},
        {"Balanca", "Baud", "<ausente>"}, {"Arquivos", "PathNFe", "<ausente>"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(chave(c.s, c.k), QString::fromLatin1(c.v)) << c.s << "/" << c.k;
    // The whole file is compared byte by byte, so reordered or rewritten lines would show up too.
    // The lambda closes the file before the second run.
    const QByteArray antes = [&] { QFile a(dm_global->FILECONFIG); a.open(QIODevice::ReadOnly); return a.readAll(); }();
    COMPLETARCHAVESTERMINAL(f);
    QFile depois(dm_global->FILECONFIG);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), antes); // a second start changes nothing
}

// Text that is not empty is on when it begins with 1, so 10 is on while 2, 3 and "sim" are off.
// Empty text is neither and gives the caller's default.
TEST_F(ConfiguracaoTest, BooleansAreOnOnlyWithALeadingOne)
{
    // The lookup returns a pointer that is used at once, so this key has to stay in the table.
    const TChaveTerminal &c = *CHAVETERMINAL("Geral", "GerarNFCeVenda");
    const struct { const char *guardado; const char *lido; } casos[] = {
        {"1", "1"}, {"10", "1"}, {"0", "0"}, {"2", "0"}, {"3", "0"}, {"sim", "0"}, {"", "padrao"}};
    for (const auto &k : casos) {
        TIniFile f = ini();
        f.WriteString("Geral", "GerarNFCeVenda", k.guardado);
        // The default is a word that no stored value can produce, which makes its use visible.
        EXPECT_EQ(LERCHAVE(f, c, "padrao"), QString::fromLatin1(k.lido)) << k.guardado;
    }
}

// Screen defaults, edits and the file after Save, key by key; keys without a control keep
// whatever the file held.
TEST_F(ConfiguracaoTest, RoundTripThroughTheScreenAndTheFile)
{
    {
        // The inner block ends the life of this object before the screen is created and reads the
        // same file.
        TIniFile f = ini();
        f.WriteString("Geral", "AtualizarXML", "0");
        f.WriteString("Geral", "FormatoAlerta", "%MSG%");
        f.WriteString("Arquivos", "PathNFe", "/dados/nfe");
        f.WriteString("Arquivos", "SepararPorModelo", "1");
        f.WriteString("DANFE", "TipoDANFCE", "1");
        f.WriteString("Certificado", "Opcao", "-3");
        f.WriteString("Balanca", "Modelo", "99"); // outside the list: kept
    }
    // Creating the screen is enough to load the settings; it is never shown in this test.
    TfrmConfiguracao frm;
    struct Caso {
        const char *controle;
        const char *mostrado; // what the screen shows for the file above
        const char *editado;  // typed on the screen
        const char *secao, *chave, *gravado;
    };
    // Every edited value differs from the one shown, so a save that ignored the screen could not
    // pass. Editable combos are compared by their text, such as 19200, and the others by their
    // position, such as 6 for the SSL type.
    const Caso casos[] = {
        {"chkGerarNfce", "0", "1", "Geral", "GerarNFCeVenda", "1"},
        {"chkgaveta", "0", "1", "Gaveta", "Ativo", "1"},
        {"edtMotivoContig", "", "SEM REDE", "Geral", "GerarNFCeVendaMotivoContig", "SEM REDE"},
        {"cmbDataBits", "8", "7", "Balanca", "Data", "7"},
        {"cmbBaudRate", "9600", "19200", "Balanca", "Baud", "19200"},
        {"cmbPortaSerial", "COM1", "/dev/ttyUSB0", "Balanca", "Porta", "/dev/ttyUSB0"},
        {"edtTimeOut", "2000", "3500", "Balanca", "TimeOut", "3500"},
        {"cbSSLType", "5", "6", "Geral", "SSLType", "6"},
        {"cbxModeloPosPrinter", "1", "3", "PosPrinter", "Modelo", "3"},
        {"cbxPagCodigo", "2", "5", "PosPrinter", "PaginaDeCodigo", "5"},
        {"seColunas", "48", "42", "PosPrinter", "Colunas", "42"},
        {"cbCortarPapel", "1", "0", "PosPrinter", "CortarPapel", "0"},
        {"edtProxyHost", "", "proxy.loja", "Proxy", "Host", "proxy.loja"},
    };
    // Reduces each kind of control to one text form. A control of an unexpected kind gives "?",
    // which matches no row and makes the comparison fail.
    auto ler = [&](QWidget *w) -> QString {
        if (auto *c = qobject_cast<QCheckBox *>(w))
            return c->isChecked() ? "1" : "0";
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->isEditable() ? c->currentText() : QString::number(c->currentIndex());
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *s = qobject_cast<QSpinBox *>(w))
            return QString::number(s->value());
        return "?";
    };
    // The counterpart of ler: it takes the same text form, so a value written here can be read
    // back and compared directly.
    auto escrever = [&](QWidget *w, const QString &v) {
        if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(v == "1");
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable())
                c->setCurrentText(v);
            else
                c->setCurrentIndex(v.toInt());
        } else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v);
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(v.toInt());
    };
    for (const Caso &c : casos) {
        // Controls are found by object name, so renaming one in the form has to be followed in
        // this table.
        QWidget *w = frm.findChild<QWidget *>(c.controle);
        ASSERT_NE(w, nullptr) << c.controle;
        EXPECT_EQ(ler(w), QString::fromUtf8(c.mostrado)) << c.controle;
        escrever(w, QString::fromUtf8(c.editado));
    }
    EXPECT_TRUE(frm.opcert3->isChecked()); // any other value than 0 and 1
    // Without a folder per layout version the schemas folder of the installation is proposed.
    EXPECT_EQ(QDir::fromNativeSeparators(frm.edtPathSchemas->text()), QCoreApplication::applicationDirPath() + "/Schemas");
    // Model 99 has no entry in the list, so nothing is selected. The save must then leave the 99
    // alone and not write this -1 over it, which the table of kept keys checks.
    EXPECT_EQ(frm.cmbBalanca->currentIndex(), -1);
    frm.btSelecionarClick();
    EXPECT_TRUE(answerer->Shown().isEmpty()) << answerer->Shown().join("\n").toStdString();
    for (const Caso &c : casos)
        EXPECT_EQ(chave(c.secao, c.chave), QString::fromUtf8(c.gravado)) << c.secao << "/" << c.chave;
    // Besides the kept values, this covers keys that the save does change: the certificate option
    // -3 was shown as the third button and is written back as 2, and keys missing before, such as
    // PathCan, appear with their defaults.
    const struct { const char *s, *k, *v; } mantidos[] = {
        {"Geral", "AtualizarXML", "0"}, {"Geral", "FormatoAlerta", "%MSG%"}, {"Arquivos", "PathNFe", "/dados/nfe"},
        {"Arquivos", "SepararPorModelo", "1"}, {"DANFE", "TipoDANFCE", "1"}, {"Certificado", "Opcao", "2"},
        {"Balanca", "Modelo", "99"}, {"Geral", "ExibirErroSchema", "1"}, {"Arquivos", "PathCan", ""},
    };
    for (const auto &m : mantidos)
        EXPECT_EQ(chave(m.s, m.k), QString::fromLatin1(m.v)) << m.s << "/" << m.k;
    // Every key of the table is in the file after a save (secrets only when typed).
    for (const TChaveTerminal &c : CHAVESTERMINAL()) {
        // A secret left blank is not written, so its key may rightly be missing.
        if (c.tipo != TTipoChave::Segredo) {
            EXPECT_TRUE(ini().ValueExists(c.secao, c.chave)) << c.secao << "/" << c.chave;
        }
    }

    // A second screen shows that the values come from the file and not from the state of the first
    // one.
    TfrmConfiguracao outra; // reloaded
    for (const Caso &c : casos)
        EXPECT_EQ(ler(outra.findChild<QWidget *>(c.controle)), QString::fromUtf8(c.editado)) << c.controle;
}

// The position of a combo is the stored number, and a null column is shown as position 0. Saving
// then turns the null into 0 even when the user did not touch that combo.
TEST_F(ConfiguracaoTest, CompanyColumnsAreSavedWithThePositionCombos)
{
    db().exec("UPDATE empresa_parametro SET tef_gp = NULL, nfce_versaoqrcode = NULL WHERE idempresa = 1");
    TfrmConfiguracao frm;
    EXPECT_EQ(frm.cbxGP->currentIndex(), 0);
    EXPECT_EQ(frm.cbVersaoQRCode->currentIndex(), 0);
    EXPECT_FALSE(frm.spnserie1->isEnabled());
    // The series fields stay locked until this button is pressed, which also shows the warning.
    // The series is changed only after that, as a user would have to do.
    frm.SpeedButton6Click();
    EXPECT_TRUE(frm.spnserie1->isEnabled());
    EXPECT_TRUE(answerer->Shown().contains("Recomendável realizar esta ação com os terminais de venda inoperantes."));
    frm.cbxTransacaoPendente->setCurrentIndex(2);
    frm.cbVersaoDF->setCurrentIndex(3);
    frm.spnserie1->setValue(7);
    frm.btSelecionarClick();
    EXPECT_EQ(coluna("tef_gp"), "0");
    EXPECT_EQ(coluna("nfce_versaoqrcode"), "0");
    EXPECT_EQ(coluna("tef_TransacaoPendente"), "2");
    EXPECT_EQ(coluna("nfce_versaodf"), "3");
    EXPECT_EQ(coluna("nfce_serie"), "7");
    // The save also stamps the time of the change in the row.
    EXPECT_FALSE(coluna("dtalterou").isEmpty());
}

// Two of the secrets go to the ini file and two to the company row. All four are read back through
// decifrarSegredo, which shows that they are encrypted in a way that can be reversed and not
// hashed.
TEST_F(ConfiguracaoTest, PasswordsAreNeverShownNorStoredInClearAndABlankFieldKeepsThem)
{
    TfrmConfiguracao frm;
    frm.edtProxySenha->setText("px-secreta");
    frm.edtSenhaLocal->setText("pfx-secreta");
    frm.edtCSC->setText("CSC-PRODUCAO-123");
    frm.edtEmailSenha->setText("mail-secreta");
    frm.btSelecionarClick();
    QFile arquivo(dm_global->FILECONFIG);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray texto = arquivo.readAll();
    // Only the two secrets kept in the file are searched for here; the other two are checked
    // through their columns.
    for (const char *segredo : {"px-secreta", "pfx-secreta"})
        EXPECT_FALSE(texto.contains(segredo)) << segredo;
    EXPECT_EQ(decifrarSegredo(chave("Proxy", "Pass")), "px-secreta");
    EXPECT_EQ(decifrarSegredo(chave("Certificado", "SenhaLocal")), "pfx-secreta");
    EXPECT_EQ(decifrarSegredo(coluna("nfce_csc")), "CSC-PRODUCAO-123");
    EXPECT_EQ(decifrarSegredo(coluna("email_pass")), "mail-secreta");
    EXPECT_EQ(dm_fiscal->QzMail1.Password, "mail-secreta"); // the components took the new values

    // Keeps the encrypted text as stored, so that the save with blank fields can be shown to leave
    // the key exactly as it was.
    const QString proxyAntes = chave("Proxy", "Pass");
    TfrmConfiguracao outra;
    for (QLineEdit *e : {outra.edtProxySenha, outra.edtSenhaLocal, outra.edtCSC, outra.edtEmailSenha}) {
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    }
    outra.btSelecionarClick();
    EXPECT_EQ(chave("Proxy", "Pass"), proxyAntes);
    EXPECT_EQ(decifrarSegredo(coluna("nfce_csc")), "CSC-PRODUCAO-123");
    // A typed value still replaces the stored one, so a blank field is the only thing that means
    // "keep".
    outra.edtProxySenha->setText("nova");
    outra.btSelecionarClick();
    EXPECT_EQ(decifrarSegredo(chave("Proxy", "Pass")), "nova");
}

// The save runs in steps and does not undo the earlier ones. The proxy keys are already in the
// file when the scale section fails, while the cash drawer keys and the company row come later and
// are never reached.
TEST_F(ConfiguracaoTest, AnInvalidScaleFieldStopsTheSaveBeforeTheCompanyRow)
{
    TfrmConfiguracao frm;
    frm.edtProxyHost->setText("antes.da.balanca");
    // This combo is editable, so it accepts a word; the error comes when the save converts it to
    // an integer.
    frm.cmbDataBits->setCurrentText("oito");
    frm.cbxGP->setCurrentIndex(1);
    frm.btSelecionarClick();
    EXPECT_TRUE(answerer->Shown().contains("'oito' não é um valor inteiro válido")) << answerer->Shown().join("|").toStdString();
    EXPECT_EQ(chave("Proxy", "Host"), "antes.da.balanca"); // written before the failure
    EXPECT_EQ(chave("Balanca", "Data"), "<ausente>");
    EXPECT_EQ(chave("Gaveta", "Ativo"), "<ausente>");
    // Manager 1 was chosen on the screen, so a 0 here proves that the choice did not reach the
    // table.
    EXPECT_EQ(coluna("tef_gp"), "0"); // the row was not posted
}

TEST_F(ConfiguracaoTest, AUserWithoutTheRightSeesTheMessageAndNoScreen)
{
    // Logs in again with the access right for this screen set to 0, replacing the login made in
    // SetUp.
    Logar("ret_tab_parampdvacesso = 0");
    TfrmConfiguracao frm;
    frm.show();
    // The screen closes itself while events are being handled, so the test waits for it to
    // disappear instead of checking straight after show.
    EXPECT_TRUE(esperar([&] { return !frm.isVisible(); }));
    EXPECT_TRUE(answerer->Shown().contains("Você não possui permissão de acesso!"));
}

// Choosing the general library sets the other three to match, and the HTTP library decides whether
// an SSL type can be chosen.
TEST_F(ConfiguracaoTest, LibraryChoicesReachTheComponentAndTheDefaultsAreSaved)
{
    TfrmConfiguracao frm;
    // The enumerator is used as a list position, so the entries of the combo have to keep the
    // order of the enum.
    frm.cbSSLLib->setCurrentIndex(libOpenSSL);
    frm.cbSSLLibChange();
    EXPECT_EQ(frm.cbCryptLib->currentText(), "cryOpenSSL");
    EXPECT_EQ(frm.cbHttpLib->currentText(), "httpOpenSSL");
    EXPECT_EQ(frm.cbXmlSignLib->currentText(), "xsLibXml2");
    EXPECT_TRUE(frm.cbSSLType->isEnabled());
    // With WinINet the SSL type can no longer be chosen, although the other libraries are still
    // the OpenSSL ones.
    frm.cbHttpLib->setCurrentIndex(httpWinINet);
    frm.cbHttpLibChange();
    EXPECT_FALSE(frm.cbSSLType->isEnabled());

    // Puts the default libraries back on the screen; nothing is stored until the save that
    // follows. The WinINet and OpenSSL choices made above must be gone from the file.
    frm.SpeedButton5Click();
    frm.btSelecionarClick();
    const struct { const char *s, *k, *v; } casos[] = {{"Certificado", "SSLLib", "4"}, {"Certificado", "CryptLib", "3"},
                                                       {"Certificado", "HttpLib", "2"}, {"Certificado", "XmlSignLib", "4"},
                                                       {"Geral", "SSLType", "5"}};
    for (const auto &c : casos)
        EXPECT_EQ(chave(c.s, c.k), QString::fromLatin1(c.v)) << c.k;
}

TEST_F(ConfiguracaoTest, ThePickerListsTheStoreCertificatesWithACNPJ)
{
    // The store folder is looked up under XDG_DATA_HOME, so pointing it at a temporary directory
    // keeps the certificates of the account running the tests out of the list.
    QTemporaryDir home;
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString pasta = home.path() + "/QuenzaPDV/certificados/My";
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char *n : {"empresa.pfx", "outra.pfx"})
        ASSERT_TRUE(QFile::copy(TestCert(n), pasta + "/" + n));
    // A third certificate whose holder has no CNPJ.
    const QString key = home.filePath("s.key"), crt = home.filePath("s.crt");
    ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt,
                                            "-days", "30", "-subj", "/CN=SEM DOCUMENTO"}), 0);
    // Packed with the same password that the screen is given, so this certificate is left out of
    // the list because its holder has no CNPJ and not because it could not be opened.
    ASSERT_EQ(QProcess::execute("openssl", {"pkcs12", "-export", "-inkey", key, "-in", crt, "-passout",
                                            "pass:" + TestCertPassword(), "-out", pasta + "/sem-cnpj.pfx"}), 0);
    TIniFile f = ini();
    f.WriteInteger("Certificado", "CryptLib", 3);
    TfrmConfiguracao frm;
    frm.edtSenhaLocal->setText(TestCertPassword());
    // Starts at -1, so a picker that never opened cannot be mistaken for an empty list.
    int linhas = -1;
    QStringList cnpjs;
    answerer->OnModal([&](QWidget *w) {
        auto *p = dynamic_cast<TfrmSelecionarCertificado *>(w);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(mrCancel);
        // The rows are copied out while the dialog is open, because it no longer exists once the
        // click returns. Column 2 holds the CNPJ, which is used to select the second company's
        // certificate.
        linhas = p->StringGrid1->rowCount();
        for (int i = 0; i < linhas; ++i) {
            cnpjs << p->StringGrid1->item(i, 2)->text();
            if (p->StringGrid1->item(i, 2)->text() == "11444777000161")
                p->StringGrid1->selectRow(i);
        }
        EXPECT_EQ(p->StringGrid1->horizontalHeaderItem(0)->text(), "Num.Série");
        return int(mrOk);
    });
    frm.sbtnNumSerieClick();
    EXPECT_EQ(linhas, 2) << cnpjs.join(",").toStdString();
    EXPECT_FALSE(frm.edtNumSerie->text().isEmpty());
    // The picker is destroyed after use and its global pointer cleared, so nothing may go on using
    // it.
    EXPECT_EQ(frmSelecionarCertificado, nullptr);
    // A null array means the variable was not set at all, and it is then removed instead of being
    // set to an empty value.
    if (antes.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", antes);
}

// The file and password dialogs open during one click, so both replies are queued first. The same
// file is imported twice, with a wrong password and then with the right one.
TEST_F(ConfiguracaoTest, ImportingACertificateChecksItsPasswordAndKeepsItEncrypted)
{
    TIniFile(dm_global->FILECONFIG).WriteInteger("Certificado", "CryptLib", 1);
    TfrmConfiguracao frm;
    auto escolher = [&](const QString &arquivo) {
        // The path is captured by copy because the dialog opens after this helper has returned.
        answerer->OnModal([arquivo](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            dlg->selectFile(arquivo);
            return int(mrOk);
        });
    };
    escolher(TestCert("empresa.pfx"));
    answerer->Type("errada");
    frm.SpeedButton2Click();
    EXPECT_TRUE(frm.findChild<QFileDialog *>("OpenDialog1") != nullptr);
    // The row must not even enter edit mode, or a later save could store a certificate whose
    // password was never confirmed.
    EXPECT_FALSE(dm_cadastro->q_parametro->Editing()); // a wrong password changes nothing

    escolher(TestCert("empresa.pfx"));
    answerer->Type(TestCertPassword());
    // Selects another certificate source first, so that the switch to the first option can be seen
    // as the effect of the import.
    frm.opcert3->setChecked(true);
    frm.SpeedButton2Click();
    EXPECT_TRUE(frm.opcert1->isChecked());
    EXPECT_TRUE(answerer->Shown().contains("Para esta modificação ser efetiva... \rÉ necessário clicar em gravar e reiniciar a aplicação!"));
    frm.btSelecionarClick();
    // The password is stored encrypted, while the certificate file must reach the column byte for
    // byte.
    EXPECT_EQ(decifrarSegredo(coluna("nf_certificado_senha")), TestCertPassword());
    EXPECT_EQ(db().scalar("select nf_certificado_arquivopfx from empresa_parametro where idempresa = 1").toByteArray(),
              TestCertBytes("empresa.pfx"));
    // The component opens it with the decrypted password.
    EXPECT_EQ(dm_fiscal->QzNFe1.SSL().GETCERTCNPJ(), "11222333000181");
}

// The printer port is an ordinary file here, so the bytes sent to the printer can be read back.
TEST_F(ConfiguracaoTest, PrinterTestPrintsTheStoredSettingsToTheFilePort)
{
    const QString porta = dir.filePath("impressora.prn");
    {
        TIniFile f = ini();
        f.WriteString("PosPrinter", "Porta", porta);
        f.WriteInteger("PosPrinter", "Modelo", 1);
        f.WriteInteger("PosPrinter", "Colunas", 48);
    }
    TfrmConfiguracao frm;
    frm.cbxModeloPosPrinter->setCurrentIndex(13); // not saved: the stored model is tested
    frm.btTestarPosPrinterClick();
    EXPECT_TRUE(answerer->Shown().isEmpty()) << answerer->Shown().join("|").toStdString();
    EXPECT_TRUE(frm.cbEnviarImpressora->isChecked());
    const QString saida = frm.mImpressao->toPlainText();
    // The ruler is cut to the configured width, and expanded characters are twice as wide, so 48
    // columns leave room for 24.
    EXPECT_TRUE(saida.contains("FONTE NORMAL: 48 Colunas\n....+....1....+....2....+....3....+....4....+...\n<e>EXPANDIDO: 24 Colunas"))
        << saida.toStdString();
    // The memo keeps the formatting tags as text, while the port receives the printer commands
    // they stand for.
    EXPECT_TRUE(saida.endsWith("</corte_total>"));
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("FONTE NORMAL: 48 Colunas"));
    EXPECT_FALSE(bytes.contains("</corte_total>")); // tags were decoded

    // Without a port the test has to stop before it builds the text, so the memo cleared below
    // stays empty.
    TIniFile(dm_global->FILECONFIG).WriteString("PosPrinter", "Porta", "");
    frm.mImpressao->clear();
    frm.btTestarPosPrinterClick();
    EXPECT_TRUE(answerer->Shown().contains("Porta não definida"));
    EXPECT_TRUE(frm.mImpressao->toPlainText().isEmpty());
}

// A pair of linked pseudo terminals replaces the cable: the test plays the scale at one end and
// the screen opens the other.
TEST_F(ConfiguracaoTest, ScaleConnectsAndReadsAWeightOnASerialLine)
{
    if (!TParPty::disponivel())
        GTEST_SKIP() << "socat not installed";
    TParPty pty;
    ASSERT_TRUE(pty.iniciar()) << pty.erro().toStdString();
    QSerialPort balanca(pty.dispositivo());
    ASSERT_TRUE(balanca.open(QIODevice::ReadWrite));
    // A reply is STX, five digits and ETX. The literal is split because a hex escape takes in
    // every hex digit that follows it, so "\x0201500" would be read as one character. The digits
    // 01500 are shown as 1,500, with three decimals.
    QByteArray resposta = "\x02" "01500" "\x03";
    // The scale speaks only when it receives the request byte 0x05. The reply is captured by
    // reference, so changing the variable later changes the next answer.
    QObject::connect(&balanca, &QSerialPort::readyRead, [&] {
        if (balanca.readAll().contains('\x05'))
            balanca.write(resposta);
    });

    TfrmConfiguracao frm;
    frm.EsperaBalanca = 0;
    EXPECT_FALSE(frm.btntestabalanca->isEnabled());
    // After a failed connection the caption still says "Conectar" and the reading button stays
    // locked, so the next click tries to connect again.
    frm.cmbPortaSerial->setCurrentText("/nao/existe");
    frm.btnativarbalancaClick();
    EXPECT_EQ(frm.Memo1->toPlainText(), "Erro de conexão!");
    EXPECT_FALSE(frm.btntestabalanca->isEnabled());
    EXPECT_EQ(frm.btnativarbalanca->text(), "Conectar");

    frm.cmbPortaSerial->setCurrentText(pty.programa());
    frm.btnativarbalancaClick();
    // One button both connects and disconnects, and its caption tells which comes next. The test
    // stops here if the connection failed, since no reading could follow.
    ASSERT_EQ(frm.btnativarbalanca->text(), "Desconectar");
    ASSERT_TRUE(frm.btntestabalanca->isEnabled());
    frm.btntestabalancaClick();
    EXPECT_TRUE(esperar([&] { return !frm.Memo1->toPlainText().contains("Erro"); }));
    // The simulated scale lives in the same thread as the screen, so its answer can only travel
    // while events are being handled; a check without waiting would come too early.
    EXPECT_TRUE(esperar([&] { return frm.Memo1->toPlainText() == "Leitura OK !"; })) << frm.Memo1->toPlainText().toStdString();
    EXPECT_EQ(frm.sttPeso->text(), "1,500");
    EXPECT_EQ(frm.sttResposta->text(), CONVERTE("\x02" "01500" "\x03"));

    // Letters in place of the digits are how this reply marks a weight that has not settled, and
    // the screen must ask for a new reading.
    resposta = "\x02" "IIIII" "\x03";
    frm.btntestabalancaClick();
    EXPECT_TRUE(esperar([&] { return frm.Memo1->toPlainText() == "Peso Instavel ! \nTente Nova Leitura"; }))
        << frm.Memo1->toPlainText().toStdString();

    frm.btnativarbalancaClick();
    EXPECT_EQ(frm.btnativarbalanca->text(), "Conectar");
    EXPECT_FALSE(frm.btntestabalanca->isEnabled());
}

// Calls the reading handler directly, so the messages can be checked without a serial line.
TEST_F(ConfiguracaoTest, ScaleMessagesByReading)
{
    TfrmConfiguracao frm;
    // Values above zero are weights. Zero stands for no answer in time, and the negative values
    // are status codes, not weights.
    const struct { double peso; const char *memo; } casos[] = {
        {2.5, "Leitura OK !"}, {0, "TimeOut !\nColoque o produto sobre a Balança!"},
        {-1, "Peso Instavel ! \nTente Nova Leitura"}, {-2, "Peso Negativo !"}, {-10, "Sobrepeso !"}};
    for (const auto &c : casos) {
        frm.QzBAL1LePeso(c.peso, QString());
        EXPECT_EQ(frm.Memo1->toPlainText(), QString::fromUtf8(c.memo)) << c.peso;
    }
    // The expected text is the one left by the last row of the table, so the -10 case has to stay
    // last.
    frm.QzBAL1LePeso(-7, QString()); // any other code leaves the memo as it was
    EXPECT_EQ(frm.Memo1->toPlainText(), "Sobrepeso !");
}

// The message goes to a local mail server that keeps what it receives, so the sender settings can
// be proved by the delivery itself.
TEST_F(ConfiguracaoTest, TestMailGoesToTheTypedAddressWithTheStoredSettings)
{
    SmtpSink sink;
    db().exec(QStringLiteral("UPDATE empresa_parametro SET email_host = '127.0.0.1', email_port = '%1', email_user = NULL, "
                             "email_ssl = 0, email_tls = 0, email_from = 'loja@exemplo.com.br' WHERE idempresa = 1")
                  .arg(sink.port()));
    // The session query was loaded at login and has to be read again to see the row changed
    // directly in the table.
    dm_global->q_sessao_empresa->Refresh();
    TfrmConfiguracao frm;
    frm.findChild<QLineEdit *>("edtemail_host")->setText("nao.salvo.invalido"); // unsaved: not used
    frm.edtemail_test->setText("cliente@exemplo.com.br");
    frm.Button1Click();
    EXPECT_TRUE(answerer->Shown().isEmpty()) << answerer->Shown().join("|").toStdString();
    ASSERT_EQ(sink.messages().size(), 1u);
    const auto m = sink.messages().front();
    EXPECT_EQ(m.recipients, QStringList{"cliente@exemplo.com.br"});
    EXPECT_EQ(m.Header("Subject"), "Sistema Corvanta - Teste de E-mail");
    EXPECT_TRUE(m.DecodedBody().contains("Teste realizado com sucesso!"));

    // The server now refuses the recipient, and the failure must reach the user as a single
    // message.
    sink.RejectRecipients = true;
    frm.Button1Click();
    EXPECT_EQ(answerer->Shown().size(), 1);
}

// A local fiscal authority answers the status request, once normally and once with an HTTP error.
TEST_F(ConfiguracaoTest, ServiceStatusShowsTheAuthoritysAnswerOrItsError)
{
    db().exec("UPDATE empresa_parametro SET nf_webservice_ambiente = 2, nf_certificado_senha = '1234', nf_ws_timeout = 20000 "
              "WHERE idempresa = 1");
    QSqlQuery pfx(db().sql());
    // The certificate is binary, so it is bound as a parameter instead of being written into the
    // SQL text.
    pfx.prepare("UPDATE empresa_parametro SET nf_certificado_arquivopfx = ? WHERE idempresa = 1");
    pfx.addBindValue(TestCertBytes("empresa.pfx"));
    ASSERT_TRUE(pfx.exec());
    dm_global->q_sessao_empresa->Refresh();
    {
        TIniFile f = ini();
        f.WriteInteger("Certificado", "CryptLib", 1);
        f.WriteInteger("Certificado", "HttpLib", 3);
        f.WriteInteger("Certificado", "XmlSignLib", 4);
        f.WriteString("Geral", "PathSchemas", QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    }
    AutoridadeFiscal autoridade;
    ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
    TfrmConfiguracao frm;
    // Directs the fiscal component to the local authority: its CA is trusted, its service
    // addresses are loaded, and the "sta" service is given the wanted scenario. The old parameters
    // are cleared before the new ones are read, so the addresses of the previous scenario do not
    // remain.
    auto apontar = [&](const QString &cenario) {
        TQzNFe &qz = dm_fiscal->QzNFe1;
        qz.SSL().ArquivoCA = TestCert("ca.crt");
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos({{"sta", cenario}}));
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    };
    QString mostrado;
    // The hook is static but refers to a local variable, so it has to be reset before the test
    // ends.
    Tdm_controle::DIALOGOXML = [&](const QString &texto, const QString &) { mostrado = texto; };
    apontar("107");
    frm.btnStatusServClick();
    // All white space is removed first, so the indentation of the shown XML does not matter.
    EXPECT_TRUE(mostrado.simplified().remove(QLatin1Char(' ')).contains("<cStat>107</cStat>"))
        << answerer->Shown().join("|").toStdString();
    EXPECT_EQ(autoridade.recebidos("sta").size(), 1);

    mostrado.clear();
    apontar("http500");
    frm.btnStatusServClick();
    // The XML window must not open for a failed request; the error is shown as one message
    // instead.
    EXPECT_TRUE(mostrado.isEmpty());
    EXPECT_EQ(answerer->Shown().size(), 1);
    Tdm_controle::DIALOGOXML = {};
}

// With a stored manager, the settings are saved and the payment screen opens on its
// configuration page, whose buttons talk to the terminal even where card payments are off.
TEST_F(ConfiguracaoTest, TefAdministrationOpensTheTerminalPageOfThePaymentScreen)
{
    // RegistrarTEF replaces a global factory, so the previous one is kept here and put back at the
    // end for the tests that follow.
    const auto fabrica = TPagamentoTEF::Fabrica;
    RegistrarTEF();
    db().exec(QStringLiteral("UPDATE empresa_parametro SET tef_gp = 1 WHERE idempresa = 1"));
    TIniFile(dm_global->FILECONFIG).WriteInteger("TEF", "Simulador", 1);
    TfrmConfiguracao frm;
    // This change is left unsaved on purpose: finding it in the table afterwards shows that the
    // button saved the settings.
    frm.cbxQRCode->setCurrentIndex(3);
    QStringList visto;
    answerer->OnModal([&](QWidget *w) {
        auto *tela = dynamic_cast<Tfrmpagamento *>(w);
        EXPECT_NE(tela, nullptr);
        if (!tela)
            return int(mrCancel);
        EXPECT_EQ(tela->pgPrincipal->currentWidget(), tela->tsConfiguracao);
        EXPECT_FALSE(tela->HABTEF);
        // The captions are collected in the order of these names, which is also the order of the
        // expected list below.
        for (const char *nome : {"btTestarTEF", "btMsgPinPad", "btAdministrativo", "btTestarPosPrinter"}) {
            auto *b = tela->findChild<QPushButton *>(QString::fromLatin1(nome));
            EXPECT_NE(b, nullptr) << nome;
            if (b)
                visto << b->text();
        }
        // The click has to happen inside the handler, since the payment screen is destroyed once
        // the handler returns.
        tela->findChild<QPushButton *>(QStringLiteral("btTestarTEF"))->click();
        return int(mrCancel);
    });
    frm.btTestarTEFClick();
    EXPECT_EQ(visto, (QStringList{"Testar TEF", "Mensagem PinPad", "Administrativo", "Teste de Impressão"}));
    EXPECT_EQ(answerer->Shown().last(), "TEF tefApiPayGoWeb ATIVO");
    EXPECT_EQ(coluna("tef_qrcode"), "3"); // saved before the screen opened
    EXPECT_EQ(frmpagamento, nullptr);
    TPagamentoTEF::Fabrica = fabrica;
}

// The stored manager counts, not the one chosen on the screen. The message must be the only entry
// in the list, so no save warning or payment screen may come with it.
TEST_F(ConfiguracaoTest, TefAdministrationNeedsAStoredManager)
{
    TfrmConfiguracao frm;
    frm.cbxGP->setCurrentIndex(1); // chosen, not saved
    frm.btTestarTEFClick();
    EXPECT_EQ(answerer->Shown(), QStringList{"O gerenciador do tef não foi selecionado!"});
}
