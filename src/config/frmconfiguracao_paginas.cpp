// The pages of the settings screen: company columns through data-aware controls, terminal keys
// through plain ones (the key table names them by objectName).
#include "config/frmconfiguracao.h"

#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/dbradiogroup.h"
#include "platform/dbspinedit.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names the widget and hands back the same pointer with its concrete type, so creation, naming and
// assignment to a typed member fit in one expression. The name is read as Latin-1, so it should
// stay plain ASCII.
template <class W> W *nomear(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Password echo only masks what is drawn: text() still returns the typed characters. The pages use
// this for secrets, which stay plain line edits instead of being bound to a company column.
QLineEdit *senha(QWidget *pai, const char *nome)
{
    auto *e = nomear(new QLineEdit(pai), nome);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// With the default empty list the combo starts without entries and currentIndex() is -1 until
// something fills it. When editavel is true the user may type a value that is not in the list, so
// readers must use currentText() rather than the index.
QComboBox *combo(QWidget *pai, const char *nome, const QStringList &itens = {}, bool editavel = false)
{
    auto *c = nomear(new QComboBox(pai), nome);
    c->addItems(itens);
    c->setEditable(editavel);
    return c;
}

// The caption is decoded as UTF-8 because captions carry accents, while nomear reads the name as
// Latin-1. Unlike TCampos::check, the result has no data source.
QCheckBox *check(QWidget *pai, const char *nome, const char *caption)
{
    return nomear(new QCheckBox(QString::fromUtf8(caption), pai), nome);
}

} // namespace

// The braced list is evaluated completely, left to right, before the loop body first runs, so all
// pages exist before the first one enters pg_principal. The list order becomes the page index:
// paginaParametroGlobal() is 0 and paginaBalanca() is 8. Inserting a page in the middle shifts the
// ones behind it. The pages are created without a parent, and addWidget makes pg_principal their
// owner.
void TfrmConfiguracao::criarPaginas()
{
    for (QWidget *p : {paginaParametroGlobal(), paginaNFCe(), paginaTef(), paginaEmail(), paginaCertificado(),
                       paginaImpressora(), paginaProxy(), paginaPDV(), paginaBalanca()})
        pg_principal->addWidget(p);
}

// Company check boxes store "1"/"0"; edits, memos and spin edits the typed value.
namespace {

// Carries the three things every bound row needs, so a page can declare a column in one call. It
// is filled as an aggregate, which makes the member order part of its use: TCampos{page, source,
// form}. Each helper creates the control as a child of pai, binds it and appends a row, so rows
// appear on screen in call order. It owns nothing and can go out of scope once the page is built.
struct TCampos {
    QWidget *pai;
    TDataSource *ds;
    QFormLayout *form;
    // The object name is derived from the column: "email_ssl" gives "chkemail_ssl". Renaming a
    // column therefore also renames its control. The control is added without a separate label, so
    // it spans both form columns.
    TDBCheckBox *check(const char *coluna, const char *caption)
    {
        auto *c = new TDBCheckBox(QString::fromUtf8(caption), pai);
        c->setObjectName(QStringLiteral("chk") + QString::fromLatin1(coluna));
        c->SetDataSource(ds);
        c->SetDataField(QString::fromLatin1(coluna));
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        form->addRow(c);
        return c;
    }
    // Same derivation with the prefix "edt", so "email_host" becomes "edtemail_host". The returned
    // pointer lets a caller adjust the control further, as the tooltip of "nf_ws_aguardar" does.
    TDBEdit *edit(const char *coluna, const char *caption)
    {
        auto *e = new TDBEdit(pai);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(coluna));
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    }
    // nome replaces the derived "spn" name when given, as for "spnserie1", whose column is
    // "nfce_serie". The range is set before the control is bound, so it is already in force when
    // the column is attached.
    TDBSpinEdit *spin(const char *coluna, const char *caption, int minimo, int maximo, const char *nome = nullptr)
    {
        auto *s = new TDBSpinEdit(pai);
        s->setObjectName(nome ? QString::fromLatin1(nome) : QStringLiteral("spn") + QString::fromLatin1(coluna));
        s->setRange(minimo, maximo);
        s->SetDataSource(ds);
        s->SetDataField(QString::fromLatin1(coluna));
        form->addRow(QString::fromUtf8(caption), s);
        return s;
    }
    // itens and valores run in parallel: the caption at position i belongs to the stored value at
    // position i, so both lists need the same length and order. For "nf_webservice_ambiente",
    // "Homologação" is second and goes with "2".
    TDBRadioGroup *radio(const char *coluna, const char *caption, const QStringList &itens, const QStringList &valores)
    {
        auto *r = new TDBRadioGroup(QString::fromUtf8(caption), pai);
        r->setObjectName(QStringLiteral("rg") + QString::fromLatin1(coluna));
        r->SetItems(itens, valores, int(itens.size()));
        r->SetDataSource(ds);
        r->SetDataField(QString::fromLatin1(coluna));
        form->addRow(r);
        return r;
    }
    // The text is placed inside bold tags and shown by a QLabel that detects rich text, so
    // characters such as < in a title would be read as markup.
    void titulo(const char *texto) { form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(texto)), pai)); }
};

