// The catalogue page: one button per catalogue of the sector and one tile per product.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/dataset.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A company counts as present only with a positive id and an open session dataset holding at least
// one row. Both listing methods and the product click stop here otherwise.
bool TemEmpresa()
{
    TQuery *e = dm_global->q_sessao_empresa;
    return dm_global->PIDEMPRESA > 0 && e->Active() && !e->IsEmpty();
}

// Places `n` tiles of the given height in a grid of at most `maximo` columns inside the area.
struct TGrade {
    int colunas;
    int largura;
};

// Columns never drop below 1, because the callers divide and take remainders by this number even
// when there are no tiles. Up to three columns use a fixed width of 175; from four on they share
// the viewport, less one pixel each for the gap. With 10 tiles, a maximum of 4 and a viewport of
// 800, the result is 4 columns of 800 / 4 - 1 = 199.
TGrade Grade(QScrollArea *area, int n, int maximo)
{
    const int colunas = qMax(1, qMin(n, maximo));
    const int util = area->viewport()->width() - (area->verticalScrollBar()->isVisible() ? 0 : 0);
    const int largura = colunas > 3 ? util / colunas - 1 : 175;
    return {colunas, largura};
}

// A tile whose caption is centred and wrapped (a push button's own text does not wrap).
QPushButton *Tile(QWidget *area, const QString &texto, const QPixmap &figura = QPixmap())
{
    auto *b = new QPushButton(area);
    auto *lay = new QVBoxLayout(b);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(0);
    // A null picture adds no label, so the caption has the whole tile. Otherwise the picture is
    // fitted into 32 by 32 keeping its proportions: 64 by 32 becomes 32 by 16.
    if (!figura.isNull()) {
        auto *imagem = new QLabel(b);
        imagem->setPixmap(figura.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imagem->setAlignment(Qt::AlignCenter);
        // Both labels let the mouse through, so a click on picture or caption reaches the button
        // beneath.
        imagem->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(imagem);
    }
    auto *rotulo = new QLabel(texto, b);
    rotulo->setObjectName(QStringLiteral("legenda"));
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setWordWrap(true);
    rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(rotulo);
    b->setToolTip(texto);
    return b;
}

} // namespace

void Tfrmprincipalpdv::LISTARCATALOGO()
{
    // The old buttons go before the company check, so without a company the area is left without
    // catalogue buttons rather than with stale ones.
    qDeleteAll(m_botoesCatalogo);
    m_botoesCatalogo.clear();
    if (!TemEmpresa())
        return;
    dm_pdv->ATUALIZALISTACATALOGO();
    TQuery *catalogos = dm_pdv->q_pdv_catalogo;
    const int maximo = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutcatalogocol"), 4);
    const TGrade g = Grade(SBCatalogo, catalogos->RecordCount(), maximo);
    QWidget *area = SBCatalogo->widget();
    int n = 0;
    catalogos->First();
    while (!catalogos->Eof()) {
        const int chave = catalogos->FieldByName(QStringLiteral("idpdv_catalogo")).AsInteger();
        QPushButton *b = Tile(area, catalogos->FieldByName(QStringLiteral("descricao")).AsString());
        b->setObjectName(QStringLiteral("catalogo%1").arg(chave));
        // The key travels on the button, and CLIQUEDOBOTAOCATALOGO reads it back from this
        // property.
        b->setProperty("Tag", chave);
        b->setFocusPolicy(Qt::NoFocus);
        // Row and column come from the running index. With 4 columns of 199, index 5 is column 1,
        // row 1, which gives x = 200 and y = 41.
        b->setGeometry((n % g.colunas) * (g.largura + 1), (n / g.colunas) * 41, g.largura, 40);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        b->show();
        connect(b, &QPushButton::clicked, this, [this, b] { TEventGuard::Run([this, b] { CLIQUEDOBOTAOCATALOGO(b); }); });
        m_botoesCatalogo << b;
        ++n;
        catalogos->Next();
    }
    // The row count is rounded up: 5 tiles in 4 columns give (5 + 3) / 4 = 2 rows, 82 pixels high.
    // No tiles give height 0.
    area->resize(g.colunas * (g.largura + 1), ((n + g.colunas - 1) / g.colunas) * 41);
    dm_pdv->ATUALIZALISTAPRODUTOCATALOGO();
    LISTARPRODUTOCATALOGO();
}

