/*
 * Lets the user choose company, sector and terminal, stores the choice under "session" and
 * restarts the application. The three combos form a chain: a change of company reloads the
 * sectors, a change of sector reloads the terminals, and each step selects the saved key again if
 * the new list contains it. The constructor only wires this up, so Mostrar has to run to fill the
 * lists. The company and terminal queries are shared through dm_global, while the sector query
 * belongs to the page.
 */
#include "pdv/dialogs/paginasessao.h"

#include "core/dm_global.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/datasource.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

const QString kSessao = QStringLiteral("session");

// Turns "nothing chosen" into 0, which callers treat as no key, so real keys must be positive.
int Chave(const TDBLookupComboBox *c)
{
    const QVariant k = c->KeyValue();
    return k.isValid() && !k.isNull() ? k.toInt() : 0;
}

// Positions the list on the key and shows it in the combo; the combo stays empty when the key
// is not in the list.
bool Selecionar(TDBLookupComboBox *combo, TQuery *lista, const char *campo, int chave)
{
    // Locate is tried only on an open list. With saved sector 3 and a list holding just 1 and 2,
    // the combo is emptied and the result is false.
    const bool achou = lista->Active() && lista->Locate(QString::fromLatin1(campo), chave);
    combo->SetKeyValue(achou ? QVariant(chave) : QVariant());
    return achou;
}

} // namespace

