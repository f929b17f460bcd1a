/*
 * Builds the payables and receivables form for financial entries: a list page with colouring,
 * actions and totals, plus detail tabs bound to the current record. One operation code in the data
 * module, CR or CP, drives the title, the Tag and the filters of the lookup lists. The constructor
 * builds the list, then the detail fields, and then reopens the shared lookup queries those fields
 * draw from. From there the form is event driven: changes in the main data source recompute the
 * net value, the days overdue and the tax id, while the ellipsis buttons open a search window and
 * write the chosen key into the record.
 */
#include "financeiro/frmlancamento_fin.h"

#include "cadastros/cadastroui.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "financeiro/dm_lancamento_fin.h"
#include "financeiro/fincomum.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/dbspinedit.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using cadastroui::comBotao;
using cadastroui::ligado;
using fincomum::Ligar;
using fincomum::Reticencias;

// The data module must arrive with POPERACAO already set, because the title, the Tag and the
// lookup filters are derived from it here. Its q_fin_lancamento becomes the main dataset of the
// base form.
Tfrmlancamento_fin::Tfrmlancamento_fin(Tdm_lancamento_fin *dm, QWidget *parent)
    : TFrmCadastro(dm->q_fin_lancamento, parent)
    , m_dm(dm)
{
    // Reparenting gives this form ownership of the data module through Qt, so it is deleted
    // together with the form and the queries and totals used here last as long as the widgets need
    // them.
    dm->setParent(this);
    setObjectName(QStringLiteral("frmlancamento_fin"));
    // CR yields 39 and any other code yields 38. The title on the next line tests this number, so
    // the two must change together.
    Tag = dm->POPERACAO == QLatin1String("CR") ? 39 : 38;
    setWindowTitle(Tag == 39 ? QStringLiteral("Contas a Receber") : QStringLiteral("Contas a Pagar"));
    btNovo->setText(QStringLiteral("Novo             (1 Parcela)"));
    btNovoExtra->setText(QStringLiteral("Novo (+Parcelas)"));
    btNovoExtra->setVisible(true);
    // The order matters: CriarDados ties the combos to the lookup sources before FormCreate
    // reopens the queries behind them, and the labels that CALCTOTAL writes to exist before its
    // handler is installed.
    CriarLista();
    CriarDados();
    FormCreate();
    resize(1100, 680);
}

Tfrmlancamento_fin::~Tfrmlancamento_fin() = default;

