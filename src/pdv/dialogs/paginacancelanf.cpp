/*
 * Cancels the sale on the current row of the shared sales query. Mostrar copies that row into
 * read-only fields and prepares the refund lists; Validar does the real work when the page is
 * confirmed. It checks permission, justification and refund choices, asks for confirmation,
 * cancels the fiscal document where there is one to cancel, and then runs the database steps in
 * one transaction. The fiscal step comes first and is recorded on its own, because a rollback
 * cannot undo what was already sent.
 */
#include "pdv/dialogs/paginacancelanf.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/eventosfiscais.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The sale is not copied: whatever row this query stands on is the one shown and cancelled, so it
// must not move while the page is open.
TQuery *Venda() { return dm_pdv->q_pesq_vendas; }

// Trimming makes a field that holds only blanks count as empty, which the protocol test in Validar
// depends on.
QString Campo(const char *campo) { return Venda()->FieldByName(QString::fromLatin1(campo)).AsString().trimmed(); }

TDBLookupComboBox *Lista(QWidget *pai, const char *nome, TDataSource *fonte, const char *chave, const char *texto)
{
    auto *c = new TDBLookupComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetListSource(fonte);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(texto));
    return c;
}

// Only a key above zero counts as a choice. An invalid or null key fails, and so does 0 or text
// that is not a number, since toInt gives 0 for it.
bool Escolhido(const TDBLookupComboBox *c)
{
    const QVariant k = c->KeyValue();
    return k.isValid() && !k.isNull() && k.toInt() > 0;
}

// Runs one statement on the shared connection, the same one the transaction in Validar uses, so
// calls made inside that scope belong to it. The SQL is set before the callback because the
// callback looks its parameters up by name. The callback finishes before this returns, so callers
// may capture locals by reference. Errors are left to the caller.
void Executar(const QString &sql, const std::function<void(TQuery &)> &parametros)
{
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL(sql);
    parametros(q);
    q.ExecSQL();
}

} // namespace

TPaginaCancelaNF::TPaginaCancelaNF(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    edt33_dtvenda = SomenteLeitura("edt33_dtvenda");
    edt33_nfgerada = SomenteLeitura("edt33_nfgerada");
    edt33_chavenf = SomenteLeitura("edt33_chavenf");
    edt33_nrcomprovante = SomenteLeitura("edt33_nrcomprovante");
    edt33_nrodocumento = SomenteLeitura("edt33_nrodocumento");
    f->addRow(QStringLiteral("Data Venda"), edt33_dtvenda);
    f->addRow(QStringLiteral("N.F Autorizada?"), edt33_nfgerada);
    f->addRow(QStringLiteral("Chave da N.F"), edt33_chavenf);
    f->addRow(QStringLiteral("Nº Venda"), edt33_nrcomprovante);
    f->addRow(QStringLiteral("Nº N.F"), edt33_nrodocumento);
    edt33_justif = Texto("edt33_justif", 255);
    f->addRow(QStringLiteral("Justificativa"), edt33_justif);

    auto *grupo = new QGroupBox(this);
    auto *g = new QFormLayout(grupo);
    chkdevfin = new QCheckBox(QStringLiteral(" Devolução financeira"), grupo);
    chkdevfin->setObjectName(QStringLiteral("chkdevfin"));
    g->addRow(chkdevfin);
    cmb33_formapagto = Lista(grupo, "cmb33_formapagto", dm_consulta_reports->ds_lista_fin_formapagto_cp,
                             "idfin_formapagto", "descricao");
    g->addRow(QStringLiteral("Forma de Pagamento"), cmb33_formapagto);
    auto *cliente = new QHBoxLayout;
    cmb33_cliente = Lista(grupo, "cmb33_cliente", dm_consulta_reports->ds_lista_pessoa, "idpessoa", "nomefantasia");
    btBusca4 = new QPushButton(QStringLiteral("..."), grupo);
    btBusca4->setObjectName(QStringLiteral("btBusca4"));
    // In a dialog a push button is auto-default, so Enter could open the person search instead of
    // confirming the page.
    btBusca4->setAutoDefault(false);
    cliente->addWidget(cmb33_cliente, 1);
    cliente->addWidget(btBusca4);
    g->addRow(QStringLiteral("Cliente"), cliente);
    cmb33_caixaterminal = Lista(grupo, "cmb33_caixaterminal", dm_consulta_reports->ds_lista_caixaterminais,
                                "idpdv_caixa", "descricao");
    g->addRow(QStringLiteral("Caixa"), cmb33_caixaterminal);
    f->addRow(grupo);
    connect(chkdevfin, &QCheckBox::toggled, this, [this] { chkdevfinClick(); });
    connect(btBusca4, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { btBusca4Click(); }); });
    // The toggled signal fires only on a change, so the initial unchecked state has to be applied
    // by hand to start with the refund controls disabled.
    chkdevfinClick();
}