TPaginaSessao::TPaginaSessao(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    auto fonte = [this](const char *nome, TDataSet *ds) {
        auto *s = new TDataSource(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->SetDataSet(ds);
        return s;
    };
    auto combo = [this](const char *nome, TDataSource *fonte, const char *chave) {
        auto *c = new TDBLookupComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->SetListSource(fonte);
        c->SetKeyField(QString::fromLatin1(chave));
        c->setMinimumWidth(280);
        return c;
    };
    q_lista_setores = new TQuery(this);
    q_lista_setores->setObjectName(QStringLiteral("q_lista_setores"));
    q_lista_setores->SetConnection(dm_global->ZConnection1);
    // The :idempresa parameter has no value yet. cmbempresaChange sets it each time before opening
    // the query.
    q_lista_setores->SetSQL(QStringLiteral("SELECT idpdv_setor, descricao FROM pdv_setor "
                                           "WHERE ativo = 1 AND idempresa = :idempresa ORDER BY descricao"));
    m_dsEmpresas = fonte("ds_lista_empresas", dm_global->q_lista_empresas);
    m_dsSetores = fonte("ds_lista_setores", q_lista_setores);
    m_dsTerminais = fonte("ds_lista_terminais", dm_global->q_lista_terminais);
    cmbempresa = combo("cmbempresa", m_dsEmpresas, "idempresa");
    cmbempresa->SetListField(QStringLiteral("nomefantasia"));
    cmbsetorvenda = combo("cmbsetorvenda", m_dsSetores, "idpdv_setor");
    cmbsetorvenda->SetListField(QStringLiteral("descricao"));
    cmbterminal = combo("cmbterminal", m_dsTerminais, "idpdv_terminal");
    cmbterminal->SetListField(QStringLiteral("descricao"));
    SpeedButton6 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->hide();
    f->addRow(QStringLiteral("Estabelecimento:"), cmbempresa);
    f->addRow(QStringLiteral("Setor:"), cmbsetorvenda);
    f->addRow(QStringLiteral("Terminal:"), cmbterminal);
    f->addRow(SpeedButton6);
    connect(cmbempresa, &TDBLookupComboBox::KeyValueChanged, this,
            [this] { TEventGuard::Run([this] { cmbempresaChange(); }); });
    connect(cmbsetorvenda, &TDBLookupComboBox::KeyValueChanged, this,
            [this] { TEventGuard::Run([this] { cmbsetorvendaChange(); }); });
}

void TPaginaSessao::Mostrar()
{
    TQuery *empresas = dm_global->q_lista_empresas;
    // Reopened on each showing, so companies added or renamed since the last one appear in the
    // list.
    empresas->Close();
    empresas->Open();
    cmbempresa->RefreshList();
    const int empresa = dm_global->BUSCARPARAMETRO(kSessao, QStringLiteral("idempresa"), dm_global->PIDEMPRESA);
    Selecionar(cmbempresa, empresas, "idempresa", empresa);
    // Called directly because setting the combo to the key it already holds may signal no change,
    // and the sectors and terminals would then not be loaded.
    cmbempresaChange();
    cmbempresa->setFocus();
}

void TPaginaSessao::cmbempresaChange()
{
    q_lista_setores->Close();
    // With no company chosen the query still runs, with idempresa 0.
    q_lista_setores->ParamByName(QStringLiteral("idempresa")).SetAsInteger(Chave(cmbempresa));
    q_lista_setores->Open();
    cmbsetorvenda->RefreshList();
    Selecionar(cmbsetorvenda, q_lista_setores, "idpdv_setor",
               dm_global->BUSCARPARAMETRO(kSessao, QStringLiteral("idpdv_setor"), 1));
    // Continues the chain even when the sector combo keeps its previous key, so the terminals are
    // reloaded along with the sectors.
    cmbsetorvendaChange();
}

void TPaginaSessao::cmbsetorvendaChange()
{
    TQuery *terminais = dm_global->q_lista_terminais;
    terminais->Close();
    // Without a sector the terminal query stays closed. Selecionar then finds an inactive list and
    // empties the terminal combo, which Validar refuses.
    if (Chave(cmbsetorvenda) > 0) {
        terminais->ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(Chave(cmbsetorvenda));
        terminais->Open();
    }
    cmbterminal->RefreshList();
    Selecionar(cmbterminal, terminais, "idpdv_terminal",
               dm_global->BUSCARPARAMETRO(kSessao, QStringLiteral("idpdv_terminal"), 1));
}

QString TPaginaSessao::NomeEmpresa() const
{
    TQuery *empresas = dm_global->q_lista_empresas;
    // Looking up the name moves the cursor of the shared company query, although the method is
    // const. A closed list or an unknown key gives an empty name.
    return empresas->Active() && empresas->Locate(QStringLiteral("idempresa"), Chave(cmbempresa))
               ? empresas->FieldByName(QStringLiteral("nomefantasia")).AsString()
               : QString();
}

void TPaginaSessao::Validar()
{
    TQuery *terminais = dm_global->q_lista_terminais;
    const int terminal = Chave(cmbterminal);
    // Locate both checks that the terminal is in the current list and leaves the query on its row,
    // from which the description is saved further down. Recusar must not return, or the parameters
    // would be saved without a valid terminal.
    if (terminal <= 0 || !terminais->Active() || !terminais->Locate(QStringLiteral("idpdv_terminal"), terminal))
        Recusar(QStringLiteral("Necessário selecionar o terminal pdv!"), cmbterminal);
    // Puts the sector list on the chosen row, so that the description saved below belongs to the
    // key saved with it.
    q_lista_setores->Locate(QStringLiteral("idpdv_setor"), Chave(cmbsetorvenda));
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("nomeempresa"), NomeEmpresa());
    // The three keys are read back under these same names when the page is shown again, so a
    // renamed parameter must change in both places.
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("idempresa"), Chave(cmbempresa));
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("nomesetor"),
                               q_lista_setores->FieldByName(QStringLiteral("descricao")).AsString());
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("idpdv_setor"), Chave(cmbsetorvenda));
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("idpdv_terminal"), terminal);
    dm_global->SALVARPARAMETRO(kSessao, QStringLiteral("nometerminal"),
                               terminais->FieldByName(QStringLiteral("descricao")).AsString());
    // Comes last, because the restarted application can only pick up parameters that are already
    // saved.
    dm_global->RESTARTAPP();
}
