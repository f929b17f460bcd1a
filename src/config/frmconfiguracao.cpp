/*
 * Builds the settings window, fills it from two stores and writes it back to both: the company row
 * in dm_cadastro->q_parametro and the terminal's ini file at FILECONFIG. The table returned by
 * CHAVESTERMINAL drives the ini half: a key names its control, mostrarChave puts the stored text
 * into that control on load, and valorChave turns the control back into text on Save. m_guardados
 * carries from load to Save the values that no control can represent. Secrets travel one way,
 * since typed text is stored but stored text is not shown.
 */
#include "config/frmconfiguracao.h"

#include "cadastros/dm_cadastro.h"
#include "core/chavesterminal.h"
#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "platform/base/segredos.h"
#include "platform/datasource.h"
#include "platform/dbspinedit.h"
#include "platform/eabort.h"
#include "platform/field.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/qzbalanca.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

TfrmConfiguracao *frmConfiguracao = nullptr;

namespace {

// Section and key joined, as in "PosPrinter/ParamsString". This text indexes m_guardados, so
// loading and saving must both build it here or a kept value is not found again.
QString nomeChave(const TChaveTerminal &c)
{
    return QString::fromLatin1(c.secao) + QLatin1Char('/') + QString::fromLatin1(c.chave);
}

// Tree nodes: caption and page (-1 for the two group nodes).
struct TNo {
    const char *caption;
    int pagina;
};
const TNo kGeral[] = {{"Parâmetro Global", 0}, {"NFC-e", 1}, {"Tef", 2}, {"E-Mail", 3}};
const TNo kTerminal[] = {{"Biblioteca/Certificado", 4}, {"Impressora", 5}, {"Proxy", 6}, {"PDV", 7}, {"Balança", 8}};

// Pairs of combo object name and company column. The column holds the list position, not the text,
// so reordering a combo's items changes the meaning of rows already saved.
const char *const kCombosEmpresa[][2] = {
    {"cbVersaoDF", "nfce_versaodf"},
    {"cbVersaoQRCode", "nfce_versaoqrcode"},
    {"cbxGP", "tef_gp"},
    {"cbxQRCode", "tef_qrcode"},
    {"cbxImpressaoViaCliente", "tef_ImpressaoViaCliente"},
    {"cbxTransacaoPendente", "tef_TransacaoPendente"},
    {"cbxTransacaoPendenteInicializacao", "tef_TransacaoPendenteInicializacao"},
};

// Company columns kept as stored-secret text; their edits never show the stored value.
const char *const kSegredosEmpresa[][2] = {
    {"edtCSC", "nfce_csc"}, {"edtCSCH", "nfce_csch"}, {"edtEmailSenha", "email_pass"}};

} // namespace