// Fills the list page: search option, action buttons, grid columns, cell colours and the totals
// bar, then connects the buttons to their handlers.
void Tfrmlancamento_fin::CriarLista()
{
    // Takes the first label found inside the search panel, so a label added ahead of it in the
    // base form would receive this text instead. Without a label the step is skipped.
    if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
        rotulo->setText(QStringLiteral("Pesquisar por Nome cliente/fornecedor, nºdoc ou histórico:  "));
    chkexibecancelados = new QCheckBox(QStringLiteral("Exibir Cancelados"), pnl_pesquisa);
    chkexibecancelados->setObjectName(QStringLiteral("chkexibecancelados"));
    pnl_pesquisa->layout()->addWidget(chkexibecancelados);

    fincomum::TBarraAcoes acoes(pg0_lista);
    btaprovar = acoes.Botao("btaprovar", QStringLiteral("Quitar"));
    btcancelpagto = acoes.Botao("btcancelpagto", QStringLiteral("Desfazer Baixa"));
    btdocumento = acoes.Botao("btdocumento", QStringLiteral("Impressão"));
    btfiltro = acoes.Botao("btfiltro", QStringLiteral("Filtro"));
    brcancparcela = acoes.Botao("brcancparcela", QStringLiteral("Canc. Parcela"));
    acoes.Separar();
    btmarcartodos = acoes.Botao("btmarcartodos", QStringLiteral("Marcar Todos"));
    btdesmarcartodos = acoes.Botao("btdesmarcartodos", QStringLiteral("Desmarcar Todos"));

    TDBGridColumn sel = Coluna("sel", "(x)");
    // Draws the mark as a check box instead of a raw value. The flag has to be set on this local
    // copy before it goes into the column list below.
    sel.CheckBox = true;
    dbgrid_principal->SetColumns({sel,
                                  Coluna("dc_operacao", "Operação"),
                                  Coluna("dtemissao", "Dt. Emissão"),
                                  Coluna("nomefantasia", "Titular"),
                                  Coluna("numerodoc", "Nº Doc./Série"),
                                  Coluna("dcstatus", "Status"),
                                  Coluna("dtvencimento", "Dt. Venc."),
                                  Coluna("parcqtd", "Parc."),
                                  Coluna("valor", "Vlr. Original", "#,##0.00"),
                                  Coluna("TOTAL_LIQUIDO", "Vlr. Líquido", "#,##0.00"),
                                  Coluna("valorpago", "Vlr. Pago", "#,##0.00"),
                                  Coluna("dtpagto", "Dt.Pagto"),
                                  Coluna("dccontagerencial", "Conta Gerencial"),
                                  Coluna("historico", "Histórico"),
                                  Coluna("tipodocumento", "Tipo Documento"),
                                  Coluna("mesreferencia", "Mês Ref."),
                                  Coluna("dtcadastro", "Dt. Cadastro"),
                                  Coluna("usuariocad", "Cadastrado por"),
                                  Coluna("dtcancelamento", "Dt.Cancelado"),
                                  Coluna("usuariocancelou", "Cancelado por"),
                                  Coluna("diasvencido", "Dias Venc."),
                                  Coluna("juros", "Juros", "#,##0.0000"),
                                  Coluna("multa", "Multa", "#,##0.00"),
                                  Coluna("acrescimo", "Acréscimo", "#,##0.00"),
                                  Coluna("desconto", "Desconto", "#,##0.00"),
                                  Coluna("dcformapagto", "Forma de Pagto"),
                                  Coluna("dcccusto", "Centro de Custo"),
                                  Coluna("idfin_lancamento", "Id")});
    // Only the mark can be changed in the grid, and it is never written.
    dbgrid_principal->SetReadOnly(false);
    // Runs for each cell and changes only the text colour; background and font stay as they are.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int column, QColor &fg, QColor &, QFont &) {
        TDBGridModel *m = dbgrid_principal->Model();
        // Status 2 paints the whole row red and returns at once, so it wins over the colours
        // below: a row with status 2 and the text Quitado is red, not blue.
        if (m->Value(row, QStringLiteral("status")).toInt() == 2) {
            fg = QColor(255, 0, 0);
            return;
        }
        // The field behind the column may be null, hence the check before its name is read. Past
        // this point only the dcstatus column is coloured, so an overdue row keeps normal text in
        // its other cells.
        const TField *f = m->ColumnField(column);
        if (!f || f->FieldName() != QLatin1String("dcstatus"))
            return;
        const QString status = m->Value(row, QStringLiteral("dcstatus")).toString();
        if (status == QLatin1String("Vencido"))
            fg = QColor(0xFF, 0x40, 0x40);
        else if (status == QLatin1String("Quitado"))
            fg = QColor(0, 0, 255);
    };

    // The totals bar reads the data module's own memory table, so the figures shown are whatever
    // that module last put into mem_total; nothing is summed in the form.
    ds_total = m_dm->ds_total;
    fincomum::TBarraTotais totais(pg0_lista, ds_total, m_dm->mem_total);
    lbtot_liquido = totais.Total("Tot. Líquido:", "lbtot_liquido", "tot_liquido", "R$ #,##0.##");
    lbtot_pago = totais.Total("Tot. Pago:", "lbtot_pago", "tot_pago", "R$ #,##0.##");
    lbtot_aberto = totais.Total("Total Aberto:", "lbtot_aberto", "tot_aberto", "R$ #,##0.##");
    totais.Separar();
    lbqtd_parc = totais.Total("Qtd Parc.:", "lbqtd_parc", "qtd_parc", "0.##");
    lbqtd_abertos = totais.Total("Qtd Parc. Abertas:", "lbqtd_abertos", "qtd_abertos", "0.##");

    Ligar(this, btaprovar, [this] { btaprovarClick(); });
    Ligar(this, btcancelpagto, [this] { btcancelpagtoClick(); });
    Ligar(this, btdocumento, [this] { btdocumentoClick(); });
    Ligar(this, btfiltro, [this] { btfiltroClick(); });
    Ligar(this, brcancparcela, [this] { brcancparcelaClick(); });
    // Marking and unmarking share one routine; 1 sets the mark and 0 clears it.
    Ligar(this, btmarcartodos, [this] { MARCARTODOS(1); });
    Ligar(this, btdesmarcartodos, [this] { MARCARTODOS(0); });
    // Uses clicked rather than toggled, so setting the box from code does not start a search. The
    // flag must be stored before the search runs, or the list would reflect the previous choice.
    connect(chkexibecancelados, &QCheckBox::clicked, this, TEventGuard::Wrap([this] {
                m_dm->V_EXIBECANCELADOS = chkexibecancelados->isChecked() ? 1 : 0;
                btPesquisarClick();
            }));
}

