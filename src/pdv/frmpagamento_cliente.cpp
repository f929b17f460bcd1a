// The payment screen's customer and the CPF/CNPJ printed on the NFC-e.
#include "pdv/frmpagamento.h"

#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Answers no when dm_global is missing, so the customer can still be picked and only the CPF label
// stays as it was.
bool GeraNFCe()
{
    return dm_global && dm_global->BUSCARPARAMETRO(QStringLiteral("Geral"), QStringLiteral("GerarNFCeVenda"), 0) == 1;
}

// The sale row in edit state (a new one appended when the query is empty).
TQuery *EditarVenda()
{
    TQuery *v = dm_pdv->q_venda;
    // A row already in edit is reused, so a document set by btObterCPFClick and not yet posted
    // stays in the same edit.
    if (!v->Editing()) {
        if (v->IsEmpty())
            v->Append();
        else
            v->Edit();
    }
    return v;
}

} // namespace

// Touches the screen alone. The tag makes the button a toggle: 1 means a document is shown and the
// next click removes it, 0 means the next click asks for one.
void Tfrmpagamento::mostrarDocumento(const QString &documento)
{
    btObterCPFTag = documento.isEmpty() ? 0 : 1;
    btObterCPF->setText(documento.isEmpty() ? QStringLiteral("Cpf na Nota") : QStringLiteral("Remover Cpf"));
    lbCPF->setText(documento.isEmpty() ? QString() : QStringLiteral("Cpf/Cnpj: ") + documento);
}

void Tfrmpagamento::bt_cliente2Click()
{
    if (!dm_controle)
        return;
    QString chave, nome, documento;
    // Checked before EditarVenda, so a cancelled search or an empty key leaves the sale row out of
    // edit state.
    if (!dm_controle->ABRIRJANELA2(26, true, QString(), chave, nome, documento) || chave.isEmpty())
        return;
    TQuery *v = EditarVenda();
    v->FieldByName(QStringLiteral("idpessoa")).SetAsString(chave);
    v->FieldByName(QStringLiteral("tnmcliente")).SetAsString(nome);
    // Replaces a document typed or read earlier, even when the chosen customer has none.
    v->FieldByName(QStringLiteral("nfcpfcnpj")).SetAsString(documento);
    v->Post();
    if (GeraNFCe())
        mostrarDocumento(documento);
}

void Tfrmpagamento::bt_cliente4Click()
{
    TQuery *v = dm_pdv->q_venda;
    // EditarVenda is not used here because it would append a sale just to clear its customer.
    if (!v->Active() || v->IsEmpty())
        return;
    if (!v->Editing())
        v->Edit();
    for (const char *campo : {"idpessoa", "tnmcliente", "nfcpfcnpj"})
        v->FieldByName(QString::fromLatin1(campo)).Clear();
    v->Post();
    mostrarDocumento(QString());
}

// The sale row is left in edit state; the receipt writes it.
void Tfrmpagamento::btObterCPFClick()
{
    if (btObterCPFTag == 1) {
        EditarVenda()->FieldByName(QStringLiteral("nfcpfcnpj")).Clear();
        mostrarDocumento(QString());
        return;
    }
    QString documento;
    if (dm_global->BUSCARPARAMETRO(QStringLiteral("Geral"), QStringLiteral("ObterCpfPinPad"), 0) == 1 && m_tef) {
        TQuery *v = EditarVenda();
        documento = m_tef->ObterCPF(30000);
        // With no document from the pin pad, the field and the label keep what they had.
        if (documento.isEmpty())
            return;
        v->FieldByName(QStringLiteral("nfcpfcnpj")).SetAsString(documento);
    } else {
        TPerguntaPagamento pergunta;
        pergunta.pagina = 9;
        if (!PerguntarPagamento(this, pergunta))
            return;
        documento = pergunta.cpf;
        // EditarVenda runs only after the question is confirmed, so giving up does not open the
        // row.
        EditarVenda()->FieldByName(QStringLiteral("nfcpfcnpj")).SetAsString(documento);
    }
    mostrarDocumento(documento);
}
