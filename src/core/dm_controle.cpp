/*
 * Opens application windows by numeric code and reports what the user picked. ABRIRJANELA and
 * ABRIRJANELA2 take a row of kJanelas, fill a TAbertura and pass both to abrir, which has the
 * factory registered for the row's class build the window, runs it modally and reads the requested
 * columns from its ds_principal. Factories sit in a static map and the dialog openers call static
 * hooks, so both must be plugged in before use; otherwise NAODISPONIVEL shows a message. The last
 * methods start helper programs when their file exists.
 */
#include "core/dm_controle.h"

#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QTabWidget>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <memory>

Tdm_controle *dm_controle = nullptr;

namespace {
using J = Tdm_controle::TJanela;

// {codigo, classe, chave, datamodule, documento, caption, operacao, continuo, opcaopessoa, usamodobusca}
const J kJanelas[] = {
    {1, "Tfrmfuncao_usuario", "idfuncao_usuario"},
    {2, "TfrmUsuario", "idusuario"},
    {3, "Tfrmunidade_federacao", "uf"},
    {4, "Tfrmmunicipio", "idmunicipio"},
    {5, "TFrmEmpresa", "idempresa"},
    {6, "TfrmBanco", "idbanco"},
    {7, "TFrmCartaoOperadora", "idcartaooperadora"},
    {8, "TFrmCartaoBandeira", "idcartaobandeira"},
    {9, "TFrmFin_ContaCaixa", "idFin_ContaCaixa"},
    {10, "TFrmFin_FormaPagto", "idFin_FormaPagto"},
    {11, "TFrmDeposito", "iddeposito"},
    {12, "TFrmEst_Grupo_Produto", "idEst_Grupo_Produto"},
    {13, "TFrmest_SubGrupo_Produto", "idest_subgrupo_produto"},
    {14},
    {15, "TFrmPdv_Categoria_Produto", "idpdv_catalogo"},
    {16},
    {17, "TFrmComplemento_Produto", "idpdv_combo_grupo"},
    {18, "TFrmest_unidade", "idest_unidade"},
    {19, "TFrmmarca_produto", "idmarca_produto"},
    {20, "TFrmfabricante", "idfabricante_produto"},
    {21, "Tfrmproduto", "idproduto", "Tdm_produto", 0, nullptr, nullptr, true},
    {22, "TFrmcfop", "idcfop"},
    {23, "TFrmcst", "cst"},
    {24, "Tfrmnatureza_operacao", "idnatureza_operacao"},
    {25, "TFrmimposto", "idimposto"},
    {26, "Tfrmpessoa", "idpessoa", nullptr, 0, nullptr, nullptr, true, 1},
    {27, "Tfrmcategoriacliente", "idcategoria_cliente"},
    {28, "Tfrmterminalpdv", "idpdv_terminal"},
    {29, "TfrmCentroCusto", "idcentro_custo"},
    {30, "Tfrmpdvsetor", "idpdv_setor"},
    {31, "Tfrmmovimento", "idmovimento", "Tdm_movimentacao", 14, nullptr, nullptr, true},
    {32, "Tfrmmovimento_nf", "idmovimento", "Tdm_movimentacao_nf", 15},
    {33, "Tfrmfin_contagerencial", "idfin_contagerencial"},
    {34, "Tfrmmovimento_div", "idmovimento", "Tdm_movimentacao_div", 16, "Entrada por documento diversos"},
    {35, "Tfrmdlg_produto", nullptr, nullptr, 0, "Posição de Estoque", nullptr, false, 0, false},
    {36, "Tfrmdlg_produto", nullptr, nullptr, 0, "Ajuste de Estoque", nullptr, false, 0, false},
    {37, "Tfrmdocumentofinanceiro", "iddocumentofinanceiro"},
    {38, "Tfrmlancamento_fin", "idfin_lancamento", "Tdm_lancamento_fin", 0, "Contas a Pagar", "CP", false, 0, false},
    {39, "Tfrmlancamento_fin", "idfin_lancamento", "Tdm_lancamento_fin", 0, "Contas a Receber", "CR", false, 0, false},
    {40, "Tfrmcaixa_fin", "idfin_caixa", "Tdm_caixa_fin", 0, nullptr, nullptr, false, 0, false},
    {41, "Tfrmmovimento_div", "idmovimento", "Tdm_movimentacao_div", 6, "Pedido de Compra"},
    {42, "Tfrmmovimento_div", "idmovimento", "Tdm_movimentacao_div", 1, "Orçamento"},
    {43},
    {44, "Tfrmperfil_acesso", "idperfil_acesso"},
    {45, "TfrmConfiguracao", nullptr, nullptr, 0, nullptr, nullptr, false, 0, false},
    {46, "Tfrmmovimento_devol", "idmovimento", "Tdm_movimentacao_devol", 18},
    {47, "Tfrmmovimento_pre", "idmovimento", "Tdm_movimentacao_pre", 2},
    {48, "TFrmEntrega_regiao", "identrega_regiao"},
    {49},
    {50, "TfrmMesa", "codmesa"},
    {51, "TfrmAtendente", "idAtendente"},
    {52, "Tfrmmovimento_transf", "idmovimento", "Tdm_movimentacao_transf", 13},
    {53, "TfrmTagComanda", "codcomanda"},
    {54, "Tfrmproduto_promocao", "idproduto_promocao"},
};
// JANELA finds a row by position, codigo - 1, so every code needs its row even when it opens
// nothing: 14, 16, 43 and 49 are placeholders that keep the later rows in place. A class may
// appear under several codes, as Tfrmmovimento_div does for 34, 41 and 42, told apart by document
// type and caption.
constexpr int kUltimoCodigo = int(sizeof kJanelas / sizeof kJanelas[0]);
// Stops the build when a row is added or dropped without updating the number. It does not notice
// two swapped rows, so the order must be kept by hand.
static_assert(kUltimoCodigo == 54);

// False means either that the file does not exist or that EXECWIN reported failure; the caller
// cannot tell the two apart.
bool iniciar(const QString &arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        return false;
    return EXECWIN(arquivo, SW_SHOWNORMAL);
}
} // namespace

