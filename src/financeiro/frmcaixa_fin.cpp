/*
 * Builds the cash-book window in code: the list page with its action and totals bars, the main
 * data page, and the complement, card and cheque tabs. Editors bind to the current row through
 * ds_principal, while the combo lists come from the window's own data module and from the shared
 * reports module. Button clicks go through Ligar, and a chained OnDataChange handler keeps the
 * list buttons, the destination group and the destination accounts in step with the row. Picker
 * opens another window to choose a key and writes it into the row being edited. REGISTRAR gives
 * the hub the factory that creates the module and the window together.
 */
#include "financeiro/frmcaixa_fin.h"

#include "cadastros/cadastroui.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "financeiro/dm_caixa_fin.h"
#include "financeiro/fincomum.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using cadastroui::comBotao;
using cadastroui::ligado;
using cadastroui::lista;

using fincomum::Ligar;
using fincomum::Maiusculas;
using fincomum::Reticencias;

Tfrmcaixa_fin::Tfrmcaixa_fin(Tdm_caixa_fin *dm, QWidget *parent)
    : TFrmCadastro(dm->q_fin_caixa, parent)
    , m_dm(dm)
{
    // Parenting ties the module's lifetime to the window. Qt deletes children in the QWidget
    // destructor, after the destructors of this class and of TFrmCadastro have run, so both can
    // still use the dataset.
    dm->setParent(this);
    setObjectName(QStringLiteral("frmcaixa_fin"));
    Tag = 40;
    setWindowTitle(QStringLiteral("Caixa Movimento"));
    // Cash rows are never deleted here.
    btExcluir->setVisible(false);
    // The order of these calls is also the order of the extra tabs, since each step appends its
    // own pages to pg_detalhe.
    CriarLista();
    CriarDados();
    CriarCartaoECheque();
    resize(1100, 680);
}

// The OnDataChange lambda holds `this` and the handler that was there before it, so clearing the
// hook silences both.
Tfrmcaixa_fin::~Tfrmcaixa_fin()
{
    // The base drops a pending edit on its way out; this window's handlers are gone by then.
    ds_principal->OnDataChange = nullptr;
}