TfrmConfiguracao::TfrmConfiguracao(QWidget *parent) : QDialog(parent), QzBAL1(std::make_unique<TQzBalanca>())
{
    setObjectName(QStringLiteral("frmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração"));
    setProperty("Tag", 45);
    resize(960, 640);
    ds_parametro = new TDataSource(this);
    ds_parametro->setObjectName(QStringLiteral("ds_parametro"));
    ds_parametro->SetDataSet(dm_cadastro->q_parametro);
    QzBAL1->Porta = QStringLiteral("COM1");
    // Without a weight the reading code (0 time-out, -1 unstable, -2 negative, -10 overweight)
    // stands in the weight's place, as the screen's messages expect.
    QzBAL1->OnLePeso = [this](double peso, int leitura) {
        // A weight of 1.25 passes unchanged. With no positive weight, a reading of -1 passes as
        // -1, while a reading of 1 becomes 0 so that it cannot be mistaken for a weight of 1.
        QzBAL1LePeso(peso > 0 ? peso : double(leitura == 1 ? 0 : leitura),
                     QString::fromLatin1(QzBAL1->UltimaResposta()));
    };

    auto *raiz = new QVBoxLayout(this);
    auto *corpo = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(200);
    auto grupo = [this](const char *caption, const TNo *nos, int n) {
        auto *g = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(caption)});
        g->setData(0, Qt::UserRole, -1);
        for (int i = 0; i < n; ++i) {
            auto *it = new QTreeWidgetItem(g, {QString::fromUtf8(nos[i].caption)});
            it->setData(0, Qt::UserRole, nos[i].pagina);
        }
        g->setExpanded(true);
    };
    // The counts must match the lengths of the two arrays, because grupo walks them by index; a
    // new node needs its count raised here as well.
    grupo("Geral", kGeral, 4);
    grupo("Este terminal", kTerminal, 5);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *it) { TreeView1Change(it); });
    pg_principal = new QStackedWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    corpo->addWidget(TreeView1);
    corpo->addWidget(pg_principal, 1);
    raiz->addLayout(corpo, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    btSelecionar = new QPushButton(QStringLiteral("Salvar"), this);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btSelecionar->setAutoDefault(false);
    btFechar->setAutoDefault(false);
    rodape->addWidget(btSelecionar);
    rodape->addWidget(btFechar);
    raiz->addLayout(rodape);
    connect(btSelecionar, &QPushButton::clicked, this, [this] { btSelecionarClick(); });
    connect(btFechar, &QPushButton::clicked, this, [this] { reject(); });

    // FormCreate
    criarPaginas();
    CARREGAITEMTEF();
    preencherCombos();
    btProcuraImpressorasClick();
    // Values come after the lists because they are shown by selecting a position: in a combo that
    // is still empty every position would count as out of range.
    LERCONFIGURACAO();
    pg_principal->setCurrentIndex(0);
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
}

TfrmConfiguracao::~TfrmConfiguracao()
{
    QzBAL1->Desativar();
    // Another window may have been shown since and taken over the pointer, so it is cleared only
    // when it still refers to this one.
    if (frmConfiguracao == this)
        frmConfiguracao = nullptr;
}

void TfrmConfiguracao::REGISTRAR()
{
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("TfrmConfiguracao"),
                                   [](const Tdm_controle::TAbertura &) -> QWidget * { return new TfrmConfiguracao; });
}


void TfrmConfiguracao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears, for instance after being hidden; the
    // flag limits the permission check and the global pointer to the first one.
    if (!m_mostrado) {
        m_mostrado = true;
        frmConfiguracao = this;
        FormShow();
    }
}

// Checks the access right of the session user after refreshing the row, so a right changed since
// login counts. It fails closed: an inactive query, no row, a missing column or a value other than
// 1 all lead to refusal.
void TfrmConfiguracao::FormShow()
{
    TQuery *u = dm_global->q_sessao_usuario;
    if (u->Active())
        u->Refresh();
    const TField *direito = u->FindField(QStringLiteral("ret_tab_parampdvacesso"));
    if (!u->Active() || u->IsEmpty() || !direito || direito->AsInteger() != 1) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        // Queued so that the window closes after the current show event has finished instead of in
        // the middle of it. With this window as context, the call is dropped if the window is
        // destroyed first.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
}

void TfrmConfiguracao::closeEvent(QCloseEvent *e)
{
    QzBAL1->Desativar();
    QDialog::closeEvent(e);
}

void TfrmConfiguracao::done(int r)
{
    // Accepting and rejecting the dialog both end here, so the scale is released on either path.
    // Desativar can run several times on the way out, here, in closeEvent and in the destructor,
    // and has to tolerate that.
    QzBAL1->Desativar();
    QDialog::done(r);
}

void TfrmConfiguracao::TreeView1Change(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int pagina = item->data(0, Qt::UserRole).toInt();
    if (pagina >= 0)
        pg_principal->setCurrentIndex(pagina);
}

void TfrmConfiguracao::CARREGAITEMTEF()
{
    cbxGP->clear();
    cbxGP->addItems({QStringLiteral("tefApiNenhum"), QStringLiteral("tefApiPayGoWeb"), QStringLiteral("tefApiCliSiTEF")});
    cbxGP->setCurrentIndex(0);
}