Tdm_controle::Tdm_controle(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_controle"));
}

Tdm_controle::~Tdm_controle()
{
    // The global is cleared only while it still points at this object, so destroying a second
    // instance leaves the current one reachable.
    if (dm_controle == this)
        dm_controle = nullptr;
}

std::map<QString, Tdm_controle::TFabrica> &Tdm_controle::fabricas()
{
    // A function-local static is built on first use, so a factory may be registered from another
    // file's static initialiser whatever the initialisation order.
    static std::map<QString, TFabrica> mapa;
    return mapa;
}

const Tdm_controle::TJanela *Tdm_controle::JANELA(int codigo)
{
    if (codigo < 1 || codigo > kUltimoCodigo)
        return nullptr;
    return &kJanelas[codigo - 1];
}

void Tdm_controle::REGISTRARFABRICA(const QString &classe, TFabrica fabrica)
{
    // Registering a class a second time replaces its factory. An empty function removes the entry
    // instead of being stored, so whatever the map holds can be called.
    if (fabrica)
        fabricas()[classe] = std::move(fabrica);
    else
        fabricas().erase(classe);
}

bool Tdm_controle::TEMFABRICA(const QString &classe)
{
    return fabricas().count(classe) > 0;
}

// These hooks are static and shared by the whole program. Each opener below tests its own before
// calling it, so an empty hook leads to the message instead of an exception.
std::function<void(int)> Tdm_controle::DIALOGO;
std::function<void(int)> Tdm_controle::DIALOGOREL;
std::function<void(int)> Tdm_controle::DIALOGO_2;
std::function<void(const QString &, const QString &)> Tdm_controle::DIALOGOXML;
std::function<void(int, int)> Tdm_controle::HISTPRODUTO;

