// Tabs on the sale screen: opening or starting a tab by the code of its tag, the cards of the
// open tabs with their search box, and the closed tabs of a period.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "pdv/dm_pdv.h"
#include "pdv/ladrilhos.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The connection has no context object and lasts as long as the button. Handlers that capture the
// form therefore need buttons that do not outlive it, which holds for the children built in
// criarComandas.
void Ligar(QAbstractButton *b, std::function<void()> f) { QObject::connect(b, &QAbstractButton::clicked, TEventGuard::Wrap(std::move(f))); }

// Only the company id is looked at here; the state of the session dataset plays no part.
bool TemEmpresa() { return dm_global->PIDEMPRESA > 0; }

// Enter in the search box rebuilds the cards and selects the text.
class TEnterNaPesquisa : public QObject {
public:
    TEnterNaPesquisa(QObject *pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}

protected:
    // The filter consumes Return and the keypad Enter by returning true, so the line edit does not
    // process them itself. Other keys, and events that are not key presses, pass through
    // untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                TEventGuard::Run(m_acao);
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_acao;
};

} // namespace

// Builds the page at index 3 of pg_body, the same index LISTARCOMANDA switches to. The open tabs
// come first and the closed ones second, and both the currentChanged handler and LISTARCOMANDA
// depend on that order.
void Tfrmprincipalpdv::criarComandas()
{
    QWidget *pagina = pg_body->widget(3);
    auto *v = new QVBoxLayout(pagina);
    pgcomanda_principal = new QTabWidget(pagina);
    pgcomanda_principal->setObjectName(QStringLiteral("pgcomanda_principal"));
    v->addWidget(pgcomanda_principal, 1);

    auto *abertas = new QWidget(pgcomanda_principal);
    abertas->setObjectName(QStringLiteral("tab_comanda_aberta"));
    auto *av = new QVBoxLayout(abertas);
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar por Nº da Comanda, Nome ou Telefone:"), abertas));
    edtcomanda_pesquisa = new QLineEdit(abertas);
    edtcomanda_pesquisa->setObjectName(QStringLiteral("edtcomanda_pesquisa"));
    busca->addWidget(edtcomanda_pesquisa, 1);
    auto *limpar = new QToolButton(abertas);
    limpar->setObjectName(QStringLiteral("btcomanda_del"));
    limpar->setText(QStringLiteral("x"));
    busca->addWidget(limpar);
    auto *retornar = new QPushButton(QStringLiteral("Retornar Venda"), abertas);
    retornar->setObjectName(QStringLiteral("btret_comanda"));
    busca->addWidget(retornar);
    av->addLayout(busca);
    pnlinfocomanda = new QLabel(abertas);
    pnlinfocomanda->setObjectName(QStringLiteral("pnlinfocomanda"));
    pnlinfocomanda->setAlignment(Qt::AlignCenter);
    av->addWidget(pnlinfocomanda);
    SBComanda = new QScrollArea(abertas);
    SBComanda->setObjectName(QStringLiteral("SBComanda"));
    // The inner widget keeps the size given to it instead of being stretched to the viewport, so
    // the area can scroll when the cards need more room.
    SBComanda->setWidgetResizable(false);
    SBComanda->setWidget(new QWidget(SBComanda));
    SBComanda->setContextMenuPolicy(Qt::CustomContextMenu);
    av->addWidget(SBComanda, 1);
    pgcomanda_principal->addTab(abertas, QStringLiteral("Comandas abertas"));

    auto *encerradas = new QWidget(pgcomanda_principal);
    encerradas->setObjectName(QStringLiteral("tab_comanda_encerrada"));
    auto *ev = new QVBoxLayout(encerradas);
    auto *filtro = new QHBoxLayout;
    // Makes the two date boxes of the period alike. They get no date here; LISTARCOMANDA sets both
    // to today.
    auto data = [encerradas](const char *nome) {
        auto *d = new QDateEdit(encerradas);
        d->setObjectName(QString::fromLatin1(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    edtini_comanda = data("edtini_comanda");
    edtfim_comanda = data("edtfim_comanda");
    filtro->addWidget(new QLabel(QStringLiteral("Período:"), encerradas));
    filtro->addWidget(edtini_comanda);
    filtro->addWidget(new QLabel(QStringLiteral("a"), encerradas));
    filtro->addWidget(edtfim_comanda);
    auto *pesquisar = new QPushButton(QStringLiteral("Pesquisar"), encerradas);
    pesquisar->setObjectName(QStringLiteral("btfiltro3"));
    filtro->addWidget(pesquisar);
    filtro->addStretch(1);
    ev->addLayout(filtro);
    dbg_produto1 = new TDBGrid(encerradas);
    dbg_produto1->setObjectName(QStringLiteral("dbg_produto1"));
    prepararGradeEncerradas(dbg_produto1, true);
    ev->addWidget(dbg_produto1, 1);
    stsbarpesqcomanda = new QLabel(QStringLiteral("Total Vendas: 0,00"), encerradas);
    stsbarpesqcomanda->setObjectName(QStringLiteral("stsbarpesqcomanda"));
    ev->addWidget(stsbarpesqcomanda);
    pgcomanda_principal->addTab(encerradas, QStringLiteral("Comandas encerradas"));

    popcomanda = new QMenu(this);
    popcomanda->setObjectName(QStringLiteral("popcomanda"));
    // the new count applies at the next refresh of the list
    colunasMenu(popcomanda->addMenu(QStringLiteral("Nº Colunas")), QStringLiteral("layoutcomandacol"), 6, 9, [] {});
    connect(popcomanda->addAction(QStringLiteral("Atualizar")), &QAction::triggered, this,
            TEventGuard::Wrap([this] { CARREGALISTACOMANDA(); }));
    // The signal gives a position local to a widget, while popup expects screen coordinates, hence
    // the mapping.
    connect(SBComanda, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popcomanda->popup(SBComanda->mapToGlobal(p)); });

    // Each change of text, typed or made by the clear button, refilters and redraws. Code that
    // must empty the box without this has to block its signals, as CARREGALISTACOMANDA does.
    connect(edtcomanda_pesquisa, &QLineEdit::textChanged, this, TEventGuard::Wrap([this] { edtcomanda_pesquisaChange(); }));
    // Enter redraws from the list with the filter already in force; it does not reopen the query.
    // Selecting the text lets the next entry replace it.
    edtcomanda_pesquisa->installEventFilter(new TEnterNaPesquisa(this, [this] {
        LISTARCOMANDA();
        edtcomanda_pesquisa->selectAll();
    }));
    Ligar(limpar, [this] { btcomanda_delClick(); });
    Ligar(retornar, [this] { RETORNARVENDA(); });
    Ligar(pesquisar, [this] { btfiltro3Click(); });
    // Index 1 is the closed tabs, so entering that page runs the search with the dates then in the
    // boxes. Going back to index 0 does nothing here.
    connect(pgcomanda_principal, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1)
            TEventGuard::Run([this] { btfiltro3Click(); });
    });
}

