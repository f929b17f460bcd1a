/*
 * Edits one signing certificate, kept with its password in a single-row memory table, and shows
 * what the certificate says about itself. The constructor builds either the file or the URL
 * variant of the form from porUrl. Import, removal, refresh and a finished password all lead to
 * EXIBEINFORMACOESCERTIFICADO, which loads the row into the page's own TQzNFe and fills the
 * read-only fields from it. The row is the only source for that method, so editor text must reach
 * mem_cert before it is called.
 */
#include "pdv/dialogs/paginacertificado.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/certificadosconf.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/datasource.h"
#include "platform/dbedit.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPaginaCertificado::TPaginaCertificado(Tfrmdlgpdv_geral *dialogo, bool porUrl)
    : TPaginaPdvGeral(dialogo)
    , m_porUrl(porUrl)
    , m_qznfe(std::make_unique<TQzNFe>())
{
    mem_cert = new TMemTable(this);
    mem_cert->setObjectName(QStringLiteral("mem_cert"));
    mem_cert->AddField(QStringLiteral("nf_certificado_arquivopfx"), TFieldType::ftBlob);
    mem_cert->AddField(QStringLiteral("nf_certificado_senha"), TFieldType::ftString, 255);
    mem_cert->AddField(QStringLiteral("nf_certificado_urlpfx"), TFieldType::ftString, 500);
    mem_cert->AddField(QStringLiteral("nf_certificado_senhaurl"), TFieldType::ftString, 255);
    mem_cert->Open();
    // The row is started here because the editors and the field reads below work on the current
    // record; nothing in this page moves to another one.
    mem_cert->Append();
    ds_mem_cert = new TDataSource(this);
    ds_mem_cert->setObjectName(QStringLiteral("ds_mem_cert"));
    ds_mem_cert->SetDataSet(mem_cert);

    auto *f = new QFormLayout(this);
    auto editor = [this](const char *nome, const char *campo) {
        auto *e = new TDBEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(ds_mem_cert);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    const char *sufixo = porUrl ? "1" : "";
    // Gives the two variants distinct object names: "edtcnpj" stays as it is for the file and
    // becomes "edtcnpj1" for the URL. The temporary array lives until the call using its
    // constData() ends.
    auto nome = [sufixo](const char *base) { return QByteArray(base).append(sufixo); };
    // Members that the chosen variant does not build stay null: DBEdit1 for the file, SpeedButton2
    // and SpeedButton4 for the URL. Check them before use.
    DBEdit1 = nullptr;
    SpeedButton2 = SpeedButton4 = nullptr;
    if (porUrl) {
        DBEdit1 = editor("DBEdit1", "nf_certificado_urlpfx");
        f->addRow(QStringLiteral("URLpfx:"), DBEdit1);
        edtsenhacert = editor("edtsenhacert1", "nf_certificado_senhaurl");
    } else {
        SpeedButton2 = new QPushButton(QStringLiteral("Importar..."), this);
        SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
        f->addRow(SpeedButton2);
        edtsenhacert = editor("edtsenhacert", "nf_certificado_senha");
    }
    edtsenhacert->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Senha:"), edtsenhacert);
    edtdtvalidade = SomenteLeitura(nome("edtdtvalidade").constData());
    edtnumeroserie = SomenteLeitura(nome("edtnumeroserie").constData());
    edtrazao = SomenteLeitura(nome("edtrazao").constData());
    edtcnpj = SomenteLeitura(nome("edtcnpj").constData());
    f->addRow(QStringLiteral("Data de Validade:"), edtdtvalidade);
    f->addRow(QStringLiteral("Número de Série:"), edtnumeroserie);
    f->addRow(QStringLiteral("Razão Social:"), edtrazao);
    f->addRow(QStringLiteral("Cnpj:"), edtcnpj);
    auto *botoes = new QHBoxLayout;
    SpeedButton3 = new QPushButton(QStringLiteral("Atualizar"), this);
    // The member is SpeedButton3 in both variants, but a search by object name must ask for
    // "SpeedButton5" on the URL page.
    SpeedButton3->setObjectName(QString::fromLatin1(porUrl ? "SpeedButton5" : "SpeedButton3"));
    botoes->addWidget(SpeedButton3);
    if (!porUrl) {
        SpeedButton4 = new QPushButton(QStringLiteral("Remover"), this);
        SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
        botoes->addWidget(SpeedButton4);
        connect(SpeedButton2, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { SpeedButton2Click(); }); });
        connect(SpeedButton4, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { SpeedButton4Click(); }); });
    }
    botoes->addStretch();
    f->addRow(botoes);
    f->addRow(new QLabel(QStringLiteral("Esta informação é aplicado para todos os terminais"), this));
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { EXIBEINFORMACOESCERTIFICADO(); }); });
    // Fires on Enter or when the field loses focus. UpdateRecord must come first, since the
    // refresh reads the password from mem_cert and would otherwise use the previous one.
    connect(edtsenhacert, &QLineEdit::editingFinished, this, [this] {
        TEventGuard::Run([this] {
            edtsenhacert->UpdateRecord();
            EXIBEINFORMACOESCERTIFICADO();
        });
    });
}

