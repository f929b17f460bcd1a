/*
 * Edits the delivery part of the sale row that dm_pdv holds. Edits bound through ds_venda write
 * their columns directly, while the phone, the name and the freight value are plain edits filled
 * by the code. A client found by phone or by key goes through copiarCliente into the row, and
 * cmb_entrega_regiaoChange then reads the region back from the row to set both fee edits. The
 * queries are shared ones in dm_consulta_reports, so each client search closes its query after
 * use. Mostrar has to run before fees can be found, because it opens the region list.
 */
#include "pdv/dialogs/paginadelivery.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "pdv/clienterapido.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TQuery *Venda() { return dm_pdv->q_venda; }

// A row to read: stored, or the new order being typed.
bool TemLinha() { return Venda()->Active() && (!Venda()->IsEmpty() || Venda()->State() == TDataSetState::dsInsert); }

// The sale's value of a column, a typed null when it has none.
QVariant DaVenda(const char *campo)
{
    // A missing row, a missing column and a null column all end in the same typed null, so callers
    // need only test isNull().
    TField *f = TemLinha() ? Venda()->FindField(QString::fromLatin1(campo)) : nullptr;
    return f && !f->IsNull() ? f->Value() : QVariant(QMetaType::fromType<int>());
}

QVariant ChaveRegiao() { return DaVenda("identrega_regiao"); }

void Editar()
{
    if (!Venda()->Editing())
        Venda()->Edit();
}

// The sale has no client of its own yet: none, or the company's default client.
bool SemCliente()
{
    TField *f = TemLinha() ? Venda()->FindField(QStringLiteral("idpessoa")) : nullptr;
    if (!f || f->IsNull() || f->AsInteger() == 0)
        return true;
    TQuery *empresa = dm_global->q_sessao_empresa;
    // Without an open, filled company row there is no default client to compare with, so a
    // non-zero key then counts as the sale's own. With a default of 7, a sale holding 7 is still
    // free for a client and one holding 8 is not.
    TField *padrao = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QStringLiteral("idpessoapadrao")) : nullptr;
    return padrao && !padrao->IsNull() && padrao->AsInteger() == f->AsInteger();
}

} // namespace

