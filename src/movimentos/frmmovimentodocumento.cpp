#include "movimentos/frmmovimentodocumento.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "movimentos/dm_movimentacao.h"
#include "movimentos/dm_movimentacao_devol.h"
#include "movimentos/dm_movimentacao_div.h"
#include "movimentos/dm_movimentacao_nf.h"
#include "movimentos/dm_movimentacao_transf.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisavendas.h"
#include "pdv/dialogs/paginaentradanf.h"
#include "pdv/dialogs/paginafiltrodiversos.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "movimentos/colunagrade.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

using T = TDmMovimentacaoBase::TTipo;

QPushButton *Botao(QWidget *pai, QBoxLayout *l, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

template <class W>
W *Campo(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo, TDataSource *ds, const char *campo)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->SetDataSource(ds);
    w->SetDataField(QString::fromLatin1(campo));
    f->addRow(rotulo, w);
    return w;
}

TDBLookupComboBox *Lista(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo, TDataSource *ds,
                         const char *campo, TDataSource *lista, const char *chave, const char *mostra,
                         const QString &vazio = QString())
{
    auto *c = Campo<TDBLookupComboBox>(pai, f, nome, rotulo, ds, campo);
    c->SetListSource(lista);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    if (!vazio.isEmpty())
        c->SetDisplayEmpty(vazio);
    return c;
}

void Reabrir(TQuery *q)
{
    if (!q)
        return;
    if (q->Active())
        q->Close();
    q->Open();
}

QString Aviso(const std::exception &e)
{
    return QStringLiteral("Não foi possível salvar as informações! \n") + QString::fromUtf8(e.what());
}

} // namespace

