/*
 * Builds the back-office window from tables of Entrada rows and turns each click into one call. A
 * row with a non-zero code goes through MenuOpcao to dm_controle->ABRIRJANELA; a row with code 0
 * runs the action it carries. Both kinds of handler are wrapped by TEventGuard. Each show event
 * leads through FormShow to STAUSSESSAO, which copies the session data of dm_global into the
 * status bar. The constructor and STAUSSESSAO accept a null dm_global, but dm_controle must exist
 * before an entry that uses it is clicked.
 */
#include "core/frmprincipal.h"

#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/connection.h"
#include "platform/dbimage.h"
#include "platform/eventguard.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

TFrmPrincipal *FrmPrincipal = nullptr;
std::function<void(QWidget *)> TFrmPrincipal::PESQUISAVENDAS;

namespace {

// One menu entry or button: a window code for the hub, or an action of its own.
struct Entrada {
    // A null text marks a separator in a menu table. The button tables have no such case: every
    // row there becomes a button.
    const char *texto;
    // Zero is the test for "no window code" in both builders, so it cannot be used as the code of
    // a window.
    int codigo = 0; // 0: `acao`
    // Must be set when the code is 0, because calling an empty std::function throws. The default
    // lets rows with a code leave it out.
    std::function<void(TFrmPrincipal &)> acao = {};
};

using TAcaoMenu = std::function<void(TFrmPrincipal &)>;

// Returns a closure holding its own copy of the option. dm_controle is read at the click and not
// while the menu is being built, so the window can be constructed first.
TAcaoMenu rel(int opcao)
{
    return [opcao](TFrmPrincipal &) { dm_controle->ABRIRDIALOGREL(opcao); };
}

TAcaoMenu dlg2(int opcao)
{
    return [opcao](TFrmPrincipal &) { dm_controle->ABRIRDIALOG_2(opcao); };
}

// Shared by the "Ambiente" menu and the "Parâmetros" buttons, so that both places run the same
// action.
const TAcaoMenu kConfiguracao = [](TFrmPrincipal &f) { f.Configuracao(); };
const TAcaoMenu kBackup = [](TFrmPrincipal &) { dm_controle->ABRIRGERENCIADORBACKUP(); };

// One submenu of "Cadastro": its title and its rows, in the order shown on screen.
struct Submenu {
    const char *titulo;
    std::vector<Entrada> entradas;
};

} // namespace

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Retaguarda"));
    resize(1000, 680);

    // Connects one menu action to its row. The handler captures a copy of the code or of the
    // action, never the Entrada itself: the tables passed to encher are temporaries or constructor
    // locals and are gone by the time the user clicks.
    auto ligar = [this](QAction *a, const Entrada &e) {
        a->setObjectName(QString::fromUtf8(e.texto));
        if (e.codigo) {
            a->setProperty("Tag", e.codigo);
            const int codigo = e.codigo;
            connect(a, &QAction::triggered, this, TEventGuard::Wrap([this, codigo] { MenuOpcao(codigo); }));
        } else {
            const TAcaoMenu acao = e.acao;
            connect(a, &QAction::triggered, this, TEventGuard::Wrap([this, acao] { acao(*this); }));
        }
    };
    // Fills a menu in table order. The null text has to be tested first, since a separator row has
    // neither a code nor an action to connect.
    auto encher = [&](QMenu *m, const std::vector<Entrada> &entradas) {
        for (const Entrada &e : entradas) {
            if (!e.texto) {
                m->addSeparator();
                continue;
            }
            ligar(m->addAction(QString::fromUtf8(e.texto)), e);
        }
    };

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *cadastro = MainMenu1->addMenu(QStringLiteral("Cadastro"));
    encher(cadastro, {{"Cliente ou Fornecedor", 26}});
    // Adding a window to "Cadastro" takes only a row here with its caption and code. The caption
    // also becomes the action's object name and the last part of the path given to Acao, so
    // renaming one changes how it is found.
    const Submenu subs[] = {
        {"Tabelas do Fiscal", {{"Natureza de Operação", 24}, {"CFOP", 22}, {"CST / CSON", 23}, {"Impostos", 25}}},
        {"Tabelas do Produto",
         {{"Depósito", 11}, {"Grupo", 12}, {"SubGrupo", 13}, {"Unidade de Medida", 18}, {"Marca", 19},
          {"Fabricante", 20}, {"Perfil de Cobinações (Combo, kits)", 17}, {"Catálogo de Venda", 15},
          {"Produto ,Serviço e Preço", 21}}},
        {"Tabelas do Financeiro",
         {{"Conta Gerencial", 33}, {"Banco", 6}, {"Operadora de Cartão", 7}, {"Banderia de Cartão", 8},
          {"Conta Caixa", 9}, {"Tipo Documento", 37}, {"Forma de Pagamento", 10}}},
        {"Usuário e Permissões",
         {{"Função", 1}, {"Perfil de permissões", 44}, {"Atendente / Entregador", 51}, {"Usuário de Sistema", 2}}},
        {"Parâmetros Pdv",
         {{"Setor de Venda", 30}, {"Terminal", 28}, {"Mesas", 50}, {"Tag/Comandas", 53}, {"Promoções", 54},
          {"Configurações", 45}}},
        {"Tabelas Diversas",
         {{"Unidade de Federação", 3}, {"Município", 4}, {"Centro de Custo", 29}, {"Empresa", 5},
          {"Região e Taxa de Entrega", 48}}},
    };
    for (const Submenu &s : subs)
        encher(cadastro->addMenu(QString::fromUtf8(s.titulo)), s.entradas);

    encher(MainMenu1->addMenu(QStringLiteral("Faturamento")),
           {{"Pedido (Pré-Venda)", 47},
            {"Devolução de Vendas", 46},
            {"Consulta, Impressão e Cancel...", 0, [](TFrmPrincipal &f) { f.MenuItem82Click(); }}});
    encher(MainMenu1->addMenu(QStringLiteral("&Estoque e Recebimentos")),
           {{"Entrada de Mercadorias Direta", 34},
            {"Atualização por Inventário", 31},
            {"Atualização por Ajuste", 36},
            {"Transferência entre Depósitos", 52},
            {nullptr},
            {"Posição de Estoque", 35}});
    encher(MainMenu1->addMenu(QStringLiteral("&Financeiro")),
           {{"Contas a Receber", 39}, {"Contas a Pagar", 38}, {"Fluxo de Caixa", 40}});
    encher(MainMenu1->addMenu(QStringLiteral("Eventos NFC-e")),
           {{"Inutilização de Sequências", 0, [](TFrmPrincipal &) { dm_controle->ABRIRDIALOG(1); }},
            {"Exportar XML (NFCE)", 0, [](TFrmPrincipal &) { dm_controle->ABRIRDLGMIN(19, 0, QString()); }}});
    encher(MainMenu1->addMenu(QStringLiteral("Relatórios")),
           {{"Gerencial", 0, dlg2(2)},
            {"Faturamento", 0, rel(1)},
            {"Produtos mais Vendidos", 0, rel(2)},
            {"Ranking de Vendas - Cliente", 0, rel(3)},
            {"Lista de Produtos", 0, rel(4)},
            {"Etiquetas", 0, rel(5)},
            {"Rankig de Vendas - Vendedor", 0, rel(12)}});
    encher(MainMenu1->addMenu(QStringLiteral("Ambiente")),
           {{"Configuração", 0, kConfiguracao},
            {"Backup", 0, kBackup},
            {"Atualizar Sistema...", 0, [](TFrmPrincipal &) { dm_controle->ABRIRATUALIZADORSISTEMA(); }}});

    // central area: logo and calendar beside the four button groups
    auto *centro = new QWidget(this);
    setCentralWidget(centro);
    auto *raiz = new QHBoxLayout(centro);
    // This layout, like grupos below, starts without a parent and gets one when it is added to
    // raiz, which also makes it part of the window's ownership tree.
    auto *lado = new QVBoxLayout;
    DBImage1 = new TDBImage(centro);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(230, 160);
    // The logo is bound only here. If dm_global is null at construction, the image stays unbound
    // for the life of this window.
    if (dm_global) {
        DBImage1->SetDataSource(dm_global->ds_sessao_empresa);
        DBImage1->SetDataField(QStringLiteral("logo"));
    }
    lado->addWidget(DBImage1);
    Calendario = new QCalendarWidget(centro);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    lado->addWidget(Calendario);
    lado->addStretch();
    raiz->addLayout(lado);

    auto *grupos = new QGridLayout;
    // The stretch of 1 gives the extra width to the buttons; the logo and calendar column has
    // none.
    raiz->addLayout(grupos, 1);
    // Builds one titled group at the given cell of the outer grid and returns it, so that the
    // caller can keep it in a member for Botao. The rows follow the same code-or-action rule as
    // the menus, but are connected to clicked instead of triggered.
    auto grupo = [&](const char *nome, const char *titulo, int linha, int col, const std::vector<Entrada> &botoes) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), centro);
        g->setObjectName(QString::fromLatin1(nome));
        auto *l = new QGridLayout(g);
        int i = 0;
        for (const Entrada &e : botoes) {
            auto *b = new QPushButton(QString::fromUtf8(e.texto), g);
            // Some captions, such as "Backup", also name a menu action, so a lookup by object name
            // has to give the widget type as well.
            b->setObjectName(QString::fromUtf8(e.texto));
            b->setMinimumHeight(48);
            b->setAutoDefault(false);
            if (e.codigo) {
                b->setProperty("Tag", e.codigo);
                const int codigo = e.codigo;
                connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, codigo] { MenuOpcao(codigo); }));
            } else {
                const TAcaoMenu acao = e.acao;
                connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, acao] { acao(*this); }));
            }
            l->addWidget(b, i / 2, i % 2);
            ++i;
        }
        grupos->addWidget(g, linha, col);
        return g;
    };
    gbParametros = grupo("gbParametros", "Parâmetros", 0, 0,
                         {{"Configurações", 0, kConfiguracao},
                          {"Terminal de Caixa", 28},
                          {"Perfil de Usuário", 44},
                          {"Backup", 0, kBackup},
                          {"Usuários", 2},
                          {"Mesas", 50},
                          {"Tag/Comandas", 53}});
    gbRelatorios = grupo("gbRelatorios", "Relatórios/Indicadores", 0, 1,
                         {{"Gerencial", 0, dlg2(2)},
                          {"Produtos mais Vendidos", 0, rel(2)},
                          {"Lista de Produtos", 0, rel(4)},
                          {"Etiquetas", 0, rel(5)},
                          {"Ranking de Vendas - Cliente", 0, rel(3)},
                          {"Posição de Estoque", 35},
                          {"Faturamento", 0, rel(1)}});
    gbCadastros = grupo("gbCadastros", "Cadastros", 1, 0,
                        {{"Promoções", 54},
                         {"Produto e Preço", 21},
                         {"Cliente ou Forncedor", 26},
                         {"Atendente / Entregador", 51},
                         {"Estabelecimento", 5},
                         {"Região e Taxa de Entrega", 48},
                         {"Catálogo de Venda", 15}});
    gbOperacional = grupo("gbOperacional", "Operacional", 1, 1,
                          {{"Contas a Pagar", 38},
                           {"Contas a Receber", 39},
                           {"Entrada de Mercadoria", 34},
                           {"Pedido (Pré-Venda)", 47},
                           {"Fluxo de Caixa", 40},
                           {"Devolução de Vendas", 46},
                           {"Comissões", 0, dlg2(1)}});

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Even panels hold fixed captions and odd ones the value that follows. "Empresa:" is panel 2,
    // so STAUSSESSAO writes the company name into panel 3. Changing the order here means changing
    // the indexes there.
    const char *rotulos[8] = {"Operador(a):", "", "Empresa:", "", "HostName:", "", "Servidor:", ""};
    for (int i = 0; i < 8; ++i) {
        Painel[i] = new QLabel(QString::fromUtf8(rotulos[i]), StatusBar1);
        Painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        StatusBar1->addWidget(Painel[i]);
    }
}

