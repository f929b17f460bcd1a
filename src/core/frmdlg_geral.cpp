/*
 * Provides one dialog whose pages each ask a small question; the tab bar is hidden and the current
 * index of pg_principal decides which question is shown. On show, the page gets its focus, list
 * refresh or countdown; on Confirmar, ConfirmarPagina checks the input or does the page's work,
 * and done(mrOk) follows only if nothing was thrown. Pages 6 and 7 answer by themselves when their
 * timers run out. Pages 10 and 12 change the datasets attached to ds_movimento and ds_venda but do
 * not post them. The static queries must be registered before pages 9 and 14 are confirmed.
 */
#include "core/frmdlg_geral.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/connection.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbedit.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/eventguard.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// Used by page 9 to see whether a table is taken. It is shared by all instances of the dialog and
// must be set before that page is confirmed, or ConfirmarPagina raises a logic_error.
TQuery *Tfrmdlg_geral::q_cons_mesa_aberta = nullptr;
// Page 14's lookup of a comanda code, under the same rule: register it before the page is
// confirmed.
TQuery *Tfrmdlg_geral::q_cons_tag = nullptr;
// Optional: while it is empty, the link on page 14 just closes the dialog as cancelled.
std::function<void()> Tfrmdlg_geral::CARREGALISTACOMANDA;
// Optional replacement for the person window of page 12. It returns whether someone was chosen and
// puts the id in the int; when empty, EscolherPessoaNaJanela is used.
std::function<bool(QWidget *, int &)> Tfrmdlg_geral::EscolherPessoa;
// Replaceable folder picker with a working default. An empty result means nothing was chosen and
// leaves the folder field as it was.
std::function<QString(QWidget *)> Tfrmdlg_geral::EscolherPasta = [](QWidget *owner) {
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Local Saída:"));
};

namespace {

const QString kDatabase = QStringLiteral("database");

// Stands for "no date" in page 11's field: its minimum, shown blank.
const QDateTime kSemData(QDate(1753, 1, 1), QTime(0, 0));

// A tamanho of 0 keeps QLineEdit's own limit instead of forbidding text. The parent owns the edit.
QLineEdit *NovoEdit(QWidget *parent, const char *nome, int tamanho = 0, bool mascarado = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    if (mascarado)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// A form row of an edit with a "..." button at its right; the button is returned.
QToolButton *LinhaComBotao(QFormLayout *form, const QString &rotulo, QLineEdit *edit, const char *nomeBotao)
{
    // The button takes the edit's parent, so the edit must already sit on its page.
    auto *botao = new QToolButton(edit->parentWidget());
    botao->setObjectName(QString::fromLatin1(nomeBotao));
    botao->setText(QStringLiteral("..."));
    auto *linha = new QHBoxLayout;
    linha->addWidget(edit, 1);
    linha->addWidget(botao);
    form->addRow(rotulo, linha);
    return botao;
}

TCurrencyEdit *NovoValor(QWidget *parent, const char *nome)
{
    auto *e = new TCurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetValue(0);
    return e;
}

QSpinBox *NovoSpin(QWidget *parent, const char *nome, int minimo, int maximo, int valor)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nome));
    // The range has to come before the value, because setValue clamps to the current range: with
    // QSpinBox's default maximum of 99, the 9999 of seAte would end up as 99.
    s->setRange(minimo, maximo);
    s->setValue(valor);
    return s;
}

QPushButton *NovoBotao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
    // then press one of them. Enter confirms only through the returnPressed connections at the end
    // of the constructor.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Appends the page, so the order of the calls is what gives each page its index. The pointer is
// stored through the reference before returning, which lets the caller build a layout on the
// result and use the member in the next statement.
QWidget *Tfrmdlg_geral::NovaPagina(QWidget *&pagina, const char *nome, const QString &titulo)
{
    pagina = new QWidget(pg_principal);
    pagina->setObjectName(QString::fromLatin1(nome));
    pg_principal->addTab(pagina, titulo);
    return pagina;
}