void Tfrmprincipalpdv::LISTARPRODUTOCATALOGO()
{
    qDeleteAll(m_botoesProduto);
    m_botoesProduto.clear();
    if (!TemEmpresa())
        return;
    TQuery *produtos = dm_pdv->q_lista_produto;
    // An open product list is drawn as it stands, which keeps the filter set by a catalogue click;
    // only a closed one is loaded here.
    if (!produtos->Active())
        dm_pdv->ATUALIZALISTAPRODUTOCATALOGO();
    const int maximo = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutprodutocol"), 4);
    const TGrade g = Grade(SBProduto, produtos->RecordCount(), maximo);
    QWidget *area = SBProduto->widget();
    int n = 0;
    produtos->First();
    while (!produtos->Eof()) {
        const int chave = produtos->FieldByName(QStringLiteral("idproduto")).AsInteger();
        QPixmap figura;
        // When the bytes hold no readable image the pixmap stays null, and Tile then leaves the
        // picture out.
        figura.loadFromData(produtos->FieldByName(QStringLiteral("calc_imagem")).AsBytes());
        QPushButton *b = Tile(area,
                              produtos->FieldByName(QStringLiteral("descricao_curta")).AsString() + QStringLiteral("\nR$ ")
                                  + TField::FormatFloat(QStringLiteral("#,##0.00"),
                                                        produtos->FieldByName(QStringLiteral("preco_venda")).AsFloat()),
                              figura);
        b->setObjectName(QStringLiteral("produto%1").arg(chave));
        b->setProperty("Tag", chave);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry((n % g.colunas) * (g.largura + 1), (n / g.colunas) * 71, g.largura, 70);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, b] { TEventGuard::Run([this, b] { CLIQUEDOBOTAOPRODUTO(b); }); });
        m_botoesProduto << b;
        ++n;
        produtos->Next();
    }
    area->resize(g.colunas * (g.largura + 1), ((n + g.colunas - 1) / g.colunas) * 71);
}

// The clicked button survives the redraw at the end, since LISTARPRODUTOCATALOGO deletes product
// buttons only. Its highlight therefore stays until another catalogue is clicked or the catalogue
// list is rebuilt.
void Tfrmprincipalpdv::CLIQUEDOBOTAOCATALOGO(QWidget *Sender)
{
    edtpesquisaproduto->clear();
    for (QWidget *b : m_botoesCatalogo)
        b->setStyleSheet(QString());
    Sender->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    const int catalogo = Sender->property("Tag").toInt();
    dm_pdv->q_pdv_catalogo->Locate(QStringLiteral("idpdv_catalogo"), catalogo);
    // The filter has to be applied before the redraw, which draws whatever rows the product list
    // holds at that moment.
    dm_pdv->FILTRARPRODUTOCATALOGO(catalogo);
    LISTARPRODUTOCATALOGO();
}

void Tfrmprincipalpdv::CLIQUEDOBOTAOPRODUTO(QWidget *Sender)
{
    if (!TemEmpresa() || ALTERACAOBLOQUEADA())
        return;
    if (!podeOperarCaixa(false))
        return;
    dm_pdv->PREPARARTABELASVENDA(4);
    // The item number is taken before the product search and handed to the product window. A
    // search that finds nothing ends the click without opening that window.
    const int item = dm_pdv->SEQITEM();
    if (!dm_pdv->PESQUISAPRODUTO(QString::number(Sender->property("Tag").toInt()), 3))
        return;
    ABRIRJANELAPRODUTO(false, item, dm_pdv->q_pesq_produto);
    STATUSCAIXA();
}