void TPaginaCancelaNF::Mostrar()
{
    Dialogo()->setWindowTitle(QStringLiteral("Cancelamento de Vendas"));
    edt33_dtvenda->setText(Campo("dtvenda"));
    edt33_nfgerada->setText(Campo("nfgerada"));
    edt33_chavenf->setText(Campo("chavenf"));
    edt33_nrcomprovante->setText(Campo("nrcomprovante"));
    edt33_nrodocumento->setText(Campo("nrodocumento"));

    TQuery *pessoas = dm_consulta_reports->q_lista_pessoa;
    // Parameters are set while the query is closed, as they take effect only on the next Open. The
    // combo box is refreshed after that, and its key is set further down, once the list holds the
    // new rows.
    pessoas->Close();
    pessoas->ParamByName(QStringLiteral("pessoa_clientefornecedor")).SetAsString(QStringLiteral("C"));
    pessoas->ParamByName(QStringLiteral("idpessoa")).SetValue(Venda()->FieldByName(QStringLiteral("idpessoa")).Value());
    pessoas->Open();
    cmb33_cliente->RefreshList();
    TQuery *formas = dm_consulta_reports->q_lista_fin_formapagto_cp;
    formas->Close();
    formas->Open();
    cmb33_formapagto->RefreshList();
    // The refund goes to store credit unless the operator picks another form.
    for (formas->First(); !formas->Eof(); formas->Next())
        if (formas->FieldByName(QStringLiteral("tipo_primitivo")).AsInteger() == 7) {
            // The first match wins: with types 1, 3, 7, 7 the third row is taken. If no row has
            // type 7, nothing is selected here, and Validar asks for a form when a refund is
            // ticked.
            cmb33_formapagto->SetKeyValue(formas->FieldByName(QStringLiteral("idfin_formapagto")).AsInteger());
            break;
        }
    TQuery *caixas = dm_consulta_reports->q_lista_caixaterminais;
    caixas->Close();
    caixas->Open();
    cmb33_caixaterminal->RefreshList();
    // The customer and till of the sale are filled in even while the refund controls are disabled,
    // so ticking the box offers them ready to use.
    cmb33_cliente->SetKeyValue(Venda()->FieldByName(QStringLiteral("idpessoa")).Value());
    cmb33_caixaterminal->SetKeyValue(Venda()->FieldByName(QStringLiteral("idpdv_caixa")).Value());
    edt33_justif->setFocus();
}

void TPaginaCancelaNF::chkdevfinClick()
{
    const bool on = chkdevfin->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{cmb33_formapagto, cmb33_cliente, cmb33_caixaterminal, btBusca4})
        w->setEnabled(on);
}

void TPaginaCancelaNF::btBusca4Click()
{
    QString chave;
    // A cancelled window or a key that is not a positive number leaves the current customer in
    // place.
    if (!dm_controle->ABRIRJANELA(26, true, chave) || chave.toInt() <= 0)
        return;
    TQuery *pessoas = dm_consulta_reports->q_lista_pessoa;
    pessoas->Close();
    // Only the person is changed; the customer filter set by Mostrar stays in the query. Reopening
    // lets the list include the person just chosen before the key is set.
    pessoas->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(chave.toInt());
    pessoas->Open();
    cmb33_cliente->RefreshList();
    cmb33_cliente->SetKeyValue(chave.toInt());
}