// Builds all pages once, in index order. showEvent and ConfirmarPagina switch on those indexes, so
// a page put in the middle would shift the ones after it. Signals are connected after the widgets
// have their initial values, so building the pages triggers none of the handlers.
Tfrmdlg_geral::Tfrmdlg_geral(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlg_geral"));
    setWindowTitle(QStringLiteral("Após o preenchimento, clique em confirmar"));

    // The three sources start without a dataset. Handlers that reach through ds_movimento and
    // ds_venda therefore test for null and for an active dataset first.
    ds_lista_mesa = new TDataSource(this);
    ds_lista_mesa->setObjectName(QStringLiteral("ds_lista_mesa"));
    ds_movimento = new TDataSource(this);
    ds_movimento->setObjectName(QStringLiteral("ds_movimento"));
    ds_venda = new TDataSource(this);
    ds_venda->setObjectName(QStringLiteral("ds_venda"));

    auto *raiz = new QVBoxLayout(this);
    pg_principal = new QTabWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    // With no tab bar the user cannot wander to a page other than the one selected in code.
    pg_principal->tabBar()->hide();
    raiz->addWidget(pg_principal, 1);

    // 0
    {
        auto *l = new QVBoxLayout(NovaPagina(tab0_password, "tab0_password", QStringLiteral("Senha")));
        l->addWidget(new QLabel(QStringLiteral("Digite a senha entre 4 a 10 caracteres"), tab0_password));
        edtsenha = NovoEdit(tab0_password, "edtsenha", 0, true);
        l->addWidget(edtsenha);
        l->addStretch(1);
    }
    // 1
    {
        auto *f = new QFormLayout(NovaPagina(tab_configbd, "tab_configbd", QStringLiteral("Configurar Servidor")));
        edthost = NovoEdit(tab_configbd, "edthost");
        f->addRow(QStringLiteral("Host:"), edthost);
        edtport = NovoEdit(tab_configbd, "edtport");
        bttestar = NovoBotao(tab_configbd, "bttestar", QStringLiteral("Testar"));
        auto *linha = new QHBoxLayout;
        linha->addWidget(edtport, 1);
        linha->addWidget(bttestar);
        f->addRow(QStringLiteral("Porta:"), linha);
        edtdbname = NovoEdit(tab_configbd, "edtdbname");
        f->addRow(QStringLiteral("Banco de Dados:"), edtdbname);
        edtusername = NovoEdit(tab_configbd, "edtusername");
        f->addRow(QStringLiteral("Usuário:"), edtusername);
        edtpassword = NovoEdit(tab_configbd, "edtpassword", 0, true);
        f->addRow(QStringLiteral("Senha:"), edtpassword);
    }
    // 2
    {
        auto *f = new QFormLayout(NovaPagina(tab2_parcelacartao, "tab2_parcelacartao", QStringLiteral("Taxa Cartão")));
        // The initial 1 to 9999 spans the full range the two spins allow.
        seDe = NovoSpin(tab2_parcelacartao, "seDe", 1, 9999, 1);
        f->addRow(QStringLiteral("De Parcela"), seDe);
        seAte = NovoSpin(tab2_parcelacartao, "seAte", 1, 9999, 9999);
        f->addRow(QStringLiteral("Até Parcela"), seAte);
        seValor = NovoValor(tab2_parcelacartao, "seValor");
        f->addRow(QStringLiteral("Valor da Taxa:"), seValor);
    }
    // 3
    {
        auto *f = new QFormLayout(NovaPagina(tab3_adicionarcredito, "tab3_adicionarcredito", QStringLiteral("Crédito")));
        edt3_credito = NovoValor(tab3_adicionarcredito, "edt3_credito");
        f->addRow(QStringLiteral("Valor:"), edt3_credito);
        edt3_historico = NovoEdit(tab3_adicionarcredito, "edt3_historico", 255);
        f->addRow(QStringLiteral("Histórico:"), edt3_historico);
    }
    // 4
    {
        auto *f = new QFormLayout(NovaPagina(tab4_permissao, "tab4_permissao", QStringLiteral("Permissão")));
        edtusuario1 = NovoEdit(tab4_permissao, "edtusuario1", 10);
        f->addRow(QStringLiteral("Usuário:"), edtusuario1);
        edtsenha1 = NovoEdit(tab4_permissao, "edtsenha1", 10, true);
        f->addRow(QStringLiteral("Senha:"), edtsenha1);
        f->addRow(new QLabel(QStringLiteral("Permissão do usuário"), tab4_permissao));
    }
    // 5
    {
        auto *l = new QVBoxLayout(NovaPagina(tab4_campolivre, "tab4_campolivre", QStringLiteral("Preencher")));
        lblcampolivre = new QLabel(tab4_campolivre);
        lblcampolivre->setObjectName(QStringLiteral("lblcampolivre"));
        l->addWidget(lblcampolivre);
        edtcampolivre = NovoEdit(tab4_campolivre, "edtcampolivre", 255);
        l->addWidget(edtcampolivre);
        l->addStretch(1);
    }
    // 6
    {
        auto *l = new QVBoxLayout(NovaPagina(tab6_confirmaimpressao, "tab6_confirmaimpressao", QString()));
        l->addWidget(new QLabel(QStringLiteral("Confirma Impressão ?"), tab6_confirmaimpressao));
        auto *b = new QHBoxLayout;
        btimp_ok = NovoBotao(tab6_confirmaimpressao, "btimp_ok", QStringLiteral("(4) Sim"));
        btimp_nao = NovoBotao(tab6_confirmaimpressao, "btimp_nao", QStringLiteral("Não"));
        b->addWidget(btimp_ok);
        b->addWidget(btimp_nao);
        l->addLayout(b);
    }
    // 7
    {
        auto *l = new QHBoxLayout(NovaPagina(tab7_imprimeourecebe, "tab7_imprimeourecebe", QString()));
        btimp_ok1 = NovoBotao(tab7_imprimeourecebe, "btimp_ok1", QStringLiteral("(4) Imprimir Pedido"));
        btimp_ok2 = NovoBotao(tab7_imprimeourecebe, "btimp_ok2", QStringLiteral("Receber Pagamento"));
        l->addWidget(btimp_ok1);
        l->addWidget(btimp_ok2);
    }
    // 8
    {
        auto *l = new QVBoxLayout(NovaPagina(tab8_sel_atendente, "tab8_sel_atendente", QStringLiteral("Atendente")));
        l->addWidget(new QLabel(QStringLiteral("Atendente da Mesa:"), tab8_sel_atendente));
        cmb8_atendente = new TDBLookupComboBox(tab8_sel_atendente);
        cmb8_atendente->setObjectName(QStringLiteral("cmb8_atendente"));
        cmb8_atendente->SetKeyField(QStringLiteral("idatendente"));
        cmb8_atendente->SetListField(QStringLiteral("nmatendente"));
        l->addWidget(cmb8_atendente);
        dbimg_atendente = new TDBImage(tab8_sel_atendente);
        dbimg_atendente->setObjectName(QStringLiteral("dbimg_atendente"));
        dbimg_atendente->SetDataField(QStringLiteral("foto"));
        dbimg_atendente->setMinimumSize(120, 120);
        // Hidden until a seller is chosen; AtendenteEscolhido shows it.
        dbimg_atendente->setVisible(false);
        l->addWidget(dbimg_atendente, 1);
        // The dialog can be built without this data module. The combo then has no list source, a
        // case showEvent handles for page 8.
        if (dm_consulta_reports) {
            cmb8_atendente->SetListSource(dm_consulta_reports->ds_atendente2);
            dbimg_atendente->SetDataSource(dm_consulta_reports->ds_atendente2);
        }
    }
    // 9
    {
        auto *l = new QVBoxLayout(NovaPagina(tab9_mesa, "tab9_mesa", QString()));
        l->addWidget(new QLabel(QStringLiteral("Nova Mesa"), tab9_mesa));
        cmb_mesa = new TDBLookupComboBox(tab9_mesa);
        cmb_mesa->setObjectName(QStringLiteral("cmb_mesa"));
        cmb_mesa->SetListSource(ds_lista_mesa);
        cmb_mesa->SetKeyField(QStringLiteral("codmesa"));
        cmb_mesa->SetListField(QStringLiteral("descricao"));
        SpeedButton7 = new QToolButton(tab9_mesa);
        SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
        SpeedButton7->setText(QStringLiteral("↻"));
        auto *linha = new QHBoxLayout;
        linha->addWidget(cmb_mesa, 1);
        linha->addWidget(SpeedButton7);
        l->addLayout(linha);
        l->addStretch(1);
    }
    // 10
    {
        auto *f = new QFormLayout(NovaPagina(tab10_dataentrega, "tab10_dataentrega", QString()));
        edtdatahora = new TDBDateTimeEdit(tab10_dataentrega);
        edtdatahora->setObjectName(QStringLiteral("edtdatahora"));
        edtdatahora->SetDataSource(ds_movimento);
        edtdatahora->SetDataField(QStringLiteral("entrega_datasaida"));
        SpeedButton1 = new QToolButton(tab10_dataentrega);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setText(QStringLiteral("x"));
        auto *linha = new QHBoxLayout;
        linha->addWidget(edtdatahora, 1);
        linha->addWidget(SpeedButton1);
        f->addRow(linha);
        cmb_transportador = new TDBLookupComboBox(tab10_dataentrega);
        cmb_transportador->setObjectName(QStringLiteral("cmb_transportador"));
        cmb_transportador->SetDataSource(ds_movimento);
        cmb_transportador->SetDataField(QStringLiteral("idatendente_transp"));
        cmb_transportador->SetKeyField(QStringLiteral("idatendente"));
        cmb_transportador->SetListField(QStringLiteral("nome"));
        f->addRow(QStringLiteral("Entregador:"), cmb_transportador);
    }
    // 11
    {
        auto *l = new QVBoxLayout(NovaPagina(tab11_statusdelivery, "tab11_statusdelivery", QString()));
        auto *grupo = new QGroupBox(QStringLiteral("Informe o status da entrega:"), tab11_statusdelivery);
        grupo->setObjectName(QStringLiteral("rg11_statusdelivery"));
        auto *gl = new QVBoxLayout(grupo);
        // Owned by the dialog rather than by the page; it only groups the radios, while the group
        // box holds them on screen.
        rg11_statusdelivery = new QButtonGroup(this);
        const QString itens[] = {QStringLiteral("Em Produção"), QStringLiteral("Saiu p/ Entrega"),
                                 QStringLiteral("Entrega Concluída")};
        for (int i = 0; i < 3; ++i) {
            auto *r = new QRadioButton(itens[i], grupo);
            gl->addWidget(r);
            // The explicit ids 0, 1 and 2 follow the order of itens. StatusEntregaEscolhido
            // depends on 1 being "Saiu p/ Entrega"; without an id Qt would assign negative ones.
            rg11_statusdelivery->addButton(r, i);
        }
        l->addWidget(grupo);
        edt11_dtentrega = new QDateTimeEdit(tab11_statusdelivery);
        edt11_dtentrega->setObjectName(QStringLiteral("edt11_dtentrega"));
        edt11_dtentrega->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        edt11_dtentrega->setMinimumDateTime(kSemData);
        // Qt shows this text while the value equals the minimum. It is one space because an empty
        // string would switch the feature off and display the 1753 date.
        edt11_dtentrega->setSpecialValueText(QStringLiteral(" "));
        edt11_dtentrega->setDateTime(kSemData);
        edt11_dtentrega->setVisible(false);
        l->addWidget(edt11_dtentrega);
        l->addStretch(1);
    }
    // 12
    {
        auto *f = new QFormLayout(NovaPagina(tab12_cadcliente, "tab12_cadcliente", QString()));
        edtcli_tel = NovoEdit(tab12_cadcliente, "edtcli_tel");
        f->addRow(QStringLiteral("Telefone  com DDD:"), edtcli_tel);
        edtcli_nome = NovoEdit(tab12_cadcliente, "edtcli_nome");
        bt_cliente27 = LinhaComBotao(f, QStringLiteral("Nome:"), edtcli_nome, "bt_cliente27");
        // Never shown and not placed in the layout; it ties the page to the sale's idpessoa, which
        // the customer lookups change through the dataset.
        DBEdit1 = new TDBEdit(tab12_cadcliente);
        DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
        DBEdit1->SetDataSource(ds_venda);
        DBEdit1->SetDataField(QStringLiteral("idpessoa"));
        DBEdit1->setVisible(false);
    }
    // 13
    {
        auto *f = new QFormLayout(NovaPagina(tab13_varioscodigos, "tab13_varioscodigos", QString()));
        edt13_zero = NovoSpin(tab13_varioscodigos, "edt13_zero", 0, 20, 3);
        f->addRow(QStringLiteral("Zeros precedidos"), edt13_zero);
        f->addRow(new QLabel(QStringLiteral("Inserção de valores"), tab13_varioscodigos));
        edt13_de = NovoSpin(tab13_varioscodigos, "edt13_de", 1, 999999999, 1);
        f->addRow(QStringLiteral("De"), edt13_de);
        // Starting at 2 against 1 for edt13_de, the untouched defaults already satisfy the rule
        // that the first number is below the last.
        edt13_ate = NovoSpin(tab13_varioscodigos, "edt13_ate", 2, 999999999, 2);
        f->addRow(QStringLiteral("Até"), edt13_ate);
    }
    // 14
    {
        auto *l = new QVBoxLayout(NovaPagina(tab14_codcomanda, "tab14_codcomanda", QString()));
        l->addWidget(new QLabel(QStringLiteral("Informe o número da comanda:"), tab14_codcomanda));
        edt14_codcomanda = NovoEdit(tab14_codcomanda, "edt14_codcomanda", 255);
        l->addWidget(edt14_codcomanda);
        lbl14_listar = new QLabel(QStringLiteral("<a href=\"#\">Listar todas as comandas...</a>"), tab14_codcomanda);
        lbl14_listar->setObjectName(QStringLiteral("lbl14_listar"));
        // Only a mouse click on the link is accepted; it emits linkActivated, connected below.
        lbl14_listar->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        l->addWidget(lbl14_listar);
        l->addStretch(1);
    }
    // 15
    {
        auto *l = new QVBoxLayout(NovaPagina(tab15_valor, "tab15_valor", QString()));
        l->addWidget(new QLabel(QStringLiteral("Informe um novo percentual."), tab15_valor));
        edt15_valor = NovoValor(tab15_valor, "edt15_valor");
        l->addWidget(edt15_valor);
        l->addStretch(1);
    }
    // 16
    {
        auto *f = new QFormLayout(NovaPagina(tab16_qtdcouvert, "tab16_qtdcouvert", QString()));
        edt16_qtde = NovoSpin(tab16_qtdcouvert, "edt16_qtde", 1, 9999, 1);
        f->addRow(QStringLiteral("Nº de pessoas:"), edt16_qtde);
        edt16_valor = NovoValor(tab16_qtdcouvert, "edt16_valor");
        f->addRow(QStringLiteral("Valor do couvert:"), edt16_valor);
        edt16_total = NovoValor(tab16_qtdcouvert, "edt16_total");
        f->addRow(QStringLiteral("Total:"), edt16_total);
    }
    // 17
    {
        auto *f = new QFormLayout(NovaPagina(tab17_novasenha, "tab17_novasenha", QString()));
        edtnovasenha = NovoEdit(tab17_novasenha, "edtnovasenha", 0, true);
        f->addRow(QStringLiteral("Digite uma nova senha"), edtnovasenha);
        edtnovasenha2 = NovoEdit(tab17_novasenha, "edtnovasenha2", 0, true);
        f->addRow(QStringLiteral("Redigite a nova senha"), edtnovasenha2);
    }
    // 18
    {
        auto *f = new QFormLayout(NovaPagina(tab18_copiaproduto, "tab18_copiaproduto", QString()));
        edt18_preco = NovoValor(tab18_copiaproduto, "edt18_preco");
        f->addRow(QStringLiteral("Preço de Venda:"), edt18_preco);
        edt18_desc = NovoEdit(tab18_copiaproduto, "edt18_desc", 255);
        f->addRow(QStringLiteral("Nome do produto:"), edt18_desc);
    }
    // 19
    {
        auto *l = new QVBoxLayout(NovaPagina(tab19_exportxml, "tab19_exportxml", QString()));
        auto *f = new QFormLayout;
        edt19_dtini = new QDateEdit(tab19_exportxml);
        edt19_dtini->setObjectName(QStringLiteral("edt19_dtini"));
        edt19_dtfim = new QDateEdit(tab19_exportxml);
        edt19_dtfim->setObjectName(QStringLiteral("edt19_dtfim"));
        // Both ends of the period start at today.
        for (QDateEdit *d : {edt19_dtini, edt19_dtfim}) {
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setCalendarPopup(true);
            d->setDate(QDate::currentDate());
        }
        auto *periodo = new QHBoxLayout;
        periodo->addWidget(edt19_dtini);
        periodo->addWidget(new QLabel(QStringLiteral("a"), tab19_exportxml));
        periodo->addWidget(edt19_dtfim);
        f->addRow(QStringLiteral("Período autorizado:"), periodo);
        edt29_dir = NovoEdit(tab19_exportxml, "edt29_dir");
        bt29_dir = LinhaComBotao(f, QStringLiteral("Local Saída:"), edt29_dir, "bt29_dir");
        l->addLayout(f);
        pb19 = new QProgressBar(tab19_exportxml);
        pb19->setObjectName(QStringLiteral("pb19"));
        pb19->setValue(0);
        l->addWidget(pb19);
        // This page has its own pair of buttons. Gerar exports and keeps the dialog open, while
        // the common Confirmar exports and then closes it.
        pnl19_acoes = new QFrame(tab19_exportxml);
        pnl19_acoes->setObjectName(QStringLiteral("pnl19_acoes"));
        auto *b = new QHBoxLayout(pnl19_acoes);
        b->addStretch(1);
        btFechar1 = NovoBotao(pnl19_acoes, "btFechar1", QStringLiteral("Fechar"));
        btOk1 = NovoBotao(pnl19_acoes, "btOk1", QStringLiteral("Gerar"));
        b->addWidget(btFechar1);
        b->addWidget(btOk1);
        l->addWidget(pnl19_acoes);
    }
    // 20 is not used; the page numbers are the indexes
    {
        // Fills index 20 so that the next page really gets 21. A local pointer is enough, since
        // the tab widget owns the page.
        QWidget *vazia = nullptr;
        NovaPagina(vazia, "tab20", QString());
    }
    // 21
    {
        auto *f = new QFormLayout(NovaPagina(tab21_contacartao, "tab21_contacartao", QString()));
        edt21_valor = NovoValor(tab21_contacartao, "edt21_valor");
        f->addRow(QStringLiteral("Valor:"), edt21_valor);
        edt21_codigo = NovoEdit(tab21_contacartao, "edt21_codigo");
        f->addRow(QStringLiteral("Código do cartão:"), edt21_codigo);
    }

    // Common to all pages and placed under the tabs; showEvent hides it on pages 6 and 7, which
    // carry their own answer buttons.
    pnl_acoes = new QFrame(this);
    pnl_acoes->setObjectName(QStringLiteral("pnl_acoes"));
    auto *acoes = new QHBoxLayout(pnl_acoes);
    acoes->addStretch(1);
    btFechar = NovoBotao(pnl_acoes, "btFechar", QStringLiteral("Fechar"));
    btOk = NovoBotao(pnl_acoes, "btOk", QStringLiteral("Confirmar"));
    acoes->addWidget(btFechar);
    acoes->addWidget(btOk);
    raiz->addWidget(pnl_acoes);

    // Both timers are created stopped, ticking once a second; only showEvent starts them, on the
    // page each belongs to.
    tmr_impressao = new QTimer(this);
    tmr_impressao->setObjectName(QStringLiteral("tmr_impressao"));
    tmr_impressao->setInterval(1000);
    tmr_impressao2 = new QTimer(this);
    tmr_impressao2->setObjectName(QStringLiteral("tmr_impressao2"));
    tmr_impressao2->setInterval(1000);

    connect(btOk, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btOkClick(); }));
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bttestar, &QPushButton::clicked, this, TEventGuard::Wrap([this] { CONECTABD(); }));
    connect(btimp_ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btimp_nao, &QPushButton::clicked, this, &QDialog::reject);
    connect(btimp_ok1, &QPushButton::clicked, this, [this] {
        // Both buttons of page 7 close with mrOk, so Tag is what tells them apart: 1 for printing
        // the order, 2 for receiving the payment.
        Tag = 1;
        done(mrOk);
    });
    connect(btimp_ok2, &QPushButton::clicked, this, [this] {
        Tag = 2;
        done(mrOk);
    });
    connect(tmr_impressao, &QTimer::timeout, this, TEventGuard::Wrap([this] { tmr_impressaoTimer(); }));
    connect(tmr_impressao2, &QTimer::timeout, this, TEventGuard::Wrap([this] { tmr_impressao2Timer(); }));
    connect(cmb8_atendente, &TDBLookupComboBox::KeyValueChanged, this, [this] { AtendenteEscolhido(); });
    connect(SpeedButton7, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
        // The dataset is read again before the combo rebuilds its list; the other way round the
        // combo would show the old rows.
        if (TDataSet *d = ds_lista_mesa->DataSet(); d && d->Active())
            d->Refresh();
        cmb_mesa->RefreshList();
    }));
    connect(SpeedButton1, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
        TDataSet *d = ds_movimento->DataSet();
        if (!d || !d->Active())
            return;
        // The row has to be in edit state before one of its fields may change. It stays in that
        // state, with the date cleared, until other code posts or cancels it.
        if (!d->Editing())
            d->Edit();
        d->FieldByName(edtdatahora->DataField()).Clear();
    }));
    connect(rg11_statusdelivery, &QButtonGroup::idClicked, this, TEventGuard::Wrap([this] { StatusEntregaEscolhido(); }));
    connect(edtcli_tel, &QLineEdit::returnPressed, this, [this] { edtcli_nome->setFocus(); });
    // editingFinished comes both with Enter and when the field loses focus, so the customer is
    // looked up whichever way the user leaves the phone.
    connect(edtcli_tel, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { BUSCACLIENTETEL(); }));
    connect(bt_cliente27, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
        int idpessoa = 0;
        // A registered picker takes precedence over the hub window. A false result, whether
        // cancelled or unusable, leaves the customer fields alone.
        const bool escolheu = EscolherPessoa ? EscolherPessoa(this, idpessoa) : EscolherPessoaNaJanela(idpessoa);
        if (escolheu)
            BUSCACLIENTEID(idpessoa);
    }));
    connect(lbl14_listar, &QLabel::linkActivated, this, TEventGuard::Wrap([this] {
        if (CARREGALISTACOMANDA)
            CARREGALISTACOMANDA();
        // The list replaces the typed code, so this dialog ends as cancelled and the opener gets
        // no mrOk.
        reject();
    }));
    connect(edt16_qtde, &QSpinBox::valueChanged, this, [this] { edt16_qtdeChange(); });
    connect(bt29_dir, &QToolButton::clicked, this, [this] {
        const QString pasta = EscolherPasta ? EscolherPasta(this) : QString();
        if (!pasta.isEmpty())
            edt29_dir->setText(QDir::toNativeSeparators(pasta));
    });
    connect(btFechar1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk1, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btOk1Click(); }));
    // Enter confirms on the pages that take one short answer.
    for (QLineEdit *e : {edtsenha, edtsenha1, edtcampolivre, edtcli_nome, edt14_codcomanda, edtnovasenha, edtnovasenha2})
        connect(e, &QLineEdit::returnPressed, btOk, &QPushButton::click);
}

