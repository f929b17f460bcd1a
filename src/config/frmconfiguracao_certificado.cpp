// Certificate and security libraries of the settings screen.
#include "config/frmconfiguracao.h"
#include "config/frmselecionarcertificado.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_fiscal.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/ssl/dfessl.h"
#include "platform/base/segredos.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>

#include <memory>

namespace {

// Returns a reference to the component's live settings, so a setter called through it takes effect
// without a Save.
TGeralConfNFe &geral() { return dm_fiscal->QzNFe1.Configuracoes().Geral(); }

// Runs a library change on the component; an error is shown and the combos then show what holds.
template <class F> void aplicar(TfrmConfiguracao *tela, F &&mudar)
{
    try {
        mudar();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
    tela->ATUALIZARSSLLIBSCOMBO();
}

const QString kAvisoCertificado = QStringLiteral("Para esta modificação ser efetiva... \rÉ necessário clicar em gravar e reiniciar a aplicação!");

} // namespace

// The position of the combo becomes the component's library at once.
template <class E> void mudarBiblioteca(TfrmConfiguracao *tela, QComboBox *cb, void (TGeralConf::*definir)(E))
{
    aplicar(tela, [cb, definir] {
        // Position -1 means the stored ordinal is not in the list, as mostrarChave leaves it, and
        // must not be cast to a library. Other positions are cast directly, so the list order has
        // to match the enumeration.
        if (cb->currentIndex() >= 0)
            (geral().*definir)(E(cb->currentIndex()));
    });
}

void TfrmConfiguracao::cbSSLLibChange() { mudarBiblioteca(this, cbSSLLib, &TGeralConf::SETSSLLIB); }
void TfrmConfiguracao::cbCryptLibChange() { mudarBiblioteca(this, cbCryptLib, &TGeralConf::SETSSLCRYPTLIB); }
void TfrmConfiguracao::cbHttpLibChange() { mudarBiblioteca(this, cbHttpLib, &TGeralConf::SETSSLHTTPLIB); }
void TfrmConfiguracao::cbXmlSignLibChange() { mudarBiblioteca(this, cbXmlSignLib, &TGeralConf::SETSSLXMLSIGNLIB); }

void TfrmConfiguracao::cbSSLTypeChange()
{
    if (cbSSLType->currentIndex() >= 0)
        dm_fiscal->QzNFe1.SSL().SSLType = TSSLType(cbSSLType->currentIndex());
}

// Copies the libraries in use on the component into the combos, the enumeration value serving as
// list position. The SSL type can be chosen only while the HTTP library is WinHttp or OpenSSL;
// otherwise its combo is disabled but keeps its selection.
void TfrmConfiguracao::ATUALIZARSSLLIBSCOMBO()
{
    cbSSLLib->setCurrentIndex(int(geral().SSLLib()));
    cbCryptLib->setCurrentIndex(int(geral().SSLCryptLib()));
    cbHttpLib->setCurrentIndex(int(geral().SSLHttpLib()));
    cbXmlSignLib->setCurrentIndex(int(geral().SSLXmlSignLib()));
    cbSSLType->setEnabled(geral().SSLHttpLib() == httpWinHttp || geral().SSLHttpLib() == httpOpenSSL);
}

// Selects a preset: Windows cryptography and WinHttp, LibXml2 for signatures and TLS 1.2. The
// settings file is not written here; that waits for Save.
void TfrmConfiguracao::SpeedButton5Click()
{
    cbSSLLib->setCurrentIndex(libWinCrypt);
    cbCryptLib->setCurrentIndex(cryWinCrypt);
    cbHttpLib->setCurrentIndex(httpWinHttp);
    cbXmlSignLib->setCurrentIndex(xsLibXml2);
    cbSSLType->setCurrentIndex(LT_TLSv1_2);
}

QFileDialog *TfrmConfiguracao::OpenDialog1()
{
    // The dialog is created on first use, owned by the window and found again by name. Title,
    // filters and folder are set on each call, so it starts in the program's folder even if the
    // user browsed elsewhere last time.
    auto *dlg = findChild<QFileDialog *>(QStringLiteral("OpenDialog1"));
    if (!dlg) {
        dlg = new QFileDialog(this);
        dlg->setObjectName(QStringLiteral("OpenDialog1"));
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
    }
    dlg->setWindowTitle(QStringLiteral("Selecione o Certificado"));
    dlg->setDefaultSuffix(QStringLiteral("pfx"));
    dlg->setNameFilters({QStringLiteral("Arquivos PFX (*.pfx)"), QStringLiteral("Todos os Arquivos (*.*)")});
    dlg->setDirectory(QCoreApplication::applicationDirPath());
    return dlg;
}

QString TfrmConfiguracao::escolherPFX()
{
    QFileDialog *dlg = OpenDialog1();
    // A cancelled dialog and an empty selection both give an empty string, which the callers read
    // as no file chosen.
    if (TModalRunner::ShowModal(dlg) != mrOk || dlg->selectedFiles().isEmpty())
        return {};
    return dlg->selectedFiles().first();
}

void TfrmConfiguracao::sbtnCaminhoCertClick()
{
    const QString arquivo = escolherPFX();
    if (!arquivo.isEmpty())
        edtCaminho->setText(arquivo);
}

// Imports a PFX file into the company row, or offers to remove the stored one when no file is
// chosen. The fields are only put into a pending edit; GRAVARCONFIGURACAO posts them, and
// reloading the screen before that discards them.
void TfrmConfiguracao::SpeedButton2Click()
{
    TQuery *q = dm_cadastro->q_parametro;
    const QString arquivo = escolherPFX();
    if (arquivo.isEmpty()) {
        // Without a new file the stored certificate may be removed.
        if (q->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).AsBytes().isEmpty()
            || MessageYesNo(QStringLiteral("Remover o certificado importado?")) != mrYes)
            return;
        editarEmpresa();
        q->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).Clear();
        q->FieldByName(QStringLiteral("nf_certificado_senha")).Clear();
        opcert1->setChecked(true);
        ShowMessage(kAvisoCertificado);
        return;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
        return;
    }
    const QByteArray dados = f.readAll();
    QString senha;
    if (!InputQuery(QStringLiteral("Certificado"), QStringLiteral("Senha do certificado:"), senha, true))
        return;
    // The file must open with the password before it replaces the stored one.
    TDFeSSL ssl;
    // The trial runs on a separate object, so a wrong password or damaged file leaves the
    // certificate of the fiscal component alone. Data and password must both be set before the
    // load.
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETDADOSPFX(dados);
    ssl.SETSENHA(senha);
    try {
        ssl.CARREGARCERTIFICADO();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    editarEmpresa();
    q->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).SetAsBytes(dados);
    q->FieldByName(QStringLiteral("nf_certificado_senha")).SetAsString(cifrarSegredo(senha));
    // The choice of source is a terminal key while the file belongs to the company row, so Save
    // has to write both stores for the import to take effect.
    opcert1->setChecked(true);
    ShowMessage(kAvisoCertificado);
}

