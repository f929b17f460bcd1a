#pragma once
// The receipt of the current sale once the sale screen's checks passed: the payment screen, the
// one transaction that writes the received sale, then the prints and the NFC-e. The sale screen
// moves to the next open sale afterwards unless the payment was not confirmed.
class QWidget;

enum class TResultadoRecebimento {
    NaoConfirmado, // the payment screen closed without OK: the sale is open and unchanged
    Recebido,      // written; a failed print or NFC-e was shown with the sale saved
    Falhou,        // nothing written; the error was shown
};

TResultadoRecebimento receberVenda(QWidget *dono);

// The prints and the NFC-e of a received sale, as the terminal settings ask; each step that fails
// is shown on its own and the next one still runs.
void concluirVendaRecebida(int idmovimento);

// A company parameter of the session as a number (0 when the session has none).
int ParametroEmpresa(const char *nome);