Tfrmdlg_geral::~Tfrmdlg_geral() = default;

// Runs on show, when the page is already selected. Pages without a case keep Qt's default focus.
void Tfrmdlg_geral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const int pagina = pg_principal->currentIndex();
    switch (pagina) {
    case 0:
        edtsenha->setFocus();
        break;
    case 2:
        seDe->setFocus();
        break;
    case 4:
        edtsenha1->setFocus();
        break;
    case 5:
        edtcampolivre->setFocus();
        break;
    case 6:
        // The page has its own Sim and Não, so the common buttons are hidden. The countdown starts
        // here and answers Sim when it runs out.
        pnl_acoes->setVisible(false);
        tmr_impressao->start();
        btimp_ok->setFocus();
        break;
    case 7:
        // Same arrangement as page 6, with the second timer and "Imprimir Pedido" as the automatic
        // answer.
        pnl_acoes->setVisible(false);
        tmr_impressao2->start();
        btimp_ok1->setFocus();
        break;
    case 8:
        if (TDataSet *d = cmb8_atendente->ListSource() ? cmb8_atendente->ListSource()->DataSet() : nullptr) {
            // The list is read again on show. The chosen key is saved before Close and put back
            // after the refresh, so a seller set beforehand survives the reload.
            const QVariant escolhido = cmb8_atendente->KeyValue();
            d->Close();
            d->Open();
            cmb8_atendente->RefreshList();
            cmb8_atendente->SetKeyValue(escolhido);
        }
        // Called directly so that the photo matches the key even if restoring it sent no change
        // signal, or if there is no list at all.
        AtendenteEscolhido();
        break;
    case 12:
        edtcli_tel->setFocus();
        break;
    case 14:
        edt14_codcomanda->setFocus();
        break;
    default:
        break;
    }
}