// Builds the three detail tabs on the main data source, then installs the recalculation handler
// and the picker buttons. The handler comes after the widgets because CALCTOTAL uses them without
// null checks.
void Tfrmlancamento_fin::CriarDados()
{
    Tdm_consulta_reports *c = dm_consulta_reports;
    TDataSource *ds = ds_principal;
    fincomum::TGradeDados g(tab0_principal);
    cmb_tipodocumento = cadastroui::lista(tab0_principal, "cmb_tipodocumento", ds, "iddocumentofinanceiro", c->ds_lista_documentofinanceiro, "iddocumentofinanceiro", "descricao");
    bt_tipodocumento = Reticencias(tab0_principal, "bt_tipodocumento");
    g.Par(QStringLiteral("Tipo documento:"), comBotao(cmb_tipodocumento, bt_tipodocumento));
    edt_id = ligado<TDBEdit>(tab0_principal, "edt_id", ds, "idfin_lancamento");
    g.Par(QStringLiteral("Id. Ref."), edt_id, 2);
    edt_usuariocad = ligado<TDBEdit>(tab0_principal, "edt_usuariocad", ds, "usuariocad");
    g.Par(QStringLiteral("Usuário cadastro:"), edt_usuariocad);
    edt_dtcadastro = ligado<TDBEdit>(tab0_principal, "edt_dtcadastro", ds, "dtcadastro");
    g.Par(QStringLiteral("Data de cadastro:"), edt_dtcadastro, 2);
    cmb_titular = cadastroui::lista(tab0_principal, "cmb_titular", ds, "idpessoa", c->ds_lista_pessoa2, "idpessoa", "nomefantasia");
    bt_titular = Reticencias(tab0_principal, "bt_titular");
    g.Par(QStringLiteral("Titular:"), comBotao(cmb_titular, bt_titular));
    // A plain edit, not a bound one: the tax id is not read from the entry itself but looked up
    // from the person by CALCTOTAL.
    edt_cpfcnpj = new QLineEdit(tab0_principal);
    edt_cpfcnpj->setObjectName(QStringLiteral("edt_cpfcnpj"));
    edt_cpfcnpj->setReadOnly(true);
    g.Par(QStringLiteral("Cpf/Cnpj:"), edt_cpfcnpj, 2);
    edt_numerodoc = ligado<TDBEdit>(tab0_principal, "edt_numerodoc", ds, "numerodoc");
    g.Par(QStringLiteral("Nº do Documento/Série:"), edt_numerodoc);
    edt_dtemissao = ligado<TDBDateEdit>(tab0_principal, "edt_dtemissao", ds, "dtemissao");
    g.Par(QStringLiteral("Data de emissão:"), edt_dtemissao, 2);
    edt_historico = ligado<TDBEdit>(tab0_principal, "edt_historico", ds, "historico");
    g.Inteira(QStringLiteral("Histórico"), edt_historico);
    cmb_contagerencial = cadastroui::lista(tab0_principal, "cmb_contagerencial", ds, "idfin_contagerencial", c->ds_lista_fin_contagerencial, "idfin_contagerencial", "descricao");
    bt_contagerencial = Reticencias(tab0_principal, "bt_contagerencial");
    g.Inteira(QStringLiteral("Conta gerencial:"), comBotao(cmb_contagerencial, bt_contagerencial));
    edt_valor = ligado<TDBCurrencyEdit>(tab0_principal, "edt_valor", ds, "valor");
    g.Par(QStringLiteral("Valor original:"), edt_valor);
    edt_multa = ligado<TDBCurrencyEdit>(tab0_principal, "edt_multa", ds, "multa");
    g.Par(QStringLiteral("(%) Multa:"), edt_multa, 2);
    edt_acrescimo = ligado<TDBCurrencyEdit>(tab0_principal, "edt_acrescimo", ds, "acrescimo");
    g.Par(QStringLiteral("Acréscimo:"), edt_acrescimo);
    edt_desconto = ligado<TDBCurrencyEdit>(tab0_principal, "edt_desconto", ds, "desconto");
    g.Par(QStringLiteral("Desconto:"), edt_desconto, 2);
    edt_dtvencimento = ligado<TDBDateEdit>(tab0_principal, "edt_dtvencimento", ds, "dtvencimento");
    g.Par(QStringLiteral("Data de vencimento:"), edt_dtvencimento);
    edt_numparcela = ligado<TDBSpinEdit>(tab0_principal, "edt_numparcela", ds, "numparcela");
    // An instalment number starts at 1, whereas the instalment count on the second tab may be 0.
    edt_numparcela->setRange(1, 9999999);
    g.Par(QStringLiteral("Parc."), edt_numparcela, 2);
    lb_valorliquido = new QLabel(tab0_principal);
    lb_valorliquido->setObjectName(QStringLiteral("lb_valorliquido"));
    lb_valorliquido->setStyleSheet(QStringLiteral("font-weight: bold"));
    g.Par(QStringLiteral("Valor líquido:"), lb_valorliquido);
    edt_dtpagto = ligado<TDBEdit>(tab0_principal, "edt_dtpagto", ds, "dtpagto");
    edt_dtpagto->setReadOnly(true);
    g.Par(QStringLiteral("Data de Baixa:"), edt_dtpagto, 2);
    edt_juros = ligado<TDBCurrencyEdit>(tab0_principal, "edt_juros", ds, "juros");
    // A daily rate is small, so it needs four places: 0.0333 % would read as 0.03 with two. The
    // grid column for the same field also shows four.
    edt_juros->SetDecimalPlaces(4);
    g.Par(QStringLiteral("(%) Juros dia:"), edt_juros);
    // Gives the spare height to a row past the fields, which keeps them together at the top when
    // the window grows.
    g.Layout()->setRowStretch(g.Linha() + 1, 1);
    for (TDBEdit *e : {edt_id, edt_usuariocad, edt_dtcadastro})
        e->setReadOnly(true);

    // Created without a parent because addTab hands the page over to the tab widget, which then
    // owns it.
    tab1_complemento = new QWidget;
    tab1_complemento->setObjectName(QStringLiteral("tab1_complemento"));
    pg_detalhe->addTab(tab1_complemento, QStringLiteral("Dados adicionais"));
    auto *fc = new QFormLayout(tab1_complemento);
    cmb_ccusto = cadastroui::lista(tab1_complemento, "cmb_ccusto", ds, "idcentro_custo", c->ds_centro_custo_sintetico, "idcentro_custo", "descricao");
    bt_ccusto = Reticencias(tab1_complemento, "bt_ccusto");
    fc->addRow(QStringLiteral("Centro de custo:"), comBotao(cmb_ccusto, bt_ccusto));
    cmb_formapagto = cadastroui::lista(tab1_complemento, "cmb_formapagto", ds, "idfin_formapagto", c->ds_lista_fin_formapagto, "idfin_formapagto", "descricao");
    bt_formapagto = Reticencias(tab1_complemento, "bt_formapagto");
    fc->addRow(QStringLiteral("Forma de pagamento:"), comBotao(cmb_formapagto, bt_formapagto));
    fc->addRow(QStringLiteral("NºDoc/Série Origem:"), edt_nrodocorigem = ligado<TDBEdit>(tab1_complemento, "edt_nrodocorigem", ds, "nrodocorigem"));
    fc->addRow(QStringLiteral("Mês referência:"), edt_mesreferencia = ligado<TDBEdit>(tab1_complemento, "edt_mesreferencia", ds, "mesreferencia"));
    for (TDBEdit *e : {edt_nrodocorigem, edt_mesreferencia})
        e->setReadOnly(true);
    lb_diasatraso = new QLabel(QStringLiteral("0"), tab1_complemento);
    lb_diasatraso->setObjectName(QStringLiteral("lb_diasatraso"));
    fc->addRow(QStringLiteral("Dias de atraso:"), lb_diasatraso);
    fc->addRow(QStringLiteral("Código de barras"), edt_codbarras = ligado<TDBEdit>(tab1_complemento, "edt_codbarras", ds, "codbarras"));
    edt_qtdeparcela = ligado<TDBSpinEdit>(tab1_complemento, "edt_qtdeparcela", ds, "qtdeparcela");
    edt_qtdeparcela->setRange(0, 9999999);
    fc->addRow(QStringLiteral("Qtde parcelas"), edt_qtdeparcela);

    tab2_observacao = new QWidget;
    tab2_observacao->setObjectName(QStringLiteral("tab2_observacao"));
    pg_detalhe->addTab(tab2_observacao, QStringLiteral("Observação"));
    auto *lo = new QVBoxLayout(tab2_observacao);
    edt_observacao = ligado<TDBMemo>(tab2_observacao, "edt_observacao", ds, "observacao");
    lo->addWidget(edt_observacao);

    // Upper case as typed: history and bar code.
    for (TDBEdit *e : {edt_historico, edt_codbarras})
        fincomum::Maiusculas(e);
    // The net value follows the fields it depends on.
    ds->OnDataChange = [this, anterior = ds->OnDataChange](TDataSource &s, TField *campo) {
        // The previous handler was copied into the capture before being replaced, so it still
        // runs, and runs first. Dropping this call would silently disable whatever the base form
        // hooked to the event.
        if (anterior)
            anterior(s, campo);
        // The person does not affect the amount but is listed because CALCTOTAL also refreshes the
        // tax id. A new field that enters the net value must be added here, or the label goes
        // stale while typing.
        if (campo && (campo->FieldName() == QLatin1String("idpessoa") || campo->FieldName() == QLatin1String("valor")
                      || campo->FieldName() == QLatin1String("juros") || campo->FieldName() == QLatin1String("multa")
                      || campo->FieldName() == QLatin1String("acrescimo") || campo->FieldName() == QLatin1String("desconto")
                      || campo->FieldName() == QLatin1String("dtemissao") || campo->FieldName() == QLatin1String("dtvencimento")))
            TEventGuard::Run([this] { CALCTOTAL(); });
        // A null field means the change is not tied to a single field, as when the record changes,
        // so everything is recomputed. This test and the one above exclude each other, giving at
        // most one calculation per event.
        if (!campo)
            TEventGuard::Run([this] { CALCTOTAL(); });
    };
    // The first argument is the code of the search window to open. Picker gives 33 and 29 special
    // treatment, so these numbers cannot be changed here alone.
    Ligar(this, bt_tipodocumento, [this] { Picker(37, cmb_tipodocumento); });
    Ligar(this, bt_titular, [this] { Picker(26, cmb_titular); });
    Ligar(this, bt_contagerencial, [this] { Picker(33, cmb_contagerencial); });
    Ligar(this, bt_ccusto, [this] { Picker(29, cmb_ccusto); });
    Ligar(this, bt_formapagto, [this] { Picker(10, cmb_formapagto); });
}

