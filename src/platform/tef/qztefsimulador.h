#pragma once
// A scripted card terminal for demonstrations and tests. Each payment plays the next step of
// the script (the last step repeats): "aprovar", "negar", "parcelas" (asks the instalments),
// "menu" (asks the brand), "tempo" (the customer never answers), "conexao" (the host is
// unreachable), "pendente" (approved, but the confirmation never reaches the host, so the
// transaction is still pending at the next start). A digital-wallet payment shows a PIX QR code
// and waits. Every receipt says it is a simulation.
#include "platform/tef/qztefapi.h"

#include <QSet>

class TQzTEFSimulador : public TQzTEFBackend {
public:
    // `pasta`: where the NSU counter survives restarts (empty: in memory only).
    TQzTEFSimulador(const QStringList &roteiro, const QString &pasta);

    void Inicializar() override;
    void DesInicializar() override;
    bool EfetuarPagamento(TQzTEFAPI &api, const QString &identificador, double valor, TQzTEFModalidadePagto modalidade, int tiposCartao,
                          TQzTEFModalidadeFinanciamento financiamento, int parcelas, const QDate &predatado,
                          TQzTEFResp &resp) override;
    bool EfetuarAdministrativa(TQzTEFAPI &api, TQzTEFOperacao operacao, TQzTEFResp &resp) override;
    bool FinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status) override;
    void ExibirMensagemPinPad(const QString &texto) override;
    QString ObterDadoPinPad(TQzTEFAPI &api, TQzTEFDadoPinPad dado, int milissegundos) override;

    // What the host was told, one line per transaction ("CNF <nsu>", "DESFEITA <nsu>").
    const QStringList &Host() const { return m_host; }
    QString UltimaMensagemPinPad() const { return m_pinpad; }

    // How many waits the customer takes on the terminal ("tempo" gives up after them).
    int Esperas = 3;

private:
    QString proximoPasso();
    QString proximoNSU();
    static QStringList comprovante(const TQzTEFResp &r, bool viaCliente);

    QStringList m_roteiro;
    int m_passo = 0;
    QString m_pasta;
    int m_nsuMemoria = 0;
    QSet<QString> m_confirmacaoPerdida;
    QStringList m_host;
    QString m_pinpad;
};