void Tfrmcaixa_fin::CriarLista()
{
    // findChild returns the first label it meets in the search panel, so a label added ahead of
    // the caption would receive this text instead.
    if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
        rotulo->setText(QStringLiteral("Pesquisar por Nºdoc ou histórico:  "));

    // The builder is a local that goes away with this method; the frame and the buttons it creates
    // stay with the page.
    fincomum::TBarraAcoes acoes(pg0_lista);
    btcompensar = acoes.Botao("btcompensar", QStringLiteral("Compensar"));
    btestornar = acoes.Botao("btestornar", QStringLiteral("Estornar"));
    btimpressao = acoes.Botao("btimpressao", QStringLiteral("Impressão"));
    btfiltro = acoes.Botao("btfiltro", QStringLiteral("Filtro"));
    btdesfcompensacao = acoes.Botao("btdesfcompensacao", QStringLiteral("Desf.Compens."));
    // The stretch takes the spare width, which pushes "Hoje" to the right edge, away from the
    // other buttons.
    acoes.Separar();
    btfiltrahoje = acoes.Botao("btfiltrahoje", QStringLiteral("Hoje"));

    auto marca = [](const char *campo, const char *titulo) {
        TDBGridColumn c = Coluna(QString::fromLatin1(campo), QString::fromUtf8(titulo));
        c.CheckBox = true;
        return c;
    };
    dbgrid_principal->SetColumns({Coluna("dtbaixa", "Dt. Baixa", "dd/MM/yyyy"),
                                  Coluna("dccontacaixa", "Conta Caixa"),
                                  Coluna("dcformapagto", "Moeda"),
                                  Coluna("numerodoc", "Nº Doc."),
                                  Coluna("valor", "Valor", "#,##0.00"),
                                  marca("compensado", "Campensado"),
                                  marca("estornado", "Estornado"),
                                  Coluna("historico", "Histórico"),
                                  Coluna("dtcadastro", "Dt.Criação"),
                                  Coluna("usuariocad", "Criado por:"),
                                  Coluna("dcoperacao", "Operação"),
                                  Coluna("cartaonsu", "NºNSU"),
                                  Coluna("CARTAOAUTORIZACAO", "Cód.Autorização"),
                                  Coluna("dcoperadora", "Operadora"),
                                  Coluna("dcbandeira", "Bandeira"),
                                  Coluna("taxaadm", "Tx.Cartão", "#,##0.00"),
                                  Coluna("cheque_numero", "NºCheque"),
                                  Coluna("usuariocomp", "Compensado por:"),
                                  Coluna("usuarioestorno", "Estornado por:"),
                                  Coluna("idfin_caixa", "ID")});
    dbgrid_principal->SetReadOnly(true);
    // Colours the value column only; other cells return early with their colours untouched. The
    // sign is read from the text of the value: "-12.5" starts with a minus and turns red, while
    // "12.5" and "0" turn blue.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int column, QColor &fg, QColor &, QFont &) {
        TDBGridModel *m = dbgrid_principal->Model();
        const TField *f = m->ColumnField(column);
        if (!f || f->FieldName() != QLatin1String("valor"))
            return;
        const QString valor = m->Value(row, QStringLiteral("valor")).toString();
        fg = valor.startsWith(QLatin1Char('-')) ? QColor(255, 0, 0) : QColor(0, 0, 255);
    };

    ds_total = m_dm->ds_total;
    // Must follow the action bar, because its position in the page's layout counts that bar. The
    // source and the table go in separately and have to belong together: labels bind through the
    // first, display formats are set on the fields of the second.
    fincomum::TBarraTotais totais(pg0_lista, ds_total, m_dm->mem_total);
    lbtot_entrada = totais.Total("Tot. Entrada:", "lbtot_entrada", "tot_entrada", "R$ #,##0.##");
    lbtot_saida = totais.Total("Tot. Saída:", "lbtot_saida", "tot_saida", "R$ #,##0.##");
    lbtot_final = totais.Total("Total Final:", "lbtot_final", "tot_final", "R$ #,##0.##");
    totais.Separar();
    lbqtd_parc = totais.Total("Qtd:", "lbqtd_parc", "qtd_parc", "0");

    Ligar(this, btcompensar, [this] { btcompensarClick(); });
    Ligar(this, btdesfcompensacao, [this] { btdesfcompensacaoClick(); });
    Ligar(this, btestornar, [this] { btestornarClick(); });
    Ligar(this, btimpressao, [this] { btimpressaoClick(); });
    Ligar(this, btfiltro, [this] { btfiltroClick(); });
    Ligar(this, btfiltrahoje, [this] { btfiltrahojeClick(); });
}