// Reopens the lookup queries for the current operation. They live in a shared data module and may
// still hold rows from another use, and a changed parameter takes effect only when the query is
// opened again, hence Close, parameter, Open.
void Tfrmlancamento_fin::FormCreate()
{
    Tdm_consulta_reports *c = dm_consulta_reports;
    const QString operacao = m_dm->POPERACAO;
    c->q_lista_documentofinanceiro->Close();
    c->q_lista_documentofinanceiro->Open();
    c->q_lista_fin_contagerencial->Close();
    c->q_lista_fin_contagerencial->ParamByName(QStringLiteral("tipolanc")).SetAsString(operacao);
    c->q_lista_fin_contagerencial->Open();
    c->q_lista_fin_formapagto->Close();
    c->q_lista_fin_formapagto->ParamByName(QStringLiteral("tipolanc")).SetAsString(operacao);
    c->q_lista_fin_formapagto->Open();
    c->q_lista_pessoa2->Close();
    // CP lists people of type F and any other operation lists type C. CALCTOTAL searches this same
    // list for the tax id, so the filter also decides which people it can find.
    c->q_lista_pessoa2->ParamByName(QStringLiteral("pessoa_clientefornecedor"))
        .SetAsString(operacao == QLatin1String("CP") ? QStringLiteral("F") : QStringLiteral("C"));
    c->q_lista_pessoa2->Open();
    c->q_centro_custo_sintetico->Close();
    c->q_centro_custo_sintetico->Open();
}

