/*
 * Shows the reservations of a table, adds new ones and closes existing ones. The client enters the
 * form through a phone lookup, the person picker or a typed name, and the "Tag" property of the
 * name field carries the key from there to the insert. Adding and closing both write through the
 * shared query dm_pdv->q_mesa_reserva and then reopen it to refresh the grid. A new reservation
 * takes its table from the current row of dm_pdv->q_venda, so that query must stand on the right
 * sale.
 */
#include "pdv/dialogs/paginareservamesa.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "pdv/clienterapido.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The date and time field shows nothing at this value.
const QDateTime kSemData(QDate(2000, 1, 1), QTime(0, 0));

} // namespace

TPaginaReservaMesa::TPaginaReservaMesa(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    setMinimumSize(720, 440);
    auto *v = new QVBoxLayout(this);
    dbgmov2 = new TDBGrid(this);
    dbgmov2->setObjectName(QStringLiteral("dbgmov2"));
    dbgmov2->SetReadOnly(true);
    dbgmov2->SetAutoSort(false);
    dbgmov2->SetDataSource(dm_pdv->ds_mesa_reserva);
    // This column has to stay first, because dbgmov2CellClick recognises it by index 0.
    TDBGridColumn encerrar = Coluna("encerrar", " ");
    encerrar.Alignment = Qt::AlignCenter;
    encerrar.Width = 80;
    dbgmov2->SetColumns({encerrar, Coluna("nomefantasia", "Cliente"), Coluna("telefone1", "Telefone"), Coluna("dthora", "Data Hora"),
                         Coluna("observacao", "Observação"), Coluna("dtcadastro", "Data Cadastro"),
                         Coluna("nmoperador", "Cadastrado por")});
    v->addWidget(dbgmov2, 1);

    auto *f = new QFormLayout;
    edtcli28_tel = Texto("edtcli28_tel", 20);
    f->addRow(QStringLiteral("Telefone com DDD:"), edtcli28_tel);
    edtcli28_nome = Texto("edtcli28_nome", 150);
    // Starts at 0, so a name typed without any lookup is registered as a new client on inclusion.
    edtcli28_nome->setProperty("Tag", 0);
    bt_cliente28 = new QToolButton(this);
    bt_cliente28->setObjectName(QStringLiteral("bt_cliente28"));
    bt_cliente28->setText(QStringLiteral("..."));
    auto *nome = new QHBoxLayout;
    nome->addWidget(edtcli28_nome, 1);
    nome->addWidget(bt_cliente28);
    f->addRow(QStringLiteral("Nome:"), nome);
    edtdthr28_reserva = new QDateTimeEdit(this);
    edtdthr28_reserva->setObjectName(QStringLiteral("edtdthr28_reserva"));
    edtdthr28_reserva->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Qt shows the special value text when the field holds its minimum, so kSemData must be both
    // the minimum and the starting value. The text is a single space because an empty one would
    // switch this feature off.
    edtdthr28_reserva->setMinimumDateTime(kSemData);
    edtdthr28_reserva->setSpecialValueText(QStringLiteral(" "));
    edtdthr28_reserva->setDateTime(kSemData);
    // QDateTimeEdit has no signal for receiving focus, so eventFilter watches for it.
    edtdthr28_reserva->installEventFilter(this);
    f->addRow(QStringLiteral("Data / Hora:"), edtdthr28_reserva);
    edtobs28 = Texto("edtobs28", 255);
    f->addRow(QStringLiteral("Observação:"), edtobs28);
    v->addLayout(f);
    v->addWidget(new QLabel(QStringLiteral("Incluir apenas o cliente principal."), this));
    auto *acoes = new QHBoxLayout;
    acoes->addStretch(1);
    btn28_incluir = new QPushButton(QStringLiteral("Incluír Reserva"), this);
    btn28_incluir->setObjectName(QStringLiteral("btn28_incluir"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // fields could then include a reservation.
    btn28_incluir->setAutoDefault(false);
    btFechar1 = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar1->setObjectName(QStringLiteral("btFechar1"));
    btFechar1->setAutoDefault(false);
    acoes->addWidget(btn28_incluir);
    acoes->addWidget(btFechar1);
    v->addLayout(acoes);

    connect(edtcli28_tel, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtcli28_telExit(); }));
    connect(bt_cliente28, &QToolButton::clicked, this, TEventGuard::Wrap([this] { bt_cliente28Click(); }));
    connect(btn28_incluir, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btn28_incluirClick(); }));
    connect(btFechar1, &QPushButton::clicked, Dialogo(), &QDialog::reject);
    connect(dbgmov2, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { TEventGuard::Run([this, i] { dbgmov2CellClick(i.column()); }); });
}

bool TPaginaReservaMesa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtdthr28_reserva && event->type() == QEvent::FocusIn)
        TEventGuard::Run([this] { edtdthr28_reservaEnter(); });
    // The event is passed on and not consumed here, so the field still handles its own focus
    // change.
    return TPaginaPdvGeral::eventFilter(watched, event);
}

