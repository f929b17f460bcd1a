/*
 * Carries payments and administrative operations from the program to a replaceable back-end and
 * keeps track of what still has to be confirmed. A payment runs through the back-end, is written
 * to the work folder and added to RespostasTEF when it needs confirmation, and is settled by
 * finalizar, which tells the host first and then removes the stored copy. Inicializar reads back
 * what an earlier run left there and applies the configured policy. The back-end reports to the
 * screen through the event wrappers, which also log. A back-end must be set before any operation,
 * since exigirBackend throws without one.
 */
#include "platform/tef/qztefapi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <stdexcept>

TQzTEFBackend::~TQzTEFBackend() = default;

QString NomeModeloTEF(TQzTEFAPIModelo modelo)
{
    switch (modelo) {
    case tefApiPayGoWeb:
        return QStringLiteral("tefApiPayGoWeb");
    case tefApiCliSiTEF:
        return QStringLiteral("tefApiCliSiTEF");
    default:
        return QStringLiteral("tefApiNenhum");
    }
}

QString NomeOperacaoAPI(TQzTEFOperacaoAPI operacao)
{
    // Indexed by the enum value, so the order must follow TQzTEFOperacaoAPI: opapiQRCode is 4 and
    // picks the fifth name.
    static const char *const nomes[] = {"opapiPinPad", "opapiLeituraCartao", "opapiAguardaUsuario", "opapiConsultaHost", "opapiQRCode"};
    return QString::fromLatin1(nomes[int(operacao)]);
}

namespace {
// Splits the statuses in two: these two confirm a transaction, the four error statuses undo it.
bool Sucesso(TQzTEFStatusTransacao status) { return status == tefstsSucessoAutomatico || status == tefstsSucessoManual; }

// One group per transaction of the work folder's file: network and NSU without characters
// the INI format would read as structure.
QString Grupo(const TQzTEFResp &r)
{
    // guardar and esquecer both build the key here, so a stored transaction is found again only
    // while these three fields stay the same. Network "REDE X", NSU "123" and finalization "A/9"
    // give "REDE_X_123_A_9"; left in, the slash would open a nested group.
    QString g = r.Rede + QLatin1Char('_') + r.NSU + QLatin1Char('_') + r.Finalizacao;
    for (QChar &c : g)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return g;
}
} // namespace

TQzTEFAPI::TQzTEFAPI() = default;
TQzTEFAPI::~TQzTEFAPI() = default;

void TQzTEFAPI::SetBackend(std::unique_ptr<TQzTEFBackend> backend)
{
    // The old back-end is shut down while m_backend still points to it; the assignment below
    // destroys it.
    if (m_inicializado)
        DesInicializar();
    m_backend = std::move(backend);
}

void TQzTEFAPI::exigirBackend() const
{
    if (!m_backend)
        throw std::runtime_error("Nenhum TEF configurado");
}

void TQzTEFAPI::GravarLog(const QString &linha)
{
    // The event gets the line even when no log file is set.
    if (QuandoGravarLog)
        QuandoGravarLog(linha);
    if (ArqLOG.isEmpty())
        return;
    // Opened and closed for each line, so the lines already logged are in the file if the program
    // dies later.
    QFile f(ArqLOG);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must not stop a payment
    QTextStream(&f) << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) << linha << '\n';
}

void TQzTEFAPI::ExibirMensagem(const QString &mensagem, TQzTEFTela tela, int milissegundos)
{
    GravarLog(QStringLiteral("ExibirMensagem: ") + mensagem);
    if (QuandoExibirMensagem)
        QuandoExibirMensagem(mensagem, tela, milissegundos);
}

void TQzTEFAPI::ExibirQRCode(const QString &dados)
{
    // Empty data is the request to hide the code, and is logged as such.
    GravarLog(QStringLiteral("ExibirQRCode: ") + (dados.isEmpty() ? QStringLiteral("(ocultar)") : dados));
    if (QuandoExibirQRCode)
        QuandoExibirQRCode(dados);
}

bool TQzTEFAPI::PerguntarCampo(const TQzTEFDefinicaoCampo &def, QString &resposta)
{
    GravarLog(QStringLiteral("PerguntarCampo: ") + def.Titulo);
    // With no handler nobody can answer, so the question counts as cancelled.
    bool validado = false, cancelado = !QuandoPerguntarCampo;
    resposta = def.ValorInicial;
    if (QuandoPerguntarCampo)
        QuandoPerguntarCampo(def, resposta, validado, cancelado);
    // a hidden answer (a password, a card code) never reaches the log
    GravarLog(cancelado ? QStringLiteral("  cancelado") : QStringLiteral("  resposta: ") + (def.Oculto ? QStringLiteral("***") : resposta));
    return !cancelado;
}