void Tdm_controle::NAODISPONIVEL(int codigo)
{
    if (codigo > 0)
        ShowMessage(QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema (código %1).")
                        .arg(codigo));
    else
        ShowMessage(QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema."));
}

void Tdm_controle::ABRIRDIALOG(int opcao)
{
    // Other options return silently, even when no hook is set; the two openers that follow pass
    // their option on unchecked.
    if (opcao != 1 && opcao != 2)
        return;
    if (DIALOGO)
        DIALOGO(opcao);
    else
        NAODISPONIVEL();
}

void Tdm_controle::ABRIRDIALOGREL(int opcao)
{
    if (DIALOGOREL)
        DIALOGOREL(opcao);
    else
        NAODISPONIVEL();
}

void Tdm_controle::ABRIRDIALOG_2(int opcao)
{
    if (DIALOGO_2)
        DIALOGO_2(opcao);
    else
        NAODISPONIVEL();
}

// Lays out XML by plain text replacement, without parsing it. "<a><b/></a>" first gets a line
// break after each ">" and before each "<", then the third replacement joins the double breaks
// between adjacent tags, leaving <a>, <b/> and </a> on lines indented by two spaces. Text between
// tags ends up on its own line, indented by four.
QString Tdm_controle::FORMATARXML(const QString &xml)
{
    QString t = xml;
    t.replace(QStringLiteral(">"), QStringLiteral(">\n    "));
    t.replace(QStringLiteral("<"), QStringLiteral("\n  <"));
    t.replace(QStringLiteral(">\n    \n  <"), QStringLiteral(">\n  <"));
    // Moves the first closing tag that begins with "ret" to the left margin. The 7 is the length
    // of "  </ret", so it must change together with the searched text.
    const int i = t.indexOf(QStringLiteral("  </ret"));
    if (i >= 0)
        t.replace(i, 7, QStringLiteral("</ret"));
    return t;
}

void Tdm_controle::ABRIRDLGXML(const QString &texto, bool formatar, const QString &arquivo)
{
    // Trimming also removes the line break and blanks that FORMATARXML leaves before the first tag
    // and after the last one.
    const QString mostrado = (formatar ? FORMATARXML(texto) : texto).trimmed();
    if (DIALOGOXML)
        DIALOGOXML(mostrado, arquivo);
    else
        NAODISPONIVEL();
}

void Tdm_controle::ABRIRHISTPRODUTO(int iddeposito, int idproduto)
{
    if (HISTPRODUTO)
        HISTPRODUTO(iddeposito, idproduto);
    else
        NAODISPONIVEL();
}

// Common path of all the window openers. False covers a class without factory, a factory that
// returned null, a window not closed with OK, an empty column list and a missing or inactive
// ds_principal; in all these cases valores keeps its old content.
bool Tdm_controle::abrir(const TJanela &janela, const TAbertura &abertura, const QStringList &colunas,
                         QStringList &valores)
{
    const auto it = fabricas().find(QString::fromLatin1(janela.classe));
    if (it == fabricas().end()) {
        NAODISPONIVEL(janela.codigo);
        return false;
    }
    // Released in every case, with the data module it owns.
    std::unique_ptr<QWidget> form(it->second(abertura));
    if (!form)
        return false;
    if (janela.caption)
        form->setWindowTitle(QString::fromUtf8(janela.caption));
    form->setProperty("Tag", janela.codigo);
    if (janela.continuo) {
        if (auto *chk = form->findChild<QCheckBox *>(QStringLiteral("chkpermanecer")))
            chk->setChecked(true);
    }
    // The window is shown before the column list is tested. Codes without a key column, such as
    // 35, 36 and 45, therefore do open, but their call returns false even after OK.
    if (TModalRunner::ShowModal(form.get()) != mrOk || colunas.isEmpty())
        return false;
    auto *ds = form->findChild<TDataSource *>(QStringLiteral("ds_principal"));
    if (!ds || !ds->DataSet() || !ds->DataSet()->Active())
        return false;
    // Values are gathered in a local list first, so an exception while reading a column leaves the
    // caller's list untouched. They must be read here, while form still owns the window and its
    // dataset.
    QStringList lidos;
    for (const QString &coluna : colunas)
        lidos << ds->DataSet()->FieldByName(coluna).AsString();
    valores = lidos;
    return true;
}

bool Tdm_controle::ABRIRJANELA(int codigo, bool modobusca, QString &chave)
{
    const TJanela *janela = JANELA(codigo);
    if (!janela || !janela->classe)
        return false;
    TAbertura abertura;
    abertura.janela = janela;
    // The picker flag takes effect only when both the row and the caller allow it: code 38 has
    // usamodobusca false, so it opens as a working window even with modobusca true.
    abertura.modobusca = janela->usamodobusca && modobusca;
    QStringList colunas;
    if (janela->chave)
        colunas << QString::fromLatin1(janela->chave);
    QStringList valores;
    if (!abrir(*janela, abertura, colunas, valores))
        return false;
    chave = valores.value(0);
    return true;
}

// Serves the two codes that also return a display text. chave and texto are written only on
// success, in the order of colunas.
bool Tdm_controle::ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave, QString &texto)
{
    if (codigo != 2 && codigo != 26)
        return false;
    // The row is copied because the table is constant and shared. TAbertura points at this local
    // copy, which stays alive until abrir returns, so a factory must not keep the pointer longer
    // than the window lives.
    TJanela janela = *JANELA(codigo);
    janela.continuo = true;
    janela.opcaopessoa = 1;
    TAbertura abertura{&janela, modobusca, entrada};
    QStringList valores;
    const QStringList colunas = codigo == 2
        ? QStringList{QStringLiteral("idusuario"), QStringLiteral("nomered")}
        : QStringList{QStringLiteral("idpessoa"), QStringLiteral("nomefantasia")};
    if (!abrir(janela, abertura, colunas, valores))
        return false;
    chave = valores.value(0);
    texto = valores.value(1);
    return true;
}

