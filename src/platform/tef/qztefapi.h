#pragma once
// The card-terminal (TEF) component: one API for the payment screen, back-ends behind one
// interface (the scripted simulator, the vendors' libraries loaded at run time). The component
// keeps every approved transaction in its work folder until it is confirmed or undone, so a
// program that dies between approval and confirmation finds it again at the next start.
#include "platform/tef/qztefresp.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum TQzTEFAPIModelo { tefApiNenhum, tefApiPayGoWeb, tefApiCliSiTEF };
enum TQzTEFModalidadePagto { tefmpNaoDefinido, tefmpCartao, tefmpCheque, tefmpCarteiraVirtual };
enum TQzTEFTipoCartao { teftcCredito = 1, teftcDebito = 2, teftcVoucher = 4 };
enum TQzTEFModalidadeFinanciamento { tefmfNaoDefinido, tefmfAVista, tefmfParceladoEmissor, tefmfParceladoEstabelecimento, tefmfPredatado };
enum TQzTEFStatusTransacao { tefstsSucessoAutomatico, tefstsSucessoManual, tefstsErroImpressao, tefstsErroDispensador, tefstsErroEnergia, tefstsErroDiverso };
enum TQzTEFOperacao { tefopAdministrativo, tefopTesteComunicacao };
enum TQzTEFTratamentoPendente { tefpenConfirmar, tefpenEstornar, tefpenPerguntar };
enum TQzTEFTratamentoInicializacao { tefpeiNada, tefpeiTransPendente, tefpeiCancelarEstornar };
enum TQzTEFExibicaoQRCode { qrapiNaoSuportado, qrapiAuto, qrapiExibirPinPad, qrapiExibirAplicacao };
enum TQzTEFTela { telaOperador, telaCliente, telaTodas };
enum TQzTEFOperacaoAPI { opapiPinPad, opapiLeituraCartao, opapiAguardaUsuario, opapiConsultaHost, opapiQRCode };
enum TQzTEFDadoPinPad { dpCPF, dpDDD, dpTelefone };
enum TQzTEFTipoEntrada { tedTodos, tedNumerico, tedAlfabetico, tedAlfaNum, tedApenasLeitura };

QString NomeModeloTEF(TQzTEFAPIModelo modelo);
QString NomeOperacaoAPI(TQzTEFOperacaoAPI operacao);

// A typed value the terminal asks for.
struct TQzTEFDefinicaoCampo {
    QString Titulo;
    int TamanhoMinimo = 0;
    int TamanhoMaximo = 0;
    bool Oculto = false;
    QString ValorInicial;
    QString MascaraDeCaptura;
    TQzTEFTipoEntrada TipoDeEntrada = tedTodos;
};

struct TQzTEFDadosAutomacao {
    QString NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
    bool AutoAtendimento = false;
    bool ImprimeViaClienteReduzida = false;
    bool SuportaDesconto = false;
    bool SuportaSaque = false;
};

struct TQzTEFDadosEstabelecimento {
    QString RazaoSocial, CNPJ;
};

class TQzTEFAPI;

// What a back-end does for the component. The component keeps the responses, the work folder,
// the log and the pending-transaction policies; a back-end only talks to its terminal.
class TQzTEFBackend {
public:
    virtual ~TQzTEFBackend();
    virtual void Inicializar() = 0;
    virtual void DesInicializar() = 0;
    // Runs one payment; fills the response and returns whether the terminal answered.
    virtual bool EfetuarPagamento(TQzTEFAPI &api, const QString &identificador, double valor, TQzTEFModalidadePagto modalidade,
                                  int tiposCartao, TQzTEFModalidadeFinanciamento financiamento, int parcelas,
                                  const QDate &predatado, TQzTEFResp &resp) = 0;
    virtual bool EfetuarAdministrativa(TQzTEFAPI &api, TQzTEFOperacao operacao, TQzTEFResp &resp) = 0;
    // Tells the host the fate of one transaction; false when the host could not be told.
    virtual bool FinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status) = 0;
    virtual void ExibirMensagemPinPad(const QString &texto) = 0;
    virtual QString ObterDadoPinPad(TQzTEFAPI &api, TQzTEFDadoPinPad dado, int milissegundos) = 0;
};

class TQzTEFAPI {
public:
    TQzTEFAPI();
    ~TQzTEFAPI();

