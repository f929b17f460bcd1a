// The sale-sector member of the family: its deposit, cost centre, revenue account, stock and
// service-fee options and the sale catalogues it may sell, moved between two lists and written
// with the sector.
#include "cadastros/frmcadastrosimples.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace cadastroui;
using C = TFrmCadastroSimples::TCampo;

namespace {

// Moves the current row of `de` to `para` (key and description).
void mover(TDataSet *de, TDataSet *para)
{
    // Does nothing when the source is closed or empty, so a move button clicked over an empty list
    // has no effect.
    if (!de->Active() || de->IsEmpty())
        return;
    // The values are read while the row is still current in the source, so the append and Post
    // come before the Delete. Should Post throw, the row is still in the source list.
    para->Append();
    para->FieldByName(QStringLiteral("idpdv_catalogo")).SetValue(de->FieldByName(QStringLiteral("idpdv_catalogo")).Value());
    TField &d = para->FieldByName(QStringLiteral("descricao"));
    // The description has to be writable in the target before it is set, and it is not locked
    // again here.
    d.SetReadOnly(false);
    d.SetValue(de->FieldByName(QStringLiteral("descricao")).Value());
    para->Post();
    de->Delete();
}

void moverTodos(TDataSet *de, TDataSet *para)
{
    de->First();
    // mover deletes the row it copied, so the source shrinks by one on each pass: three rows take
    // three passes. If mover ever skipped a row without deleting it, this loop would not end.
    while (de->Active() && !de->IsEmpty())
        mover(de, para);
}

void montar(TFrmCadastroSimples &f)
{
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("tab1_catalogo"));
    f.pg_detalhe->addTab(aba, QStringLiteral("Catálogo de venda"));
    auto *l = new QGridLayout(aba);
    auto grade = [aba](const char *nome, TDataSource *ds) {
        auto *g = new TDBGrid(aba);
        g->setObjectName(QString::fromLatin1(nome));
        g->SetDataSource(ds);
        g->SetReadOnly(true);
        g->SetColumns({Coluna(QStringLiteral("descricao"), QStringLiteral("Descrição"))});
        return g;
    };
    auto fonte = [&f](const char *nome, TDataSet *ds) {
        auto *s = new TDataSource(&f);
        s->setObjectName(QString::fromLatin1(nome));
        s->SetDataSet(ds);
        return s;
    };
    TMemTable *disponiveis = dm_cadastro->m_disponivel_catalogo;
    // This is the same query that verificar tests for emptiness and catalogos writes, so what the
    // buttons do here decides what gets saved with the sector.
    TQuery *adicionados = dm_cadastro->q_pdv_setor_catalogo;
    l->addWidget(new QLabel(QStringLiteral("Disponíveis"), aba), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Adicionados"), aba), 0, 2);
    l->addWidget(grade("grid_disponivel", fonte("ds_disponivel_catalogo", disponiveis)), 1, 0);
    l->addWidget(grade("grid_adicionado", fonte("ds_pdv_setor_catalogo", adicionados)), 1, 2);
    auto *meio = new QVBoxLayout;
    // The object name decides what a button does. A name changed here must change in the handler
    // too, because an unknown one falls into the last branch and moves all the added catalogues
    // back.
    const std::pair<const char *, const char *> nomes[] = {{"btdir1", ">"}, {"btdir2", ">>"}, {"btesq1", "<"}, {"btesq2", "<<"}};
    for (const auto &[nome, texto] : nomes) {
        auto *b = botao(aba, nome, QString::fromLatin1(texto));
        meio->addWidget(b);
        // A QByteArray compares by content with the literals below, where a bare const char
        // pointer would compare addresses.
        const QByteArray n(nome);
        QObject::connect(b, &QPushButton::clicked, &f, TEventGuard::Wrap([n, disponiveis, adicionados] {
            if (n == "btdir1")
                mover(disponiveis, adicionados);
            else if (n == "btdir2")
                moverTodos(disponiveis, adicionados);
            else if (n == "btesq1")
                mover(adicionados, disponiveis);
            else
                moverTodos(adicionados, disponiveis);
        }));
    }
    l->addLayout(meio, 1, 1);

    // the revenue accounts (analytic, revenue or cash)
    auto *contas = dm_consulta_reports ? dm_consulta_reports->q_lista_fin_contagerencial : nullptr;
    // The data module may be absent, and then the account list is left alone. The query is closed
    // first so that it reopens with the new parameter; CR is the value that window 33 stores for
    // "Receita".
    if (contas) {
        contas->Close();
        contas->ParamByName(QStringLiteral("tipolanc")).SetAsString(QStringLiteral("CR"));
        contas->Open();
    }
}

void verificar(TFrmCadastroSimples &f)
{
    TQuery *adicionados = dm_cadastro->q_pdv_setor_catalogo;
    if (f.Principal()->FieldByName(QStringLiteral("todocatalogo")).AsInteger() != 1
        && (!adicionados->Active() || adicionados->IsEmpty())
        && MessageYesNo(QStringLiteral("Nenhum ítem informado o catálogo PDV! \nContinuar com a operação ?")) != mrYes)
        Abort();
}

void catalogos(TFrmCadastroSimples &f)
{
    TQuery *adicionados = dm_cadastro->q_pdv_setor_catalogo;
    // Rows appended by mover hold a catalogue and its description but no sector. SETID gets the
    // column idpdv_setor and the value in the Tag of Principal(), so Tag has to hold the sector's
    // key before this runs.
    if (adicionados->Active() && adicionados->UpdatesPending())
        dm_cadastro->SETID(adicionados, QStringLiteral("idpdv_setor"), true, int(f.Principal()->Tag()));
}

} // namespace