TPaginaDelivery::TPaginaDelivery(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    TDataSource *venda = dm_pdv->ds_venda;
    auto dbedit = [this, venda](const char *nome, const char *campo, bool maiusculas) {
        auto *e = new TDBEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(venda);
        e->SetDataField(QString::fromLatin1(campo));
        if (maiusculas)
            Maiusculas(e);
        return e;
    };
    auto datahora = [this, venda](const char *nome, const char *campo) {
        auto *e = new TDBDateTimeEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        e->SetDataSource(venda);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    // Two sources meet here: fonte supplies the rows to pick from, and the chosen row's chave is
    // stored in campo of the sale. The column names differ for the courier, where idatendente goes
    // into idatendente_transp.
    auto lista = [this, venda](const char *nome, const char *campo, TDataSource *fonte, const char *chave, const char *mostra) {
        auto *c = new TDBLookupComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->SetListSource(fonte);
        c->SetKeyField(QString::fromLatin1(chave));
        c->SetListField(QString::fromLatin1(mostra));
        c->SetDisplayEmpty(QStringLiteral(" "));
        c->SetDataSource(venda);
        c->SetDataField(QString::fromLatin1(campo));
        return c;
    };

    auto *v = new QVBoxLayout(this);
    auto *topo = new QFormLayout;
    edtdatahora = datahora("edtdatahora", "dtemissao");
    topo->addRow(QStringLiteral("Data / Hora do pedido:"), edtdatahora);
    v->addLayout(topo);

    auto *grupo = new QGroupBox(QStringLiteral("Dados do Cliente"), this);
    auto *f = new QFormLayout(grupo);
    edtcli_tel = Texto("edtcli_tel", 20);
    f->addRow(QStringLiteral("Telefone com DDD:"), edtcli_tel);
    edtcli_nome = Texto("edtcli_nome", 150);
    Maiusculas(edtcli_nome);
    bt_cliente27 = new QToolButton(grupo);
    bt_cliente27->setObjectName(QStringLiteral("bt_cliente27"));
    bt_cliente27->setText(QStringLiteral("..."));
    auto *nome = new QHBoxLayout;
    nome->addWidget(edtcli_nome, 1);
    nome->addWidget(bt_cliente27);
    f->addRow(QStringLiteral("Nome:"), nome);
    edtdb_entrega_ende = dbedit("edtdb_entrega_ende", "entrega_logradouro", true);
    f->addRow(QStringLiteral("Endereço:"), edtdb_entrega_ende);
    DBEdit28 = dbedit("DBEdit28", "entrega_bairro", true);
    f->addRow(QStringLiteral("Bairro:"), DBEdit28);
    DBEdit29 = dbedit("DBEdit29", "entrega_numero", false);
    f->addRow(QStringLiteral("Nro:"), DBEdit29);
    DBEdit30 = dbedit("DBEdit30", "entrega_complemento", true);
    f->addRow(QStringLiteral("Complemento:"), DBEdit30);
    DBEdit31 = dbedit("DBEdit31", "entrega_cep", false);
    f->addRow(QStringLiteral("Cep:"), DBEdit31);
    cmb_entrega_regiao = lista("cmb_entrega_regiao", "identrega_regiao", dm_consulta_reports->ds_entrega_regiao,
                               "identrega_regiao", "descricao");
    edttaxa = Valor("edttaxa");
    edttaxa->setReadOnly(true);
    lbtaxa = new QLabel(QStringLiteral("Taxa:"), this);
    auto *regiao = new QHBoxLayout;
    regiao->addWidget(cmb_entrega_regiao, 1);
    regiao->addWidget(lbtaxa);
    regiao->addWidget(edttaxa);
    f->addRow(QStringLiteral("Região ou zona:"), regiao);
    v->addWidget(grupo);

    auto *entrega = new QFormLayout;
    edtdatahora1 = datahora("edtdatahora1", "dtprevisaoinipreparo");
    entrega->addRow(QStringLiteral("Prev. Início Preparo:"), edtdatahora1);
    edtdatahora2 = datahora("edtdatahora2", "dtprevisaoentrega");
    entrega->addRow(QStringLiteral("Prev. Entrega:"), edtdatahora2);
    cmb_transportador = lista("cmb_transportador", "idatendente_transp", dm_consulta_reports->ds_transportador,
                              "idatendente", "nmatendente");
    entrega->addRow(QStringLiteral("Entregador:"), cmb_transportador);
    DBEdit33 = dbedit("DBEdit33", "historico", true);
    entrega->addRow(QStringLiteral("Observação:"), DBEdit33);
    edtvalfrete = Valor("edtvalfrete");
    entrega->addRow(QStringLiteral("Valor Frete:"), edtvalfrete);
    v->addLayout(entrega);
    setMinimumWidth(560);

    connect(edtcli_tel, &QLineEdit::returnPressed, edtcli_nome, [this] { edtcli_nome->setFocus(); });
    // editingFinished can come both from Enter and from the focus leaving, so one phone may arrive
    // twice; edtcli_telExit filters out the repeat.
    connect(edtcli_tel, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtcli_telExit(); }));
    connect(bt_cliente27, &QToolButton::clicked, this, TEventGuard::Wrap([this] { bt_cliente27Click(); }));
    connect(cmb_entrega_regiao, &TDBLookupComboBox::KeyValueChanged, this, TEventGuard::Wrap([this] { cmb_entrega_regiaoChange(); }));
    // The fee's visibility depends on the row, so a change made outside the combo, such as a
    // copied client, also has to refresh it.
    connect(venda, &TDataSource::dataChanged, this, [this](TField *) { mostrarTaxa(); });
}

void TPaginaDelivery::Mostrar()
{
    TQuery *regioes = dm_consulta_reports->q_entrega_regiao;
    // The query is reopened with the sale's own region as parameter, and RefreshList must follow
    // Open so that the combo shows the new rows. The courier list below takes the same steps.
    regioes->Close();
    regioes->ParamByName(QStringLiteral("identrega_regiao")).SetValue(ChaveRegiao());
    regioes->Open();
    cmb_entrega_regiao->RefreshList();
    TQuery *entregadores = dm_consulta_reports->q_transportador;
    entregadores->Close();
    entregadores->ParamByName(QStringLiteral("idatendente_transp")).SetValue(DaVenda("idatendente_transp"));
    entregadores->Open();
    cmb_transportador->RefreshList();

    const bool livre = SemCliente();
    Cinza(edtcli_tel, !livre);
    Cinza(edtcli_nome, !livre);
    if (livre)
        edtcli_tel->setFocus();
    // "Valor Frete:" keeps what the caller put there (the sale's fee line) unless a region
    // says otherwise
    if (!ChaveRegiao().isNull())
        cmb_entrega_regiaoChange();
    mostrarTaxa();
}