// Returns a page with no parent and hands its form layout back through the reference. The caller
// must put the page into a container that takes ownership, such as the stack, a tab widget or a
// layout. Any value the caller had in form is overwritten.
QWidget *paginaRolavel(QFormLayout *&form, const char *nome)
{
    auto *p = new QWidget;
    p->setObjectName(QString::fromLatin1(nome));
    form = new QFormLayout(p);
    return p;
}

// Prepares a read-only query on the global connection but leaves it closed, so the caller can
// still bind parameters before Open(). dono is passed as owner; the page below passes the form
// itself, not the page widget. dm_global and its connection must exist by then.
TQuery *lista(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetConnection(dm_global->ZConnection1);
    q->SetSQL(sql);
    q->SetReadOnly(true);
    return q;
}

} // namespace

// Builds the company-wide parameters. Check boxes and edits come from TCampos, while foreign keys
// go through the local lookup helper. Both append to the same form f, so the order of the calls
// below is the order on screen, and moving a line moves its row under another heading.
QWidget *TfrmConfiguracao::paginaParametroGlobal()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "tab0_geral_paramglobal");
    TCampos c{p, ds_parametro, f};
    c.titulo("Campos obrigatório no cadastro do cliente:");
    c.check("cadcli_obrigatoriotel", "Telefone");
    c.check("cadcli_obrigatoriocpfcnpj", "Cpf / Cnpj");
    c.check("cadcli_obrigatoriosexo", "Sexo");
    c.check("cadcli_obrigatoriodtnasc", "Data de Nascimento");
    c.titulo("Impressão do recibo / pré-conta");
    c.edit("pdv_cupom_mensagem", "Mensagem do rodapé do cupom não fiscal");
    c.check("pdv_cupom_printpreview", "Visualizar na tela a impressão");
    c.check("pdv_cupom_exibecombo", "Exibir a ítem combo");
    c.check("pdv_cupom_cabecalho", "Exibir o cabeçalho");
    c.check("pdv_cupom_via_estabelecimento", "Via do estabelecimento");
    c.check("pdv_cupom_via_cliente", "Via do cliente");
    c.check("pdv_cupom_logo", "Exibir a logo no cabeçalho");
    // Each lookup involves two data sources: ds_parametro holds the column being edited, and a new
    // TDataSource over q supplies the choices. For "cmbproduto2" the column idproduto_couvert is
    // matched against idproduto, and descricao_curta is what the user reads. The lambda captures
    // by reference, which works because it is only called inside this function.
    auto lookup = [&](const char *nome, const char *coluna, const char *caption, TQuery *q, const char *chave, const char *campo) {
        auto *ds = new TDataSource(this);
        ds->SetDataSet(q);
        auto *l = nomear(new TDBLookupComboBox(p), nome);
        l->SetDataSource(ds_parametro);
        l->SetDataField(QString::fromLatin1(coluna));
        l->SetListSource(ds);
        l->SetKeyField(QString::fromLatin1(chave));
        l->SetListField(QString::fromLatin1(campo));
        f->addRow(QString::fromUtf8(caption), l);
    };
    // Lookup lists: analytic "CR"/"OC" accounts, service products (type 2), customers.
    TQuery *contas = lista(this, "q_contagerencial", QStringLiteral(
        "select idfin_contagerencial, descricao from fin_contagerencial\n"
        "where ativo = 1 and sinteticoanalitico = 2 and tipolanc in ('CR', 'OC') order by descricao"));
    // A row without a company never satisfies "idempresa = :idempresa" in SQL, so the extra "is
    // null" test is what brings in the products that belong to no company. The parentheses keep
    // that "or" from bypassing the ativo and tipoproduto conditions.
    TQuery *produtos = lista(this, "q_produto_servico", QStringLiteral(
        "select idproduto, descricao_curta from produto\n"
        "where ativo = 1 and tipoproduto = 2 and (idempresa = :idempresa or idempresa is null)\n"
        "order by descricao_curta"));
    TQuery *pessoas = lista(this, "q_pessoa_cliente", QStringLiteral(
        "select idpessoa, nomefantasia from pessoa\n"
        "where ativo = 1 and pessoa_clientefornecedor in ('G', 'C') order by nomefantasia"));
    // Must come before the loop that opens the queries, since this is the one of the three that
    // has a parameter. The list follows the company that is current while the page is being built;
    // it is not rebound here later.
    produtos->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    for (TQuery *q : {contas, produtos, pessoas})
        q->Open();
    // The lookups are added after Open(), so their lists already have rows. The four product
    // combos further down share the single produtos query, each through its own TDataSource,
    // instead of running the same select four times.
    lookup("cmb_idfin_contagerencial", "global_idfin_contagerencial", "Conta Gerencial:", contas, "idfin_contagerencial", "descricao");
    c.titulo("Impressão do Caixa");
    c.check("pdv_caixa_cabecalho", "Exibir o cabeçalho");
    c.check("pdv_caixa_printpreview", "Visualizar na tela a impressão");
    c.check("pdv_caixa_logo", "Exibir a logo no cabeçalho");
    c.titulo("Impressão do Preparo do Pedido");
    c.check("pdv_pedido_cabecalho", "Exibir o cabeçalho");
    c.check("pdv_pedido_printpreview", "Visualizar na tela a impressão");
    lookup("cmbpessoa", "idpessoapadrao", "Cliente Genérico Padrão", pessoas, "idpessoa", "nomefantasia");
    c.titulo("Lista de mesas");
    c.check("pdv_mesa_exibeatendente", "Exibir nome do atendente");
    c.check("pdv_mesa_exibecliente", "Exibir nome do cliente");
    c.titulo("Ítens vinculados à serviços:");
    lookup("cmbproduto2", "idproduto_couvert", "Couvert artístico", produtos, "idproduto", "descricao_curta");
    lookup("cmbproduto1", "idproduto_servico", "Atendimento na mesa / garçon", produtos, "idproduto", "descricao_curta");
    lookup("cmbproduto", "idproduto_entrega", "Frete ou entrega:", produtos, "idproduto", "descricao_curta");
    lookup("cmbproduto3", "idproduto_cartao", "Cartão Loja:", produtos, "idproduto", "descricao_curta");
    c.check("global_autoabrirdados", "Lista automaticamente os registros ao abrir o formulário. (Cadastros básicos)");
    return p;
}