void TfrmConfiguracao::preencherCombos()
{
    // Each combo finds its key by comparing its object name with the key's control name, then
    // takes its items from that key's enumeration. A combo whose name matches no key is left
    // empty, and selecting position 0 then selects nothing.
    for (QComboBox *cb : {cbSSLLib, cbCryptLib, cbHttpLib, cbXmlSignLib, cbSSLType, cbxModeloPosPrinter, cbxPagCodigo,
                          cmbBalanca, cmbHandShaking, cmbParity, cmbStopBits}) {
        const TChaveTerminal *c = nullptr;
        for (const TChaveTerminal &k : CHAVESTERMINAL())
            if (k.controle && cb->objectName() == QLatin1String(k.controle))
                c = &k;
        cb->clear();
        if (c)
            cb->addItems(NOMESENUMERACAO(*c));
        cb->setCurrentIndex(0);
    }
    // The version combo belongs to a company column rather than to a terminal key, so the loop
    // above cannot fill it.
    cbVersaoDF->clear();
    cbVersaoDF->addItems(NOMESVERSAODF());
    cbVersaoDF->setCurrentIndex(0);
}

// Gives the value to show when the file lacks a key. A default fixed in the table wins; otherwise
// it comes from the program's folder or from what the receipt printer currently holds, and a key
// handled by neither gives empty text.
QString TfrmConfiguracao::padraoTela(const TChaveTerminal &c) const
{
    if (c.padrao)
        return QString::fromUtf8(c.padrao);
    const QString pasta = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    const QString chave = QString::fromLatin1(c.chave);
    const TQzPosPrinter &p = dm_fiscal->QzPosPrinter1;
    if (chave == QLatin1String("PathSalvar"))
        return pasta + QStringLiteral("Logs");
    // The installation keeps every layout's schemas in one folder; a folder per version is used
    // only where one exists, so a first Save never points the fiscal component at nothing.
    if (chave == QLatin1String("PathSchemas")) {
        const QString porVersao = pasta + QStringLiteral("Schemas") + QDir::separator() + cbVersaoDF->currentText();
        return QDir(porVersao).exists() ? porVersao : pasta + QStringLiteral("Schemas");
    }
    if (chave == QLatin1String("Modelo"))
        return QString::number(p.Modelo);
    if (chave == QLatin1String("Porta"))
        return p.Porta();
    if (chave == QLatin1String("PaginaDeCodigo"))
        return QString::number(p.PaginaDeCodigo);
    if (chave == QLatin1String("Colunas"))
        return QString::number(p.Colunas);
    if (chave == QLatin1String("EspacoLinhas"))
        return QString::number(p.EspacoEntreLinhas);
    if (chave == QLatin1String("LinhasEntreCupons"))
        return QString::number(p.LinhasEntreCupons);
    return {};
}

void TfrmConfiguracao::mostrarChave(const TChaveTerminal &c, const QString &valor)
{
    const QString nome = QString::fromLatin1(c.controle);
    if (nome == QLatin1String("opcert")) {
        // Three radio buttons share this one key: 0 selects opcert1, 1 selects opcert2 and any
        // other number opcert3. Text that is not a number converts to 0 and so selects opcert1.
        const int n = valor.toInt();
        (n == 0 ? opcert1 : n == 1 ? opcert2 : opcert3)->setChecked(true);
        return;
    }
    QWidget *w = findChild<QWidget *>(nome);
    if (auto *cb = qobject_cast<QCheckBox *>(w)) {
        cb->setChecked(valor == QLatin1String("1"));
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (c.tipo == TTipoChave::Enumeracao) {
            const int n = valor.toInt();
            // An ordinal the list does not have is kept as it is until the user picks another.
            combo->setCurrentIndex(n >= 0 && n < combo->count() ? n : -1);
            // valorChave falls back on this when nothing is selected. With a list of four items, a
            // stored "7" gives position -1 and Save writes "7" again; once the user picks the
            // third item, Save writes "2".
            m_guardados.insert(nomeChave(c), valor);
        } else {
            combo->setCurrentText(valor);
        }
    } else if (auto *ed = qobject_cast<QLineEdit *>(w)) {
        ed->setText(valor);
    } else if (auto *sp = qobject_cast<QSpinBox *>(w)) {
        sp->setValue(valor.toInt());
    }
}

