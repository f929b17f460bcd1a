#pragma once
// The card terminal (TEF) as the payment screen uses it. The terminal component, its simulator
// and its operator dialogs live behind this interface; the screen only asks for a payment, for
// the fate of a line's transaction and for the receipts. With no implementation registered, or
// with the TEF setting off, card lines are taken by hand.
#include "platform/base/currency.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TPagamento;
class Tfrmpagamento;

class TPagamentoTEF {
public:
    // What the terminal approved for one payment.
    struct TAprovacao {
        Currency valorTotal;
        double saque = 0;
        double desconto = 0;
        int parcelas = 0;
        bool confirmada = false;
        QString rede, nsu, redeCNPJ, autorizacao, bandeiraPadrao, administradora, bandeira;
    };

    virtual ~TPagamentoTEF();

    // Initialises the terminal when the screen is prepared; ends it for the configuration page.
    virtual void Ativar() = 0;
    virtual void Desativar() = 0;
    // The operation page shown again: its print controls follow the receipt printer.
    virtual void PaginaOperacao() = 0;
    // Forgets the transactions kept for the last operation.
    virtual void LimparRespostas() = 0;
    // Empties the terminal's message panel.
    virtual void LimparMensagens() = 0;
    // Asks the terminal for a payment of that kind ("02" to "05"); empty when it was refused or
    // failed (the terminal's own messages have been shown).
    virtual std::optional<TAprovacao> EfetuarPagamento(int numOperacao, const QString &codigo, Currency valor) = 0;
    // Undoes the transaction of a line about to be cancelled; raises with the refusal text.
    virtual void CancelarTransacao(const TPagamento &linha) = 0;
    // The confirmed flag of the transaction kept for a line, when one is kept.
    virtual std::optional<bool> Confirmada(const TPagamento &linha) const = 0;
    // Confirms the operation's pending transactions (when the terminal does not by itself).
    virtual void ConfirmarPendentes() = 0;
    // Cancels or reverses every transaction of the operation.
    virtual void CancelarOuEstornarTodas() = 0;
    // Prints the card receipts of the operation.
    virtual void ImprimirComprovantes() = 0;
    // A CPF typed on the PIN pad; empty when none came back in time.
    virtual QString ObterCPF(int milissegundos) = 0;
    virtual void MensagemPinPad(const QString &texto) = 0;

    // Set by the card-terminal module: builds the terminal of a payment screen.
    static std::function<std::unique_ptr<TPagamentoTEF>(Tfrmpagamento &)> Fabrica;
};