TFrmMovimentoDocumento::TFrmMovimentoDocumento(TDmMovimentacaoBase *dm, int documento, QWidget *parent)
    : TFrmCadastro(dm->q_movimento, parent), m_dm(dm), m_documento(documento)
{
    dm->setParent(this); // released with the window
    dm->ABREDOCUMENTO(documento);
    setObjectName(QStringLiteral("frmmovimento"));
    resize(1100, 680);
    const T tipo = dm->Tipo();
    TDataSource *ds = ds_principal;

    // ---- list page: document commands above the grid
    auto *comandos = new QFrame(pg0_lista);
    comandos->setObjectName(QStringLiteral("pnl_comandos"));
    auto *lc = new QHBoxLayout(comandos);
    const bool pedido = documento == 6 || documento == 1;
    btaprovar = Botao(comandos, lc, "btaprovar", tipo == T::NotaFiscal ? QStringLiteral("Gerar")
                                                 : pedido             ? QStringLiteral("Aprovar")
                                                                      : QStringLiteral("Encerrar"));
    btrejeitar = Botao(comandos, lc, "btrejeitar", QStringLiteral("Cancelar"));
    btdocumento = Botao(comandos, lc, "btdocumento", tipo == T::Inventario ? QStringLiteral("Inventário")
                                                                           : QStringLiteral("Impressão"));
    btfiltro = Botao(comandos, lc, "btfiltro", tipo == T::Inventario || tipo == T::NotaFiscal ? QStringLiteral("Filtro")
                                                                                               : QStringLiteral("Mais Filtro"));
    if (tipo != T::Inventario && tipo != T::NotaFiscal)
        btfiltrohoje = Botao(comandos, lc, "btfiltrohoje", QStringLiteral("Cad. Hoje"));
    lc->addStretch();
    static_cast<QVBoxLayout *>(pg0_lista->layout())->insertWidget(0, comandos);
    if (tipo == T::Devolucao) {
        btaprovar->hide();
        btrejeitar->hide();
        btExcluir->hide();
    }
    const QString pessoa = tipo == T::Devolucao || documento == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    QVector<TDBGridColumn> colunas{ColunaGrade(QStringLiteral("dtcadastro"), QStringLiteral("Dt. Cadastro")),
                                   ColunaGrade(QStringLiteral("dtemissao"), QStringLiteral("Dt. Emissão")),
                                   ColunaGrade(QStringLiteral("nrodocserie"), QStringLiteral("Nº Doc./Série"))};
    if (tipo != T::Inventario && tipo != T::Transferencia)
        colunas.append(ColunaGrade(QStringLiteral("nomefornecedor"), pessoa));
    if (tipo == T::Transferencia) {
        colunas.append(ColunaGrade(QStringLiteral("dcdeposito"), QStringLiteral("Depósito Origem")));
        colunas.append(ColunaGrade(QStringLiteral("nmempresadest"), QStringLiteral("Empresa Destino")));
        colunas.append(ColunaGrade(QStringLiteral("dcdepositodest"), QStringLiteral("Depóstio Destino")));
    }
    colunas.append(ColunaGrade(QStringLiteral("historico"), QStringLiteral("Histórico")));
    colunas.append(ColunaGrade(QStringLiteral("dcstatus"), QStringLiteral("Status")));
    colunas.append(ColunaGrade(QStringLiteral("subtotal"), QStringLiteral("Subtotal"), QStringLiteral("#,##0.00")));
    colunas.append(ColunaGrade(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00")));
    if (tipo != T::Transferencia)
        colunas.append(ColunaGrade(QStringLiteral("dcdeposito"), QStringLiteral("Depósito")));
    colunas.append(ColunaGrade(QStringLiteral("usuariocad"), QStringLiteral("Cadastrado por")));
    colunas.append(ColunaGrade(QStringLiteral("dtaprovacao"), tipo == T::NotaFiscal ? QStringLiteral("Dt. Aprovação") : QStringLiteral("Dt. Encerramento")));
    colunas.append(ColunaGrade(QStringLiteral("usuarioaut"), tipo == T::NotaFiscal ? QStringLiteral("Autorizado por") : QStringLiteral("Encerrado por")));
    colunas.append(ColunaGrade(QStringLiteral("dtcancelamento"), QStringLiteral("Dt. Cancelado")));
    colunas.append(ColunaGrade(QStringLiteral("usuariocancelou"), QStringLiteral("Cancelado por")));
    colunas.append(ColunaGrade(QStringLiteral("idmovimento"), QStringLiteral("Id")));
    if (tipo == T::Inventario)
        colunas[2].FieldName = QStringLiteral("nrodocumento");
    dbgrid_principal->SetColumns(colunas);
    dbgrid_principal->Model()->OnCellParams = [this](int row, int col, QColor &fg, QColor &, QFont &) {
        const int status = dbgrid_principal->Model()->Value(row, QStringLiteral("idstatusmovimento")).toInt();
        const TField *f = dbgrid_principal->Model()->ColumnField(col);
        if (status == 2)
            fg = QColor(255, 0, 0);
        else if (f && f->FieldName() == QLatin1String("dcstatus"))
            fg = status == 0 ? QColor(128, 128, 192) : status == 1 ? QColor(0, 0, 255) : QColor(0, 128, 0);
    };

    // ---- data page
    Tdm_consulta_reports *l = dm_consulta_reports;
    auto *principal = new QFormLayout(tab0_principal);
    Campo<TDBDateEdit>(tab0_principal, principal, "edtdtemisao", QStringLiteral("Data de Emissão:"), ds, "dtemissao");
    if (tipo != T::Devolucao) {
        Campo<TDBEdit>(tab0_principal, principal, "edtnrdoc",
                       tipo == T::NotaFiscal ? QStringLiteral("Nº da Nota Fiscal:") : QStringLiteral("Nº do Documento:"), ds,
                       "nrodocumento");
        if (tipo != T::Inventario)
            Campo<TDBEdit>(tab0_principal, principal, "edtnrserie", QStringLiteral("Série:"), ds, "serie");
        if (tipo != T::NotaFiscal)
            principal->addRow(QString(), new QLabel(QStringLiteral("Caso não preencher, o sistema gera o nº do documento automático")));
    } else {
        auto *venda = Campo<TDBEdit>(tab0_principal, principal, "DBEdit4", QStringLiteral("Nº da Venda:"), ds, "nrcomprovante");
        venda->setReadOnly(true);
    }
    if (tipo == T::NotaFiscal || tipo == T::Devolucao)
        Campo<TDBDateEdit>(tab0_principal, principal, "edtentrada", QStringLiteral("Data de Entrada:"), ds, "datanf");
    if (l && tipo != T::Inventario && tipo != T::Transferencia)
        Lista(tab0_principal, principal, "cmbpessoa", tipo == T::Diversos ? QStringLiteral("Cliente/Fornecedor:") : pessoa + QLatin1Char(':'),
              ds, "idpessoa", l->ds_lista_pessoa, "idpessoa", "nomefantasia");
    if (l && tipo == T::Transferencia) {
        Lista(tab0_principal, principal, "cmbdeposito", QStringLiteral("Depósito Origem:"), ds, "iddeposito", l->ds_deposito,
              "iddeposito", "descricao");
        Lista(tab0_principal, principal, "cmbempresadest", QStringLiteral("Empresa Destino:"), ds, "idempresadestino",
              l->ds_empresa, "idempresa", "nomefantasia");
        Lista(tab0_principal, principal, "cmbdeposito2", QStringLiteral("Depósito Destino:"), ds, "iddepositodestino",
              l->ds_deposito_emp, "iddeposito", "descricao");
    }
    if (l && tipo == T::Devolucao)
        Lista(tab0_principal, principal, "cmb_caixaterminal", QStringLiteral("Caixa Terminal:"), ds, "idpdv_caixa",
              l->ds_lista_caixaterminais, "idpdv_caixa", "descricao", QStringLiteral("<Selecione>"));
    Campo<TDBEdit>(tab0_principal, principal, "edthistorico", QStringLiteral("Histórico"), ds, "historico");
    if (l && tipo == T::Inventario)
        Lista(tab0_principal, principal, "cmbdeposito", QStringLiteral("Depósito:"), ds, "iddeposito", l->ds_deposito,
              "iddeposito", "descricao");

    // items
    tab1_material = new QWidget;
    tab1_material->setObjectName(QStringLiteral("tab1_material"));
    pg_detalhe->addTab(tab1_material, QStringLiteral("Material"));
    auto *lm = new QVBoxLayout(tab1_material);
    auto *barra = new QHBoxLayout;
    btitem_adicionar = Botao(tab1_material, barra, "btitem_adicionar", QStringLiteral("Adicionar"));
    btitem_editar = Botao(tab1_material, barra, "btitem_editar", QStringLiteral("Editar"));
    btremover = Botao(tab1_material, barra, "btremover", QStringLiteral("Remover"));
    barra->addStretch();
    lm->addLayout(barra);
    if (tipo == T::Devolucao) {
        btitem_adicionar->hide();
        btremover->hide();
    }
    pnl_operacaoitens = new QFrame(tab1_material);
    pnl_operacaoitens->setObjectName(QStringLiteral("pnl_operacaoitens"));
    auto *editor = new QHBoxLayout(pnl_operacaoitens);
    TDataSource *di = dm->ds_movimento_produto;
    auto *fe = new QFormLayout;
    editor->addLayout(fe, 1);
    if (tipo != T::Devolucao && l) {
        cmb_item = Lista(pnl_operacaoitens, fe, "cmb_item", QStringLiteral("Produto *"), di, "idproduto", l->ds_lista_produto,
                         "idproduto", "descricao_curta");
    } else {
        auto *p = Campo<TDBEdit>(pnl_operacaoitens, fe, "DBEdit3", QStringLiteral("Produto:"), di, "descricao_curta");
        p->setReadOnly(true);
    }
    if (tipo == T::Inventario) {
        m_itemQtde = Campo<TDBCurrencyEdit>(pnl_operacaoitens, fe, "edtqtde_inventario", QStringLiteral("Informe a Contagem"), di,
                                            "qtde_inventario");
        Campo<TDBEdit>(pnl_operacaoitens, fe, "edtlocal_deposito", QStringLiteral("Local no Depósito"), di, "local_deposito");
    } else {
        m_itemQtde = Campo<TDBCurrencyEdit>(pnl_operacaoitens, fe, "edtitem_qtde",
                                            tipo == T::Devolucao ? QStringLiteral("Qtde a Devolver:") : QStringLiteral("Quantidade *"),
                                            di, "qtde");
        if (tipo != T::Transferencia)
            m_itemPreco = Campo<TDBCurrencyEdit>(pnl_operacaoitens, fe, "edtitem_preco", QStringLiteral("Preço Unit. *"), di, "preco");
        if (tipo == T::NotaFiscal || tipo == T::Diversos)
            Campo<TDBCurrencyEdit>(pnl_operacaoitens, fe, "edtitem_desc",
                                   tipo == T::NotaFiscal ? QStringLiteral("Vlr.Desconto") : QStringLiteral("Desc. Unit."), di, "desconto");
    }
    auto *be = new QVBoxLayout;
    btItemSalvar = Botao(pnl_operacaoitens, be, "btItemSalvar", QStringLiteral("Salvar"));
    btItemCancelar = Botao(pnl_operacaoitens, be, "btItemCancelar", QStringLiteral("Cancelar"));
    editor->addLayout(be);
    lm->addWidget(pnl_operacaoitens);
    dbg_produto = new TDBGrid(tab1_material);
    dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
    dbg_produto->SetReadOnly(true);
    dbg_produto->SetDataSource(di);
    QVector<TDBGridColumn> itens{ColunaGrade(QStringLiteral("item"), QStringLiteral("Ítem")),
                                 ColunaGrade(QStringLiteral("idproduto"), QStringLiteral("Cód. Prod.")),
                                 ColunaGrade(QStringLiteral("descricao_curta"), QStringLiteral("Produto")),
                                 ColunaGrade(QStringLiteral("sigla_unidade_prod"), QStringLiteral("Unid."))};
    if (tipo == T::Inventario) {
        itens << ColunaGrade(QStringLiteral("local_deposito"), QStringLiteral("Local no Depósito"))
              << ColunaGrade(QStringLiteral("qtde_inventario"), QStringLiteral("Informe a Contagem"), QStringLiteral("#,###0.000"))
              << ColunaGrade(QStringLiteral("saldoestoque_mov"), QStringLiteral("Qtde Atual Estoque"), QStringLiteral("#,###0.000"))
              << ColunaGrade(QStringLiteral("calcdiferenca"), QStringLiteral("Diferença"), QStringLiteral("#,###0.000"));
    } else {
        if (tipo == T::Devolucao)
            itens << ColunaGrade(QStringLiteral("qtdeant"), QStringLiteral("Quantidade  Disponível"), QStringLiteral("#,##0.00"));
        itens << ColunaGrade(QStringLiteral("qtde"), tipo == T::Devolucao ? QStringLiteral("Quantidade  a Devolver") : QStringLiteral("Quantidade"),
                             QStringLiteral("#,###0.000"));
        if (tipo != T::Transferencia)
            itens << ColunaGrade(QStringLiteral("preco"), QStringLiteral("Preço Unit."), QStringLiteral("#,##0.00"))
                  << ColunaGrade(QStringLiteral("desconto"), QStringLiteral("Desc."), QStringLiteral("#,##0.00"))
                  << ColunaGrade(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00"));
        if (tipo == T::Devolucao)
            itens << ColunaGrade(QStringLiteral("qtde_itdevol"), QStringLiteral("Parcial Devolv."), QStringLiteral("#,###0.000"));
    }
    dbg_produto->SetColumns(itens);
    lm->addWidget(dbg_produto, 1);

    // installments or refund lines
    const bool fatura = tipo == T::NotaFiscal || tipo == T::Devolucao || documento == 16;
    if (fatura && l) {
        tab2_fatura = new QWidget;
        tab2_fatura->setObjectName(QStringLiteral("tab2_fatura"));
        pg_detalhe->addTab(tab2_fatura, tipo == T::Diversos ? QStringLiteral("Faturas (Opcional)") : QStringLiteral("Financeiro"));
        auto *lf = new QVBoxLayout(tab2_fatura);
        auto *fg = new QFormLayout;
        lf->addLayout(fg);
        if (tipo == T::Devolucao || tipo == T::Diversos) {
            auto *chk = new TDBCheckBox(tab2_fatura);
            chk->setObjectName(QStringLiteral("DBCheckBox1"));
            chk->setText(tipo == T::Devolucao ? QStringLiteral("Gerar devolução financeira para o cliente ?")
                                              : QStringLiteral("Gerar o financeiro ( Contas a Pagar)"));
            chk->SetDataSource(ds);
            chk->SetDataField(QStringLiteral("movgerarfinanceiro"));
            fg->addRow(QString(), chk);
        }
        auto *formas = new TDBLookupComboBox(tab2_fatura);
        cmb_formapagto2 = formas;
        formas->setObjectName(QStringLiteral("cmb_formapagto2"));
        formas->SetListSource(l->ds_lista_fin_formapagto_cp);
        formas->SetKeyField(QStringLiteral("idfin_formapagto"));
        formas->SetListField(QStringLiteral("descricao"));
        formas->SetDisplayEmpty(QStringLiteral("Indefinido"));
        edtprazo_dtinicio = new QDateEdit(tab2_fatura);
        edtprazo_dtinicio->setCalendarPopup(true);
        edtprazo_dtinicio->setObjectName(QStringLiteral("edtprazo_dtinicio"));
        if (tipo == T::Devolucao) {
            fg->addRow(QStringLiteral("Forma de Pagamento:"), formas);
            fg->addRow(QStringLiteral("Data de Pagamento:"), edtprazo_dtinicio);
            edtvalorpagto = new QLineEdit(tab2_fatura);
            edtvalorpagto->setObjectName(QStringLiteral("edtvalorpagto"));
            fg->addRow(QStringLiteral("Valor:"), edtvalorpagto);
        } else {
            fg->addRow(QStringLiteral("Primeiro vencimento:"), edtprazo_dtinicio);
            edtprazo_parc = new QSpinBox(tab2_fatura);
            edtprazo_parc->setObjectName(QStringLiteral("edtprazo_parc"));
            edtprazo_parc->setRange(0, 360);
            fg->addRow(QStringLiteral("Nº Parcelas"), edtprazo_parc);
            edtprazo_interv = new QSpinBox(tab2_fatura);
            edtprazo_interv->setObjectName(QStringLiteral("edtprazo_interv"));
            edtprazo_interv->setRange(0, 3650);
            fg->addRow(QStringLiteral("Interv. Dias"), edtprazo_interv);
            fg->addRow(QStringLiteral("Forma Pagto:"), formas);
        }
        auto *bf = new QHBoxLayout;
        btgerarparc = Botao(tab2_fatura, bf, "btgerarparc", tipo == T::Devolucao ? QStringLiteral("Adicionar") : QStringLiteral("Gerar parcelas"));
        btlimparparc = Botao(tab2_fatura, bf, "btlimparparc", QStringLiteral("Limpar Tudo"));
        bf->addStretch();
        lf->addLayout(bf);
        dbg_fatura = new TDBGrid(tab2_fatura);
        dbg_fatura->setObjectName(QStringLiteral("dbg_fatura"));
        dbg_fatura->SetReadOnly(true);
        dbg_fatura->SetDataSource(dm->ds_movimento_pagto);
        dbg_fatura->SetColumns({ColunaGrade(QStringLiteral("numparcela"), QStringLiteral("Parcela")),
                                ColunaGrade(QStringLiteral("valor"), QStringLiteral("Valor"), QStringLiteral("#,##0.00")),
                                ColunaGrade(QStringLiteral("dtvencimento"), QStringLiteral("Dt. Vencimento")),
                                ColunaGrade(QStringLiteral("formapagto"), QStringLiteral("Forma Pagto")),
                                ColunaGrade(QStringLiteral("dtpagamento"), QStringLiteral("Dt. Pagto"))});
        lf->addWidget(dbg_fatura, 1);
    }
    if (documento == 6) {
        auto *cond = new QWidget;
        cond->setObjectName(QStringLiteral("tab3_condicaopagto"));
        auto *fc = new QFormLayout(cond);
        Campo<TDBEdit>(cond, fc, "edtpedidopagot", QStringLiteral("Informe a condição de pagamento"), ds, "pedidopagto");
        pg_detalhe->addTab(cond, QStringLiteral("Condição de Pagamento"));
    }
    tab3_complemento = new QWidget;
    tab3_complemento->setObjectName(QStringLiteral("tab3_complemento"));
    pg_detalhe->addTab(tab3_complemento, QStringLiteral("Complemento"));
    auto *fc = new QFormLayout(tab3_complemento);
    if (l) {
        if (tipo != T::Inventario && tipo != T::Transferencia)
            Lista(tab3_complemento, fc, "cmbdeposito", QStringLiteral("Depósito:"), ds, "iddeposito", l->ds_deposito, "iddeposito",
                  "descricao");
        Lista(tab3_complemento, fc, "cmb_centrocusto", QStringLiteral("Centro de Custo:"), ds, "idcentro_custo",
              l->ds_centro_custo_sintetico, "idcentro_custo", "descricao");
        if (dm->ds_lista_fin_contagerencial && tipo != T::Transferencia)
            Lista(tab3_complemento, fc, "cmb_idfin_contagerencial", QStringLiteral("Conta Gerencial:"), ds, "idfin_contagerencial",
                  dm->ds_lista_fin_contagerencial, "idfin_contagerencial", "descricao");
    }
    lbtotais = new QLabel(pg1_dados);
    lbtotais->setObjectName(QStringLiteral("pnttotal"));
    pg1_dados->layout()->addWidget(lbtotais);
    lbtotais->setVisible(tipo != T::Inventario && tipo != T::Transferencia);

    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        if (b)
            connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btaprovar, [this] { btaprovarClick(); });
    ligar(btrejeitar, [this] { btrejeitarClick(); });
    ligar(btdocumento, [this] { btdocumentoClick(); });
    ligar(btfiltro, [this] { btfiltroClick(); });
    ligar(btfiltrohoje, [this] { btfiltrohojeClick(); });
    ligar(btitem_adicionar, [this] { btitem_adicionarClick(); });
    ligar(btitem_editar, [this] { btitem_editarClick(); });
    ligar(btItemSalvar, [this] { btItemSalvarClick(); });
    ligar(btItemCancelar, [this] { btItemCancelarClick(); });
    ligar(btremover, [this] { btremoverClick(); });
    ligar(btgerarparc, [this] { btgerarparcClick(); });
    ligar(btlimparparc, [this] { btlimparparcClick(); });
    auto antes = ds_principal->OnDataChange;
    ds_principal->OnDataChange = [this, antes](TDataSource &s, TField *f) {
        if (antes)
            antes(s, f);
        AtualizarComandos();
    };
    EditorItens(false);
    if (l && tipo != T::Inventario && tipo != T::Transferencia)
        ReabrirConsulta(l->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"), dm->TipoPessoa()}});
    if (l)
        for (TQuery *q : {l->q_deposito, l->q_centro_custo_sintetico, l->q_lista_produto, l->q_empresa,
                          l->q_lista_fin_formapagto_cp, l->q_lista_caixaterminais})
            Reabrir(q);
}

TFrmMovimentoDocumento::~TFrmMovimentoDocumento()
{
    // the base window cancels a pending edit while it closes: this part is gone by then
    ds_principal->OnDataChange = nullptr;
}

bool TFrmMovimentoDocumento::Aberto() const
{
    TDataSet *ds = Principal();
    return ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 0;
}

void TFrmMovimentoDocumento::AtualizarComandos()
{
    TDataSet *ds = Principal();
    const bool linhas = ds && ds->Active() && !ds->IsEmpty();
    const bool editando = Editando();
    const int status = linhas ? ds->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() : -1;
    btaprovar->setEnabled(linhas && !editando && status == 0);
    btrejeitar->setEnabled(linhas && !editando && status != 2 && (m_dm->Tipo() != T::Inventario || status == 0));
    btdocumento->setEnabled(linhas);
    const int n = m_dm->q_movimento_produto->Active() ? m_dm->q_movimento_produto->RecordCount() : 0;
    Currency parcelas;
    if (m_dm->q_movimento_pagto && m_dm->q_movimento_pagto->Active())
        parcelas = Currency::FromDouble(CALCFATURA());
    if (linhas || editando)
        lbtotais->setText(QStringLiteral("Itens: %1     Total dos Produtos: R$ %2     Total Desconto: R$ %3     Total Final: R$ %4")
                              .arg(n)
                              .arg(ds->FieldByName(QStringLiteral("subtotal")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("desconto")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("total")).AsFloat(), 0, 'f', 2));
}

void TFrmMovimentoDocumento::EditorItens(bool visivel)
{
    pnl_operacaoitens->setVisible(visivel);
    for (QWidget *w : {static_cast<QWidget *>(btitem_adicionar), static_cast<QWidget *>(btitem_editar),
                       static_cast<QWidget *>(btremover), static_cast<QWidget *>(dbg_produto)})
        w->setEnabled(!visivel);
}

void TFrmMovimentoDocumento::Abortar(const QString &mensagem, QWidget *pagina, QWidget *foco)
{
    ShowMessage(mensagem);
    if (pagina)
        pg_detalhe->setCurrentWidget(pagina);
    if (foco)
        foco->setFocus();
    Abort();
}

void TFrmMovimentoDocumento::FormShow()
{
    TFrmCadastro::FormShow();
    if (btfiltrohoje && isVisible() && !Principal()->Active())
        btfiltrohojeClick();
}

void TFrmMovimentoDocumento::btPesquisarClick()
{
    ReabrirConsulta(m_dm->q_movimento, {{QStringLiteral("pesquisa"), edtPesquisa->text()}});
}

void TFrmMovimentoDocumento::btfiltrohojeClick()
{
    edtPesquisa->clear();
    const QDateTime agora = dm_global->DATAHORAATUAL();
    ReabrirConsulta(m_dm->q_movimento, {{QStringLiteral("filtro"), 2}, {QStringLiteral("dtinicio"), agora}, {QStringLiteral("dtfim"), agora}});
}

void TFrmMovimentoDocumento::btfiltroClick()
{
    if (btfiltrohoje)
        edtPesquisa->clear();
    Tfrmdlgpdv_geral dlg(this);
    auto *pagina = dlg.PAGINA<TPaginaFiltroDiversos>(18);
    if (!pagina)
        return;
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    pagina->edt18_dtinicio->setDate(hoje);
    pagina->edt18_dtfim->setDate(hoje);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    QVariantHash p{{QStringLiteral("filtro"), 1},
                   {QStringLiteral("dtinicio"), pagina->edt18_dtinicio->date()},
                   {QStringLiteral("dtfim"), pagina->edt18_dtfim->date()}};
    auto valor = [](TDBLookupComboBox *c) {
        const QVariant v = c->KeyValue();
        return v.isValid() && !v.isNull() && !v.toString().isEmpty() ? v : QVariant();
    };
    p.insert(QStringLiteral("idusuariocad"), valor(pagina->cmb18_operador));
    p.insert(QStringLiteral("idstatusmovimento"), valor(pagina->cmb18_status));
    if (m_dm->Tipo() != T::Inventario)
        p.insert(QStringLiteral("idpessoa"), valor(pagina->cmb18_fornecedor));
    ReabrirConsulta(m_dm->q_movimento, p);
}

void TFrmMovimentoDocumento::btNovoClick()
{
    const T tipo = m_dm->Tipo();
    int venda = 0;
    if (tipo == T::Devolucao) {
        Tfrmdlgpesquisavendas pesquisa(this);
        pesquisa.btSelecionar->setVisible(true);
        pesquisa.cmbpesquisa->setCurrentIndex(3);
        pesquisa.cmbpesquisaChange();
        if (dm_pdv && dm_pdv->q_pdv_caixa->Active() && !dm_pdv->q_pdv_caixa->IsEmpty())
            pesquisa.edt_inicio->setDate(dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("dtabertura")).AsDate());
        pesquisa.edt_fim->setDate(dm_global->DATAHORAATUAL().date());
        pesquisa.lbinfodevol->setVisible(true);
        pesquisa.PESQUISAR();
        if (TModalRunner::ShowModal(&pesquisa) != mrOk)
            return;
        venda = dm_pdv->q_pesq_vendas->FieldByName(QStringLiteral("idmovimento")).AsInteger();
    }
    TFrmCadastro::btNovoClick();
    if (tipo == T::Devolucao) {
        static_cast<Tdm_movimentacao_devol *>(m_dm)->PREENCHERDEVOLUCAO(venda);
        if (dm_pdv && dm_pdv->q_pdv_caixa->Active() && !dm_pdv->q_pdv_caixa->IsEmpty())
            Principal()->FieldByName(QStringLiteral("idpdv_caixa"))
                .SetValue(dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).Value());
        if (edtprazo_dtinicio)
            edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
    } else if (edtprazo_dtinicio) {
        edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
        edtprazo_parc->setValue(1);
        edtprazo_interv->setValue(30);
    }
    EditorItens(false);
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    const bool aberto = Principal()->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 0;
    const bool financeiro = Principal()->FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
    const bool estoque = Principal()->FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
    const bool nf = m_dm->Tipo() == T::NotaFiscal || m_dm->Tipo() == T::Devolucao;
    tab0_principal->setEnabled(aberto && (!nf || (!financeiro && !estoque)));
    tab1_material->setEnabled(aberto && (!nf || (!financeiro && !estoque)));
    if (tab2_fatura)
        tab2_fatura->setEnabled(aberto && (!nf || !financeiro));
    EditorItens(false);
    if (edtprazo_dtinicio)
        edtprazo_dtinicio->setDate(dm_global->DATAHORAATUAL().date());
    if (aberto && m_dm->Tipo() != T::Inventario)
        TOTITENS();
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btCancelarClick()
{
    const bool pendente = m_dm->q_movimento_produto->UpdatesPending()
                          || (m_dm->q_movimento_pagto && m_dm->q_movimento_pagto->UpdatesPending());
    if (Editando() && pendente && MessageYesNo(QStringLiteral("Cancelar as alterações ?")) != mrYes)
        return;
    if (m_dm->q_movimento_produto->Editing())
        m_dm->q_movimento_produto->Cancel();
    TFrmCadastro::btCancelarClick();
    EditorItens(false);
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btExcluirClick()
{
    if (btrejeitar->isVisible() && btrejeitar->isEnabled())
        btrejeitarClick();
    else
        ShowMessage(QStringLiteral("Não é mais possível realizar esta operação!"));
}

void TFrmMovimentoDocumento::TOTITENS()
{
    if (m_dm->Tipo() != T::Inventario)
        m_dm->CALCULATOTALNOTA();
    AtualizarComandos();
}

double TFrmMovimentoDocumento::CALCFATURA()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (!p || !p->Active())
        return 0;
    Currency soma;
    const int i = p->FieldByName(QStringLiteral("valor")).Index();
    for (int r = 0; r < p->RecordCount(); ++r)
        soma += Currency::FromString(p->RowValue(r, i).toString());
    return soma.ToDouble();
}

int TFrmMovimentoDocumento::CHECAPARCELA()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (!p || !p->Active())
        return 0;
    for (p->First(); !p->Eof(); p->Next()) {
        if (!p->FieldByName(QStringLiteral("dtpagamento")).IsNull() && p->FieldByName(QStringLiteral("idfin_formapagto")).IsNull())
            return 1;
        if (p->FieldByName(QStringLiteral("valor")).IsNull())
            return 2;
        if (p->FieldByName(QStringLiteral("dtvencimento")).IsNull())
            return 3;
    }
    return 0;
}

// ---- items

void TFrmMovimentoDocumento::btitem_adicionarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (itens->Editing())
        itens->Cancel();
    itens->Append();
    if (m_dm->Tipo() == T::Inventario) {
        int maior = 0;
        const int i = itens->FieldByName(QStringLiteral("item")).Index();
        for (int r = 0; r < itens->RecordCount(); ++r)
            maior = qMax(maior, itens->RowValue(r, i).toInt());
        itens->FieldByName(QStringLiteral("item")).SetAsInteger(maior + 1);
        itens->FieldByName(QStringLiteral("idmovimento")).SetAsInteger(0);
    }
    EditorItens(true);
    if (cmb_item)
        cmb_item->setFocus();
}