// Stacks two parts in one vertical layout: a tab widget with one tab per environment, and below it
// a general form that stays visible whichever tab is selected.
QWidget *TfrmConfiguracao::paginaNFCe()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tab1_geral_nfce"));
    auto *v = new QVBoxLayout(p);
    auto *abas = nomear(new QTabWidget(p), "pgNFCe");
    v->addWidget(abas);

    // Builds one environment tab. The suffix picks the columns: "" gives nfce_serie,
    // nfce_sequencia and nfce_idcsc, while "h" gives nfce_serieh, nfce_sequenciah and nfce_idcsch.
    // producao selects the object names and decides which member receives the token field.
    auto subpagina = [&](const char *titulo, const char *sufixo, bool producao) {
        QFormLayout *f = nullptr;
        QWidget *w = paginaRolavel(f, producao ? "tsNFCeProducao" : "tsNFCeHomologacao");
        TCampos c{w, ds_parametro, f};
        const QByteArray s(sufixo);
        // The concatenated QByteArray is a temporary that lives until the end of this statement.
        // That is long enough, because spin turns the column name into a QString before returning.
        // Keeping the constData() pointer for a later statement would leave it dangling.
        auto *serie = c.spin(QByteArray("nfce_serie" + s).constData(), "Série:", 0, 999999999, producao ? "spnserie1" : "spnserie2");
        auto *seq = c.spin(QByteArray("nfce_sequencia" + s).constData(), "Sequência:", 0, 999999999, producao ? "spnseq1" : "spnseq2");
        // The production counters start disabled, and the extra button leads to SpeedButton6Click.
        // The homologation pair stays enabled, gets no button and is not kept in members.
        if (producao) {
            spnserie1 = serie;
            spnseq1 = seq;
            serie->setEnabled(false);
            seq->setEnabled(false);
            auto *alterar = nomear(new QToolButton(w), "SpeedButton6");
            alterar->setText(QStringLiteral("Alterar"));
            connect(alterar, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
            f->addRow(alterar);
        }
        c.edit(QByteArray("nfce_idcsc" + s).constData(), "ID CSC (Código de Segurança)");
        // The CSC id above is bound to its column, but the token is a plain masked field. This
        // page only creates it and stores the pointer in edtCSC or edtCSCH; loading and saving it
        // need code of their own.
        QLineEdit *token = senha(w, producao ? "edtCSC" : "edtCSCH");
        f->addRow(QStringLiteral("Token CSC (Código de Segurança)"), token);
        (producao ? edtCSC : edtCSCH) = token;
        if (producao)
            f->addRow(new QLabel(QStringLiteral("Alteração neste parâmetro, será aplicado em todos os terminais"), w));
        // addTab takes ownership of the unparented page, so this closes the gap left by
        // paginaRolavel.
        abas->addTab(w, QString::fromUtf8(titulo));
    };
    subpagina("NFC-e Produção", "", true);
    subpagina("NFC-e Homologação", "h", false);

    QFormLayout *f = nullptr;
    // f is declared again at this level because the f inside subpagina was local to each call.
    // From here on, rows go to the general form.
    auto *geral = paginaRolavel(f, "tsNFCeGeral");
    v->addWidget(geral);
    TCampos c{geral, ds_parametro, f};
    f->addRow(new QLabel(QStringLiteral("Habilite o certificado e a emissão da NFC-e na página \"PDV\" de cada terminal."), geral));
    // Created empty, unlike the QR code list next to it. Code that reads its index has to allow
    // for -1 until entries are added.
    cbVersaoDF = combo(geral, "cbVersaoDF");
    f->addRow(QStringLiteral("Versão Documento Fiscal"), cbVersaoDF);
    cbVersaoQRCode = combo(geral, "cbVersaoQRCode", {QStringLiteral("0.00"), QStringLiteral("1.00"), QStringLiteral("2.00")});
    f->addRow(QStringLiteral("Versão QRCode"), cbVersaoQRCode);
    c.titulo("Webservice");
    c.spin("nf_ws_timeout", "TimeOut", 0, 9999999);
    c.check("nf_ws_visualizarmsg", "Visualizar Mensagem");
    c.check("nf_ws_salvarsoap", "Salvar envelope SOAP");
    c.titulo("Retorno de Envio");
    c.edit("nf_ws_tentativas", "Tentativas");
    c.edit("nf_ws_intervalo", "Intervalo");
    c.edit("nf_ws_aguardar", "Aguardar")->setToolTip(QStringLiteral("Aguardar quantos segundos para primeira consulta de retorno de envio"));
    c.check("nf_ws_ajustaraut", "Ajustar Automaticamente prop. \"Aguardar\"");
    // The column receives "1" for Produção or "2" for Homologação, not the caption and not the
    // zero-based position. Reordering the captions without the values would swap the two
    // environments.
    c.radio("nf_webservice_ambiente", "Ambiente de emissão:", {QStringLiteral("Produção"), QStringLiteral("Homologação")},
            {QStringLiteral("1"), QStringLiteral("2")});
    btnStatusServ = nomear(new QPushButton(QStringLiteral(" Status de Serviço"), geral), "btnStatusServ");
    f->addRow(btnStatusServ);
    connect(btnStatusServ, &QPushButton::clicked, this, [this] { btnStatusServClick(); });
    return p;
}