// Opens a search window and carries its result into the combo's field. Cancelling leaves both list
// and record untouched.
void Tfrmlancamento_fin::Picker(int codigo, TDBLookupComboBox *combo)
{
    QString chave;
    // Window 33 also receives the operation, which matches the tipolanc filter on the list that
    // its result is checked against.
    const bool escolheu = codigo == 33 ? dm_controle->ABRIRJANELA2(33, true, m_dm->POPERACAO, chave)
                                       : dm_controle->ABRIRJANELA(codigo, true, chave);
    if (!escolheu)
        return;
    TDataSet *lista = combo->ListSource()->DataSet();
    // Reopened so that a record added in the search window is present before the key is located or
    // shown. This happens even when the entry is not being edited.
    lista->Close();
    lista->Open();
    // For managerial accounts and cost centres the window can return a key that the filtered list
    // does not hold. If key 57 is picked and the list lacks it, the message appears and the entry
    // keeps its old value. Other codes are written without this check.
    if ((codigo == 33 || codigo == 29) && !lista->Locate(combo->KeyField(), chave)) {
        ShowMessage(codigo == 29 ? QStringLiteral("A conta deve ser do tipo analítico !")
                                 : QStringLiteral("A conta deve ser do tipo analítico para a operação de ")
                                       + (m_dm->POPERACAO == QLatin1String("CP") ? QStringLiteral(" desepesa !")
                                                                                 : QStringLiteral("receita !")));
        return;
    }
    TDataSet *ds = Principal();
    // While merely browsing, the choice only refreshes the list; the button never puts the record
    // into edit mode.
    if (!ds->Editing())
        return;
    ds->FieldByName(combo->DataField()).SetAsInteger(chave.toInt());
}