void TPaginaReservaMesa::edtcli28_telExit()
{
    // A read-only phone marks a client taken from the picker. The signal also fires when focus
    // leaves the field, and a lookup then could replace the picked client's key.
    if (edtcli28_tel->isReadOnly())
        return;
    const QString telefone = SONUMERO(edtcli28_tel->text());
    // The text SONUMERO returns is written back, so the field shows exactly what is searched for.
    edtcli28_tel->setText(telefone);
    if (telefone.isEmpty()) {
        LimparCliente(edtcli28_nome);
        return;
    }
    TQuery *q = dm_consulta_reports->q_cons_clitelefone;
    q->Close();
    q->ParamByName(QStringLiteral("telefone")).SetAsString(telefone);
    q->Open();
    if (q->IsEmpty()) {
        // No client has this phone. The key goes back to 0, otherwise one found for a phone
        // entered earlier would be used for the reservation.
        edtcli28_nome->setProperty("Tag", 0);
    } else {
        edtcli28_nome->setProperty("Tag", q->FieldByName(QStringLiteral("idpessoa")).AsInteger());
        edtcli28_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
}

void TPaginaReservaMesa::bt_cliente28Click()
{
    // When the picker reports no choice, the fields and the key stay as they were.
    if (!EscolherCliente(edtcli28_nome))
        return;
    // The picker supplies the key, and this query fetches the phone and trade name that belong to
    // it.
    TQuery *q = dm_consulta_reports->q_cons_cli_ID;
    q->Close();
    q->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(Cliente(edtcli28_nome));
    q->Open();
    if (!q->IsEmpty()) {
        edtcli28_tel->setText(q->FieldByName(QStringLiteral("telefone1")).AsString());
        edtcli28_nome->setText(q->FieldByName(QStringLiteral("nomefantasia")).AsString());
    }
    q->Close();
    Cinza(edtcli28_tel, true);
    Cinza(edtcli28_nome, true);
    edtdthr28_reserva->setFocus();
}

void TPaginaReservaMesa::edtdthr28_reservaEnter()
{
    // Proposes the current date and time only while the field is still blank, so returning to it
    // keeps what the user entered.
    if (edtdthr28_reserva->dateTime() == kSemData)
        edtdthr28_reserva->setDateTime(dm_global->DATAHORAATUAL());
}

void TPaginaReservaMesa::btn28_incluirClick()
{
    const QString telefone = SONUMERO(edtcli28_tel->text());
    // A client from the picker may have no phone, so the phone is demanded only while its field is
    // editable. No return follows the calls to Recusar: the method counts on them not coming back,
    // or the insert would go ahead with incomplete data.
    if (!edtcli28_tel->isReadOnly() && telefone.isEmpty())
        Recusar(QStringLiteral("Informe o telefone do cliente!"), edtcli28_tel);
    if (edtcli28_nome->text().trimmed().isEmpty())
        Recusar(QStringLiteral("Informe o nome do cliente!"), edtcli28_nome);
    if (edtdthr28_reserva->dateTime() == kSemData)
        Recusar(QStringLiteral("Informe a data hora da reserva!"), edtdthr28_reserva);
    TQuery *reservas = dm_pdv->q_mesa_reserva;
    const QString codmesa = dm_pdv->q_venda->FieldByName(QStringLiteral("codmesa")).AsString();
    // The new client and the reservation share one transaction, because the reservation row needs
    // the key that NOVOCLIENTERAPIDO returns. A Tag of 0 creates the client first, while a Tag of
    // 57 goes straight into idpessoa.
    RunInTransaction(*dm_global->ZConnection1, [&] {
        if (Cliente(edtcli28_nome) == 0)
            edtcli28_nome->setProperty("Tag", NOVOCLIENTERAPIDO(edtcli28_nome->text(), telefone));
        reservas->Append();
        reservas->FieldByName(QStringLiteral("codmesa")).SetAsString(codmesa);
        reservas->FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
        reservas->FieldByName(QStringLiteral("idpessoa")).SetAsInteger(Cliente(edtcli28_nome));
        reservas->FieldByName(QStringLiteral("dthora")).SetAsDateTime(edtdthr28_reserva->dateTime());
        reservas->FieldByName(QStringLiteral("observacao")).SetAsString(edtobs28->text().trimmed());
        reservas->Post();
    });
    // The appended row was given keys but not the client name, phone or operator name the grid
    // shows. Reopening reads the list again for the same table.
    reservas->Close();
    reservas->ParamByName(QStringLiteral("codmesa")).SetAsString(codmesa);
    reservas->Open();
    ShowMessage(QStringLiteral("Reserva realizada com sucesso!"));
    Dialogo()->accept();
}

void TPaginaReservaMesa::dbgmov2CellClick(int coluna)
{
    TQuery *reservas = dm_pdv->q_mesa_reserva;
    // Only the "encerrar" column reacts. A closed or empty query has no row to edit, so it is
    // ruled out before the question is asked.
    if (coluna != 0 || !reservas->Active() || reservas->IsEmpty())
        return;
    if (MessageYesNo(QStringLiteral("Encerrar esta reserva ?")) != mrYes)
        return;
    reservas->Edit();
    // Closing a reservation stamps dthoraencerrado on the current row and deletes nothing. The
    // update relies on the grid having moved the query to the clicked row.
    reservas->FieldByName(QStringLiteral("dthoraencerrado")).SetAsDateTime(dm_global->DATAHORAATUAL());
    reservas->Post();
    // The table code is read from the query's own parameter and set again after Close, so the
    // reload shows the same table without consulting the sale.
    const QVariant codmesa = reservas->ParamByName(QStringLiteral("codmesa")).Value();
    reservas->Close();
    reservas->ParamByName(QStringLiteral("codmesa")).SetValue(codmesa);
    reservas->Open();
}