// Mixes two kinds of controls: the combos are plain and kept in members, whereas the check boxes
// are bound to company columns through TCampos. Only the latter follow ds_parametro by themselves.
QWidget *TfrmConfiguracao::paginaTef()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet14");
    TCampos c{p, ds_parametro, f};
    cbxGP = combo(p, "cbxGP");
    f->addRow(QStringLiteral("Gerenciador TEF"), cbxGP);
    // cb is a reference to the member pointer, so the call itself assigns the member. The order of
    // itens fixes each entry's index: in cbxTransacaoPendente, "Confirmar" is 0, "Estornar" is 1
    // and "Perguntar" is 2. Inserting an entry in the middle changes the meaning of the later
    // indices for code that reads currentIndex().
    auto posicao = [&](QComboBox *&cb, const char *nome, const char *caption, QStringList itens) {
        cb = combo(p, nome, itens);
        f->addRow(QString::fromUtf8(caption), cb);
    };
    posicao(cbxQRCode, "cbxQRCode", "QRCode", {QStringLiteral("Não Suportado"), QStringLiteral("Auto"), QStringLiteral("Exibir no PinPad"),
                                               QStringLiteral("Exibir na Tela"), QStringLiteral("Imprimir")});
    posicao(cbxImpressaoViaCliente, "cbxImpressaoViaCliente", "Imprimir Via Cliente",
            {QStringLiteral("Imprimir"), QStringLiteral("Perguntar"), QStringLiteral("Não Imprimir")});
    posicao(cbxTransacaoPendente, "cbxTransacaoPendente", "Transação Pendente",
            {QStringLiteral("Confirmar"), QStringLiteral("Estornar"), QStringLiteral("Perguntar")});
    posicao(cbxTransacaoPendenteInicializacao, "cbxTransacaoPendenteInicializacao", "Pendencia na Inicialização",
            {QStringLiteral("Não Fazer nada"), QStringLiteral("Processar Pendentes"), QStringLiteral("Cancelar/Estornar")});
    c.check("tef_ImprimirViaReduzida", "Imprimir Via Reduzida");
    c.check("tef_confirmarAutomaticamente", "Confirmar Transação Automaticamente");
    c.check("tef_suportadesconto", "Suporta Desconto");
    c.check("tef_suportasaque", "Suporta Saque");
    c.check("tef_habpixcarteira", "Habilitar Pix ou Carteira Digital via transação TEF");
    f->addRow(new QLabel(QStringLiteral("Necessário instalar o seriço ou PDC no terminal local."), p));
    return p;
}