// accept, reject and the window's close button all end up here, so this is the one place to stop
// the countdowns. Otherwise a late tick could call done(mrOk) on a dialog the user has already
// cancelled.
void Tfrmdlg_geral::done(int result)
{
    tmr_impressao->stop();
    tmr_impressao2->stop();
    QDialog::done(result);
}

void Tfrmdlg_geral::AtendenteEscolhido()
{
    // A null key means that no seller is selected, and then the image would have nothing to do
    // with the choice.
    dbimg_atendente->setVisible(!cmb8_atendente->KeyValue().isNull());
}

void Tfrmdlg_geral::StatusEntregaEscolhido()
{
    // Only id 1, "Saiu p/ Entrega", has a departure time: it is filled with the current time and
    // shown. Any other id, including the -1 of no selection, puts back kSemData, so a time from an
    // earlier click is not left in the hidden field.
    if (rg11_statusdelivery->checkedId() == 1) {
        edt11_dtentrega->setDateTime(dm_global->DATAHORAATUAL());
        edt11_dtentrega->setVisible(true);
    } else {
        edt11_dtentrega->setDateTime(kSemData);
        edt11_dtentrega->setVisible(false);
    }
}

// ---- "Confirmar" -------------------------------------------------------------------------------

void Tfrmdlg_geral::btOkClick()
{
    // Refusal travels as an exception, not as a return value, so the dialog closes only after the
    // page was accepted.
    ConfirmarPagina();
    done(mrOk);
}