bool Tdm_controle::ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave, QString &texto,
                                QString &documento)
{
    if (codigo != 26)
        return false;
    TJanela janela = *JANELA(codigo);
    janela.continuo = true;
    janela.opcaopessoa = 1;
    TAbertura abertura{&janela, modobusca, entrada};
    QStringList valores;
    if (!abrir(janela, abertura,
               {QStringLiteral("idpessoa"), QStringLiteral("nomefantasia"), QStringLiteral("cpfcnpj")}, valores))
        return false;
    chave = valores.value(0);
    texto = valores.value(1);
    documento = valores.value(2);
    return true;
}

// Told apart from the overload with a display text by having a single output string.
bool Tdm_controle::ABRIRJANELA2(int codigo, bool modobusca, const QString &entrada, QString &chave)
{
    if (codigo != 33)
        return false;
    const TJanela *janela = JANELA(codigo);
    // The window's type filter: "Receita", "Despesa" or "Ambos".
    const QString tipo = entrada == QLatin1String("CR")   ? QStringLiteral("Receita")
                         : entrada == QLatin1String("CP") ? QStringLiteral("Despesa")
                                                          : QStringLiteral("Ambos");
    // Uses the table row itself, with no overrides. The final true asks the factory to run the
    // search at once.
    TAbertura abertura{janela, modobusca, tipo, true};
    QStringList valores;
    if (!abrir(*janela, abertura, {QString::fromLatin1(janela->chave)}, valores))
        return false;
    chave = valores.value(0);
    return true;
}

bool Tdm_controle::ABRIRDLGMIN(int pagina, int posicao, const QString &mensagem)
{
    Q_UNUSED(mensagem);
    // Parented to the active window, Qt centres the dialog on it; without a parent, on the screen.
    QWidget *dono = posicao == 1 ? nullptr : QApplication::activeWindow();
    // The dialog lives on the stack even when it has a parent; it is destroyed on return and
    // detaches itself from the parent then.
    Tfrmdlg_geral frm(dono);
    frm.pg_principal->setCurrentIndex(pagina);
    frm.pnl_acoes->setVisible(false);
    if (pagina == 19) {
        const QDate hoje = dm_global->DATAHORAATUAL().date();
        frm.edt19_dtini->setDate(hoje);
        frm.edt19_dtfim->setDate(hoje);
    }
    return TModalRunner::ShowModal(&frm) == mrOk;
}

bool Tdm_controle::ABRIRGERENCIADORBACKUP()
{
    // The backup program's file name is a setting of the terminal.
    const QString nome = dm_global->BUSCARPARAMETROSTR(QStringLiteral("Geral"), QStringLiteral("ProgramaBackup"),
                                                       QStringLiteral("BackupQuenzaPDV"));
    // Folder and file name are simply joined, so DIRDEFAULT has to end with a path separator.
    return iniciar(dm_global->DIRDEFAULT + nome);
}

bool Tdm_controle::ABRIRATUALIZADORSISTEMA()
{
    // The updater is found by the running program's name: an application called Abc looks for
    // UpdateAbc in the same folder.
    return iniciar(dm_global->DIRDEFAULT + QStringLiteral("Update") + QCoreApplication::applicationName());
}