// Host, port, user and sender are bound to company columns. The password and the test recipient
// are plain fields, so a change in them does not touch the data set.
QWidget *TfrmConfiguracao::paginaEmail()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet22");
    TCampos c{p, ds_parametro, f};
    c.edit("email_host", "Host:");
    c.edit("email_port", "Porta");
    c.edit("email_user", "Usuário");
    edtEmailSenha = senha(p, "edtEmailSenha");
    f->addRow(QStringLiteral("Senha"), edtEmailSenha);
    c.check("email_ssl", "Exige SSL");
    c.check("email_tls", "Exige TLS");
    c.edit("email_from", "De    E-Mail:");
    c.titulo("Informação de envio da N.F");
    c.edit("nf_email_assunto", "Assunto:");
    // TCampos has no memo helper, so the binding is written out here, following the same "edt"
    // plus column naming.
    auto *memo = new TDBMemo(p);
    memo->setObjectName(QStringLiteral("edtnf_email_mensagem"));
    memo->SetDataSource(ds_parametro);
    memo->SetDataField(QStringLiteral("nf_email_mensagem"));
    f->addRow(QStringLiteral("Mensagem"), memo);
    c.titulo("Testar envio");
    // Read by Button1Click when the test is sent. It is bound to no column.
    edtemail_test = nomear(new QLineEdit(p), "edtemail_test");
    f->addRow(QStringLiteral("Destinatário"), edtemail_test);
    Button1 = nomear(new QPushButton(QStringLiteral("Eviar"), p), "Button1");
    f->addRow(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return p;
}