// The reverse of mostrarChave: finds the same control and returns the text for the file. The two
// must treat each kind of control alike, or a load followed by a Save would alter the setting.
QString TfrmConfiguracao::valorChave(const TChaveTerminal &c) const
{
    const QString nome = QString::fromLatin1(c.controle);
    if (nome == QLatin1String("opcert"))
        return QString::number(opcert1->isChecked() ? 0 : opcert2->isChecked() ? 1 : 2);
    QWidget *w = findChild<QWidget *>(nome);
    if (auto *cb = qobject_cast<QCheckBox *>(w))
        return cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (c.tipo == TTipoChave::Enumeracao)
            return combo->currentIndex() >= 0 ? QString::number(combo->currentIndex())
                                              : m_guardados.value(nomeChave(c), QStringLiteral("0"));
        const QString texto = combo->currentText().trimmed();
        if (c.tipo == TTipoChave::Inteiro) {
            int n = 0;
            // The exception ends the Save before the company row is edited, and btSelecionarClick
            // shows its message.
            if (!TIniFile::ParseInteger(texto, &n))
                throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto).toStdString());
            return QString::number(n);
        }
        return combo->currentText();
    }
    if (auto *ed = qobject_cast<QLineEdit *>(w))
        return ed->text();
    if (auto *sp = qobject_cast<QSpinBox *>(w))
        return QString::number(sp->value());
    // Reached when the key's control is missing or of a kind not handled above; the value kept at
    // load, if there is one, is returned.
    return m_guardados.value(nomeChave(c));
}

void TfrmConfiguracao::LERCONFIGURACAO()
{
    TQuery *q = dm_cadastro->q_parametro;
    // Drops changes that were not saved, so that the reload shows the stored row.
    if (q->Editing())
        q->Cancel();
    q->Close();
    q->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q->Open();
    if (q->IsEmpty()) {
        // A company without parameters gets a new row, tied to it by idempresa, which stays
        // pending until GRAVARCONFIGURACAO posts it.
        q->Append();
        q->FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    }
    auto posicao = [q](const char *coluna) { return q->FieldByName(QString::fromLatin1(coluna)).AsInteger(); };
    // These combos must be set before the terminal keys are read, because padraoTela builds the
    // PathSchemas default from the version selected in cbVersaoDF.
    for (const auto &par : kCombosEmpresa) {
        auto *cb = findChild<QComboBox *>(QString::fromLatin1(par[0]));
        const int n = posicao(par[1]);
        // Unlike the terminal keys, a position outside the list is not kept: 7 in a list of three
        // selects 0, and the next Save stores 0.
        cb->setCurrentIndex(n >= 0 && n < cb->count() ? n : 0);
    }
    lerSegredosEmpresa();
    edtURLPFX->setText(q->FieldByName(QStringLiteral("nf_certificado_urlpfx")).AsString());

    TIniFile ini(dm_global->FILECONFIG);
    m_guardados.clear();
    for (const TChaveTerminal &c : CHAVESTERMINAL()) {
        if (c.tipo == TTipoChave::Segredo) {
            // A stored password is never shown back: the field stays empty and keeps it on Save.
            auto *ed = findChild<QLineEdit *>(QString::fromLatin1(c.controle));
            ed->clear();
            ed->setPlaceholderText(TEMSEGREDO(ini, c) ? QStringLiteral("(senha gravada)") : QString());
            continue;
        }
        const QString valor = LERCHAVE(ini, c, padraoTela(c));
        if (c.controle)
            mostrarChave(c, valor);
        else
            m_guardados.insert(nomeChave(c), valor);
    }
    const QString params = m_guardados.value(QStringLiteral("PosPrinter/ParamsString"));
    // The kept text goes to the printer device before the components are configured. An empty
    // value leaves the device's own parameters in place.
    if (!params.isEmpty())
        dm_fiscal->QzPosPrinter1.Device().SetParamsString(params);
    dm_fiscal->CONFIGURARCOMPONENTESFISCAIS();
    // Also sets whether cbSSLType is enabled; the four positions it selects are replaced just
    // below.
    ATUALIZARSSLLIBSCOMBO();
    // The fiscal component may hold other libraries than the file; the screen shows the file's.
    for (const char *k : {"SSLLib", "CryptLib", "HttpLib", "XmlSignLib"})
        mostrarChave(*CHAVETERMINAL(QStringLiteral("Certificado"), QString::fromLatin1(k)),
                     LERCHAVE(ini, *CHAVETERMINAL(QStringLiteral("Certificado"), QString::fromLatin1(k)), QStringLiteral("0")));
}