TFrmPrincipal::~TFrmPrincipal()
{
    // Clears the global only when it points to this window, so that destroying one instance does
    // not drop a pointer to another.
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

// The unique_ptr destroys the window when ShowModal returns or throws. That is compatible with
// dono being its Qt parent, because a destroyed child removes itself from the parent's list.
void TFrmPrincipal::ABRIR(QWidget *dono)
{
    auto frm = std::make_unique<TFrmPrincipal>(dono);
    frm->setWindowFlag(Qt::Window);
    TModalRunner::ShowModal(frm.get());
}

// Runs on every show event, which can come again after a minimised window is restored, so the
// panels are refreshed and the window is centred again. The position uses the area left free by
// desktop panels: with 1920x1040 free at the origin and a 1000x680 window, the centres are
// (959,519) and (499,339), and the window moves to (460,180).
void TFrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
    // centred on the desktop
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFrmPrincipal::FormShow()
{
    TEventGuard::Run([this] { STAUSSESSAO(); });
}

void TFrmPrincipal::STAUSSESSAO()
{
    // Without session data the panels keep the text they already have.
    if (!dm_global)
        return;
    // Gives an empty text when the query is null, closed or without rows, so the field is read
    // only when there is a current row.
    auto valor = [](TQuery *q, const char *campo) {
        return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QLatin1String(campo)).AsString() : QString();
    };
    Painel[1]->setText(valor(dm_global->q_sessao_usuario, "nomered"));
    Painel[3]->setText(valor(dm_global->q_sessao_empresa, "nomefantasia"));
    Painel[5]->setText(GETHOSTNAME());
    Painel[7]->setText(dm_global->ZConnection1 ? dm_global->ZConnection1->HostName() : QString());
}