// Has two parts: the library combos, each with its own change handler, and the choice of
// certificate source through three radio buttons. Everything here is a plain control held in a
// member.
QWidget *TfrmConfiguracao::paginaCertificado()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet1");
    f->addRow(new QLabel(QStringLiteral("<b>Biblioteca:</b>"), p));
    // aoMudar is a pointer to a member function, copied into the connected lambda together with
    // this, so it outlives the call. activated fires only when the user picks an entry, not on
    // setCurrentIndex(). Filling or restoring these combos from code therefore does not run the
    // handlers; switching to currentIndexChanged would alter that.
    auto lib = [&](QComboBox *&cb, const char *nome, const char *caption, void (TfrmConfiguracao::*aoMudar)()) {
        cb = combo(p, nome);
        f->addRow(QString::fromLatin1(caption), cb);
        connect(cb, &QComboBox::activated, this, [this, aoMudar] { (this->*aoMudar)(); });
    };
    lib(cbSSLLib, "cbSSLLib", "SSLLib", &TfrmConfiguracao::cbSSLLibChange);
    lib(cbCryptLib, "cbCryptLib", "CryptLib", &TfrmConfiguracao::cbCryptLibChange);
    lib(cbHttpLib, "cbHttpLib", "HttpLib", &TfrmConfiguracao::cbHttpLibChange);
    lib(cbXmlSignLib, "cbXmlSignLib", "XMLSignLib", &TfrmConfiguracao::cbXmlSignLibChange);
    lib(cbSSLType, "cbSSLType", "SSLType", &TfrmConfiguracao::cbSSLTypeChange);
    cbSSLType->setToolTip(QStringLiteral("Depende de configuração de  SSL.HttpLib"));
    SpeedButton5 = nomear(new QToolButton(p), "SpeedButton5");
    SpeedButton5->setText(QStringLiteral("Biblioteca Padrão"));
    f->addRow(SpeedButton5);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });

    f->addRow(new QLabel(QStringLiteral("<b>Certificado A1/A3</b>"), p));
    // The radio button takes the label column, and the field with its "..." button takes the
    // other. All three radio buttons share the parent p, and Qt makes sibling radio buttons
    // exclusive by default, so selecting one clears the others without a button group. Giving one
    // of them another parent would break that.
    auto linha = [&](QRadioButton *&rb, const char *nome, const char *caption, QWidget *campo, QToolButton *&bt, const char *nomeBt) {
        rb = nomear(new QRadioButton(QString::fromUtf8(caption), p), nome);
        bt = nomear(new QToolButton(p), nomeBt);
        bt->setText(QStringLiteral("..."));
        auto *h = new QHBoxLayout;
        // With no field, the stretch takes its place, so the button stays at the right edge in
        // line with the other rows.
        if (campo)
            h->addWidget(campo, 1);
        else
            h->addStretch();
        h->addWidget(bt);
        f->addRow(rb, h);
    };
    linha(opcert1, "opcert1", "Utilizar certificado importado", nullptr, SpeedButton2, "SpeedButton2");
    // campo is passed by value, so the edit must exist before linha is called. This one is
    // read-only and takes its text from code, whereas edtCaminho below also accepts typing.
    edtURLPFX = nomear(new QLineEdit(p), "edtURLPFX");
    edtURLPFX->setReadOnly(true);
    linha(opcert2, "opcert2", "URL:", edtURLPFX, SpeedButton4, "SpeedButton4");
    edtCaminho = nomear(new QLineEdit(p), "edtCaminho");
    linha(opcert3, "opcert3", "Arquivo local:", edtCaminho, sbtnCaminhoCert, "sbtnCaminhoCert");
    edtSenhaLocal = senha(p, "edtSenhaLocal");
    f->addRow(QStringLiteral("Senha:"), edtSenhaLocal);
    edtNumSerie = nomear(new QLineEdit(p), "edtNumSerie");
    sbtnGetCert = nomear(new QToolButton(p), "sbtnGetCert");
    sbtnGetCert->setText(QStringLiteral("..."));
    sbtnNumSerie = nomear(new QToolButton(p), "sbtnNumSerie");
    sbtnNumSerie->setText(QStringLiteral("Lista"));
    auto *h = new QHBoxLayout;
    h->addWidget(edtNumSerie, 1);
    h->addWidget(sbtnGetCert);
    h->addWidget(sbtnNumSerie);
    f->addRow(QStringLiteral("Número de Série"), h);
    // These connections have to follow the linha calls, because SpeedButton2, SpeedButton4 and
    // sbtnCaminhoCert get their pointers there.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(sbtnCaminhoCert, &QToolButton::clicked, this, [this] { sbtnCaminhoCertClick(); });
    connect(sbtnGetCert, &QToolButton::clicked, this, [this] { sbtnGetCertClick(); });
    connect(sbtnNumSerie, &QToolButton::clicked, this, [this] { sbtnNumSerieClick(); });
    return p;
}

// Collects the receipt printer settings and the test output. The buttons lead to the port search,
// the serial dialog and the test print; all the controls are plain ones.
QWidget *TfrmConfiguracao::paginaImpressora()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet20");
    cbxModeloPosPrinter = combo(p, "cbxModeloPosPrinter");
    f->addRow(QStringLiteral("Modelo"), cbxModeloPosPrinter);
    // Editable because a port may be a path or network target that the search does not list. Its
    // text, not its index, is therefore the setting, and btProcuraImpressorasClick takes care to
    // preserve it.
    cbxPorta = combo(p, "cbxPorta", {}, true);
    btProcuraImpressoras = nomear(new QPushButton(QStringLiteral("Procurar"), p), "btProcuraImpressoras");
    auto *h = new QHBoxLayout;
    h->addWidget(cbxPorta, 1);
    h->addWidget(btProcuraImpressoras);
    btSerial = nomear(new QPushButton(QStringLiteral("Serial..."), p), "btSerial");
    h->addWidget(btSerial);
    f->addRow(QStringLiteral("Porta"), h);
    cbxPagCodigo = combo(p, "cbxPagCodigo");
    f->addRow(QStringLiteral("Pag.Codigo"), cbxPagCodigo);
    auto spin = [&](QSpinBox *&s, const char *nome, const char *caption) {
        s = nomear(new QSpinBox(p), nome);
        // A QSpinBox goes from 0 to 99 by default and silently clamps anything larger; a value of
        // 120, for instance, would become 99 without this wider range.
        s->setRange(0, 9999);
        f->addRow(QString::fromUtf8(caption), s);
    };
    spin(seColunas, "seColunas", "Colunas");
    spin(seEspLinhas, "seEspLinhas", "Espaço entre linhas");
    spin(seLinhasPular, "seLinhasPular", "Linhas entre cupons");
    cbCortarPapel = check(p, "cbCortarPapel", "Cortar Papel");
    f->addRow(cbCortarPapel);
    btTestarPosPrinter = nomear(new QPushButton(QStringLiteral("Testar"), p), "btTestarPosPrinter");
    cbEnviarImpressora = check(p, "cbEnviarImpressora", "Enviar Impressora");
    auto *h2 = new QHBoxLayout;
    h2->addWidget(btTestarPosPrinter);
    h2->addWidget(cbEnviarImpressora);
    f->addRow(h2);
    // Receives a copy of whatever ADICIONARLINHAIMPRESSAO is given, whether or not the printer is
    // active, so the layout codes can be checked without a device.
    mImpressao = nomear(new QPlainTextEdit(p), "mImpressao");
    f->addRow(QStringLiteral("Saída:"), mImpressao);
    connect(btProcuraImpressoras, &QPushButton::clicked, this, [this] { btProcuraImpressorasClick(); });
    connect(btSerial, &QPushButton::clicked, this, [this] { btSerialClick(); });
    connect(btTestarPosPrinter, &QPushButton::clicked, this, [this] { btTestarPosPrinterClick(); });
    return p;
}

