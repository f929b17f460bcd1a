/*
 * Takes the current sale from payment to printed receipt and NFC-e. The payment screen runs first;
 * its totals and payment lines are copied into a record, which the sale module writes. Only after
 * that write succeeds do the prints and the note run, each guarded on its own, so their failure no
 * longer changes the result. The sale query must stay open on the sale throughout, because the
 * total, table, id and customer document are read from it.
 */
#include "pdv/recebimentovenda.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/emissaonfce.h"
#include "pdv/dm_pdv.h"
#include "pdv/frmpagamento.h"
#include "platform/currencyedit.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>

namespace {

int Parametro(const char *secao, const char *chave, int padrao = 0)
{
    return dm_global->BUSCARPARAMETRO(QString::fromLatin1(secao), QString::fromLatin1(chave), padrao);
}

// A step after the commit: its failure is told as it is, with the sale already saved.
void Passo(const QString &oQue, const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const std::exception &) {
        // The step's name completes the sentence, as in "A venda foi gravada, mas a NFC-e não foi
        // emitida:", with the error's own text below it.
        MessageDlg(QStringLiteral("A venda foi gravada, mas %1:\n%2").arg(oQue, TEventGuard::MessageOf(std::current_exception())),
                   TMsgDlgType::mtWarning, mbOK);
    }
}

} // namespace

int ParametroEmpresa(const char *nome)
{
    TQuery *empresa = dm_global->q_sessao_empresa;
    // A column the session query lacks reads as 0 as well, which leaves the option it controls
    // switched off.
    TField *f = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QString::fromLatin1(nome)) : nullptr;
    return f ? f->AsInteger() : 0;
}

void concluirVendaRecebida(int idmovimento)
{
    if (Parametro("Geral", "CupomNaoFiscal") == 1) {
        const bool preview = ParametroEmpresa("pdv_cupom_printpreview") == 1;
        if (ParametroEmpresa("pdv_cupom_via_estabelecimento") == 1)
            Passo(QStringLiteral("a via da loja não foi impressa"),
                  [&] { dm_pdv->IMPRESSAOVENDA(idmovimento, preview, QStringLiteral(" - Via Loja")); });
        if (ParametroEmpresa("pdv_cupom_via_cliente") == 1)
            Passo(QStringLiteral("a via do cliente não foi impressa"),
                  [&] { dm_pdv->IMPRESSAOVENDA(idmovimento, preview, QStringLiteral(" - Via Cliente")); });
    }
    if (Parametro("Geral", "GerarNFCeVenda") == 1) {
        Passo(QStringLiteral("a NFC-e não foi emitida"), [&] {
            // The cast also gives null when there is no fiscal module at all, so both cases end in
            // the same message, which Passo shows as a warning.
            auto *emissao = dynamic_cast<TEmissaoNFCe *>(dm_fiscal);
            if (!emissao)
                throw std::runtime_error("NFC-e não disponível nesta versão do sistema.");
            TQuery *v = dm_pdv->q_venda;
            // The document comes from the sale still loaded, so this must run before
            // LIBERARPROXIMAVENDA closes the query; otherwise the note would go out with an empty
            // document.
            const QString documento = v->Active() && !v->IsEmpty() ? v->FieldByName(QStringLiteral("nfcpfcnpj")).AsString() : QString();
            emissao->GERARXMLENVIARNOTA(idmovimento, documento, Parametro("Geral", "GerarNFCeVendaImp") == 1,
                                        Parametro("Geral", "GerarNFCeVendaImpView") == 1,
                                        Parametro("Geral", "GerarNFCeVendaContig") == 1,
                                        dm_global->BUSCARPARAMETROSTR(QStringLiteral("Geral"), QStringLiteral("GerarNFCeVendaMotivoContig"),
                                                                      QStringLiteral("Não Informado")));
        });
    }
}

TResultadoRecebimento receberVenda(QWidget *dono)
{
    TQuery *venda = dm_pdv->q_venda;
    // A screen left from an unconfirmed attempt is used again.
    Tfrmpagamento *tela = frmpagamento ? frmpagamento : new Tfrmpagamento(dono);
    tela->IRPARAOPERACAOTEF();
    // The fixed value counts ten-thousandths: 123.45 is 1234500, which becomes 12345 cents for the
    // edit.
    const Currency total = Currency::FromRaw(venda->FieldByName(QStringLiteral("total")).AsFixed4());
    tela->seValorInicialVenda->SetValue(total.Round(2).Raw() / 100);
    tela->seValorInicialVenda->setReadOnly(true);
    tela->seTotalDesconto->SetValue(0);
    if (TModalRunner::ShowModal(tela) != mrOk)
        return TResultadoRecebimento::NaoConfirmado; // the same screen serves the next attempt

    Tdm_pdv::TRecebimento recebimento;
    // Everything the record needs is copied out here, because the screen is deleted before the
    // write.
    recebimento.total = Tfrmpagamento::ValorDoTexto(tela->edTotalVenda->text());
    recebimento.valorRecebido = Tfrmpagamento::ValorDoTexto(tela->edTotalPago->text());
    recebimento.troco = Tfrmpagamento::ValorDoTexto(tela->edTroco->text());
    recebimento.comprovante = tela->mImpressao->toPlainText();
    const TListaPagamentos &linhas = tela->Venda().Pagamentos;
    // Keys start at 1 while the list starts at 0, so the first payment line is stored under key 1.
    for (int i = 0; i < linhas.Count(); ++i)
        recebimento.valoresLinhas.insert(i + 1, linhas.GETOBJECT(i)->ValorPago);
    delete tela; // the next receipt creates a fresh screen

    const int idmovimento = int(venda->Tag());
    try {
        // Asked only for a sale with a table whose status is 1, and before the write, so that no
        // transaction waits on the operator's answer.
        if (!venda->FieldByName(QStringLiteral("codmesa")).AsString().isEmpty()
            && venda->FieldByName(QStringLiteral("statusmesa")).AsInteger() == 1)
            recebimento.liberarMesa = MessageYesNo(QStringLiteral("Liberar a Mesa ?")) == mrYes;
        dm_pdv->GRAVARRECEBIMENTO(recebimento);
    } catch (const std::exception &) {
        MessageDlg(QStringLiteral("Não foi possível salvar as informações! \n") + TEventGuard::MessageOf(std::current_exception()),
                   TMsgDlgType::mtWarning, mbOK);
        return TResultadoRecebimento::Falhou;
    }
    concluirVendaRecebida(idmovimento);
    return TResultadoRecebimento::Recebido;
}