void Tfrmcaixa_fin::CriarDados()
{
    Tdm_caixa_fin *dm = m_dm;
    TDataSource *ds = ds_principal;
    QWidget *p = tab0_principal;
    fincomum::TGradeDados g(p);
    cmb_operacao = lista(p, "cmb_operacao", ds, "idfin_operacaocaixa", dm->ds_lista_fin_operacaocaixa, "idfin_operacaocaixa", "descricao");
    g.Par(QStringLiteral("Operação:"), cmb_operacao);
    edt_id = ligado<TDBEdit>(p, "edt_id", ds, "idfin_caixa");
    g.Par(QStringLiteral("Id Ref.:"), edt_id, 2);
    edt_usuariocad = ligado<TDBEdit>(p, "edt_usuariocad", ds, "usuariocad");
    g.Par(QStringLiteral("Usuário de Criação:"), edt_usuariocad);
    edt_dtcadastro = ligado<TDBEdit>(p, "edt_dtcadastro", ds, "dtcadastro");
    g.Par(QStringLiteral("Data de Criação:"), edt_dtcadastro, 2);
    edt_numerodoc = ligado<TDBEdit>(p, "edt_numerodoc", ds, "numerodoc");
    g.Par(QStringLiteral("Nº do Documento/Série:"), edt_numerodoc);
    edt_dtbaixa = ligado<TDBDateEdit>(p, "edt_dtbaixa", ds, "dtbaixa");
    g.Par(QStringLiteral("Data de Baixa:"), edt_dtbaixa, 2);
    edt_historico = ligado<TDBEdit>(p, "edt_historico", ds, "historico");
    // This covers typing only, since text set by code does not raise textEdited; btSalvarClick
    // converts the history again before saving.
    Maiusculas(edt_historico);
    g.Inteira(QStringLiteral("Histórico"), edt_historico);
    edt_valor = ligado<TDBCurrencyEdit>(p, "edt_valor", ds, "valor");
    g.Par(QStringLiteral("Valor da operação:"), edt_valor);
    // The value stands alone on the left of row 4, counting from 0, and a left pair does not move
    // the grid down. Without this step the cash account would be placed in the same cells, columns
    // 0 and 1 of row 4.
    g.Pular();
    cmb_contacaixa = lista(p, "cmb_contacaixa", ds, "idfin_contacaixa", dm->ds_lista_fin_contacaixa, "idfin_contacaixa", "descricao");
    g.Par(QStringLiteral("Conta Caixa:"), cmb_contacaixa);
    cmb_formapagto = lista(p, "cmb_formapagto", ds, "idfin_formapagto", dm->ds_lista_fin_formapagto, "idfin_formapagto", "descricao");
    bt_formapagto = Reticencias(p, "bt_formapagto");
    g.Par(QStringLiteral("Moeda de operação:"), comBotao(cmb_formapagto, bt_formapagto), 2);

    grp_destino = new QGroupBox(QStringLiteral("Conta destino:"), p);
    grp_destino->setObjectName(QStringLiteral("grp_destino"));
    auto *fd = new QFormLayout(grp_destino);
    // The row stores this choice in idfin_contacaixatransf, while the list is keyed by
    // idfin_contacaixa. Its list source is separate from the one behind cmb_contacaixa, which
    // shows the origin account.
    cmb_contacaixatransf = lista(grp_destino, "cmb_contacaixatransf", ds, "idfin_contacaixatransf", dm->ds_lista_fin_contacaixa2,
                                 "idfin_contacaixa", "descricao");
    cmb_empresatransf = lista(grp_destino, "cmb_empresatransf", ds, "idempresatransf", dm->ds_empresa, "idempresa", "nomefantasia");
    fd->addRow(QStringLiteral("Empresa:"), cmb_empresatransf);
    fd->addRow(QStringLiteral("Conta Caixa:"), cmb_contacaixatransf);
    chk_compensar = ligado<TDBCheckBox>(grp_destino, "chk_compensar", ds, "compensado");
    chk_compensar->setText(QStringLiteral("Compensar"));
    fd->addRow(chk_compensar);
    // The group takes row 6 across all four columns. It is placed directly in the layout because
    // the helper's own methods would add a label beside it.
    g.Layout()->addWidget(grp_destino, g.Linha(), 0, 1, 4);
    g.Pular();
    // Row 7 is empty and takes the spare height, so the fields above stay packed at the top.
    g.Layout()->setRowStretch(g.Linha(), 1);
    // Read-only is a separate property from enabled, so these three stay closed to typing even
    // when the whole page is enabled for an entry.
    for (TDBEdit *e : {edt_id, edt_usuariocad, edt_dtcadastro})
        e->setReadOnly(true);

    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    tab1_complemento = new QWidget;
    tab1_complemento->setObjectName(QStringLiteral("tab1_complemento"));
    pg_detalhe->addTab(tab1_complemento, QStringLiteral("Complemento"));
    auto *fc = new QFormLayout(tab1_complemento);
    cmb_ccusto = lista(tab1_complemento, "cmb_ccusto", ds, "idcentro_custo", dm->ds_ccusto, "idcentro_custo", "descricao");
    bt_ccusto = Reticencias(tab1_complemento, "bt_ccusto");
    fc->addRow(QStringLiteral("Centro de Custo:"), comBotao(cmb_ccusto, bt_ccusto));
    cmb_contagerencial = lista(tab1_complemento, "cmb_contagerencial", ds, "idfin_contagerencial", dm->ds_lista_contagerencial,
                               "idfin_contagerencial", "descricao");
    bt_contagerencial = Reticencias(tab1_complemento, "bt_contagerencial");
    fc->addRow(QStringLiteral("Conta Gerencial:"), comBotao(cmb_contagerencial, bt_contagerencial));

    // The destination group follows the operation, the destination accounts the company; the
    // buttons of the list follow the current row.
    ds->OnDataChange = [this, anterior = ds->OnDataChange](TDataSource &s, TField *campo) {
        // The handler already installed on the source was copied into the capture before this one
        // replaced it. It runs first, so the existing reaction is kept.
        if (anterior)
            anterior(s, campo);
        TEventGuard::Run([this, campo] {
            // Without a field the notice concerns the row as a whole, for instance after moving in
            // the list, and only the buttons need to follow.
            if (!campo) {
                AtualizarBotoes();
                return;
            }
            // Field notices count only during an entry. The reactions below may clear fields or
            // reload the destination accounts, which has no place while rows are merely being
            // browsed.
            if (!Editando())
                return;
            if (campo->FieldName() == QLatin1String("idfin_operacaocaixa"))
                AtualizarDestino();
            else if (campo->FieldName() == QLatin1String("idempresatransf"))
                m_dm->ABRIRCONTASDESTINO(campo->Value(), QVariant());
        });
    };
    // The number selects the window to open, and the combo tells Picker which list to reload and
    // which field of the row receives the key.
    Ligar(this, bt_formapagto, [this] { Picker(10, cmb_formapagto); });
    Ligar(this, bt_ccusto, [this] { Picker(29, cmb_ccusto); });
    Ligar(this, bt_contagerencial, [this] { Picker(33, cmb_contagerencial); });
}