// Four plain fields, with the password masked. The port is free text with no validator, so code
// that needs a number must convert and check it.
QWidget *TfrmConfiguracao::paginaProxy()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet7");
    edtProxyHost = nomear(new QLineEdit(p), "edtProxyHost");
    edtProxyPorta = nomear(new QLineEdit(p), "edtProxyPorta");
    edtProxyUser = nomear(new QLineEdit(p), "edtProxyUser");
    edtProxySenha = senha(p, "edtProxySenha");
    f->addRow(QStringLiteral("Host"), edtProxyHost);
    f->addRow(QStringLiteral("Porta"), edtProxyPorta);
    f->addRow(QStringLiteral("Usuário"), edtProxyUser);
    f->addRow(QStringLiteral("Senha"), edtProxySenha);
    return p;
}

// Holds the switches of this terminal. No member pointer is set for the check boxes, so their
// object names are the handle other code has on them; changing a name here cuts that link without
// any compile error.
QWidget *TfrmConfiguracao::paginaPDV()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet3");
    f->addRow(check(p, "chkHabTef", "Habilitar o serviço Tef neste terminal"));
    btTestarTEF = nomear(new QPushButton(QStringLiteral("Administração do TEF"), p), "btTestarTEF");
    f->addRow(btTestarTEF);
    connect(btTestarTEF, &QPushButton::clicked, this, [this] { btTestarTEFClick(); });
    f->addRow(check(p, "chkcupomnfiscal", "Impressão do recibo após receber e finalizar a venda PDV"));
    f->addRow(check(p, "chkHabCpfPinPad", "Obter o CPF na nota pelo pinpad"));
    f->addRow(check(p, "chkpreparopedido", "Imprimir preparo do pedido antes de finalizar e receber a venda PDV"));
    f->addRow(check(p, "chkGerarNfce", "Emitir NFC-e após finalizar a venda PDV"));
    f->addRow(check(p, "chkGerarNfce_view", "Visualizar a impressão na tela"));
    f->addRow(check(p, "chkGerarNfce_imp", "Imprimir a DANFCe"));
    edtPathSchemas = nomear(new QLineEdit(p), "edtPathSchemas");
    spPathSchemas = nomear(new QToolButton(p), "spPathSchemas");
    spPathSchemas->setText(QStringLiteral("..."));
    auto *h = new QHBoxLayout;
    h->addWidget(edtPathSchemas, 1);
    h->addWidget(spPathSchemas);
    f->addRow(QStringLiteral("Diretórios com os arquivos XSD (Schemas):"), h);
    // edtPathSchemas is read from the member when the button is clicked. PathClick gets the target
    // field as an argument, so it is not tied to this page's edit.
    connect(spPathSchemas, &QToolButton::clicked, this, [this] { PathClick(edtPathSchemas); });
    f->addRow(check(p, "chkGerarNfce_contig", "Emitir em Contigência (OffLine)"));
    edtMotivoContig = nomear(new QLineEdit(p), "edtMotivoContig");
    f->addRow(QStringLiteral("Motivo da Contigência"), edtMotivoContig);
    f->addRow(check(p, "chkgaveta", "Abrir Gaveta Após Impressão"));
    return p;
}

