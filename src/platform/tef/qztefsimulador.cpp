/*
 * Plays a card terminal from a list of step names, talking to the cashier and the customer through
 * the TQzTEFAPI it is given. EfetuarPagamento takes one step per call, walks through the waits and
 * questions that step asks for, and fills the response either as declined or as approved with an
 * NSU and two receipts. FinalizarTransacao must come after it: it logs the outcome in m_host,
 * unless the step had marked that NSU as one whose confirmation gets lost. The administrative
 * report counts the lines of the same log.
 */
#include "platform/tef/qztefsimulador.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QLocale>

#include <stdexcept>

namespace {
const QString kRede = QStringLiteral("SIMULADOR");
// First and last line of each receipt and of the report.
const QString kAviso = QStringLiteral("*** SIMULADOR TEF - NAO E TRANSACAO REAL ***");

struct TBandeira {
    const char *nome;
    const char *codigo; // card-brand code of the fiscal document
};
// The order matters: index 0 is the default, index 1 is taken for debit, and the brand menu offers
// the entries by position. The menu code uses the literal 3 as the size, so change both together.
const TBandeira kBandeiras[] = {{"VISA", "01"}, {"MASTERCARD", "02"}, {"ELO", "06"}};

// Brazilian format for the receipt: 1234.5 becomes 1.234,50.
QString Valor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }
} // namespace

TQzTEFSimulador::TQzTEFSimulador(const QStringList &roteiro, const QString &pasta)
    : m_roteiro(roteiro)
    , m_pasta(pasta)
{
    // proximoPasso reads the entry at size - 1 once the script has run out, so the list must hold
    // at least one step.
    if (m_roteiro.isEmpty())
        m_roteiro << QStringLiteral("aprovar");
}

void TQzTEFSimulador::Inicializar() {}
void TQzTEFSimulador::DesInicializar() {}

QString TQzTEFSimulador::proximoPasso()
{
    // With the script negar, aprovar the calls give negar, aprovar, aprovar and so on. Case and
    // outer spaces do not matter. A name that EfetuarPagamento does not know matches none of its
    // checks and ends as an approval.
    const QString passo = m_roteiro.at(std::min<int>(m_passo, m_roteiro.size() - 1)).trimmed().toLower();
    ++m_passo;
    return passo;
}