// Returns normally to accept and throws to refuse. Pages without a case are accepted as they are,
// so checking a password or a value from them is up to whoever opened the dialog.
void Tfrmdlg_geral::ConfirmarPagina()
{
    // Does not return: Abort throws after the message is shown and the focus is set. That is why
    // the checks below need no else or return after calling it.
    auto recusar = [](const QString &mensagem, QWidget *foco) {
        ShowMessage(mensagem);
        foco->setFocus();
        Abort();
    };
    switch (pg_principal->currentIndex()) {
    case 1: {
        TIniFile ini(dm_global->FILECONFIG);
        ini.WriteString(kDatabase, QStringLiteral("server"), edthost->text());
        ini.WriteInteger(kDatabase, QStringLiteral("port"), PortaInformada());
        ini.WriteString(kDatabase, QStringLiteral("dbname"), edtdbname->text());
        ini.WriteString(kDatabase, QStringLiteral("username"), edtusername->text());
        // A blank field keeps the stored password (it is never shown back).
        if (!edtpassword->text().isEmpty())
            GRAVARSEGREDOINI(ini, kDatabase, QStringLiteral("password"), edtpassword->text());
        // The settings are already in the file at this point. CONECTABD reports a failed
        // connection in a message and returns, so the page is accepted either way and the values
        // remain stored.
        CONECTABD();
        break;
    }
    case 2:
        // Takes over text still being typed; without it the check would see the previous value.
        seValor->CommitText();
        if (seValor->ScaledValue() <= 0)
            recusar(QStringLiteral("Informe o valor!"), seValor);
        break;
    case 9: {
        const QVariant mesa = cmb_mesa->KeyValue();
        if (mesa.isNull() || mesa.toString().isEmpty())
            recusar(QStringLiteral("Selecione a mesa !"), cmb_mesa);
        // An unregistered query is a programming error, not a user's mistake, so it raises instead
        // of going through recusar.
        if (!q_cons_mesa_aberta)
            throw std::logic_error("q_cons_mesa_aberta not registered");
        // Closed first because it is a shared query that may still be open with another table's
        // code.
        q_cons_mesa_aberta->Close();
        q_cons_mesa_aberta->ParamByName(QStringLiteral("codmesa")).SetAsString(mesa.toString());
        q_cons_mesa_aberta->Open();
        // One returned row is enough to mean occupied. The answer is copied and the query closed
        // before refusing, since recusar leaves by an exception and would skip a Close placed
        // after it.
        const bool ocupada = !q_cons_mesa_aberta->IsEmpty();
        q_cons_mesa_aberta->Close();
        if (ocupada)
            recusar(QStringLiteral("A mesa selecionada está ocupada !"), cmb_mesa);
        break;
    }
    case 12:
        // A name made only of spaces is refused as well.
        if (edtcli_nome->text().trimmed().isEmpty())
            recusar(QStringLiteral("Necessário informar o nome do cliente !"), edtcli_nome);
        break;
    case 13:
        // Equal ends are refused too: 5 to 5 fails, 5 to 6 passes.
        if (edt13_de->value() >= edt13_ate->value())
            recusar(QStringLiteral("A contagem inicial deve ser menor que o valor final !"), edt13_de);
        break;
    case 14: {
        if (!q_cons_tag)
            throw std::logic_error("q_cons_tag not registered");
        q_cons_tag->Close();
        q_cons_tag->ParamByName(QStringLiteral("codcomanda")).SetAsString(edt14_codcomanda->text().trimmed());
        q_cons_tag->Open();
        // Same copy-then-close order as page 9, but with the opposite sense: here an empty result
        // is what refuses the code.
        const bool existe = !q_cons_tag->IsEmpty();
        q_cons_tag->Close();
        if (!existe)
            recusar(QStringLiteral("Código inválido !\nVerifique se este código está cadastrado na tabela de tags."),
                    edt14_codcomanda);
        break;
    }
    case 17:
        // The empty fields are tested before the comparison, so each case gets its own message and
        // the focus goes to the field that needs typing.
        if (edtnovasenha->text().isEmpty())
            recusar(QStringLiteral("Necessário informar a nova senha !"), edtnovasenha);
        if (edtnovasenha2->text().isEmpty())
            recusar(QStringLiteral("Necessário redigitar a nova senha !"), edtnovasenha2);
        if (edtnovasenha->text() != edtnovasenha2->text())
            recusar(QStringLiteral("A senha redigitada difere da primeira senha !"), edtnovasenha2);
        break;
    case 18:
        if (edt18_desc->text().trimmed().isEmpty())
            recusar(QStringLiteral("Informe o nome do produto !"), edt18_desc);
        break;
    case 19:
        // No total is shown because the dialog closes right after. A missing folder or a failed
        // write throws and keeps it open.
        ExportarXml(false);
        break;
    default:
        break;
    }
}