int TQzTEFAPI::PerguntarMenu(const QString &titulo, const QStringList &opcoes)
{
    GravarLog(QStringLiteral("PerguntarMenu: ") + titulo);
    // Stays -1, meaning no choice, when there is no handler or the handler leaves it alone.
    int selecionado = -1;
    if (QuandoPerguntarMenu)
        QuandoPerguntarMenu(titulo, opcoes, selecionado);
    GravarLog(QStringLiteral("  opção: ") + QString::number(selecionado));
    return selecionado;
}

bool TQzTEFAPI::EsperarOperacao(TQzTEFOperacaoAPI operacao)
{
    // Without a handler nothing can interrupt the wait, and the result is true.
    bool cancelar = false;
    if (QuandoEsperarOperacao)
        QuandoEsperarOperacao(operacao, cancelar);
    if (cancelar)
        GravarLog(QStringLiteral("Operação interrompida: ") + NomeOperacaoAPI(operacao));
    return !cancelar;
}

// ---- start and end ----------------------------------------------------------------------------

void TQzTEFAPI::Inicializar()
{
    exigirBackend();
    if (m_inicializado)
        return;
    GravarLog(QStringLiteral("Inicializar: ") + NomeModeloTEF(Modelo));
    if (!DiretorioTrabalho.isEmpty())
        QDir().mkpath(DiretorioTrabalho);
    // If the back-end throws here, the flag below stays false and a later call tries again.
    m_backend->Inicializar();
    // Set before the pending transactions are handled, so an event handler that calls back into
    // the component does not start the back-end twice.
    m_inicializado = true;

    // what a previous run left between approval and confirmation
    const QList<TQzTEFResp> pendentes = pendentesGuardadas();
    if (pendentes.isEmpty())
        return;
    GravarLog(QStringLiteral("Transações pendentes no diretório de trabalho: %1").arg(pendentes.size()));
    switch (TratamentoTransacaoInicializacao) {
    case tefpeiNada:
        break;
    case tefpeiTransPendente:
        for (const TQzTEFResp &r : pendentes) {
            // The list can still hold the transaction from before a DesInicializar. It has to be
            // in the list before tratarPendente runs, because finalizar updates the entry it finds
            // there.
            if (!RespostasTEF.AcharTransacao(r.Rede, r.NSU, r.Finalizacao))
                RespostasTEF.Add(r);
            tratarPendente(r, QStringLiteral("Transação pendente: Rede %1, NSU %2, Valor %3")
                                  .arg(r.Rede, r.NSU, QString::number(r.ValorTotal, 'f', 2)));
        }
        break;
    case tefpeiCancelarEstornar:
        // Undone directly, without entering RespostasTEF or asking anyone.
        for (const TQzTEFResp &r : pendentes)
            finalizar(r, tefstsErroDiverso);
        break;
    }
}

void TQzTEFAPI::DesInicializar()
{
    if (!m_inicializado)
        return;
    GravarLog(QStringLiteral("DesInicializar"));
    // Cleared before the back-end is called, so the component counts as stopped even if that call
    // throws.
    m_inicializado = false;
    if (m_backend)
        m_backend->DesInicializar();
}

// ---- operations ------------------------------------------------------------------------------

bool TQzTEFAPI::EfetuarPagamento(const QString &identificador, double valor, TQzTEFModalidadePagto modalidade, int tiposCartao,
                                 TQzTEFModalidadeFinanciamento financiamento, int parcelas, const QDate &predatado)
{
    exigirBackend();
    // The first operation starts the component, so leftovers of an earlier run are handled before
    // the new payment. An exception from here reaches the caller, unlike one from the payment
    // itself.
    if (!m_inicializado)
        Inicializar();
    GravarLog(QStringLiteral("EfetuarPagamento: identificação %1, valor %2, modalidade %3, tipos %4")
                  .arg(identificador, QString::number(valor, 'f', 2))
                  .arg(int(modalidade))
                  .arg(tiposCartao));
    TQzTEFResp resp;
    resp.Header = QStringLiteral("CRT");
    resp.Identificacao = identificador;
    bool ok = false;
    try {
        ok = m_backend->EfetuarPagamento(*this, identificador, valor, modalidade, tiposCartao, financiamento, parcelas, predatado, resp);
    } catch (const std::exception &e) {
        // A back-end exception becomes a refused response carrying its message for the operator,
        // and ok stays false.
        resp.Sucesso = false;
        resp.TransacaoAprovada = false;
        resp.TextoEspecialOperador = QString::fromUtf8(e.what());
    }
    m_ultima = resp;
    if (resp.Sucesso && resp.TransacaoAprovada && resp.Confirmar) {
        guardar(resp); // before anything else: the program may die from here on
        RespostasTEF.Add(resp);
        if (ConfirmarTransacaoAutomaticamente)
            finalizar(resp, tefstsSucessoAutomatico);
    }
    // With automatic confirmation this comes after QuandoFinalizarTransacao, which finalizar has
    // already raised if the host was told.
    if (QuandoFinalizarOperacao)
        QuandoFinalizarOperacao(m_ultima);
    // This is the back-end's own result; whether the payment was approved is read from
    // UltimaRespostaTEF.
    return ok;
}