// ---- a tab by its code ---------------------------------------------------------------------

void Tfrmprincipalpdv::btComandaClick()
{
    if (!TemEmpresa())
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(14);
    const bool confirmado = TModalRunner::ShowModal(dlg.get()) == mrOk;
    // The code is copied out before the dialog is destroyed. The dialog is released early, so it
    // no longer exists while the messages below are shown.
    const QString codigo = dlg->edt14_codcomanda->text().trimmed();
    dlg.reset();
    if (confirmado) {
        TQuery *caixa = dm_pdv->q_pdv_caixa;
        if (!caixa->Active() || caixa->IsEmpty()) {
            ShowMessage(QStringLiteral("Necessário Abrir o Caixa!"));
            return;
        }
        // A result above zero is the key of the open sale and goes straight to ABRIRVENDA; any
        // other value is taken as no open tab with this code.
        const int aberta = dm_pdv->COMANDAABERTA(codigo);
        if (aberta > 0) {
            dm_pdv->ABRIRVENDA(aberta);
            STATUSCAIXA();
            mostrarVenda();
        } else if (MessageYesNo(QStringLiteral("Abrir nova comanda ?")) == mrYes) {
            dm_pdv->NOVAVENDACOMANDA(codigo);
            STATUSCAIXA();
            mostrarVenda();
        }
    }
    EXIBEPENDENCIABALLBUTTONS();
}

// ---- the cards of the open tabs --------------------------------------------------------------

void Tfrmprincipalpdv::CARREGALISTACOMANDA()
{
    {
        // With signals on, clearing a filled box would run edtcomanda_pesquisaChange and draw the
        // cards once from the old rows, just before the query is reopened.
        const QSignalBlocker bloqueio(edtcomanda_pesquisa);
        edtcomanda_pesquisa->clear();
    }
    TQuery *lista = dm_pdv->q_lista_comanda;
    lista->OnFilterRecord = nullptr;
    lista->SetFiltered(false);
    lista->Close();
    // The parameter is set to a null that still carries the string type, so the query opens
    // without a particular code and the parameter's type stays known.
    lista->ParamByName(QStringLiteral("codcomanda")).SetValue(QVariant(QMetaType::fromType<QString>()));
    lista->Open();
    lista->Last();
    LISTARCOMANDA();
}