// ---- page 1 --------------------------------------------------------------------------------

int Tfrmdlg_geral::PortaInformada() const
{
    bool ok = false;
    // Surrounding spaces are tolerated. An empty field or text such as "33a6" leaves ok false and
    // raises instead of passing on port 0.
    const int porta = edtport->text().trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido").arg(edtport->text()).toStdString());
    return porta;
}

// A blank field means the stored password, the same rule ConfirmarPagina uses when saving. Testing
// with the field blank therefore tries the password that saving would keep.
QString Tfrmdlg_geral::SenhaInformada() const
{
    if (!edtpassword->text().isEmpty())
        return edtpassword->text();
    TIniFile ini(dm_global->FILECONFIG);
    return LERSEGREDOINI(ini, kDatabase, QStringLiteral("password"));
}

// Works on the program's shared connection, not on a copy: it is dropped first, so anything using
// it is cut off, and a failed attempt leaves it without the earlier connection. Serves both the
// Testar button and the confirmation of page 1.
void Tfrmdlg_geral::CONECTABD()
{
    TConnection *c = dm_global->ZConnection1;
    c->Disconnect();
    try {
        c->SetHostName(edthost->text());
        c->SetPort(PortaInformada());
        c->SetDatabase(edtdbname->text());
        // Inside the try together with the port, so a bad number or an unreadable setting is
        // reported in the same warning as a refused connection.
        c->SetPassword(SenhaInformada());
        c->SetUser(edtusername->text());
        c->Connect();
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Erro ao acessar a base de dados.\n") + QString::fromStdString(e.what()),
                   TMsgDlgType::mtWarning, mbOK);
        // Skips the success message; the failure does not reach the caller.
        return;
    }
    ShowMessage(QStringLiteral("Conexão Realizada com Êxito!"));
}