void TPaginaCancelaNF::Validar()
{
    // The value returned is also the user id written to the procedures and to the cancelled sale,
    // so the cancellation is recorded under whoever authorised it. Anything below 1 stops here,
    // before any other check.
    const int autorizador = dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_cancelarvenda"));
    if (autorizador < 1)
        Abort();
    const QString justificativa = edt33_justif->text().trimmed();
    if (justificativa.isEmpty())
        Recusar(QStringLiteral("Necessário informar a justificativa !"), edt33_justif);
    // The refund choices are required only when the box is ticked; otherwise their disabled
    // controls are ignored.
    const bool devolucao = chkdevfin->isChecked();
    if (devolucao) {
        if (!Escolhido(cmb33_formapagto))
            Recusar(QStringLiteral("Selecione a forma de pagamento !"), cmb33_formapagto);
        if (!Escolhido(cmb33_cliente))
            Recusar(QStringLiteral("Selecione o cliente !"), cmb33_cliente);
        if (!Escolhido(cmb33_caixaterminal))
            Recusar(QStringLiteral("Selecione o caixa terminal !"), cmb33_caixaterminal);
    }
    if (MessageYesNo(QStringLiteral("Confirmar o cancelamento ?")) != mrYes)
        Abort();

    const int venda = Venda()->FieldByName(QStringLiteral("idmovimento")).AsInteger();
    const QString nrcomprovante = Campo("nrcomprovante");
    // A fiscal cancellation recorded by an earlier attempt whose database steps failed is not
    // sent again (the authority would refuse it as a duplicate).
    if (Venda()->FieldByName(QStringLiteral("statusnf")).AsInteger() == 100 && Campo("canc_protocolonf").isEmpty()) {
        // This runs outside the try block below, so a failure here leaves Validar before any stock
        // or sale record is touched.
        const EventosFiscais::TCancelamento r =
            EventosFiscais::Cancelar(Campo("chavenf"), Campo("emp_cpfcnpj"), justificativa, Campo("protocolonf"));
        // The protocol is stored at once, before the transaction opens, so that a later failure in
        // the database steps does not take it away.
        Executar(QStringLiteral(" update movimento set canc_datanf = SYSDATE(), canc_statusnf = :canc_statusnf, "
                                "canc_protocolonf = :canc_protocolonf  where idmovimento = :pidmovimento"),
                 [&](TQuery &q) {
                     q.ParamByName(QStringLiteral("canc_statusnf")).SetAsInteger(r.cStatLote);
                     q.ParamByName(QStringLiteral("canc_protocolonf")).SetAsString(r.protocolo);
                     q.ParamByName(QStringLiteral("pidmovimento")).SetAsInteger(venda);
                 });
    }

    try {
        // Commit is reached only if every statement in the block succeeds; an exception in any of
        // them skips it and goes to the handler.
        TTransactionScope transacao(*dm_global->ZConnection1);
        if (devolucao)
            Executar(QStringLiteral("call sp_mov_geracontaspagar(:pidmovimento, :pidusuario, :pgeracancela);"),
                     [&](TQuery &q) {
                         q.ParamByName(QStringLiteral("pidmovimento")).SetAsInteger(venda);
                         q.ParamByName(QStringLiteral("pidusuario")).SetAsInteger(autorizador);
                         q.ParamByName(QStringLiteral("pgeracancela")).SetAsInteger(1);
                     });
        Executar(QStringLiteral("call sp_atualiza_estoque_mov(:pidmovimento, :phistorico, :pidusuario, :psinal);"),
                 [&](TQuery &q) {
                     q.ParamByName(QStringLiteral("pidmovimento")).SetAsInteger(venda);
                     // The fixed text takes 24 characters, so sale 1234 gives "(CANCELADA) VENDA
                     // PDV Nº1234", 28 in all. The cut at 255 therefore matters only for a sale
                     // number longer than 231 characters.
                     q.ParamByName(QStringLiteral("phistorico"))
                         .SetAsString((QStringLiteral("(CANCELADA) VENDA PDV Nº") + nrcomprovante).left(255));
                     q.ParamByName(QStringLiteral("pidusuario")).SetAsInteger(autorizador);
                     q.ParamByName(QStringLiteral("psinal")).SetAsInteger(1);
                 });
        // The sale is marked as cancelled last, after the procedures have run, and in the same
        // transaction, so the mark and their changes are committed together.
        Executar(QStringLiteral(" update movimento set dtcancelamento = SYSDATE(), idusuariocancelou=:pidusuario, "
                                "idstatusmovimento=2, motivocancelou = :motivocancelou  where idmovimento = :pidmovimento"),
                 [&](TQuery &q) {
                     q.ParamByName(QStringLiteral("pidusuario")).SetAsInteger(autorizador);
                     q.ParamByName(QStringLiteral("motivocancelou")).SetAsString(justificativa);
                     q.ParamByName(QStringLiteral("pidmovimento")).SetAsInteger(venda);
                 });
        transacao.Commit();
    } catch (const std::exception &) {
        // The message has to be built inside the handler, because current_exception returns the
        // active error only there.
        MessageDlg(QStringLiteral("Não foi possível salvar as informações! \n")
                       + TEventGuard::MessageOf(std::current_exception()),
                   TMsgDlgType::mtWarning, mbOK);
        return;
    }
    ShowMessage(QStringLiteral("Venda cancelada com sucesso!"));
}
