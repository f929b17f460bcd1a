/*
 * Takes a range of numbers through a form, requests its voiding and shows the recorded ranges in a
 * read-only grid. Confirming runs in a fixed order: field checks, a search for an overlapping
 * range, the user's consent, the request, and only after acceptance a new row. The grid and that
 * row share dm_fiscal->q_nf_evento, so a posted range appears in the grid without further wiring.
 * A failed check leaves through an abort, while a "no" or a request that is not accepted simply
 * returns; in each case nothing is recorded.
 */
#include "pdv/dialogs/paginainutilizacao.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/eventosfiscais.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range must be set before the value: a new QSpinBox accepts 0 to 99, so setting 2000 first
// would leave 99, and the later range would then lift it to its own minimum.
QSpinBox *Numero(QWidget *pai, const char *nome, int minimo, int maximo, int valor)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(minimo, maximo);
    s->setValue(valor);
    return s;
}

} // namespace

TPaginaInutilizacao::TPaginaInutilizacao(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    eAno = Numero(this, "eAno", 2000, 2099, 2000);
    eSerie = Numero(this, "eSerie", 0, 999, 1);
    eNumeroInicial = Numero(this, "eNumeroInicial", 1, 999999999, 1);
    eNumeroFinal = Numero(this, "eNumeroFinal", 1, 999999999, 2);
    ejustificativa = Texto("ejustificativa", 255);
    g->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 0);
    g->addWidget(eAno, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Série"), this), 0, 1);
    g->addWidget(eSerie, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Sequência de      até:"), this), 0, 2, 1, 2);
    g->addWidget(eNumeroInicial, 1, 2);
    g->addWidget(eNumeroFinal, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Justificativa"), this), 2, 0, 1, 4);
    g->addWidget(ejustificativa, 3, 0, 1, 4);
    SpeedButton7 = new QPushButton(QStringLiteral("Confirmar"), this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    btFechar2 = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar2->setObjectName(QStringLiteral("btFechar2"));
    // In a QDialog, push buttons are auto-default, and Enter pressed in a field could click one of
    // them. Turning this off keeps Enter from starting a voiding.
    for (QPushButton *b : {SpeedButton7, btFechar2})
        b->setAutoDefault(false);
    g->addWidget(SpeedButton7, 3, 4);
    g->addWidget(btFechar2, 3, 5);
    v->addLayout(g);

    ds_nf_evento = new TDataSource(this);
    ds_nf_evento->setObjectName(QStringLiteral("ds_nf_evento"));
    ds_nf_evento->SetDataSet(dm_fiscal->q_nf_evento);
    dbgevento_inut = new TDBGrid(this);
    dbgevento_inut->setObjectName(QStringLiteral("dbgevento_inut"));
    dbgevento_inut->SetReadOnly(true);
    dbgevento_inut->SetDataSource(ds_nf_evento);
    dbgevento_inut->SetColumns({Coluna("dtevento", "Data Hora", {}, 130), Coluna("ano", "Ano", {}, 50),
                                Coluna("modelo", "Modelo", {}, 55), Coluna("serie", "Série", {}, 50),
                                Coluna("seqini", "Seq. Início", {}, 80), Coluna("seqfim", "Seq. Fim", {}, 80),
                                Coluna("justificativa", "Justificativa", {}, 200),
                                Coluna("msgnf_ret", "Mensagem Sefaz", {}, 220),
                                Coluna("protocolonf_ret", "Protocolo", {}, 130),
                                Coluna("statusnf_ret", "Cód. Retorno Sefaz", {}, 110),
                                Coluna("nmusuario", "Cadastrado por", {}, 110)});
    v->addWidget(dbgevento_inut, 1);
    // SpeedButton7Click can leave through Abort, so it runs inside the event guard instead of
    // directly in the Qt slot.
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { SpeedButton7Click(); }); });
    connect(btFechar2, &QPushButton::clicked, this, [this] { Dialogo()->btFecharClick(); });
}