TFrmCadastroSimples::TDefinicao TFrmCadastroSimples::SETOR()
{
    auto check = [](const char *campo, const char *legenda) { return C{C::Check, campo, legenda}; };
    auto lista = [](const char *campo, const char *legenda, const char *fonte, const char *chave, int busca) {
        C c{C::Lista, campo, legenda};
        c.fonte = fonte;
        c.chave = chave;
        c.mostra = "descricao";
        c.busca = busca;
        return c;
    };
    // The source of this list is not named in d.listas, because montar opens its query itself with
    // tipolanc set to CR; entrada repeats that value.
    C conta = lista("idfin_contagerencial", "Conta Gerencial:", "ds_lista_fin_contagerencial", "idfin_contagerencial", 33);
    conta.entrada = "CR";
    conta.foraDaLista = "A conta deve ser do tipo analítico para a operação de receita !";
    // The number 30 is the key under which tabela() files this window, and also the busca value
    // with which the terminal window refers to it.
    TDefinicao d{30, "Tfrmpdvsetor", "Setor de Vendas", "q_pdv_setor", "idpdv_setor",
                 {C{C::Texto, "descricao", "Nome:", 100},
                  lista("iddeposito", "Depósito:", "ds_deposito", "iddeposito", 11),
                  lista("idcentro_custo", "Centro de Custo:", "ds_centro_custo_sintetico", "idcentro_custo", 29),
                  check("ativo", "Ativo"),
                  check("todocatalogo", "Habilitar todos os ítens do catálogo de venda (Se desmarcado, será necessário "
                                        "especificar o catálogo na próxima aba.)"),
                  conta,
                  check("baixarestoquevenda", "Baixar na venda. (Após finalizar)"),
                  check("baixarestoqueprevenda", "Baixar na pré-venda. (Após liberar)"),
                  check("autotaxamesa", "Abertura da mesa"),
                  check("autotaxacomanda", "Abertura de tag/comanda"),
                  C{C::Decimal, "valorcouvert", "Valor Couvert Artístico:"}},
                 {{"descricao", "Necessário informar a descrição!"},
                  {"idcentro_custo", "Necessário informar o centro de custo!"},
                  {"iddeposito", "Necessário informar o depósito!"}},
                 {{"descricao", "Setor"}, {"dcdeposito", "Depósito"}, {"ativo", "Ativo"}}};
    d.listas = {"q_centro_custo_sintetico", "q_deposito", "q_pdv_catalogo"};
    d.verificar = verificar;
    d.detalhes = catalogos;
    d.montar = montar;
    d.mensagem = "Gravado com sucesso!\nÉ necessário reiniciar o sistema para carregar as modificações.";
    return d;
}