bool TQzTEFAPI::EfetuarAdministrativa(TQzTEFOperacao operacao)
{
    exigirBackend();
    if (!m_inicializado)
        Inicializar();
    GravarLog(QStringLiteral("EfetuarAdministrativa: %1").arg(int(operacao)));
    TQzTEFResp resp;
    resp.Header = QStringLiteral("ADM");
    bool ok = false;
    try {
        ok = m_backend->EfetuarAdministrativa(*this, operacao, resp);
    } catch (const std::exception &e) {
        resp.Sucesso = false;
        resp.TextoEspecialOperador = QString::fromUtf8(e.what());
    }
    m_ultima = resp;
    // kept for its receipts (a report, a cancellation) and, when it must be confirmed, in the work folder
    if (resp.Sucesso && (resp.Confirmar || !resp.ImagemComprovante1aVia.isEmpty() || !resp.ImagemComprovante2aVia.isEmpty())) {
        if (resp.Confirmar)
            guardar(resp);
        RespostasTEF.Add(resp);
    }
    if (QuandoFinalizarOperacao)
        QuandoFinalizarOperacao(m_ultima);
    // A response that names a cancelled NSU is announced as finalized without calling the
    // back-end's FinalizarTransacao.
    if (resp.Sucesso && !resp.NSUTransacaoCancelada.isEmpty() && QuandoFinalizarTransacao)
        QuandoFinalizarTransacao(resp, tefstsSucessoAutomatico);
    return ok && resp.Sucesso;
}

// The response is taken by value because callers pass entries of RespostasTEF, which the loop
// below changes and an event handler may clear.
void TQzTEFAPI::finalizar(TQzTEFResp resp, TQzTEFStatusTransacao status)
{
    exigirBackend();
    const bool ok = Sucesso(status);
    GravarLog(QStringLiteral("FinalizarTransacao: Rede %1, NSU %2, %3").arg(resp.Rede, resp.NSU, ok ? QStringLiteral("CONFIRMAR") : QStringLiteral("DESFAZER")));
    if (!m_backend->FinalizarTransacao(resp, status)) {
        // the host was not told: the transaction stays in the work folder for the next start
        GravarLog(QStringLiteral("  sem resposta do servidor TEF; transação continua pendente"));
        return;
    }
    // Removed only after the host was told. A crash between the two steps leaves the transaction
    // stored, to be handled again at the next start.
    esquecer(resp);
    for (int i = 0; i < RespostasTEF.Count(); ++i) {
        TQzTEFResp &k = RespostasTEF[i];
        if (k.MesmaTransacao(resp.Rede, resp.NSU, resp.Finalizacao)) {
            // Confirmed entries end with CNFEnviado true, undone ones with false. Confirmar is
            // false in both cases, so ConfirmarTransacoesPendentes skips them.
            k.CNFEnviado = ok;
            k.Confirmar = false;
            if (!ok) // an undone transaction prints nothing more
                k.ImagemComprovante1aVia.clear(), k.ImagemComprovante2aVia.clear();
        }
    }
    resp.CNFEnviado = ok;
    if (QuandoFinalizarTransacao)
        QuandoFinalizarTransacao(resp, status);
}

void TQzTEFAPI::FinalizarTransacao(const QString &rede, const QString &nsu, const QString &finalizacao, TQzTEFStatusTransacao status)
{
    if (TQzTEFResp *r = RespostasTEF.AcharTransacao(rede, nsu, finalizacao)) {
        finalizar(*r, status);
        return;
    }
    // Reached for transactions that are only on disk, such as those left by tefpeiNada. The list
    // is a copy, so finalizar can change the file meanwhile.
    for (const TQzTEFResp &r : pendentesGuardadas())
        if (r.MesmaTransacao(rede, nsu, finalizacao)) {
            finalizar(r, status);
            return;
        }
    GravarLog(QStringLiteral("FinalizarTransacao: Rede %1, NSU %2 não encontrada").arg(rede, nsu));
}

void TQzTEFAPI::FinalizarTransacao(TQzTEFStatusTransacao status)
{
    FinalizarTransacao(m_ultima.Rede, m_ultima.NSU, m_ultima.Finalizacao, status);
}