void TfrmConfiguracao::SpeedButton4Click()
{
    TQuery *q = dm_cadastro->q_parametro;
    QString url = q->FieldByName(QStringLiteral("nf_certificado_urlpfx")).AsString();
    if (!InputQuery(QStringLiteral("Certificado"), QStringLiteral("URL do certificado:"), url))
        return;
    url = url.trimmed().left(500);
    // An empty address skips the scheme test, because emptying it is how the address is removed.
    // The scheme is compared without regard to case.
    if (!url.isEmpty() && QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        ShowMessage(QStringLiteral("Informe um endereço https:// para o certificado."));
        return;
    }
    QString senha;
    if (!InputQuery(QStringLiteral("Certificado"), QStringLiteral("Senha do certificado:"), senha, true))
        return;
    editarEmpresa();
    q->FieldByName(QStringLiteral("nf_certificado_urlpfx")).SetAsString(url);
    // An address entered with an empty password keeps the stored password, so the address can be
    // changed alone. When the address is emptied, the password column is overwritten too.
    if (!senha.isEmpty() || url.isEmpty())
        q->FieldByName(QStringLiteral("nf_certificado_senhaurl")).SetAsString(cifrarSegredo(senha));
    // This edit is filled by hand, here as in LERCONFIGURACAO, so changing the field alone would
    // leave the old address on screen.
    edtURLPFX->setText(url);
    opcert2->setChecked(true);
    ShowMessage(kAvisoCertificado);
}

void TfrmConfiguracao::listarStore(bool somenteComCNPJ)
{
    TDFeSSL &ssl = dm_fiscal->QzNFe1.SSL();
    try {
        // With no password typed, the SSL object keeps the one it already has.
        if (!edtSenhaLocal->text().isEmpty())
            ssl.SETSENHA(edtSenhaLocal->text());
        ssl.LERCERTIFICADOSSTORE();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    auto picker = std::make_unique<TfrmSelecionarCertificado>(this);
    frmSelecionarCertificado = picker.get();
    picker->PREENCHER(ssl.GETLISTACERTIFICADOS(), somenteComCNPJ);
    // The serial number is copied while the picker still exists; cancelling leaves the edit as it
    // was. The global pointer is reset right after, before the picker is destroyed on return.
    if (TModalRunner::ShowModal(picker.get()) == mrOk)
        edtNumSerie->setText(picker->SERIESELECIONADA());
    frmSelecionarCertificado = nullptr;
}

// The store picker of the platform does not exist here: both buttons list the folder store.
void TfrmConfiguracao::sbtnGetCertClick() { listarStore(false); }

void TfrmConfiguracao::sbtnNumSerieClick() { listarStore(true); }