void TPaginaInutilizacao::Mostrar()
{
    // The page has its own "Confirmar" and "Fechar", so the dialog's action panel is not needed.
    Dialogo()->pnl_acoes->hide();
    ejustificativa->setFocus();
}

void TPaginaInutilizacao::SpeedButton7Click()
{
    // Trimmed first, so a text of spaces counts as empty; the trimmed text is also what is sent
    // and stored. Recusar does not return, which is why the checks need no else.
    const QString justificativa = ejustificativa->text().trimmed();
    if (justificativa.isEmpty())
        Recusar(QStringLiteral("Informe a justificativa"), ejustificativa);
    const int serie = eSerie->value();
    const int inicio = eNumeroInicial->value();
    const int fim = eNumeroFinal->value();
    // Equal ends are allowed: 5 to 5 voids the single number 5.
    if (fim < inicio)
        Recusar(QStringLiteral("A sequência final deve ser maior ou igual à inicial."), eNumeroFinal);
    TQuery *sobreposicao = dm_fiscal->q_cons_seq;
    // Closed before the parameters change, so that Open runs the query with the new values.
    sobreposicao->Close();
    sobreposicao->ParamByName(QStringLiteral("modelo")).SetAsInteger(65);
    sobreposicao->ParamByName(QStringLiteral("serie")).SetAsInteger(serie);
    sobreposicao->ParamByName(QStringLiteral("seqini")).SetAsInteger(inicio);
    sobreposicao->ParamByName(QStringLiteral("seqfim")).SetAsInteger(fim);
    sobreposicao->Open();
    // The answer is kept before Close, because the rows are gone afterwards.
    const bool usada = !sobreposicao->IsEmpty();
    sobreposicao->Close();
    if (usada) {
        ShowMessage(QStringLiteral("Algum dos valores no intervalo da sequência informada já foi inutilizada! "));
        Abort();
    }
    if (MessageYesNo(QStringLiteral("Confirmar operação ?")) != mrYes)
        return;
    TQuery *lista = dm_fiscal->q_nf_evento;
    // The list must be open before a row can be appended. An open list with rows is kept as it is;
    // a closed or empty one is opened again with tipo 1, the same value the new row receives.
    if (!lista->Active() || lista->IsEmpty()) {
        lista->Close();
        lista->ParamByName(QStringLiteral("tipo")).SetAsInteger(1);
        lista->Open();
    }
    const QString cnpj = dm_global->q_sessao_empresa->FieldByName(QStringLiteral("cpfcnpj")).AsString();
    const EventosFiscais::TInutilizacao r =
        EventosFiscais::Inutilizar(cnpj, justificativa, eAno->value(), serie, inicio, fim, true);
    // Leaves the justification and numbers in the form, so the user can correct them and try
    // again.
    if (!r.aceita())
        return;
    lista->Append();
    auto campo = [lista](const char *nome) -> TField & { return lista->FieldByName(QString::fromLatin1(nome)); };
    campo("dtevento").SetAsDateTime(dm_global->DATAHORAATUAL());
    campo("tipo").SetAsInteger(1);
    campo("ano").SetAsInteger(eAno->value());
    // Model, series and range ends repeat the values given to the overlap query above; if that
    // query changes, keep the two in step.
    campo("modelo").SetAsInteger(65);
    campo("serie").SetAsInteger(serie);
    campo("seqini").SetAsInteger(inicio);
    campo("seqfim").SetAsInteger(fim);
    campo("justificativa").SetAsString(justificativa);
    // The reply's message, protocol and status are stored with the range, as the only trace of the
    // answer this method keeps.
    campo("msgnf_ret").SetAsString(r.xMotivo);
    campo("protocolonf_ret").SetAsString(r.protocolo);
    campo("statusnf_ret").SetAsInteger(r.cStat);
    lista->Post();
    // Refresh reads the rows again, so the new one takes its place in the query's order, and First
    // then moves to the top of the list.
    lista->Refresh();
    lista->First();
    ejustificativa->clear();
}
