/*
 * Lets one payment screen take card payments through the TEF component QzTEFAPI1. RegistrarTEF
 * puts a builder in TPagamentoTEF::Fabrica; the constructor then builds the message panel and QR
 * label inside the screen and points the component's events at this object. Ativar must come
 * before a payment, because it loads the company's settings, picks a back-end and initialises it.
 * EfetuarPagamento starts a transaction and copies the answer out, while cancelling, confirming
 * and printing work on the answers the component keeps in RespostasTEF, found by network and NSU.
 * Receipts leave through the screen's print queue.
 */
#include "pdv/tef/pagamentotefapi.h"

#include "core/dm_global.h"
#include "pdv/dialogs/dialogostef.h"
#include "pdv/frmpagamento.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/tef/qztefbiblioteca.h"
#include "platform/tef/qztefsimulador.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Key in ParametrosAdicionais under which EfetuarPagamento passes the card operator's name.
constexpr int kPWINFO_AUTHSYST = 0x35;

// Reads one key of the TEF parameter group. Without dm_global it returns the default, so a
// back-end can still be chosen.
QString Config(const char *chave, const QString &padrao)
{
    return dm_global ? dm_global->BUSCARPARAMETROSTR(QStringLiteral("TEF"), QLatin1String(chave), padrao) : padrao;
}

// The back-end the settings choose: the simulator when the terminal asks for it (its NSU
// counter kept in the TEF work folder), else the vendor library of the company's TEF kind.
std::unique_ptr<TQzTEFBackend> Backend(TQzTEFAPIModelo modelo, const QString &pasta, const QString &pastaTEF)
{
    // The script is split at semicolons and empty parts are dropped, so "aprovar;" gives the same
    // single step as the default "aprovar". The simulator wins over the model, whatever the
    // company has configured.
    if (Config("Simulador", QStringLiteral("0")) == QLatin1String("1"))
        return std::make_unique<TQzTEFSimulador>(Config("SimuladorRoteiro", QStringLiteral("aprovar")).split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                                 pastaTEF);
    // The parameter may name another library path; the default is looked for in the program's data
    // folder, and filePath adds the separator when the folder lacks one.
    if (modelo == tefApiPayGoWeb)
        return std::make_unique<TQzTEFBiblioteca>(modelo, Config("BibliotecaPayGoWeb", QDir(pasta).filePath(QStringLiteral("PGWebLib.so"))));
    if (modelo == tefApiCliSiTEF)
        return std::make_unique<TQzTEFBiblioteca>(modelo, Config("BibliotecaCliSiTef", QDir(pasta).filePath(QStringLiteral("libclisitef.so"))));
    // A model without a library here yields no back-end, and the null pointer is handed to
    // SetBackend as it is.
    return nullptr;
}

} // namespace

void RegistrarTEF()
{
    // The lambda captures nothing and runs once per request for a terminal, so each caller owns a
    // separate TPagamentoTEFAPI. The screen is held by reference and must outlive it.
    TPagamentoTEF::Fabrica = [](Tfrmpagamento &tela) { return std::make_unique<TPagamentoTEFAPI>(tela); };
}

// The widgets are built before the events are connected, because the handlers write into those
// labels. The handlers capture this, which fits because the component is a member of the same
// object.
TPagamentoTEFAPI::TPagamentoTEFAPI(Tfrmpagamento &tela)
    : m_tela(tela)
{
    montarPainel();
    montarConfiguracao();
    TQzTEFAPI &a = QzTEFAPI1;
    a.QuandoExibirMensagem = [this](const QString &m, TQzTEFTela t, int ms) { QzTEFAPI1QuandoExibirMensagem(m, t, ms); };
    a.QuandoExibirQRCode = [this](const QString &d) { QzTEFAPI1QuandoExibirQRCode(d); };
    a.QuandoPerguntarCampo = [this](const TQzTEFDefinicaoCampo &d, QString &r, bool &v, bool &c) { QzTEFAPI1QuandoPerguntarCampo(d, r, v, c); };
    a.QuandoPerguntarMenu = [this](const QString &t, const QStringList &o, int &s) { QzTEFAPI1QuandoPerguntarMenu(t, o, s); };
    a.QuandoEsperarOperacao = [this](TQzTEFOperacaoAPI o, bool &c) { QzTEFAPI1QuandoEsperarOperacao(o, c); };
    a.QuandoFinalizarOperacao = [this](const TQzTEFResp &r) { QzTEFAPI1QuandoFinalizarOperacao(r); };
    a.QuandoFinalizarTransacao = [this](const TQzTEFResp &r, TQzTEFStatusTransacao s) { QzTEFAPI1QuandoFinalizarTransacao(r, s); };
    a.QuandoDetectarTransacaoPendente = [this](const TQzTEFResp &r, const QString &e) { QzTEFAPI1QuandoDetectarTransacaoPendente(r, e); };
    a.QuandoGravarLog = [this](const QString &l) { QzTEFAPI1QuandoGravarLog(l); };
}