// Shows the open tabs page and rebuilds its cards from the current rows of the list, filter
// included. It opens no query, so a closed list is treated like an empty one and gives the notice
// instead of cards.
void Tfrmprincipalpdv::LISTARCOMANDA()
{
    if (!TemEmpresa())
        return;
    pgcomanda_principal->setCurrentIndex(0);
    pg_body->setCurrentIndex(3);
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    // Every rebuild puts the period of the closed tabs back to today, so dates picked there last
    // only until the cards are next drawn.
    edtini_comanda->setDate(hoje);
    edtfim_comanda->setDate(hoje);

    // The old cards are removed before the test for an empty list; otherwise they would remain
    // under the notice.
    LimparLadrilhos(m_botoesComanda);
    TQuery *lista = dm_pdv->q_lista_comanda;
    const bool vazia = !lista->Active() || lista->IsEmpty();
    pnlinfocomanda->setText(vazia ? QStringLiteral("Nenhuma comanda localizada!") : QString());
    pnlinfocomanda->setVisible(vazia);
    if (vazia)
        return;
    auto texto = [lista](const char *campo) { return lista->FieldByName(QString::fromLatin1(campo)).AsString(); };
    // The loop runs the cursor to the end, so the position is remembered and restored afterwards
    // if the bookmark is still valid.
    const TBookmark marca = lista->GetBookmark();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QStringList linhas{QStringLiteral("Nº Comanda: ") + texto("codcomanda"),
                                 QStringLiteral("Hora Pedido: ") + texto("dtabertura"),
                                 QStringLiteral("Cliente: ") + texto("nmcliente").left(170),
                                 QStringLiteral("Tel: ") + texto("telefone").left(170),
                                 QString(),
                                 QStringLiteral("Total: R$ ")
                                     + TField::FormatFloat(QStringLiteral("#,##0.00"), lista->FieldByName(QStringLiteral("total")).AsFloat()),
                                 QStringLiteral("Pago ? ") + texto("stsrecebido")};
        QPushButton *tile = NovoLadrilho(SBComanda, linhas, QColor(), Qt::black);
        tile->setObjectName(QStringLiteral("comanda_") + texto("codcomanda"));
        tile->setToolTip(texto("statusentrega"));
        // The card carries the key of the sale, not the code of the tab; CLIQUEDOBOTAOCOMANDA
        // opens the sale by it.
        tile->setProperty("Tag", lista->FieldByName(QStringLiteral("idmovimento")).AsInteger());
        connect(tile, &QPushButton::clicked, this, TEventGuard::Wrap([this, tile] { CLIQUEDOBOTAOCOMANDA(tile); }));
        m_botoesComanda << tile;
    }
    if (lista->BookmarkValid(marca))
        lista->GotoBookmark(marca);
    const int colunas = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutcomandacol"), 6);
    DisporLadrilhos(SBComanda, m_botoesComanda, colunas, 125);
}

void Tfrmprincipalpdv::CLIQUEDOBOTAOCOMANDA(QWidget *SENDER)
{
    if (TemEmpresa() && SENDER)
        abrirVendaDaLista(SENDER->property("Tag").toInt(), QString());
}

// Filters the rows already loaded and redraws, without asking the database again. The code must
// begin with the text, while name and phone may contain it anywhere: "12" finds tab 120 and a
// phone with 12 inside, but not tab 312 unless its name or phone matches. Case is ignored.
void Tfrmprincipalpdv::edtcomanda_pesquisaChange()
{
    TQuery *lista = dm_pdv->q_lista_comanda;
    const QString t = edtcomanda_pesquisa->text();
    if (t.isEmpty()) {
        lista->SetFiltered(false);
        lista->OnFilterRecord = nullptr;
    } else {
        // The text is captured by value, so the filter keeps its own copy however the box changes
        // later.
        lista->OnFilterRecord = [t](TDataSet &ds, bool &aceita) {
            auto campo = [&ds](const char *nome) { return ds.FieldByName(QString::fromLatin1(nome)).AsString(); };
            aceita = campo("codcomanda").startsWith(t, Qt::CaseInsensitive) || campo("nmcliente").contains(t, Qt::CaseInsensitive)
                     || campo("telefone").contains(t, Qt::CaseInsensitive);
        };
        // Turning the filter off and on again activates it afresh with the new text even when one
        // was already in force.
        lista->SetFiltered(false);
        lista->SetFiltered(true);
    }
    LISTARCOMANDA();
}

void Tfrmprincipalpdv::btcomanda_delClick()
{
    // Clearing a filled box emits textChanged, which lifts the filter and redraws. An empty box
    // emits nothing, and then only the focus moves.
    edtcomanda_pesquisa->clear();
    edtcomanda_pesquisa->setFocus();
}

// Runs from the search button and each time the closed tabs page is entered. One call lists the
// tabs of the period and returns the totals, so the sum shown below belongs to the same search.
void Tfrmprincipalpdv::btfiltro3Click()
{
    const TTotaisEncerradas totais = listarEncerradas(4, edtini_comanda->date(), edtfim_comanda->date(), {});
    stsbarpesqcomanda->setText(QStringLiteral("Total Vendas: ")
                               + TField::FormatFloat(QStringLiteral("#,##0.00"), totais.vendas.ToDouble()));
}