void TFrmPrincipal::MenuOpcao(int tag)
{
    // ABRIRJANELA takes a key argument; this local one serves only for the call and is dropped
    // afterwards.
    QString chave;
    dm_controle->ABRIRJANELA(tag, false, chave);
}

void TFrmPrincipal::MenuItem82Click()
{
    // The hook has to be tested on each click, as calling it while empty would throw.
    if (PESQUISAVENDAS)
        PESQUISAVENDAS(this);
    else
        Tdm_controle::NAODISPONIVEL();
}

void TFrmPrincipal::Configuracao()
{
    // The settings screen is the hub's window 45 (it returns no key).
    QString chave;
    dm_controle->ABRIRJANELA(45, false, chave);
}

// Walks the menu tree one caption at a time: for "Cadastro|Tabelas do Fiscal|CFOP" it searches the
// menu bar, then the "Cadastro" menu, then that submenu. Captions must match exactly, including
// the "&" in "&Financeiro". The first match at each level wins, a path that stops at a menu gives
// that menu's own action, and an unknown part gives null.
QAction *TFrmPrincipal::Acao(const QString &caminho) const
{
    const QStringList partes = caminho.split(QLatin1Char('|'));
    QList<QAction *> acoes = MainMenu1->actions();
    QAction *achada = nullptr;
    for (const QString &parte : partes) {
        achada = nullptr;
        for (QAction *a : acoes) {
            if (a->text() == parte) {
                achada = a;
                break;
            }
        }
        if (!achada)
            return nullptr;
        // An entry without a submenu leaves an empty list, so a path that goes on past it ends in
        // null.
        acoes = achada->menu() ? achada->menu()->actions() : QList<QAction *>{};
    }
    return achada;
}

// The group is chosen by its visible title, such as "Relatórios/Indicadores", and not by its
// object name. Gives null when no group or button matches.
QPushButton *TFrmPrincipal::Botao(const QString &grupo, const QString &texto) const
{
    for (QGroupBox *g : {gbParametros, gbRelatorios, gbCadastros, gbOperacional}) {
        if (g->title() != grupo)
            continue;
        for (QPushButton *b : g->findChildren<QPushButton *>())
            if (b->text() == texto)
                return b;
    }
    return nullptr;
}