// The widgets made here have the screen, or one of its pages, as Qt parent, which deletes them;
// deleting them here as well would free them twice.
TPagamentoTEFAPI::~TPagamentoTEFAPI() = default;

void TPagamentoTEFAPI::montarPainel()
{
    pMensagem = new QWidget(&m_tela);
    pMensagem->setObjectName(QStringLiteral("pMensagem"));
    auto *l = new QHBoxLayout(pMensagem);
    // Takes the member pointers by reference, so one body builds both halves and stores them in
    // the class. Equal stretch of 1 shares the row evenly when both are shown.
    auto painel = [&](const char *nome, QWidget *&p, QLabel *&rotulo) {
        p = new QWidget(pMensagem);
        p->setObjectName(QLatin1String(nome));
        auto *pl = new QVBoxLayout(p);
        rotulo = new QLabel(p);
        rotulo->setAlignment(Qt::AlignCenter);
        rotulo->setWordWrap(true);
        QFont f = rotulo->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        rotulo->setFont(f);
        pl->addWidget(rotulo);
        l->addWidget(p, 1);
        // Hidden explicitly, since MENSAGEMTEF decides on the outer panel by asking isHidden() of
        // each half.
        p->setVisible(false);
    };
    painel("pMensagemOperador", pMensagemOperador, lMensagemOperador);
    painel("pMensagemCliente", pMensagemCliente, lMensagemCliente);
    lMensagemOperador->setObjectName(QStringLiteral("lMensagemOperador"));
    lMensagemCliente->setObjectName(QStringLiteral("lMensagemCliente"));
    pMensagem->setVisible(false);
    // Position 1 places the panel just after the first item of the screen's layout. With another
    // kind of layout the panel is still a child of the screen but is not arranged by it.
    if (auto *raiz = qobject_cast<QVBoxLayout *>(m_tela.layout()))
        raiz->insertWidget(1, pMensagem);

    imgQRCode = new QLabel(m_tela.tSqrcode);
    imgQRCode->setObjectName(QStringLiteral("imgQRCode"));
    imgQRCode->setAlignment(Qt::AlignCenter);
    if (m_tela.tSqrcode->layout())
        m_tela.tSqrcode->layout()->addWidget(imgQRCode);
}

