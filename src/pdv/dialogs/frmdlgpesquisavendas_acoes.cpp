// The fiscal actions of the sales search on the current sale.
#include "pdv/dialogs/frmdlgpesquisavendas.h"

#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/eventosfiscais.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/dbgrid.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QApplication>
#include <QProgressBar>

namespace {

// The helpers below read the current row of the shared list query, so their results change
// whenever the cursor moves or the list is reloaded.
TQuery *Lista() { return dm_pdv->q_pesq_vendas; }

// Trimmed, so a field holding only blanks counts as empty in the tests below.
QString Texto(const char *campo) { return Lista()->FieldByName(QString::fromLatin1(campo)).AsString().trimmed(); }

int Inteiro(const char *campo) { return Lista()->FieldByName(QString::fromLatin1(campo)).AsInteger(); }

int Venda() { return Inteiro("idmovimento"); }

// Runs one statement on a query of its own, so the list query keeps its rows and cursor. The
// callback binds values after SetSQL has supplied the text that names the parameters.
void Executar(const QString &sql, const std::function<void(TQuery &)> &parametros)
{
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL(sql);
    parametros(q);
    q.ExecSQL();
}

const QString kSemChave = QStringLiteral("Este movimento não possui chave da nota fiscal!");

} // namespace

void Tfrmdlgpesquisavendas::mostrarTexto(const QString &texto, const QString &arquivo)
{
    dm_controle->ABRIRDLGXML(texto, true, arquivo);
}

// The sale key is taken before PESQUISAR replaces the rows; 0 stands for no current row, and then
// no repositioning is tried. Actions call this after a write, because Executar changes the table
// and not the rows already loaded.
void Tfrmdlgpesquisavendas::atualizar()
{
    const int venda = temLinha() ? Venda() : 0;
    PESQUISAR();
    if (venda > 0)
        Lista()->Locate(QStringLiteral("idmovimento"), venda);
}

// Works on the current row, so the caller must already stand on the right sale. A sale without
// nrodocumento, or whose stored status equals cStat, is left untouched.
void Tfrmdlgpesquisavendas::gravarConsulta(int cStat, const QString &motivo, const QString &protocolo,
                                           const QDateTime &recebimento)
{
    if (Texto("nrodocumento").isEmpty() || Inteiro("statusnf") == cStat)
        return;
    const int venda = Venda();
    // The nvl keeps a datanf that is already stored and takes the consulted time only when the
    // column is null.
    Executar(QStringLiteral("UPDATE movimento SET statusnf = :statusnf, motivonf = :motivonf, protocolonf = :protocolonf, "
                            "datanf = nvl(datanf, :datanf) WHERE idmovimento = :idmovimento"),
             [&](TQuery &q) {
                 q.ParamByName(QStringLiteral("statusnf")).SetAsInteger(cStat);
                 q.ParamByName(QStringLiteral("motivonf")).SetAsString(motivo);
                 q.ParamByName(QStringLiteral("protocolonf")).SetAsString(protocolo);
                 if (recebimento.isValid())
                     q.ParamByName(QStringLiteral("datanf")).SetAsDateTime(recebimento);
                 else
                     q.ParamByName(QStringLiteral("datanf")).Clear();
                 q.ParamByName(QStringLiteral("idmovimento")).SetAsInteger(venda);
             });
}

void Tfrmdlgpesquisavendas::MenuConsNFCEClick()
{
    if (!temLinha())
        return;
    if (Texto("chavenf").isEmpty()) {
        ShowMessage(kSemChave);
        return;
    }
    const EventosFiscais::TConsulta r = EventosFiscais::Consultar(Texto("chavenf"), true);
    if (r.cStat != 100)
        mostrarTexto(r.retorno);
    // Repeats the test made in gravarConsulta so that the list is reloaded only when something was
    // written.
    if (!Texto("nrodocumento").isEmpty() && Inteiro("statusnf") != r.cStat) {
        gravarConsulta(r.cStat, r.xMotivo, r.protocolo, r.recebimento);
        atualizar();
    }
}