// ---- page 12 -------------------------------------------------------------------------------

void Tfrmdlg_geral::BUSCACLIENTETEL()
{
    // Works on what SONUMERO returns, which also replaces the typed text. An empty result ends the
    // search and leaves the current customer unchanged.
    const QString telefone = SONUMERO(edtcli_tel->text());
    if (telefone.isEmpty())
        return;
    edtcli_tel->setText(telefone);
    TQuery *q = dm_consulta_reports->q_cons_clitelefone;
    q->Close();
    q->ParamByName(QStringLiteral("telefone")).SetAsString(telefone);
    q->Open();
    TDataSet *venda = ds_venda->DataSet();
    // Gives the sale's person field, putting the row in edit state only when it is about to be
    // changed. Returns null when there is no open sale, so the search can still fill in the name
    // alone.
    auto idpessoa = [&]() -> TField * {
        if (!venda || !venda->Active())
            return nullptr;
        if (!venda->Editing())
            venda->Edit();
        return &venda->FieldByName(QStringLiteral("idpessoa"));
    };
    // An unknown phone also clears the person of the sale. Keeping the old id would tie a newly
    // typed name to the previous customer.
    if (q->IsEmpty()) {
        if (TField *f = idpessoa())
            f->Clear();
        edtcli_nome->clear();
    } else {
        if (TField *f = idpessoa())
            f->SetAsInteger(q->FieldByName(QStringLiteral("idpessoa")).AsInteger());
        edtcli_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
}

// The person picker of the window hub (code 26); the hub says so when the window is not there.
bool Tfrmdlg_geral::EscolherPessoaNaJanela(int &idpessoa)
{
    // NAODISPONIVEL is called on the class because there is no instance here. The caller sees the
    // same false as for a cancelled choice.
    if (!dm_controle) {
        Tdm_controle::NAODISPONIVEL(26);
        return false;
    }
    QString chave, texto;
    if (!dm_controle->ABRIRJANELA2(26, true, QString(), chave, texto))
        return false;
    bool ok = false;
    // The window hands back its key as text. "15" gives 15 and true; an empty text, letters or "0"
    // give false, and the id must then not be used.
    idpessoa = chave.toInt(&ok);
    return ok && idpessoa > 0;
}

// Fills the page from a chosen person. Unlike the phone search, an id that is not found changes
// nothing. Setting the phone by code does not emit editingFinished, so it does not start
// BUSCACLIENTETEL by itself.
void Tfrmdlg_geral::BUSCACLIENTEID(int idpessoa)
{
    TQuery *q = dm_consulta_reports->q_cons_cli_ID;
    q->Close();
    q->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
    q->Open();
    if (!q->IsEmpty()) {
        if (TDataSet *venda = ds_venda->DataSet(); venda && venda->Active()) {
            if (!venda->Editing())
                venda->Edit();
            venda->FieldByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
        }
        edtcli_tel->setText(q->FieldByName(QStringLiteral("telefone1")).AsString());
        edtcli_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
    // The customer is chosen, so the next Enter or space should confirm.
    btOk->setFocus();
}

// ---- page 16 -------------------------------------------------------------------------------

void Tfrmdlg_geral::edt16_qtdeChange()
{
    // Typed text is committed first, so the total uses the value on screen: 3 people at 12.50 give
    // 37.50.
    edt16_valor->CommitText();
    edt16_total->SetValue(edt16_valor->ScaledValue() * edt16_qtde->value());
}

// ---- pages 6 and 7 -------------------------------------------------------------------------

void Tfrmdlg_geral::tmr_impressaoTimer()
{
    // Runs once a second. Counting from 4, the label shows 3, 2, 1 and 0, and the dialog closes on
    // the fourth tick.
    --tmr_impressaoTag;
    btimp_ok->setText(QStringLiteral("(%1) Sim").arg(tmr_impressaoTag));
    // Lets the new label be painted at once; other waiting events, such as a click, are handled
    // here too.
    QCoreApplication::processEvents();
    // Testing for zero or less also ends a countdown that started at 0, whose first tick already
    // gives -1.
    if (tmr_impressaoTag <= 0) {
        tmr_impressao->stop();
        done(mrOk);
    }
}

void Tfrmdlg_geral::tmr_impressao2Timer()
{
    --tmr_impressao2Tag;
    btimp_ok1->setText(QStringLiteral("(%1) Imprimir Pedido").arg(tmr_impressao2Tag));
    QCoreApplication::processEvents();
    if (tmr_impressao2Tag <= 0) {
        tmr_impressao2->stop();
        // Clicks the button instead of calling done, so that Tag becomes 1 exactly as when the
        // user presses it.
        btimp_ok1->click();
    }
}

// ---- page 19 -------------------------------------------------------------------------------

void Tfrmdlg_geral::btOk1Click()
{
    // Does not call done, so the dialog stays open after the total for another period or folder.
    ExportarXml(true);
}

// Writes one file per row with a valid key and returns how many were written. Other rows are
// skipped without a message: 10 rows with one bad key give 9. A key found twice overwrites its
// file and counts twice.
int Tfrmdlg_geral::ExportarXml(bool mensagemFinal)
{
    const QString pasta = edt29_dir->text().trimmed();
    if (pasta.isEmpty()) {
        ShowMessage(QStringLiteral("Informe o local a ser gerado !"));
        edt29_dir->setFocus();
        // Throws, so neither the export nor the closing of the dialog goes on without a folder.
        Abort();
    }
    // Only a 44-digit access key becomes a file name, so no stored text can lead elsewhere.
    static const QRegularExpression chaveValida(QStringLiteral("^[0-9]{44}$"));
    TQuery *q = dm_consulta_reports->q_xml_nf;
    q->Close();
    q->ParamByName(QStringLiteral("dtinicio")).SetAsDate(edt19_dtini->date());
    q->ParamByName(QStringLiteral("dtfim")).SetAsDate(edt19_dtfim->date());
    q->Open();
    int gerados = 0;
    // The query is shared, so any failure has to close it before going on. The exception is thrown
    // again; swallowing it would let the page be confirmed after an incomplete export.
    try {
        pb19->setRange(0, q->RecordCount());
        pb19->setValue(0);
        for (q->First(); !q->Eof(); q->Next()) {
            const QString chave = q->FieldByName(QStringLiteral("chavenf")).AsString().trimmed();
            if (chaveValida.match(chave).hasMatch()) {
                const QString arquivo = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
                // QSaveFile writes to a temporary file and puts it in place only on commit, so a
                // failed write leaves no half-written XML under the final name. The files of
                // earlier rows stay.
                QSaveFile f(arquivo);
                if (!f.open(QIODevice::WriteOnly)
                    || f.write(q->FieldByName(QStringLiteral("xmlnf")).AsString().toUtf8()) < 0 || !f.commit())
                    throw std::runtime_error(
                        (QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo)).toStdString());
                ++gerados;
            }
            // Counts rows, not files, so the bar reaches its end even when some keys were skipped.
            pb19->setValue(pb19->value() + 1);
            // Keeps the window painting during a long export. Handlers run here while the query is
            // still open on the current row, so they must not close or move it.
            QCoreApplication::processEvents();
        }
    } catch (...) {
        q->Close();
        throw;
    }
    // Read before Close, while the rows are still there. It differs from a count of zero: rows
    // with only invalid keys report "Total Gerado: 0", not that nothing was found.
    const bool vazio = q->IsEmpty();
    q->Close();
    if (mensagemFinal) {
        if (vazio)
            ShowMessage(QStringLiteral("Nenhum registro localizado!"));
        else
            ShowMessage(QStringLiteral("Total Gerado: ") + QString::number(gerados));
    }
    return gerados;
}