QString TQzTEFSimulador::proximoNSU()
{
    int n = 0;
    // Without a folder the count starts again at 1 with each new object; with one, the last number
    // is read from the file on each call, so it continues after a restart.
    if (m_pasta.isEmpty()) {
        n = ++m_nsuMemoria;
    } else {
        // a counter that cannot be kept would hand out the same NSU again
        if (!QDir().mkpath(m_pasta))
            throw std::runtime_error(QStringLiteral("Pasta do TEF não pode ser criada: %1").arg(m_pasta).toStdString());
        QSettings ini(QDir(m_pasta).filePath(QStringLiteral("simulador.ini")), QSettings::IniFormat);
        n = ini.value(QStringLiteral("NSU"), 0).toInt() + 1;
        ini.setValue(QStringLiteral("NSU"), n);
        // setValue only changes memory; the write happens in sync, so the status tells about it
        // only after this call. A failure throws before the number is handed out.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw std::runtime_error(QStringLiteral("Contador de NSU não pode ser gravado em %1").arg(m_pasta).toStdString());
    }
    // Padded with zeros to six digits: 7 gives 000007.
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QStringList TQzTEFSimulador::comprovante(const TQzTEFResp &r, bool viaCliente)
{
    // Reads the flags, brand, NSU and authorisation from the response, so these must be filled
    // before the receipt is built. A credit sale in three instalments gives CREDITO PARCELADO LOJA
    // 3X; 0 or 1 gives A VISTA.
    QString tipo = r.Debito ? QStringLiteral("DEBITO") : r.Credito ? QStringLiteral("CREDITO") : r.NFCeSAT.Bandeira == QLatin1String("17") ? QStringLiteral("PIX") : QStringLiteral("CARTEIRA DIGITAL");
    if (r.QtdParcelas > 1)
        tipo += QStringLiteral(" PARCELADO LOJA %1X").arg(r.QtdParcelas);
    else
        tipo += QStringLiteral(" A VISTA");
    return {kAviso,
            viaCliente ? QStringLiteral("VIA CLIENTE") : QStringLiteral("VIA ESTABELECIMENTO"),
            kRede + QLatin1Char(' ') + r.NomeAdministradora,
            tipo,
            QStringLiteral("VALOR: R$ ") + Valor(r.ValorTotal),
            QStringLiteral("NSU: ") + r.NSU + QStringLiteral("  AUT: ") + r.CodigoAutorizacaoTransacao,
            QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            kAviso};
}

bool TQzTEFSimulador::EfetuarPagamento(TQzTEFAPI &api, const QString &, double valor, TQzTEFModalidadePagto modalidade,
                                       int tiposCartao, TQzTEFModalidadeFinanciamento, int parcelas, const QDate &, TQzTEFResp &resp)
{
    // Taken before anything can fail, so a declined or cancelled payment uses up its step as well.
    // The return value tells whether the terminal answered: a refusal returns true with Sucesso
    // false, and only the lost connection returns false.
    const QString passo = proximoPasso();
    resp.Rede = kRede;
    resp.ValorTotal = valor;
    // A caller that passes 0 instalments gets 1, a single payment.
    resp.QtdParcelas = std::max(parcelas, 1);
    // Shared ending for refusals, cancellations and timeouts. The amount goes back to 0 so that
    // the response does not carry a value that was not paid.
    auto negar = [&](const QString &texto) {
        resp.Sucesso = false;
        resp.TransacaoAprovada = false;
        resp.TextoEspecialOperador = texto;
        resp.ValorTotal = 0;
        api.ExibirMensagem(texto, telaTodas, -1);
        return true;
    };

    // Checked before the customer is asked for anything; the message goes to the operator's screen
    // alone.
    if (passo == QLatin1String("conexao")) {
        resp.Sucesso = false;
        resp.TextoEspecialOperador = QStringLiteral("FALHA DE COMUNICACAO COM O SERVIDOR TEF");
        resp.ValorTotal = 0;
        api.ExibirMensagem(resp.TextoEspecialOperador, telaOperador, -1);
        return false;
    }

    // Debit gets MASTERCARD and everything else VISA; the wallet branch and the menu step replace
    // this choice further down.
    TBandeira bandeira = kBandeiras[tiposCartao == teftcDebito ? 1 : 0];
    if (modalidade == tefmpCarteiraVirtual) {
        const QString qr = QStringLiteral("00020101021226SIMULADOR-PIX-") + QString::number(valor, 'f', 2);
        api.ExibirQRCode(qr);
        bool pago = false;
        // Each round gives the operator a chance to cancel. The payment counts after all the
        // rounds have passed, so with Esperas at 3 even a paid code takes three waits. Both ways
        // out of the loop call ExibirQRCode with an empty text before the result is reported.
        for (int i = 0; i < Esperas; ++i) {
            if (!api.EsperarOperacao(opapiQRCode)) {
                api.ExibirQRCode(QString());
                return negar(QStringLiteral("OPERACAO CANCELADA PELO OPERADOR"));
            }
            pago = passo != QLatin1String("tempo");
        }
        api.ExibirQRCode(QString());
        if (!pago)
            return negar(QStringLiteral("TEMPO DE ESPERA ESGOTADO"));
        bandeira = {"PIX", "17"};
    } else {
        api.ExibirMensagem(QStringLiteral("INSIRA OU PASSE O CARTAO"), telaCliente, -1);
        // A card is read after one wait; the step tempo uses up all of Esperas and then ends as a
        // timeout, unless the operator cancels first.
        for (int i = 0; i < (passo == QLatin1String("tempo") ? Esperas : 1); ++i)
            if (!api.EsperarOperacao(opapiLeituraCartao))
                return negar(QStringLiteral("OPERACAO CANCELADA PELO OPERADOR"));
        if (passo == QLatin1String("tempo"))
            return negar(QStringLiteral("TEMPO DE ESPERA ESGOTADO"));
        if (passo == QLatin1String("menu")) {
            QStringList opcoes;
            for (int i = 0; i < 3; ++i)
                opcoes << QStringLiteral("%1 - %2").arg(i + 1).arg(QLatin1String(kBandeiras[i].nome));
            const int escolha = api.PerguntarMenu(QStringLiteral("SELECIONE A BANDEIRA"), opcoes);
            // The menu answer counts from zero, so 2 selects ELO with code 06. A negative or too
            // large answer is treated as a cancellation and must not reach the array.
            if (escolha < 0 || escolha >= 3)
                return negar(QStringLiteral("OPERACAO CANCELADA"));
            bandeira = kBandeiras[escolha];
        }
        if (passo == QLatin1String("parcelas")) {
            TQzTEFDefinicaoCampo def;
            def.Titulo = QStringLiteral("NUMERO DE PARCELAS");
            def.TamanhoMinimo = 1;
            def.TamanhoMaximo = 2;
            def.TipoDeEntrada = tedNumerico;
            QString resposta;
            if (!api.PerguntarCampo(def, resposta))
                return negar(QStringLiteral("OPERACAO CANCELADA"));
            // toInt gives 0 for an empty or non-numeric answer, so that falls under the same
            // refusal as 0. Two digits can be typed, hence the check that turns away 13 to 99.
            const int n = resposta.toInt();
            if (n < 1 || n > 12)
                return negar(QStringLiteral("NUMERO DE PARCELAS INVALIDO"));
            resp.QtdParcelas = n;
            resp.ParceladoPor = parcLoja;
        }
        // Only the title is used. The PIN is not asked as a field: the code just waits for the PIN
        // pad operation, so no digits pass through here.
        TQzTEFDefinicaoCampo senha;
        senha.Titulo = QStringLiteral("DIGITE A SENHA NO PINPAD");
        api.ExibirMensagem(senha.Titulo, telaCliente, -1);
        if (!api.EsperarOperacao(opapiPinPad))
            return negar(QStringLiteral("OPERACAO CANCELADA PELO OPERADOR"));
        // The refusal comes after card and PIN, so the customer goes through the whole dialogue
        // first.
        if (passo == QLatin1String("negar"))
            return negar(QStringLiteral("TRANSACAO NEGADA PELO EMISSOR (SIMULADOR)"));
    }

    resp.Sucesso = true;
    resp.TransacaoAprovada = true;
    resp.Confirmar = true;
    // A wallet payment leaves both flags false, and comprovante then tells PIX by the brand code
    // 17.
    resp.Debito = modalidade == tefmpCartao && tiposCartao == teftcDebito;
    resp.Credito = modalidade == tefmpCartao && !resp.Debito;
    // The number is drawn only on approval, so refused payments leave no gaps in the count.
    resp.NSU = proximoNSU();
    // Finalisation code and NSU are equal here, so a search by NSU alone or by both finds the same
    // response.
    resp.Finalizacao = resp.NSU;
    resp.CodigoAutorizacaoTransacao = QStringLiteral("A") + resp.NSU;
    resp.CodigoBandeiraPadrao = QLatin1String(bandeira.codigo);
    resp.NomeAdministradora = QLatin1String(bandeira.nome);
    resp.NFCeSAT.Bandeira = QLatin1String(bandeira.codigo);
    resp.TextoEspecialOperador = QStringLiteral("TRANSACAO APROVADA (SIMULADOR)");
    // Built last because the receipts print the fields set above.
    resp.ImagemComprovante1aVia = comprovante(resp, true);
    resp.ImagemComprovante2aVia = comprovante(resp, false);
    // FinalizarTransacao will refuse this NSU for as long as the object lives.
    if (passo == QLatin1String("pendente"))
        m_confirmacaoPerdida.insert(resp.NSU);
    // the PIN pad is done with the customer
    api.ExibirMensagem(QString(), telaCliente, -1);
    api.ExibirMensagem(resp.TextoEspecialOperador, telaOperador, -1);
    return true;
}

bool TQzTEFSimulador::EfetuarAdministrativa(TQzTEFAPI &api, TQzTEFOperacao operacao, TQzTEFResp &resp)
{
    resp.Rede = kRede;
    // The communication test answers at once, with no menu.
    if (operacao == tefopTesteComunicacao) {
        resp.Sucesso = true;
        resp.TextoEspecialOperador = QStringLiteral("SIMULADOR TEF ATIVO");
        return true;
    }
    const int escolha = api.PerguntarMenu(QStringLiteral("MENU ADMINISTRATIVO (SIMULADOR)"),
                                          {QStringLiteral("1 - TESTE DE COMUNICACAO"), QStringLiteral("2 - RELATORIO")});
    // Leaving the menu returns false here, unlike a cancelled payment, which returns true.
    if (escolha < 0) {
        resp.TextoEspecialOperador = QStringLiteral("OPERACAO CANCELADA");
        return false;
    }
    resp.Sucesso = true;
    resp.TextoEspecialOperador = escolha == 0 ? QStringLiteral("SIMULADOR TEF ATIVO") : QStringLiteral("RELATORIO EMITIDO");
    if (escolha == 1) {
        // The report goes to the store copy alone and counts the lines in m_host, so lost
        // confirmations are not included.
        resp.ImagemComprovante2aVia = {kAviso, QStringLiteral("RELATORIO DE TRANSACOES"),
                                       QStringLiteral("TRANSACOES INFORMADAS AO SERVIDOR: %1").arg(m_host.size()), kAviso};
    }
    return true;
}

bool TQzTEFSimulador::FinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status)
{
    // Returns before the log is touched: Host() shows nothing for a transaction whose confirmation
    // was lost.
    if (m_confirmacaoPerdida.contains(resp.NSU))
        return false;
    // Both success states are logged as CNF, for example CNF 000007; any other status is logged as
    // DESFEITA.
    const bool ok = status == tefstsSucessoAutomatico || status == tefstsSucessoManual;
    m_host << (ok ? QStringLiteral("CNF ") : QStringLiteral("DESFEITA ")) + resp.NSU;
    return true;
}

void TQzTEFSimulador::ExibirMensagemPinPad(const QString &texto) { m_pinpad = texto; }

QString TQzTEFSimulador::ObterDadoPinPad(TQzTEFAPI &api, TQzTEFDadoPinPad dado, int)
{
    TQzTEFDefinicaoCampo def;
    def.Titulo = dado == dpCPF ? QStringLiteral("DIGITE O CPF NO PINPAD") : QStringLiteral("DIGITE O DADO NO PINPAD");
    def.TipoDeEntrada = tedNumerico;
    def.TamanhoMaximo = dado == dpCPF ? 11 : 15;
    QString resposta;
    // A cancelled question gives an empty text. The waiting time passed by the caller is not used.
    return api.PerguntarCampo(def, resposta) ? resposta : QString();
}