// Integer setting from the open company record. No record, an unknown field and a null all read as
// 0, so the 0 choice of a setting is also its default.
int TPagamentoTEFAPI::parametro(const char *campo) const
{
    TQuery *e = dm_global ? dm_global->q_sessao_empresa : nullptr;
    if (!e || !e->Active() || e->IsEmpty())
        return 0;
    TField *f = e->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TPagamentoTEFAPI::CONFIGURARTEF()
{
    TQzTEFAPI &a = QzTEFAPI1;
    TQuery *e = dm_global ? dm_global->q_sessao_empresa : nullptr;
    const bool temEmpresa = e && e->Active() && !e->IsEmpty();
    // Checked here and not left to parametro, which would turn a null into 0 and so select the
    // first model; this way Modelo keeps its present value. The clamp keeps the cast inside the
    // enum: 7 becomes 2 and -1 becomes 0.
    if (temEmpresa && e->FindField(QStringLiteral("tef_gp")) && !e->FieldByName(QStringLiteral("tef_gp")).IsNull())
        a.Modelo = TQzTEFAPIModelo(std::clamp(parametro("tef_gp"), 0, 2));
    a.TratamentoTransacaoPendente = TQzTEFTratamentoPendente(std::clamp(parametro("tef_TransacaoPendente"), 0, 2));
    a.TratamentoTransacaoInicializacao = TQzTEFTratamentoInicializacao(std::clamp(parametro("tef_TransacaoPendenteInicializacao"), 0, 2));
    a.DadosAutomacao.AutoAtendimento = parametro("tef_AutoAtendimento") == 1;
    a.DadosAutomacao.ImprimeViaClienteReduzida = parametro("tef_ImprimirViaReduzida") == 1;
    a.ConfirmarTransacaoAutomaticamente = parametro("tef_confirmarAutomaticamente") == 1;
    a.DadosAutomacao.SuportaDesconto = parametro("tef_suportadesconto") == 1;
    a.DadosAutomacao.SuportaSaque = parametro("tef_suportasaque") == 1;
    a.DadosAutomacao.NomeSoftwareHouse = QStringLiteral("Corvanta");
    a.DadosAutomacao.CNPJSoftwareHouse = qEnvironmentVariable("QZ_CNPJ_SOFTWAREHOUSE");
    a.DadosAutomacao.NomeAplicacao = QStringLiteral("Quenza PDV");
    a.DadosAutomacao.VersaoAplicacao = QStringLiteral("1.0");
    if (temEmpresa) {
        a.DadosEstabelecimento.RazaoSocial = e->FieldByName(QStringLiteral("razaosocial")).AsString();
        a.DadosEstabelecimento.CNPJ = e->FieldByName(QStringLiteral("cpfcnpj")).AsString();
    }
    const QString pasta = dm_global ? dm_global->DIRDEFAULT : QString();
    // Joined without a separator, so DIRDEFAULT has to end in one: "/dados/" gives "/dados/TEF",
    // while "/dados" would give "/dadosTEF".
    a.ArqLOG = pasta + QStringLiteral("logtef.ini");
    a.DiretorioTrabalho = pasta + QStringLiteral("TEF");
    // 3 and 4 are the same to the component, which hands the code to the application in both
    // cases; QzTEFAPI1QuandoExibirQRCode tells them apart, drawing it on screen for 3 and printing
    // it for 4. A value of 1, or one outside the list, falls to automatic.
    switch (parametro("tef_qrcode")) {
    case 0:
        a.ExibicaoQRCode = qrapiNaoSuportado;
        break;
    case 2:
        a.ExibicaoQRCode = qrapiExibirPinPad;
        break;
    case 3:
    case 4:
        a.ExibicaoQRCode = qrapiExibirAplicacao;
        break;
    default:
        a.ExibicaoQRCode = qrapiAuto;
        break;
    }
    // An initialised back-end is left in place, so calling this again does not drop a live
    // terminal. Changed simulator or library settings therefore wait until the component is no
    // longer initialised.
    if (!a.Backend() || !a.Inicializado())
        a.SetBackend(Backend(a.Modelo, pasta, a.DiretorioTrabalho));
}

// ---- what the screen asks ---------------------------------------------------------------------

void TPagamentoTEFAPI::Ativar()
{
    // Has to precede Inicializar, which needs the back-end and the work folder set here.
    CONFIGURARTEF();
    try {
        QzTEFAPI1.Inicializar();
    } catch (const std::exception &e) {
        // the other payment forms stay: a card payment asks the terminal again and says why
        m_tela.ADICIONARLINHALOG(QString::fromUtf8(e.what()));
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK, QStringLiteral("TEF"));
    }
}

void TPagamentoTEFAPI::Desativar() { QzTEFAPI1.DesInicializar(); }

void TPagamentoTEFAPI::LimparRespostas() { QzTEFAPI1.LimparRespostasTEF(); }