void Tfrmcaixa_fin::CriarCartaoECheque()
{
    Tdm_consulta_reports *c = dm_consulta_reports;
    // These queries belong to the shared reports module, which must exist before the window is
    // built. They are reopened before the combos below are bound to them.
    for (TQuery *q : {c->q_cartaooperadora, c->q_cartaobandeira, c->q_banco})
        cadastroui::Reabrir(q);
    TDataSource *ds = ds_principal;
    tab2_cartao = new QWidget;
    tab2_cartao->setObjectName(QStringLiteral("tab2_cartao"));
    pg_detalhe->addTab(tab2_cartao, QStringLiteral("Dados do Cartão"));
    auto *f = new QFormLayout(tab2_cartao);
    QWidget *t = tab2_cartao;
    // The assignment inside the call stores the member pointer and passes the same widget to the
    // form row; the rows below do likewise.
    f->addRow(QStringLiteral("Operadora:"),
              cmb_operadora = lista(t, "cmb_operadora", ds, "idcartaooperadora", c->ds_cartaooperadora, "idcartaooperadora", "descricao"));
    f->addRow(QStringLiteral("Banderia:"),
              cmb_bandeira = lista(t, "cmb_bandeira", ds, "idcartaobandeira", c->ds_cartaobandeira, "idcartaobandeira", "descricao"));
    f->addRow(QStringLiteral("NSU:"), edt_nsu = ligado<TDBEdit>(t, "edt_nsu", ds, "cartaonsu"));
    f->addRow(QStringLiteral("Nº Autorização:"), edt_autorizacao = ligado<TDBEdit>(t, "edt_autorizacao", ds, "CARTAOAUTORIZACAO"));
    f->addRow(QStringLiteral("Taxa Cartão (Receb.)"), edt_taxaadm = ligado<TDBCurrencyEdit>(t, "edt_taxaadm", ds, "taxaadm"));
    edt_taxaadm->setReadOnly(true);

    tab3_cheque = new QWidget;
    tab3_cheque->setObjectName(QStringLiteral("tab3_cheque"));
    pg_detalhe->addTab(tab3_cheque, QStringLiteral("Dados do Cheque"));
    // From here on `t` is the cheque page. The helper below captures it by reference, so pointing
    // it elsewhere later would move the fields created afterwards.
    t = tab3_cheque;
    auto *g = new QGridLayout(t);
    cmb_banco = lista(t, "cmb_banco", ds, "cheque_idbanco", c->ds_banco, "idbanco", "codpadrao;descricao");
    bt_banco = Reticencias(t, "bt_banco");
    g->addWidget(new QLabel(QStringLiteral("BANCO:"), t), 0, 0);
    g->addWidget(comBotao(cmb_banco, bt_banco), 0, 1, 1, 5);
    // Puts the label at `col` and the editor at `col + 1`, so two fields in a row use columns 0-1
    // and 2-3. The issuer's span of 3 stretches its editor over columns 1 to 3. `e` refers to the
    // member pointer itself, which the call fills.
    auto campo = [&](int linha, int col, const QString &rotulo, TDBEdit *&e, const char *nome, const char *coluna, int span = 1) {
        g->addWidget(new QLabel(rotulo, t), linha, col);
        g->addWidget(e = ligado<TDBEdit>(t, nome, ds, coluna), linha, col + 1, 1, span);
    };
    campo(1, 0, QStringLiteral("AGENCIA"), edt_agencia, "edt_agencia", "cheque_codigoagencia");
    campo(1, 2, QStringLiteral("DÍG."), edt_digagencia, "edt_digagencia", "cheque_digitoagencia");
    campo(2, 0, QStringLiteral("CONTA CORRENTE:"), edt_contacorrente, "edt_contacorrente", "cheque_contacorrente");
    campo(2, 2, QStringLiteral("DÍG."), edt_digcc, "edt_digcc", "cheque_digitocc");
    campo(3, 0, QStringLiteral("EMITENTE:"), edt_emitente, "edt_emitente", "cheque_nomeemitente", 3);
    campo(4, 0, QStringLiteral("TELEFONE:"), edt_telefone, "edt_telefone", "cheque_tel");
    campo(5, 0, QStringLiteral("Número do Cheque:"), edt_numcheque, "edt_numcheque", "cheque_numero");
    chk_predatado = ligado<TDBCheckBox>(t, "chk_predatado", ds, "cheque_predatado");
    chk_predatado->setText(QStringLiteral("Pré datado"));
    // Shares row 5 with the cheque number, which ends at column 1; row 6 stays empty and absorbs
    // the spare height.
    g->addWidget(chk_predatado, 5, 2, 1, 2);
    g->setRowStretch(6, 1);
    Ligar(this, bt_banco, [this] { Picker(6, cmb_banco); });
}