// Consults the key before sending again: if the answer is 100, only the sale's own record is
// brought up to date; otherwise REENVIARXMLNOTA is called.
void Tfrmdlgpesquisavendas::MenuAutorizarNFCEClick()
{
    if (!temLinha())
        return;
    if (Texto("chavenf").isEmpty()) {
        ShowMessage(kSemChave);
        return;
    }
    if (!autorizavel()) {
        ShowMessage(QStringLiteral("Este movimento não pode ser autorizado!"));
        return;
    }
    // Stays 0 when Consultar throws, which selects the re-send branch below.
    int cStat = 0;
    EventosFiscais::TConsulta r;
    try {
        r = EventosFiscais::Consultar(Texto("chavenf"), false);
        cStat = r.cStat;
    } catch (const std::exception &) {
        // an authority that cannot answer the consultation still gets the re-send
    }
    if (cStat == 100)
        gravarConsulta(r.cStat, r.xMotivo, r.protocolo, r.recebimento);
    else
        dm_fiscal->REENVIARXMLNOTA(Venda(), false, true, true);
    atualizar();
}

void Tfrmdlgpesquisavendas::MenuIEmitirNFCENormalClick()
{
    if (!temLinha())
        return;
    if (Inteiro("statusnf") == 100) {
        mostrarTexto(Texto("motivonf"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Emitir NFC-e ?")) != mrYes)
        return;
    dm_fiscal->GERARXMLENVIARNOTA(Venda(), Texto("nfcpfcnpj"), true, true, false, QString());
    atualizar();
    // Tests the status just reloaded by atualizar. The new list may be empty, hence the second
    // temLinha, and a null status opens no message.
    if (temLinha() && !Lista()->FieldByName(QStringLiteral("statusnf")).IsNull())
        mostrarTexto(Texto("motivonf"));
}

// Follows the steps of MenuIEmitirNFCENormalClick, but passes true as the fifth argument of
// GERARXMLENVIARNOTA and the typed reason as the sixth.
void Tfrmdlgpesquisavendas::MenuIEmitirNFCEContClick()
{
    if (!temLinha())
        return;
    if (Inteiro("statusnf") == 100) {
        mostrarTexto(Texto("motivonf"));
        return;
    }
    if (MessageYesNo(QStringLiteral("Gerar NFC-e em contigência?")) != mrYes)
        return;
    const QString motivo = InputBox(QStringLiteral("Motivo"), QStringLiteral("Motivo da Contigência"), QString());
    dm_fiscal->GERARXMLENVIARNOTA(Venda(), Texto("nfcpfcnpj"), true, true, true, motivo);
    atualizar();
    if (temLinha() && !Lista()->FieldByName(QStringLiteral("statusnf")).IsNull())
        mostrarTexto(Texto("motivonf"));
}

void Tfrmdlgpesquisavendas::MenuAutoPendentesClick()
{
    // The question is asked only here; AUTORIZARTODOSPENDENTES starts at once when called
    // directly.
    if (MessageYesNo(QStringLiteral("Autorizar todas as NFCE pendentes ?")) == mrYes)
        AUTORIZARTODOSPENDENTES();
}

// Makes two passes: the first collects the keys of the sales that autorizavel accepts, the second
// settles them with the same consult-or-re-send choice as the single action. The list is reloaded
// once, at the end.
void Tfrmdlgpesquisavendas::AUTORIZARTODOSPENDENTES()
{
    TQuery *q = Lista();
    if (!q->Active())
        return;
    // The maximum counts the listed rows, not the sales to be handled: with 10 rows and 4
    // authorisable ones the bar steps to 4, and the line after the loop takes it to 10.
    ProgressBar1->setMaximum(q->RecordCount());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The keys first: a re-send re-reads nothing here, but the list must not move under the walk.
    QList<int> vendas;
    for (q->First(); !q->Eof(); q->Next())
        if (autorizavel())
            vendas << Venda();
    int feitos = 0;
    for (int venda : vendas) {
        // Texto and gravarConsulta read the current row, so the cursor must reach this sale first.
        // A key that is not found is skipped.
        if (!q->Locate(QStringLiteral("idmovimento"), venda))
            continue;
        int cStat = 0;
        EventosFiscais::TConsulta r;
        try {
            r = EventosFiscais::Consultar(Texto("chavenf"), false);
            cStat = r.cStat;
        } catch (const std::exception &) {
        }
        if (cStat == 100)
            gravarConsulta(r.cStat, r.xMotivo, r.protocolo, r.recebimento);
        else
            dm_fiscal->REENVIARXMLNOTA(venda, false, false, false);
        ProgressBar1->setValue(++feitos);
        // Lets the bar repaint while this loop keeps control.
        QApplication::processEvents();
    }
    q->First();
    ProgressBar1->setValue(ProgressBar1->maximum());
    PESQUISAR();
    ShowMessage(QStringLiteral("Operação concluída!"));
    ProgressBar1->hide();
}

void Tfrmdlgpesquisavendas::MenuMsgStatusClick()
{
    if (!temLinha())
        return;
    if (Texto("motivonf").isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma mensagem de retorno!"));
        return;
    }
    mostrarTexto(Texto("motivonf"));
}

void Tfrmdlgpesquisavendas::MenuImpDANFCEClick()
{
    if (!temLinha())
        return;
    dm_fiscal->IMPRIMIRDANFCE(Lista()->FieldByName(QStringLiteral("xmlnf")).AsString(), true);
}

void Tfrmdlgpesquisavendas::MenuAbrirXMLClick()
{
    if (!temLinha())
        return;
    // Passed on as read; the trimming below serves only the empty test.
    const QString xml = Lista()->FieldByName(QStringLiteral("xmlnf")).AsString();
    if (xml.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Este registro não possui XML!"));
        return;
    }
    mostrarTexto(xml, Texto("chavenf") + QStringLiteral(".xml"));
}

// The number and the XML are dropped only when the authority has settled the number: a key
// it authorised is recorded as authorised instead, and a refused or failed voiding leaves the
// sale as it was.
void Tfrmdlgpesquisavendas::MenuExcluirXMLClick()
{
    if (!temLinha())
        return;
    if (Inteiro("statusnf") == 100) {
        ShowMessage(QStringLiteral("Esta nota já foi autorizada!"));
        return;
    }
    const QString chave = Texto("chavenf");
    if (!chave.isEmpty()) {
        // There is no catch here: if the consultation throws, the method ends with the sale
        // unchanged.
        const EventosFiscais::TConsulta r = EventosFiscais::Consultar(chave, false);
        // Both codes count as authorised, and the sale is recorded with 100 in either case, the
        // status the other actions test for.
        if (r.cStat == 100 || r.cStat == 150) {
            gravarConsulta(100, r.xMotivo, r.protocolo, r.recebimento);
            atualizar();
            ShowMessage(QStringLiteral("Esta nota já foi autorizada!"));
            return;
        }
        // 217 is the only answer that lets the deletion go on; other codes are reported before
        // anything is changed.
        if (r.cStat != 217) {
            ShowMessage(QStringLiteral("Não foi possível inutilizar a sequência.\n%1 - %2").arg(r.cStat).arg(r.xMotivo));
            return;
        }
    }
    const QString numero = Texto("nrodocumento");
    if (!numero.isEmpty()) {
        const QString justificativa = QStringLiteral("Exclusão do XML");
        const int ano = Inteiro("anonf");
        const int serie = Inteiro("serie");
        const int n = numero.toInt();
        EventosFiscais::TInutilizacao r;
        try {
            // The same number is given as both ends of the range, so number 57 is voided as 57 to
            // 57.
            r = EventosFiscais::Inutilizar(Texto("emp_cpfcnpj"), justificativa, ano, serie, n, n, false);
        } catch (const std::exception &) {
            r = EventosFiscais::UltimaInutilizacao();
            // 563: the number was voided before, which settles it as well.
            if (r.cStat != 563)
                throw;
        }
        if (r.aceita())
            EventosFiscais::RegistrarInutilizacao(dm_global->PIDEMPRESA, ano, serie, n, n, justificativa, r);
    }
    // Once these columns are cleared the sale has no nrodocumento, so gravarConsulta ignores it
    // until a number is assigned again.
    const int venda = Venda();
    Executar(QStringLiteral("UPDATE movimento SET contignf = 0, lotenf = NULL, nrodocumento = NULL, chavenf = NULL, "
                            "datanf = NULL, recibonf = NULL, motivonf = NULL, statusnf = NULL, xmlnf = NULL, msgnf = NULL, "
                            "protocolonf = NULL, chavenf_ant = NULL, nrodocumento_ant = NULL WHERE idmovimento = :idmovimento"),
             [venda](TQuery &q) { q.ParamByName(QStringLiteral("idmovimento")).SetAsInteger(venda); });
    atualizar();
    ShowMessage(QStringLiteral("Oepração realizada com sucesso!"));
}

void Tfrmdlgpesquisavendas::MenuCancelClick()
{
    if (!temLinha())
        return;
    // Currency() is zero, so a returned total above zero blocks the cancellation.
    if (Lista()->FieldByName(QStringLiteral("total_devolvido")).AsMoney() > Currency()) {
        ShowMessage(QStringLiteral("Não é possível cancelar este movimento.\nMotivo: Já houve devolução de ítens."));
        return;
    }
    dm_controle->ABRIRDIALOG(2);
    // Reloads whatever happened in the dialog, since no result is checked here.
    atualizar();
}