std::optional<TPagamentoTEF::TAprovacao> TPagamentoTEFAPI::EfetuarPagamento(int numOperacao, const QString &codigo, Currency valor)
{
    TQzTEFModalidadePagto modalidade = tefmpNaoDefinido;
    int tipos = 0;
    // toInt drops the leading zero, so "03" selects credit. Text that is not a number becomes 0
    // and ends in the default branch, without reaching the terminal.
    switch (codigo.toInt()) {
    case 2:
        modalidade = tefmpCheque;
        break;
    case 3:
        modalidade = tefmpCartao;
        tipos = teftcCredito;
        break;
    case 4:
        modalidade = tefmpCartao;
        tipos = teftcDebito;
        break;
    case 5:
        modalidade = tefmpCarteiraVirtual;
        break;
    default:
        return std::nullopt;
    }
    if (QzTEFAPI1.Modelo == tefApiPayGoWeb && dm_global) {
        TQuery q;
        q.SetConnection(dm_global->ZConnection1);
        // With several active operators the lowest idcartaooperadora decides, because only the
        // first row is read.
        q.SetSQL(QStringLiteral("select descricao from cartaooperadora where ativo = 1 order by idcartaooperadora"));
        q.Open();
        if (!q.IsEmpty())
            QzTEFAPI1.ParametrosAdicionais[kPWINFO_AUTHSYST] = q.FieldByName(QStringLiteral("descricao")).AsString().toUpper();
    }
    const bool ok = QzTEFAPI1.EfetuarPagamento(QString::number(numOperacao), valor.ToDouble(), modalidade, tipos, tefmfAVista, 0, QDate());
    const TQzTEFResp &r = QzTEFAPI1.UltimaRespostaTEF();
    // A completed call is not enough: the answer must also report success and an approved
    // transaction before the screen gets an approval.
    if (!(ok && r.Sucesso && r.TransacaoAprovada))
        return std::nullopt;
    TAprovacao a;
    // Amounts come from the answer, not from the request, so the total can differ from valor and
    // the caller should record this one.
    a.valorTotal = Currency::FromDouble(r.ValorTotal);
    a.saque = r.Saque;
    a.desconto = r.Desconto;
    a.parcelas = r.QtdParcelas;
    // State at this moment only; a later confirmation is seen through Confirmada.
    a.confirmada = r.CNFEnviado;
    a.rede = r.Rede;
    a.nsu = r.NSU;
    a.redeCNPJ = r.NFCeSAT.CNPJCredenciadora;
    a.autorizacao = r.CodigoAutorizacaoTransacao;
    a.bandeiraPadrao = r.CodigoBandeiraPadrao;
    a.administradora = r.NomeAdministradora;
    a.bandeira = r.NFCeSAT.Bandeira;
    return a;
}

// The pointer refers to an answer held by RespostasTEF, so callers must not delete it or keep it
// past LimparRespostas. It is null when nothing matches.
TQzTEFResp *TPagamentoTEFAPI::ACHARTRANSACAOTEF(const TPagamento &linha)
{
    return QzTEFAPI1.RespostasTEF.AcharTransacao(linha.Rede, linha.NSU);
}

void TPagamentoTEFAPI::CancelarTransacao(const TPagamento &linha)
{
    const TQzTEFResp *r = ACHARTRANSACAOTEF(linha);
    if (!r) {
        // A line without an NSU has no terminal transaction to undo and may be cancelled quietly.
        // With an NSU but no kept answer the cancel is refused, since the card transaction could
        // not be undone with it.
        if (!linha.NSU.isEmpty())
            throw std::runtime_error(QStringLiteral("Transação TEF [%1] não foi Localizada.").arg(linha.NSU).toStdString());
        return;
    }
    if (r->CNFEnviado)
        throw std::runtime_error(QStringLiteral("Pagamento TEF [%1] já foi Confirmado.\r\nPara cancelar o mesmo, cancele Toda a Operação")
                                     .arg(r->NSU)
                                     .toStdString());
    // Ends the transaction with an error status, which QzTEFAPI1QuandoFinalizarTransacao treats as
    // a cancellation of the payment line.
    QzTEFAPI1.FinalizarTransacao(r->Rede, r->NSU, r->Finalizacao, tefstsErroDiverso);
}

std::optional<bool> TPagamentoTEFAPI::Confirmada(const TPagamento &linha) const
{
    // The cast only allows the lookup from a const method; nothing in the list is changed.
    auto &respostas = const_cast<TQzTEFResps &>(QzTEFAPI1.RespostasTEF);
    // Tested before the search so that a line taken by hand cannot match a kept answer whose NSU
    // is blank too.
    if (linha.NSU.isEmpty())
        return std::nullopt;
    if (const TQzTEFResp *r = respostas.AcharTransacao(linha.Rede, linha.NSU))
        return r->CNFEnviado;
    return std::nullopt;
}

void TPagamentoTEFAPI::ConfirmarPendentes()
{
    // In automatic mode the component confirms by itself, so a second confirmation is not sent.
    if (!QzTEFAPI1.ConfirmarTransacaoAutomaticamente)
        QzTEFAPI1.ConfirmarTransacoesPendentes();
}