// Refreshes the labels derived from the current row: days overdue, net value and tax id. It writes
// to widgets only, never to the dataset, so it cannot trigger the change handler that calls it.
void Tfrmlancamento_fin::CALCTOTAL()
{
    TDataSet *ds = Principal();
    // Reset first because the label is rewritten below only for a positive count; otherwise the
    // days of the previous record would remain.
    lb_diasatraso->setText(QStringLiteral("0"));
    if (!ds->Active() || ds->IsEmpty()) {
        lb_valorliquido->setText(QString());
        return;
    }
    Tdm_lancamento_fin::TEncargos e = Tdm_lancamento_fin::ENCARGOS(*ds);
    // Days count only with both dates on the row and in the fields.
    if (edt_dtemissao->IsNull() || edt_dtvencimento->IsNull())
        e.dtemissao = QDateTime();
    // The arithmetic belongs to the data module; the form supplies the charges and the current
    // moment, so an open entry can give a different result on another day.
    const auto r = Tdm_lancamento_fin::CALCULARLIQUIDO(e, dm_global->DATAHORAATUAL());
    // Zero or negative counts leave the 0 set above, so an entry not yet due never shows negative
    // days.
    if (r.dias > 0)
        lb_diasatraso->setText(QString::number(r.dias));
    lb_valorliquido->setText(QStringLiteral("R$ ") + TCurrencyEdit::FormatValue(r.liquido.Round(2).Raw() / 100, 2));
    // FindField tolerates a dataset without this column, in which case the tax id is left alone. A
    // null person clears it, so the previous holder's number does not linger.
    if (const TField *p = ds->FindField(QStringLiteral("idpessoa")))
        edt_cpfcnpj->setText(p->IsNull() ? QString()
                                         : dm_consulta_reports->q_lista_pessoa2->Lookup(QStringLiteral("idpessoa"), {p->Value()},
                                                                                         QStringLiteral("cpfcnpj")).toString());
}