void TFrmMovimentoDocumento::btitem_editarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    itens->Edit();
    EditorItens(true);
    if (m_itemQtde)
        m_itemQtde->setFocus();
}

void TFrmMovimentoDocumento::btItemSalvarClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Editing())
        return;
    itens->UpdateRecord();
    const T tipo = m_dm->Tipo();
    if (itens->FieldByName(QStringLiteral("idproduto")).IsNull())
        Abortar(QStringLiteral("Informe o produto!"), nullptr, cmb_item);
    // the product's own unit and what the lists show of it
    const int produto = itens->FieldByName(QStringLiteral("idproduto")).AsInteger();
    if (itens->FieldByName(QStringLiteral("idest_unidade_prod")).IsNull() || tipo == T::Inventario) {
        const QVariantHash p{{QStringLiteral("id"), produto}};
        const QString unidade = dm_global->GETCAMPOTABELA(QStringLiteral("idest_unidade"), QStringLiteral("produto"),
                                                          QStringLiteral("idproduto = :id"), p);
        for (const char *c : {"idest_unidade_prod", "idest_unidade", "idest_unidade_inventario"})
            if (itens->FieldByName(QString::fromLatin1(c)).IsNull())
                itens->FieldByName(QString::fromLatin1(c)).SetAsInteger(unidade.toInt());
        const QVariantHash u{{QStringLiteral("id"), unidade.toInt()}};
        const QString sigla = dm_global->GETCAMPOTABELA(QStringLiteral("sigla_unidade"), QStringLiteral("est_unidade"),
                                                        QStringLiteral("idest_unidade = :id"), u);
        itens->FieldByName(QStringLiteral("sigla_unidade_prod")).SetAsString(sigla);
    }
    itens->FieldByName(QStringLiteral("descricao_curta"))
        .SetAsString(dm_global->GETCAMPOTABELA(QStringLiteral("descricao_curta"), QStringLiteral("produto"),
                                               QStringLiteral("idproduto = :id"), {{QStringLiteral("id"), produto}}));
    if (tipo == T::Devolucao) {
        // never more than the sale left to return
        const Currency qtde = itens->FieldByName(QStringLiteral("qtde")).AsMoney();
        if (qtde > itens->FieldByName(QStringLiteral("qtdeant")).AsMoney() || qtde < Currency())
            Abortar(QStringLiteral("A quantidade informada não pode ser maior que a dsiponível!"), nullptr, m_itemQtde);
    } else if (tipo != T::Inventario) {
        if (itens->FieldByName(QStringLiteral("qtde")).AsFloat() <= 0)
            Abortar(QStringLiteral("Informe a quantidade!"), nullptr, m_itemQtde);
        if (m_itemPreco && itens->FieldByName(QStringLiteral("preco")).AsFloat() <= 0) {
            if (tipo == T::NotaFiscal)
                Abortar(QStringLiteral("Informe o preço!"), nullptr, m_itemPreco);
            if (MessageYesNo(QStringLiteral("Inserir com o preço ZERO ?")) != mrYes) {
                m_itemPreco->setFocus();
                Abort();
            }
        }
    } else if (tipo == T::Inventario) {
        const QVariantHash p{{QStringLiteral("d"), Principal()->FieldByName(QStringLiteral("iddeposito")).Value()},
                             {QStringLiteral("p"), produto}};
        itens->FieldByName(QStringLiteral("saldoestoque_mov"))
            .SetAsFloat(dm_global->GETCAMPOTABELANUMBER(QStringLiteral("saldoestoque"), QStringLiteral("produto_deposito"),
                                                        QStringLiteral("iddeposito = :d and idproduto = :p"), p));
        itens->FieldByName(QStringLiteral("preco"))
            .SetAsFloat(dm_global->GETCAMPOTABELANUMBER(QStringLiteral("preco_custo"), QStringLiteral("produto"),
                                                        QStringLiteral("idproduto = :p"), p));
    }
    itens->Post();
    EditorItens(false);
    TOTITENS();
    btitem_adicionar->setFocus();
}