    // ---- properties
    TQzTEFAPIModelo Modelo = tefApiNenhum;
    TQzTEFTratamentoPendente TratamentoTransacaoPendente = tefpenConfirmar;
    TQzTEFTratamentoInicializacao TratamentoTransacaoInicializacao = tefpeiNada;
    bool ConfirmarTransacaoAutomaticamente = false;
    TQzTEFExibicaoQRCode ExibicaoQRCode = qrapiAuto;
    TQzTEFDadosAutomacao DadosAutomacao;
    TQzTEFDadosEstabelecimento DadosEstabelecimento;
    QString ArqLOG;
    QString DiretorioTrabalho;
    // Additional back-end parameters (information id → value), e.g. the PayGo Web PWINFO_AUTHSYST.
    QMap<int, QString> ParametrosAdicionais;

    // The back-end the component talks to; replaced before Inicializar.
    void SetBackend(std::unique_ptr<TQzTEFBackend> backend);
    TQzTEFBackend *Backend() const { return m_backend.get(); }
    bool Inicializado() const { return m_inicializado; }

    TQzTEFResps RespostasTEF;
    const TQzTEFResp &UltimaRespostaTEF() const { return m_ultima; }

    // ---- events (all on the caller's thread while an operation runs)
    std::function<void(const QString &mensagem, TQzTEFTela tela, int milissegundos)> QuandoExibirMensagem;
    std::function<void(const QString &dados)> QuandoExibirQRCode;
    std::function<void(const TQzTEFDefinicaoCampo &def, QString &resposta, bool &validado, bool &cancelado)> QuandoPerguntarCampo;
    std::function<void(const QString &titulo, const QStringList &opcoes, int &selecionado)> QuandoPerguntarMenu;
    std::function<void(TQzTEFOperacaoAPI operacao, bool &cancelar)> QuandoEsperarOperacao;
    std::function<void(const TQzTEFResp &resp)> QuandoFinalizarOperacao;
    std::function<void(const TQzTEFResp &resp, TQzTEFStatusTransacao status)> QuandoFinalizarTransacao;
    std::function<void(const TQzTEFResp &resp, const QString &erro)> QuandoDetectarTransacaoPendente;
    std::function<void(const QString &linha)> QuandoGravarLog;

    // ---- operations
    void Inicializar();
    void DesInicializar();
    bool EfetuarPagamento(const QString &identificador, double valor, TQzTEFModalidadePagto modalidade, int tiposCartao,
                          TQzTEFModalidadeFinanciamento financiamento, int parcelas, const QDate &predatado);
    bool EfetuarAdministrativa(TQzTEFOperacao operacao);
    void FinalizarTransacao(const QString &rede, const QString &nsu, const QString &finalizacao, TQzTEFStatusTransacao status);
    // The fate of the last response.
    void FinalizarTransacao(TQzTEFStatusTransacao status);
    // Settles the transaction handed to QuandoDetectarTransacaoPendente.
    void ResolverTransacaoPendente(TQzTEFStatusTransacao status);
    void ConfirmarTransacoesPendentes();
    void CancelarOuEstornarTransacoesDiretorioTrabalho();
    void LimparRespostasTEF();
    void ExibirMensagemPinPad(const QString &texto);
    QString ObterDadoPinPad(TQzTEFDadoPinPad dado, int milissegundos);

    // ---- for back-ends: the events with the component's logging
    void GravarLog(const QString &linha);
    void ExibirMensagem(const QString &mensagem, TQzTEFTela tela, int milissegundos);
    void ExibirQRCode(const QString &dados);
    bool PerguntarCampo(const TQzTEFDefinicaoCampo &def, QString &resposta);
    int PerguntarMenu(const QString &titulo, const QStringList &opcoes);
    // False when the operator asked to stop.
    bool EsperarOperacao(TQzTEFOperacaoAPI operacao);

private:
    void exigirBackend() const;
    void guardar(const TQzTEFResp &resp);
    void esquecer(const TQzTEFResp &resp);
    QList<TQzTEFResp> pendentesGuardadas() const;
    QString arquivoPendentes() const;
    void finalizar(TQzTEFResp resp, TQzTEFStatusTransacao status);
    void tratarPendente(const TQzTEFResp &resp, const QString &erro);

    std::unique_ptr<TQzTEFBackend> m_backend;
    bool m_inicializado = false;
    TQzTEFResp m_ultima;
    std::optional<TQzTEFResp> m_pendente;
};