void TPagamentoTEFAPI::CancelarOuEstornarTodas() { QzTEFAPI1.CancelarOuEstornarTransacoesDiretorioTrabalho(); }

void TPagamentoTEFAPI::ImprimirComprovantes() { IMPRIMIRTODOSCOMPROVANTES(); }

QString TPagamentoTEFAPI::ObterCPF(int milissegundos) { return QzTEFAPI1.ObterDadoPinPad(dpCPF, milissegundos); }

void TPagamentoTEFAPI::MensagemPinPad(const QString &texto) { QzTEFAPI1.ExibirMensagemPinPad(texto); }

// ---- receipts ---------------------------------------------------------------------------------

void TPagamentoTEFAPI::IMPRIMIRTODOSCOMPROVANTES()
{
    for (int i = 0; i < QzTEFAPI1.RespostasTEF.Count(); ++i)
        IMPRIMIRCOMPROVANTES(QzTEFAPI1.RespostasTEF[i]);
}

// The second copy is printed without asking and the first one is the customer's. The image is
// tested before IMPRIMIRVIACLIENTE, so the operator is not asked about an empty copy; in asking
// mode three answers with both copies bring three questions.
void TPagamentoTEFAPI::IMPRIMIRCOMPROVANTES(const TQzTEFResp &resp)
{
    if (!resp.ImagemComprovante2aVia.isEmpty())
        IMPRIMIRRELATORIO(resp.ImagemComprovante2aVia.join(QLatin1Char('\n')));
    if (!resp.ImagemComprovante1aVia.isEmpty() && IMPRIMIRVIACLIENTE())
        IMPRIMIRRELATORIO(resp.ImagemComprovante1aVia.join(QLatin1Char('\n')));
}

void TPagamentoTEFAPI::IMPRIMIRRELATORIO(const QString &texto)
{
    m_tela.ADICIONARLINHAIMPRESSAO(QStringLiteral("</zera>") + texto + QStringLiteral("</lf></corte_total>"));
}

bool TPagamentoTEFAPI::IMPRIMIRVIACLIENTE()
{
    // 0 prints, 1 asks and other values skip the customer's copy. An unset field reads as 0 and
    // therefore prints.
    switch (parametro("tef_ImpressaoViaCliente")) {
    case 0:
        return true;
    case 1:
        return MessageDlg(QStringLiteral("Imprimir Via do Cliente ?"), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                          QStringLiteral("Impressão de TEF"))
               == mrYes;
    default:
        return false;
    }
}

// ---- the message panel and the QR code ---------------------------------------------------------

void TPagamentoTEFAPI::MENSAGEMTEF(const QString &operador, const QString &cliente)
{
    // An empty string leaves that side's text as it is, while a single space blanks it. So an
    // empty operador with " " for cliente clears the customer's half only.
    if (!operador.isEmpty())
        lMensagemOperador->setText(operador);
    if (!cliente.isEmpty())
        lMensagemCliente->setText(cliente);
    pMensagemOperador->setVisible(!lMensagemOperador->text().trimmed().isEmpty());
    pMensagemCliente->setVisible(!lMensagemCliente->text().trimmed().isEmpty());
    // isHidden() looks at the half's own flag. isVisible() would be false while the outer panel is
    // hidden, and the panel could then never be shown again.
    pMensagem->setVisible(!pMensagemOperador->isHidden() || !pMensagemCliente->isHidden());
    // Repaints the panel while a terminal call still holds the event loop. Other waiting events,
    // clicks included, run here too, so callers must expect the screen's state to change.
    QApplication::processEvents();
}

// Spaces and not empty strings, which MENSAGEMTEF would take as "keep the text".
void TPagamentoTEFAPI::LIMPARMENSAGENSTEF() { MENSAGEMTEF(QStringLiteral(" "), QStringLiteral(" ")); }

void TPagamentoTEFAPI::EXIBIRPAINELQRCODE() { m_tela.pgPrincipal->setCurrentWidget(m_tela.tSqrcode); }

void TPagamentoTEFAPI::OCULTATPAINELQRCODE()
{
    // The old code is removed before the page is left, so it does not flash up when the page is
    // next opened.
    imgQRCode->clear();
    m_tela.pgPrincipal->setCurrentWidget(m_tela.tsOperacao);
}