// Defined here because unique_ptr needs the complete TQzNFe to delete it, and the header only
// forward-declares that type.
TPaginaCertificado::~TPaginaCertificado() = default;

void TPaginaCertificado::Mostrar()
{
    EXIBEINFORMACOESCERTIFICADO();
    edtsenhacert->setFocus();
}

void TPaginaCertificado::limpar()
{
    for (QLineEdit *e : {edtdtvalidade, edtnumeroserie, edtrazao, edtcnpj})
        e->clear();
}

// Rebuilds the whole display on each call: copy the application's settings, drop any certificate
// source, then load the one in the row. It can be called again at any time, with or without a
// certificate present.
void TPaginaCertificado::EXIBEINFORMACOESCERTIFICADO()
{
    TQzNFe &qz = QzNFe1();
    // Works on the page's own component, so trying out a certificate leaves the one in dm_fiscal
    // as it was. ArquivoCA belongs to SSL and not to Configuracoes, hence its separate copy.
    qz.Configuracoes().Assign(dm_fiscal->QzNFe1.Configuracoes());
    qz.SSL().ArquivoCA = dm_fiscal->QzNFe1.SSL().ArquivoCA;
    TCertificadosConf &cert = qz.Configuracoes().Certificados();
    auto campo = [this](const char *nome) -> TField & { return mem_cert->FieldByName(QString::fromLatin1(nome)); };
    const QString senha = campo(m_porUrl ? "nf_certificado_senhaurl" : "nf_certificado_senha").AsString();
    // A URL made only of spaces counts as empty, matching the trimmed value passed on below.
    const bool vazio = m_porUrl ? campo("nf_certificado_urlpfx").AsString().trimmed().isEmpty()
                                : campo("nf_certificado_arquivopfx").AsBytes().isEmpty();
    // All sources are cleared, not just the one this page uses, so that nothing from Assign or an
    // earlier call is read in place of the row.
    cert.SETARQUIVOPFX(QString());
    cert.SETURLPFX(QString());
    cert.SETDADOSPFX(QByteArray());
    cert.SETSENHA(QString());
    // Must precede the early return; otherwise the data of the previous certificate would stay
    // visible after a removal or an emptied password.
    limpar();
    if (vazio || senha.isEmpty())
        return;
    // The imported file is the stored PFX itself; the URL is fetched by the certificate layer.
    if (m_porUrl)
        cert.SETURLPFX(campo("nf_certificado_urlpfx").AsString().trimmed());
    else
        cert.SETDADOSPFX(campo("nf_certificado_arquivopfx").AsBytes());
    cert.SETSENHA(senha);
    // A failure can come after some fields are filled, for instance with the date set and the
    // serial number failing; the handler then blanks all four.
    try {
        TDFeSSL &ssl = qz.SSL();
        edtdtvalidade->setText(ssl.GETCERTDATAVENC().date().toString(QStringLiteral("dd/MM/yyyy")));
        edtnumeroserie->setText(ssl.GETCERTNUMEROSERIE());
        edtrazao->setText(ssl.GETCERTRAZAOSOCIAL());
        edtcnpj->setText(ssl.GETCERTCNPJ());
    } catch (const std::exception &) {
        // a certificate that cannot be opened shows nothing
        limpar();
    }
}

void TPaginaCertificado::SpeedButton2Click()
{
    QFileDialog dlg(this, QStringLiteral("Selecione o Certificado"), dm_global->DIRDEFAULT,
                    QStringLiteral("Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)"));
    dlg.setObjectName(QStringLiteral("OpenDialog1"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("pfx"));
    // Cancelling leaves the record untouched, and so does a file that cannot be opened, because
    // Edit comes only after both checks.
    if (TModalRunner::ShowModal(&dlg) != mrOk || dlg.selectedFiles().isEmpty())
        return;
    QFile f(dlg.selectedFiles().first());
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("Não foi possível ler o arquivo %1.").arg(f.fileName()));
        return;
    }
    mem_cert->Edit();
    mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).SetAsBytes(f.readAll());
    mem_cert->Post();
    EXIBEINFORMACOESCERTIFICADO();
    // Without a password the refresh above has shown nothing. Focus moves to the field so that
    // finishing it triggers the next refresh; a password already in the row is tried on the new
    // file at once.
    if (mem_cert->FieldByName(QStringLiteral("nf_certificado_senha")).AsString().isEmpty()) {
        ShowMessage(QStringLiteral("Informe a senha!"));
        edtsenhacert->setFocus();
    }
}

// Clears password and file together, then closes the dialog itself with mrOk, the result after
// which the caller copies mem_cert back. Closing with a cancel would lose the removal.
void TPaginaCertificado::SpeedButton4Click()
{
    if (MessageYesNo(QStringLiteral("Remover Certificado ?")) != mrYes)
        return;
    mem_cert->Edit();
    mem_cert->FieldByName(QStringLiteral("nf_certificado_senha")).Clear();
    mem_cert->FieldByName(QStringLiteral("nf_certificado_arquivopfx")).Clear();
    mem_cert->Post();
    EXIBEINFORMACOESCERTIFICADO();
    Dialogo()->done(mrOk);
}
