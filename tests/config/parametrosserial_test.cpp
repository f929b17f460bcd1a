// The printer's serial parameters from the settings screen: the dialog starts from the device's
// settings, OK gives the port and the line settings to the printer, Save stores them.
#include "../cadastros/cadastro_fixture.h"
#include "config/frmconfiguracao.h"
#include "config/frmparametrosserial.h"
#include "core/dm_fiscal.h"
#include "platform/posprinter/qzposdevice.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

class ParametrosSerialTest : public CadastroTest {
protected:
    void SetUp() override
    {
        CadastroTest::SetUp();
        if (IsSkipped())
            return;
        Logar();
        // Needs the login above, since the user id is read from the session query's current row.
        dm_global->PIDUSUARIO = dm_global->q_sessao_usuario->FieldByName(QStringLiteral("idusuario")).AsInteger();
    }
    // Selects by item data, not by the shown text. A value that the combo lacks gives index -1 and
    // so clears the selection, which the later comparison would reveal.
    static void Escolher(QComboBox *c, const QVariant &valor) { c->setCurrentIndex(c->findData(valor)); }
};

TEST_F(ParametrosSerialTest, OkGivesThePortAndLineSettingsToThePrinterAndSaveStoresThem)
{
    TfrmConfiguracao frm;
    frm.cbxPorta->setCurrentText(QStringLiteral("COM2"));
    // Snapshot taken before the dialog opens, to prove that a cancelled edit leaves the device as
    // it was.
    const QString antes = dm_fiscal->QzPosPrinter1.Device().ParamsString();
    answerer->OnModal([](QWidget *w) {
        auto *d = dynamic_cast<TfrmParametrosSerial *>(w);
        EXPECT_NE(d, nullptr);
        if (d)
            d->cbxPorta->setCurrentText(QStringLiteral("/dev/ttyS9"));
        return int(mrCancel);
    });
    frm.btSerial->click();
    EXPECT_EQ(frm.cbxPorta->currentText(), QStringLiteral("COM2")); // cancelled: nothing changes
    EXPECT_EQ(dm_fiscal->QzPosPrinter1.Device().ParamsString(), antes);

    answerer->OnModal([](QWidget *w) {
        auto *d = dynamic_cast<TfrmParametrosSerial *>(w);
        // A plain test with return, because GoogleTest's ASSERT macros cannot be used in a lambda
        // that returns int.
        if (!d)
            return int(mrCancel);
        // The dialog starts from the port chosen on the settings screen, still COM2 after the
        // cancelled round.
        EXPECT_EQ(d->cbxPorta->currentText(), QStringLiteral("COM2"));
        d->cbxPorta->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        Escolher(d->cbxBaud, 19200);
        Escolher(d->cbxParidade, QStringLiteral("E"));
        Escolher(d->cbxParada, 2);
        Escolher(d->cbxHandShake, QStringLiteral("RTS/CTS"));
        d->seTimeOut->setValue(5);
        return int(mrOk);
    });
    frm.btSerial->click();
    EXPECT_EQ(frm.cbxPorta->currentText(), QStringLiteral("/dev/ttyUSB0"));
    frm.GRAVARCONFIGURACAO();
    // The handler never picks DATA=8, so that value comes from what was already set; the other
    // five follow the choices made in the dialog.
    const QString esperado = QStringLiteral("BAUD=19200 DATA=8 PARITY=E STOP=2 HANDSHAKE=RTS/CTS TIMEOUT=5");
    EXPECT_EQ(ini().ReadString("PosPrinter", "ParamsString", QString()), esperado);
    EXPECT_EQ(ini().ReadString("PosPrinter", "Porta", QString()), QStringLiteral("/dev/ttyUSB0"));

    // a screen opened afterwards offers the stored settings
    TfrmConfiguracao outra;
    // Stays empty if the dialog never appears or is of another type, so the comparison at the end
    // fails in those cases too.
    QString visto;
    answerer->OnModal([&](QWidget *w) {
        auto *d = dynamic_cast<TfrmParametrosSerial *>(w);
        // Parity is read as item data ("E"), the other three as shown text.
        if (d)
            visto = QStringLiteral("%1 %2 %3 %4").arg(d->cbxPorta->currentText(), d->cbxBaud->currentText(),
                                                     d->cbxParidade->currentData().toString(), d->cbxHandShake->currentText());
        return int(mrCancel);
    });
    outra.btSerial->click();
    EXPECT_EQ(visto, QStringLiteral("/dev/ttyUSB0 19200 E RTS/CTS"));
}

} // namespace