void Tfrmcaixa_fin::REGISTRAR()
{
    // Each opening builds a new module and window pair. Loading today's rows with click() goes
    // through the connection made by Ligar, and so under the event guard, as a user's click would.
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmcaixa_fin"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        auto *f = new Tfrmcaixa_fin(new Tdm_caixa_fin);
        f->PMODOBUSCA = a.modobusca;
        // The window starts with today's rows.
        f->btfiltrahoje->click();
        return f;
    });
}

void Tfrmcaixa_fin::Picker(int codigo, TDBLookupComboBox *combo)
{
    QString chave;
    // The result says whether a row was chosen, and only then is `chave` read. Code 33 takes a
    // different call because it passes one more argument.
    const bool escolheu = codigo == 33 ? dm_controle->ABRIRJANELA2(33, true, QStringLiteral("AM"), chave)
                                       : dm_controle->ABRIRJANELA(codigo, true, chave);
    if (!escolheu)
        return;
    // The cast is unchecked, so a combo handed to Picker must have a TQuery behind its list
    // source.
    auto *lista = static_cast<TQuery *>(combo->ListSource()->DataSet());
    // Rows may have been added or changed while the other window was open. The reload lets the
    // combo find the chosen key, and it happens even if the row is not being edited.
    cadastroui::Reabrir(lista);
    // A cost centre may be chosen that this combo's list does not contain. The choice is then
    // refused with a message and the row keeps its previous value.
    if (codigo == 29 && !cadastroui::Contem(lista, combo->KeyField(), chave)) {
        ShowMessage(QStringLiteral("A conta deve ser do tipo analítico !"));
        return;
    }
    TDataSet *ds = Principal();
    // DataField is the row's column and KeyField the list's, and the two can differ: choosing bank
    // "12" in cmb_banco writes 12 to cheque_idbanco, not to idbanco. Outside an edit nothing is
    // written.
    if (ds->Editing())
        ds->FieldByName(combo->DataField()).SetAsInteger(chave.toInt());
}