// Combines two scopes on one page: the serial connection of the scale in plain controls, followed
// by the label layout in company columns. The connection fields are read directly by
// btnativarbalancaClick and btntestabalancaClick.
QWidget *TfrmConfiguracao::paginaBalanca()
{
    QFormLayout *f = nullptr;
    QWidget *p = paginaRolavel(f, "TabSheet4");
    cmbBalanca = combo(p, "cmbBalanca");
    f->addRow(QStringLiteral("Modelo"), cmbBalanca);
    QStringList portas;
    // Offers COM1 to COM8. The combo is editable, so a higher port such as COM12 can still be
    // typed.
    for (int i = 1; i <= 8; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    cmbPortaSerial = combo(p, "cmbPortaSerial", portas, true);
    f->addRow(QStringLiteral("Porta Serial"), cmbPortaSerial);
    // Baud rate and data bits are editable and used as text, so btnativarbalancaClick has to parse
    // them and reject what is not a number. Parity, handshaking and stop bits are used by index
    // instead, so the order in which those lists are filled matters.
    cmbBaudRate = combo(p, "cmbBaudRate", {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"}, true);
    f->addRow(QStringLiteral("Baud rate"), cmbBaudRate);
    cmbDataBits = combo(p, "cmbDataBits", {"5", "6", "7", "8"}, true);
    f->addRow(QStringLiteral("Data Bits"), cmbDataBits);
    cmbParity = combo(p, "cmbParity");
    f->addRow(QStringLiteral("Parity"), cmbParity);
    cmbHandShaking = combo(p, "cmbHandShaking");
    f->addRow(QStringLiteral("Handshaking"), cmbHandShaking);
    cmbStopBits = combo(p, "cmbStopBits");
    f->addRow(QStringLiteral("Stop Bits"), cmbStopBits);
    edtTimeOut = nomear(new QLineEdit(p), "edtTimeOut");
    // The validator limits typing to digits in the range, but the field can still be left empty.
    // btntestabalancaClick covers that case with a default.
    edtTimeOut->setValidator(new QIntValidator(0, 999999, edtTimeOut));
    f->addRow(QStringLiteral("TimeOut"), edtTimeOut);
    btnativarbalanca = nomear(new QPushButton(QStringLiteral("Conectar"), p), "btnativarbalanca");
    btntestabalanca = nomear(new QPushButton(QStringLiteral("Ler Peso"), p), "btntestabalanca");
    // Reading needs an open connection, so this button is enabled only after btnativarbalancaClick
    // succeeds and is disabled again on disconnect.
    btntestabalanca->setEnabled(false);
    auto *h = new QHBoxLayout;
    h->addWidget(btnativarbalanca);
    h->addWidget(btntestabalanca);
    f->addRow(h);
    sttPeso = nomear(new QLabel(p), "sttPeso");
    sttResposta = nomear(new QLabel(p), "sttResposta");
    f->addRow(QStringLiteral("Ultimo Peso Lido:"), sttPeso);
    f->addRow(QStringLiteral("Ultima Resposta"), sttResposta);
    Memo1 = nomear(new QPlainTextEdit(p), "Memo1");
    Memo1->setReadOnly(true);
    f->addRow(QStringLiteral("Log"), Memo1);
    connect(btnativarbalanca, &QPushButton::clicked, this, [this] { btnativarbalancaClick(); });
    connect(btntestabalanca, &QPushButton::clicked, this, [this] { btntestabalancaClick(); });

    // Created after the plain rows because it appends to the same form; the bound rows thus end up
    // below the log.
    TCampos c{p, ds_parametro, f};
    c.titulo("Configuração da etiqueta na balança para a leitura do sistema");
    // The prefix is limited to a single digit, matching the one leading position in the label
    // layout explained at the bottom of the page.
    c.spin("bal_etiquetaprefix", "Prefixo", 0, 9);
    c.spin("bal_etiquetacasasd", "Casas Decimais (peso ou preço)", 1, 5);
    c.radio("bal_opcaovalor", "Opção da Leitura", {QStringLiteral("Peso"), QStringLiteral("Preço")},
            {QStringLiteral("1"), QStringLiteral("2")});
    // The sample has 13 digits, 1 + 5 + 6 + 1. 2000060000123 splits into prefix 2, product code
    // 00006, value 000012 and check digit 3. That digit agrees with the EAN-13 rule: odd positions
    // add up to 3, even positions to 8, 3 + 3 x 8 = 27, and 3 more reach 30.
    f->addRow(new QLabel(QStringLiteral("2000060000123\n2 xxxxx yyyyyy d\nx=código do produto\ny=peso ou preço\nd=digito verificador\n"
                                        "É necessário cadastrar no campo \"código da balança\" na ficha do produto."), p));
    return p;
}