void TPaginaDelivery::Validar()
{
    if (edtcli_tel->text().trimmed().isEmpty())
        Recusar(QStringLiteral("Necessário informar o telefone do cliente !"), edtcli_tel);
    if (edtcli_nome->text().trimmed().isEmpty())
        Recusar(QStringLiteral("Necessário informar o nome do cliente !"), edtcli_nome);
}

void TPaginaDelivery::cmb_entrega_regiaoChange()
{
    // Read from the sale row, not from the combo, so the same method serves a client copied by
    // code.
    const QVariant chave = ChaveRegiao();
    TQuery *regioes = dm_consulta_reports->q_entrega_regiao;
    // Stays at its default when no region is chosen, the list is closed or empty, or the key is
    // not found, and that value then overwrites both edits.
    Currency taxa;
    if (!chave.isNull() && regioes->Active() && !regioes->IsEmpty()
        && regioes->Locate(QStringLiteral("identrega_regiao"), chave))
        taxa = regioes->FieldByName(QStringLiteral("taxa")).AsMoney();
    edtvalfrete->SetMoney(taxa);
    edttaxa->SetMoney(taxa);
    mostrarTaxa();
}

void TPaginaDelivery::mostrarTaxa()
{
    const bool regiao = !ChaveRegiao().isNull();
    edttaxa->setVisible(regiao);
    lbtaxa->setVisible(regiao);
}

void TPaginaDelivery::edtcli_telExit()
{
    if (SONUMERO(edtcli_tel->text()) != m_telefoneBuscado)
        BUSCACLIENTETEL();
}

void TPaginaDelivery::BUSCACLIENTETEL()
{
    // An empty or read-only phone leaves the sale untouched, rather than clearing the client
    // through the not-found branch.
    if (edtcli_tel->isReadOnly() || edtcli_tel->text().trimmed().isEmpty())
        return;
    const QString telefone = SONUMERO(edtcli_tel->text());
    edtcli_tel->setText(telefone);
    // Stored even when no client is found, so a new client's name and address typed afterwards
    // survive the next exit from the phone field.
    m_telefoneBuscado = telefone;
    TQuery *q = dm_consulta_reports->q_cons_clitelefone;
    q->Close();
    q->ParamByName(QStringLiteral("telefone")).SetAsString(telefone);
    q->Open();
    if (q->IsEmpty()) {
        copiarCliente(nullptr);
        edtcli_nome->clear();
    } else {
        copiarCliente(q);
        edtcli_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
    // Runs after the copy, since the row may now hold another region or none.
    cmb_entrega_regiaoChange();
}

void TPaginaDelivery::BUSCACLIENTEID(int pID)
{
    TQuery *q = dm_consulta_reports->q_cons_cli_ID;
    q->Close();
    q->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(pID);
    q->Open();
    // An unknown key leaves the client and address as they were; the fee is still worked out again
    // below.
    if (!q->IsEmpty()) {
        copiarCliente(q);
        edtcli_tel->setText(q->FieldByName(QStringLiteral("telefone1")).AsString());
        // Marks this phone as already searched. Otherwise leaving the field would look it up and
        // could swap the chosen person for another with the same number.
        m_telefoneBuscado = SONUMERO(edtcli_tel->text());
        edtcli_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
    cmb_entrega_regiaoChange();
}

void TPaginaDelivery::bt_cliente27Click()
{
    if (!EscolherCliente(edtcli_nome))
        return;
    // The picker keeps the chosen key with the name edit, from where Cliente reads it; the full
    // record is then loaded by that key.
    BUSCACLIENTEID(Cliente(edtcli_nome));
    Dialogo()->btSelecionar->setFocus();
}

void TPaginaDelivery::copiarCliente(TDataSet *pessoa)
{
    if (!TemLinha())
        return;
    // The row must be in an edit state before its fields are set; nothing is posted here.
    Editar();
    TField &idpessoa = Venda()->FieldByName(QStringLiteral("idpessoa"));
    if (pessoa)
        idpessoa.SetValue(pessoa->FieldByName(QStringLiteral("idpessoa")).Value());
    else
        idpessoa.Clear();
    // Each entry pairs a sale column with the person column it comes from, so the two names may
    // differ. Clearing covers the same list, so no listed part of an old address remains.
    for (const TCampoEndereco &c : ENDERECOENTREGA) {
        TField &destino = Venda()->FieldByName(QString::fromLatin1(c.venda));
        if (pessoa)
            destino.SetValue(pessoa->FieldByName(QString::fromLatin1(c.pessoa)).Value());
        else
            destino.Clear();
    }
}