void TFrmMovimentoDocumento::btItemCancelarClick()
{
    if (m_dm->q_movimento_produto->Editing())
        m_dm->q_movimento_produto->Cancel();
    EditorItens(false);
}

void TFrmMovimentoDocumento::btremoverClick()
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty()) {
        ShowMessage(QStringLiteral("Necessário selecionar um registro!"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Remover Selecionado ?")) != mrYes)
        return;
    itens->Delete();
    if (m_dm->Tipo() != T::Inventario && m_dm->Tipo() != T::Devolucao)
        m_dm->RECONTAITEM();
    TOTITENS();
}

// ---- installments

void TFrmMovimentoDocumento::btgerarparcClick()
{
    TDataSet &cab = *Principal();
    TQuery *p = m_dm->q_movimento_pagto;
    const Currency total = cab.FieldByName(QStringLiteral("total")).AsMoney();
    if (total <= Currency())
        Abortar(QStringLiteral("O total final deve ser maior que zero!"), nullptr);
    const QVariant forma = cmb_formapagto2->KeyValue();
    const bool temForma = forma.isValid() && !forma.isNull() && !forma.toString().isEmpty();
    auto linha = [&](const QVariant &valor, const QDate &vencimento, bool pago) {
        p->Append();
        p->FieldByName(QStringLiteral("valor")).SetValue(valor);
        p->FieldByName(QStringLiteral("dtvencimento")).SetAsDate(vencimento);
        p->FieldByName(QStringLiteral("formapagto")).SetAsString(temForma ? cmb_formapagto2->DisplayText() : QStringLiteral("Indefinido"));
        if (temForma)
            p->FieldByName(QStringLiteral("idfin_formapagto")).SetValue(forma);
        if (pago)
            p->FieldByName(QStringLiteral("dtpagamento")).SetAsDate(vencimento);
        p->Post();
    };
    if (m_dm->Tipo() == T::Devolucao) {
        const QString texto = edtvalorpagto->text().trimmed();
        linha(texto.isEmpty() ? QVariant(total.ToDouble()) : QVariant(Currency::FromString(QString(texto).replace(QLatin1Char(','), QLatin1Char('.'))).ToDouble()),
              edtprazo_dtinicio->date(), true);
        return;
    }
    if (!p->IsEmpty()) {
        if (MessageYesNo(QStringLiteral("Limpar parcelas ?")) != mrYes)
            return;
        while (!p->IsEmpty())
            p->Delete();
    }
    const int n = edtprazo_parc->value();
    QDate vencimento = edtprazo_dtinicio->date();
    for (int i = 0; i < n; ++i) {
        linha(total.ToDouble() / n, vencimento, false);
        vencimento = vencimento.addDays(edtprazo_interv->value());
    }
    AtualizarComandos();
}

void TFrmMovimentoDocumento::btlimparparcClick()
{
    TQuery *p = m_dm->q_movimento_pagto;
    if (MessageYesNo(QStringLiteral("Limpar parcelas ?")) != mrYes)
        return;
    while (!p->IsEmpty())
        p->Delete();
    AtualizarComandos();
}

// ---- save, close, cancel

void TFrmMovimentoDocumento::btSalvarClick()
{
    TDataSet &cab = *Principal();
    const T tipo = m_dm->Tipo();
    cab.UpdateRecord();
    auto vazio = [&cab](const char *c) { return cab.FieldByName(QString::fromLatin1(c)).AsString().trimmed().isEmpty(); };
    const bool novo = cab.State() == TDataSetState::dsInsert;
    const int status = cab.FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
    if (tipo == T::Devolucao && status == 2)
        Abortar(QStringLiteral("Não é mais possível salvar!\nMotivo: Movimento cancelado."), nullptr);
    if (tipo == T::Devolucao && status == 6)
        Abortar(QStringLiteral("Não é mais possível salvar!\nMotivo: Movimento já foi concluído."), nullptr);
    if (!novo && status != 0 && (tipo == T::Inventario || tipo == T::Diversos))
        Abortar(QStringLiteral("Este movimento não pode ser mais alterado!"), nullptr);
    if (tipo == T::Transferencia) {
        if (vazio("iddeposito"))
            Abortar(QStringLiteral("Necessário informar o depósito origem!"), tab0_principal);
        if (vazio("idempresadestino"))
            Abortar(QStringLiteral("Necessário informar a empresa destino!"), tab0_principal);
        if (vazio("iddepositodestino"))
            Abortar(QStringLiteral("Necessário informar o depósito destino!"), tab0_principal);
    } else if (tipo != T::Inventario && vazio("idpessoa")) {
        Abortar(tipo == T::Devolucao ? QStringLiteral("Necessário informar o cliente!") : QStringLiteral("Necessário informar o fornecedor!"),
                tab0_principal);
    }
    if (tipo == T::NotaFiscal && vazio("nrodocumento"))
        Abortar(QStringLiteral("Necessário informar o número da nota fiscal!"), tab0_principal);
    if (vazio("dtemissao"))
        Abortar(QStringLiteral("Necessário informar a data de emissão!"), tab0_principal);
    if ((tipo == T::NotaFiscal || tipo == T::Devolucao) && vazio("datanf"))
        Abortar(QStringLiteral("Necessário informar a data de entrada!"), tab0_principal);
    if (tipo == T::Inventario && vazio("historico"))
        Abortar(QStringLiteral("Necessário informar o histórico!"), tab0_principal);
    if (tipo != T::Transferencia && vazio("iddeposito"))
        Abortar(QStringLiteral("Necessário informar o depósito!"), tipo == T::Inventario ? tab0_principal : tab3_complemento);
    if (tipo == T::Devolucao && vazio("idpdv_caixa"))
        Abortar(QStringLiteral("Necessário informar o caixa terminal!"), tab0_principal);
    TQuery *itens = m_dm->q_movimento_produto;
    if (itens->Editing()) {
        if (itens->FieldByName(QStringLiteral("idproduto")).IsNull())
            itens->Cancel();
        else
            itens->Post();
    }
    TOTITENS();
    TQuery *parcelas = m_dm->q_movimento_pagto;
    const bool temParcelas = parcelas && parcelas->Active() && !parcelas->IsEmpty();
    if (tipo == T::Devolucao && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1 && !temParcelas)
        Abortar(QStringLiteral("Necessário informar a forma de pagamento!"), tab2_fatura, cmb_formapagto2);
    if (temParcelas) {
        m_dm->RECONTAPARCELAS();
        switch (CHECAPARCELA()) {
        case 1: Abortar(QStringLiteral("Necessário informa a forma de pagamento para a parcela paga!"), tab2_fatura); break;
        case 2: Abortar(QStringLiteral("Necessário informa o valor da parcela!"), tab2_fatura); break;
        case 3: Abortar(QStringLiteral("Necessário informa o vencimento da parcela!"), tab2_fatura); break;
        default: break;
        }
        if (std::fabs(CALCFATURA() - cab.FieldByName(QStringLiteral("total")).AsFloat()) > 0.01
            && MessageYesNo(tipo == T::Devolucao ? QStringLiteral("O total do pagamento está diferente do total da nota.\nDeseja Continuar?")
                                                 : QStringLiteral("O total da fatura está diferente do total da nota.\nDeseja Continuar?"))
                   != mrYes)
            return;
    } else if (tipo == T::NotaFiscal
               && MessageYesNo(QStringLiteral("Ainda não foi definido a fatura.\nDeseja Continuar?")) != mrYes) {
        return;
    }
    if (tipo == T::Devolucao && MessageYesNo(QStringLiteral("Salvar e concluír a devolução?")) != mrYes)
        return;

    int id = 0;
    try {
        if (tipo == T::Devolucao) {
            static_cast<Tdm_movimentacao_devol *>(m_dm)->GRAVARDEVOLUCAO();
            id = int(cab.Tag());
        } else {
            TTransactionScope tx(*dm_global->ZConnection1);
            if (TField *f = cab.FindField(QStringLiteral("seqitem")); f && tipo != T::Inventario)
                f->SetAsInteger(itens->RecordCount());
            TFrmCadastro::btSalvarClick();
            id = int(cab.Tag());
            m_dm->ATUALIZAMATERIAIS(id);
            if (parcelas && parcelas->Active())
                dm_cadastro->SETID(parcelas, QStringLiteral("idmovimento"), true, id);
            if (m_dm->upd_nrodoc_movimento) {
                m_dm->upd_nrodoc_movimento->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(id);
                m_dm->upd_nrodoc_movimento->ExecSQL();
            }
            tx.Commit();
        }
        EditorItens(false);
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(id));
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        MessageDlg(Aviso(e), TMsgDlgType::mtWarning, mbOK);
        Abort();
    }
    PREPARATELA(0);
    if (tipo == T::Devolucao) {
        ShowMessage(QStringLiteral("Gravado com sucesso!"));
    } else if (tipo == T::Inventario || tipo == T::NotaFiscal) {
        cab.Edit();
        PREPARATELA(1);
        btEditarClick();
        ShowMessage(tipo == T::Inventario ? QStringLiteral("Gravado com sucesso!\nApós concluir o inventário é ncessário voltar, e clicar em \"encerrar\"")
                                          : QStringLiteral("Gravado com sucesso!"));
    } else if (Aberto()) {
        // a saved quote, order, entry or transfer goes straight to its approval
        AtualizarComandos();
        if (btaprovar->isEnabled())
            btaprovarClick();
    } else {
        ShowMessage(QStringLiteral("Gravado com sucesso!"));
    }
}

void TFrmMovimentoDocumento::btaprovarClick()
{
    if (!Aberto() || Editando())
        return;
    TDataSet &cab = *Principal();
    cab.Refresh();
    const T tipo = m_dm->Tipo();
    TDmMovimentacaoBase::TAprovacao etapas;
    if (tipo == T::Inventario) {
        if (MessageYesNo(QStringLiteral("Encerrar Inventário ?\nApós o encerramento, o saldo de estoque será atualizado automaticamente!"))
            != mrYes)
            return;
    } else if (m_documento == 6) {
        etapas.encerrar = true;
        etapas.status = 1;
    } else if (tipo == T::NotaFiscal) {
        // page 19 bound to the header: each box enabled while its step is still to do
        const bool fin = cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        const bool est = cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
        const bool enc = cab.FieldByName(QStringLiteral("movencerrarnf")).AsInteger() == 1;
        Tfrmdlgpdv_geral dlg(this);
        auto *pagina = dlg.PAGINA<TPaginaEntradaNf>(19);
        pagina->ds_movimento_nf->SetDataSet(&cab);
        cab.Edit();
        if (!fin && !est && !enc) {
            cab.FieldByName(QStringLiteral("movencerrarnf")).SetAsInteger(1);
            cab.FieldByName(QStringLiteral("movgerarfinanceiro")).SetValue(m_dm->q_documento->FieldByName(QStringLiteral("gera_fin")).Value());
            cab.FieldByName(QStringLiteral("movgerarestoque")).SetValue(m_dm->q_documento->FieldByName(QStringLiteral("mov_estoque")).Value());
        }
        pagina->chk19_financeiro->setEnabled(!fin);
        pagina->chk19_estoque->setEnabled(!est);
        const bool ok = TModalRunner::ShowModal(&dlg) == mrOk;
        if (ok)
            cab.UpdateRecord();
        etapas.financeiro = !fin && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        etapas.estoque = !est && cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
        etapas.encerrar = cab.FieldByName(QStringLiteral("movencerrarnf")).AsInteger() == 1;
        etapas.somenteNovas = true;
        pagina->ds_movimento_nf->SetDataSet(nullptr);
        cab.Cancel();
        if (!ok)
            return;
    } else {
        if (MessageYesNo(QStringLiteral("Encerrar este movimento ?")) != mrYes)
            return;
        etapas.encerrar = true;
        etapas.financeiro = tipo != T::Transferencia && cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
        etapas.estoque = cab.FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
    }
    try {
        m_dm->APROVAR(etapas);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        cab.Refresh();
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

void TFrmMovimentoDocumento::btrejeitarClick()
{
    if (Editando() || !Principal()->Active() || Principal()->IsEmpty())
        return;
    if (MessageYesNo(m_dm->Tipo() == T::Inventario ? QStringLiteral("Cencelar Inventário ?") : QStringLiteral("Cencelar Movimento ?"))
        != mrYes)
        return;
    try {
        m_dm->CANCELAR();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        Principal()->Refresh();
        return;
    }
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
}

void TFrmMovimentoDocumento::btdocumentoClick()
{
    TDataSet *ds = Principal();
    if (!dm_reports || !ds->Active() || ds->IsEmpty())
        return;
    const int id = ds->FieldByName(QStringLiteral("idmovimento")).AsInteger();
    if (m_dm->Tipo() == T::Inventario)
        dm_reports->IMPRESSAOINVENTARIO(id, 2);
    else
        dm_reports->IMPRESSAOMOVIMENTONF(id);
}

// ---- the named windows

Tfrmmovimento::Tfrmmovimento(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao, 14, parent)
{
    setWindowTitle(QStringLiteral("Movimento"));
}
Tfrmmovimento_nf::Tfrmmovimento_nf(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_nf, 15, parent)
{
    setWindowTitle(QStringLiteral("Nota Fiscal"));
}
Tfrmmovimento_div::Tfrmmovimento_div(int documento, QWidget *parent)
    : TFrmMovimentoDocumento(new Tdm_movimentacao_div, documento, parent)
{
    setWindowTitle(QStringLiteral("Movimento"));
}
Tfrmmovimento_transf::Tfrmmovimento_transf(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_transf, 13, parent)
{
    setWindowTitle(QStringLiteral("Transferência entre depósitos"));
}
Tfrmmovimento_devol::Tfrmmovimento_devol(QWidget *parent) : TFrmMovimentoDocumento(new Tdm_movimentacao_devol, 18, parent)
{
    setWindowTitle(QStringLiteral("Devolução de Vendas"));
}

void REGISTRARJANELASMOVIMENTO()
{
    auto registrar = [](const char *classe, std::function<TFrmMovimentoDocumento *(int documento)> criar) {
        Tdm_controle::REGISTRARFABRICA(QString::fromLatin1(classe), [criar](const Tdm_controle::TAbertura &a) -> QWidget * {
            TFrmMovimentoDocumento *f = criar(a.janela->documento);
            f->Tag = a.janela->codigo;
            f->PMODOBUSCA = a.modobusca;
            return f;
        });
    };
    registrar("Tfrmmovimento", [](int) { return new Tfrmmovimento; });
    registrar("Tfrmmovimento_nf", [](int) { return new Tfrmmovimento_nf; });
    registrar("Tfrmmovimento_div", [](int documento) { return new Tfrmmovimento_div(documento); });
    registrar("Tfrmmovimento_transf", [](int) { return new Tfrmmovimento_transf; });
    registrar("Tfrmmovimento_devol", [](int) { return new Tfrmmovimento_devol; });
}