void TQzTEFAPI::tratarPendente(const TQzTEFResp &resp, const QString &erro)
{
    switch (TratamentoTransacaoPendente) {
    case tefpenConfirmar:
        finalizar(resp, tefstsSucessoAutomatico);
        break;
    case tefpenEstornar:
        finalizar(resp, tefstsErroDiverso);
        break;
    case tefpenPerguntar:
        // Held only while the handler runs, so ResolverTransacaoPendente has to be called from
        // inside it. If the handler does not settle the transaction, it stays in the work folder.
        m_pendente = resp;
        if (QuandoDetectarTransacaoPendente)
            QuandoDetectarTransacaoPendente(resp, erro);
        m_pendente.reset();
        break;
    }
}

void TQzTEFAPI::ResolverTransacaoPendente(TQzTEFStatusTransacao status)
{
    if (!m_pendente)
        return;
    // Copied and reset before settling, so the data outlives the reset and a second call does
    // nothing.
    const TQzTEFResp r = *m_pendente;
    m_pendente.reset();
    finalizar(r, status);
}

void TQzTEFAPI::ConfirmarTransacoesPendentes()
{
    for (int i = 0; i < RespostasTEF.Count(); ++i) {
        // A copy, and the count is read again each round, because the events raised by finalizar
        // may change the list.
        const TQzTEFResp r = RespostasTEF[i];
        if (r.Confirmar && !r.CNFEnviado)
            finalizar(r, tefstsSucessoAutomatico);
    }
}

void TQzTEFAPI::CancelarOuEstornarTransacoesDiretorioTrabalho()
{
    // Collected first and settled afterwards, since finalizar changes the very flags tested here.
    // A confirmed payment (Confirmar false, CNFEnviado true) is taken, while one already undone
    // has both false and is left out.
    QList<TQzTEFResp> todas;
    for (int i = 0; i < RespostasTEF.Count(); ++i)
        if (RespostasTEF[i].Header == QLatin1String("CRT") && (RespostasTEF[i].Confirmar || RespostasTEF[i].CNFEnviado))
            todas.append(RespostasTEF[i]);
    // Adds what is stored on disk but absent from the list, so nothing is undone twice.
    for (const TQzTEFResp &r : pendentesGuardadas())
        if (!RespostasTEF.AcharTransacao(r.Rede, r.NSU, r.Finalizacao))
            todas.append(r);
    for (const TQzTEFResp &r : todas)
        finalizar(r, tefstsErroDiverso);
}

void TQzTEFAPI::LimparRespostasTEF()
{
    GravarLog(QStringLiteral("LimparRespostasTEF"));
    // Empties only the list in memory; stored transactions can still be settled by their keys.
    RespostasTEF.Clear();
}

void TQzTEFAPI::ExibirMensagemPinPad(const QString &texto)
{
    exigirBackend();
    GravarLog(QStringLiteral("ExibirMensagemPinPad: ") + texto);
    m_backend->ExibirMensagemPinPad(texto);
}

QString TQzTEFAPI::ObterDadoPinPad(TQzTEFDadoPinPad dado, int milissegundos)
{
    exigirBackend();
    // Logs which item was requested, not the value the customer types.
    GravarLog(QStringLiteral("ObterDadoPinPad: %1").arg(int(dado)));
    return m_backend->ObterDadoPinPad(*this, dado, milissegundos);
}

// ---- the work folder --------------------------------------------------------------------------

QString TQzTEFAPI::arquivoPendentes() const
{
    // Empty without a work folder, which turns storing, removing and reading into no-ops: nothing
    // then survives a restart.
    return DiretorioTrabalho.isEmpty() ? QString() : QDir(DiretorioTrabalho).filePath(QStringLiteral("pendentes.ini"));
}

void TQzTEFAPI::guardar(const TQzTEFResp &resp)
{
    if (arquivoPendentes().isEmpty())
        return;
    QSettings ini(arquivoPendentes(), QSettings::IniFormat);
    ini.beginGroup(Grupo(resp));
    resp.Gravar(ini);
    ini.endGroup();
    // Forces the write now, before the caller goes on to confirm the transaction.
    ini.sync();
}

void TQzTEFAPI::esquecer(const TQzTEFResp &resp)
{
    if (arquivoPendentes().isEmpty())
        return;
    QSettings ini(arquivoPendentes(), QSettings::IniFormat);
    // Removing a group name deletes all the keys under it.
    ini.remove(Grupo(resp));
    ini.sync();
}

QList<TQzTEFResp> TQzTEFAPI::pendentesGuardadas() const
{
    QList<TQzTEFResp> out;
    if (arquivoPendentes().isEmpty() || !QFile::exists(arquivoPendentes()))
        return out;
    QSettings ini(arquivoPendentes(), QSettings::IniFormat);
    for (const QString &g : ini.childGroups()) {
        ini.beginGroup(g);
        out.append(TQzTEFResp::Ler(ini));
        // Ler reads relative to the open group, so it must be closed before the next one is
        // opened.
        ini.endGroup();
    }
    return out;
}
