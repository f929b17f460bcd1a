/*
 * Gathers the filters for a search of cash entries: dates, a document, lookup lists, reversals,
 * clearing state and a range of values. The date, document and value groups each hang on a check
 * box whose handler enables or disables the group and, when unticked, resets its edits, so a
 * disabled filter carries no leftover date, text or amount. The constructor builds the widgets
 * first and then runs the document and value handlers once to set their starting state.
 */
#include "pdv/dialogs/paginafiltrocaixa.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TPaginaFiltroCaixa::TPaginaFiltroCaixa(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    auto marca = [this](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto lista = [this](const char *nome, const QStringList &itens) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(itens);
        return c;
    };
    chk22_data = marca("chk22_data", QStringLiteral("Data"));
    // The date filter is on from the start and DataDeHoje supplies both edits, so chk22_dataClick
    // need not run in the constructor as the other two handlers do.
    chk22_data->setChecked(true);
    cmb22_tipodata = lista("cmb22_tipodata", {QStringLiteral("Data Baixa"), QStringLiteral("Data Criação")});
    auto *datas = new QHBoxLayout;
    datas->addWidget(chk22_data);
    datas->addWidget(cmb22_tipodata);
    datas->addWidget(edt22_dtinicio = DataDeHoje("edt22_dtinicio"));
    datas->addWidget(new QLabel(QStringLiteral("a"), this));
    datas->addWidget(edt22_dtfim = DataDeHoje("edt22_dtfim"));
    f->addRow(datas);
    chk22_doc = marca("chk22_doc", QStringLiteral("Documento"));
    cmb22_doc = lista("cmb22_doc", {QStringLiteral("Número Doc."), QStringLiteral("NSU"), QStringLiteral("Nº Cheque"),
                                    QStringLiteral("Nome Emitente Cheque")});
    edt21_docs = Texto("edt21_docs");
    auto *doc = new QHBoxLayout;
    doc->addWidget(chk22_doc);
    doc->addWidget(cmb22_doc);
    doc->addWidget(edt21_docs, 1);
    f->addRow(doc);
    f->addRow(QStringLiteral("Conta Caixa:"), cmb22_contacaixa = ListaDe("cmb22_contacaixa", dm_consulta_reports->q_fin_contacaixa,
                                                                       dm_consulta_reports->ds_fin_contacaixa, "idfin_contacaixa",
                                                                       "descricao"));
    // The only list here built without a data source, so ListaDe gets nullptr in its place.
    f->addRow(QStringLiteral("Moeda de operação:"),
              cmb22_formapagto = ListaDe("cmb22_formapagto", dm_consulta_reports->q_pesq_fin_formapagto,
                                       nullptr, "idfin_formapagto", "descricao"));
    f->addRow(QStringLiteral("Op. Cartão:"), cmb22_operadora = ListaDe("cmb22_operadora", dm_consulta_reports->q_cartaooperadora,
                                                                     dm_consulta_reports->ds_cartaooperadora, "idcartaooperadora",
                                                                     "descricao"));
    f->addRow(QStringLiteral("Banderia:"),
              cmb22_cartaobandeira = ListaDe("cmb22_cartaobandeira", dm_consulta_reports->q_cartaobandeira,
                                           dm_consulta_reports->ds_cartaobandeira, "idcartaobandeira", "descricao"));
    f->addRow(QStringLiteral("Operador Cadastro:"), cmb22_operador = ListaDe("cmb22_operador", dm_consulta_reports->q_operador,
                                                                           dm_consulta_reports->ds_operador, "idusuario", "nmoperador"));
    // An empty list reads as all, so leaving one untouched does not look like a missing answer.
    for (TDBLookupComboBox *c : {cmb22_contacaixa, cmb22_formapagto, cmb22_operadora, cmb22_cartaobandeira, cmb22_operador})
        c->SetDisplayEmpty(QStringLiteral("<Todos>"));
    chk22_estornos = marca("chk22_estornos", QStringLiteral("Exibir estornos"));
    chk22_estornos->setChecked(true);
    f->addRow(chk22_estornos);
    auto *grupo = new QGroupBox(QStringLiteral("Compensado"), this);
    auto *gh = new QHBoxLayout(grupo);
    rg22_compensado = new QButtonGroup(this);
    rg22_compensado->setObjectName(QStringLiteral("rg22_compensado"));
    int id = 0;
    // The ids follow the order of the texts: 0 for Sim, 1 for Não, 2 for Ambos. Reordering them
    // changes what checkedId returns and which button is preset below.
    for (const QString &t : {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Ambos")}) {
        auto *r = new QRadioButton(t, grupo);
        rg22_compensado->addButton(r, id++);
        gh->addWidget(r);
    }
    rg22_compensado->button(2)->setChecked(true);
    f->addRow(grupo);
    chk22_entrevalores = marca("chk22_entrevalores", QStringLiteral("Entre valores:"));
    auto *valores = new QHBoxLayout;
    valores->addWidget(chk22_entrevalores);
    valores->addWidget(edt22_valorini = Valor("edt22_valorini"));
    valores->addWidget(new QLabel(QStringLiteral("a"), this));
    valores->addWidget(edt22_valorfim = Valor("edt22_valorfim"));
    f->addRow(valores);
    connect(chk22_data, &QCheckBox::clicked, this, [this] { chk22_dataClick(); });
    connect(chk22_doc, &QCheckBox::clicked, this, [this] { chk22_docClick(); });
    connect(chk22_entrevalores, &QCheckBox::clicked, this, [this] { chk22_entrevaloresClick(); });
    // Both boxes start unticked, and building the widgets does not emit clicked, so the handlers
    // are called by hand to clear and disable their edits.
    chk22_docClick();
    chk22_entrevaloresClick();
}

void TPaginaFiltroCaixa::chk22_dataClick()
{
    const bool marcado = chk22_data->isChecked();
    // The casts give the braced list one element type, which the loop needs because a combo and
    // date edits are mixed.
    for (QWidget *w : {static_cast<QWidget *>(cmb22_tipodata), static_cast<QWidget *>(edt22_dtinicio),
                       static_cast<QWidget *>(edt22_dtfim)})
        w->setEnabled(marcado);
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    for (QDateEdit *d : {edt22_dtinicio, edt22_dtfim}) {
        // The minimum date stands for no date. Unticking writes it to both edits; ticking again
        // turns it into today, so dates picked earlier are lost. An edit holding some other date
        // keeps it when the box is ticked.
        if (marcado && d->date() == d->minimumDate())
            d->setDate(hoje);
        else if (!marcado)
            d->setDate(d->minimumDate()); // the edit's empty value
    }
}

void TPaginaFiltroCaixa::chk22_docClick()
{
    const bool marcado = chk22_doc->isChecked();
    // Ticking starts again from the first kind of document; unticking drops the text but leaves
    // the kind as it was.
    if (marcado)
        cmb22_doc->setCurrentIndex(0);
    else
        edt21_docs->clear();
    cmb22_doc->setEnabled(marcado);
    edt21_docs->setEnabled(marcado);
}

void TPaginaFiltroCaixa::chk22_entrevaloresClick()
{
    const bool marcado = chk22_entrevalores->isChecked();
    // Both amounts go back to zero, so a range typed earlier is gone when the box is ticked again.
    if (!marcado) {
        edt22_valorini->SetFloat(0);
        edt22_valorfim->SetFloat(0);
    }
    edt22_valorini->setEnabled(marcado);
    edt22_valorfim->setEnabled(marcado);
}