void TfrmConfiguracao::GRAVARCONFIGURACAO()
{
    {
        // The inner block destroys the ini object before the company row is posted. The terminal
        // keys go first because posting is what sets off the reconfiguration.
        TIniFile ini(dm_global->FILECONFIG);
        for (const TChaveTerminal &c : CHAVESTERMINAL()) {
            QString valor = c.controle ? valorChave(c) : m_guardados.value(nomeChave(c));
            // Read from the device, not from m_guardados, so that serial parameters changed since
            // the load are saved instead of the old text.
            if (nomeChave(c) == QLatin1String("PosPrinter/ParamsString"))
                valor = dm_fiscal->QzPosPrinter1.Device().ParamsString();
            GRAVARCHAVE(ini, c, valor);
        }
    }
    editarEmpresa();
    TQuery *q = dm_cadastro->q_parametro;
    // A combo with nothing selected reports -1, which is stored as 0.
    for (const auto &par : kCombosEmpresa)
        q->FieldByName(QString::fromLatin1(par[1]))
            .SetAsInteger(qMax(0, findChild<QComboBox *>(QString::fromLatin1(par[0]))->currentIndex()));
    gravarSegredosEmpresa();
    q->Post();
    // Empties the secret edits after the Post, so typed text does not stay on screen, and updates
    // their placeholders from the saved row.
    lerSegredosEmpresa();
}

void TfrmConfiguracao::editarEmpresa()
{
    TQuery *q = dm_cadastro->q_parametro;
    // A certificate button may already have opened the edit. Keeping it lets the imported file and
    // its password go out in the same Post as the rest of the screen.
    if (!q->Editing())
        q->Edit();
}

void TfrmConfiguracao::lerSegredosEmpresa()
{
    TQuery *q = dm_cadastro->q_parametro;
    for (const auto &par : kSegredosEmpresa) {
        auto *ed = findChild<QLineEdit *>(QString::fromLatin1(par[0]));
        ed->clear();
        ed->setPlaceholderText(q->FieldByName(QString::fromLatin1(par[1])).AsString().isEmpty()
                                   ? QString() : QStringLiteral("(gravado)"));
    }
}

void TfrmConfiguracao::gravarSegredosEmpresa()
{
    TQuery *q = dm_cadastro->q_parametro;
    for (const auto &par : kSegredosEmpresa) {
        const QString texto = findChild<QLineEdit *>(QString::fromLatin1(par[0]))->text();
        // An empty edit means unchanged, because loading always empties these edits; writing it
        // would wipe the stored secret. Typed text is encrypted before it reaches the field.
        if (!texto.isEmpty())
            q->FieldByName(QString::fromLatin1(par[1])).SetAsString(cifrarSegredo(texto));
    }
}

void TfrmConfiguracao::btSelecionarClick()
{
    // An EAbort ends the Save without a message, while other standard exceptions are shown. The
    // window stays open in each case, including after a successful Save.
    try {
        GRAVARCONFIGURACAO();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TfrmConfiguracao::SpeedButton6Click()
{
    // The message only informs and asks nothing: the series and sequence fields are unlocked after
    // it.
    ShowMessage(QStringLiteral("Recomendável realizar esta ação com os terminais de venda inoperantes."));
    spnserie1->setEnabled(true);
    spnseq1->setEnabled(true);
}

void TfrmConfiguracao::PathClick(QLineEdit *edit)
{
    const QString pasta = QFileDialog::getExistingDirectory(this, QString(), edit->text());
    // Cancelling the dialog returns an empty path, and the folder already in the edit is then
    // kept.
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    edit->setText(pasta);
}
