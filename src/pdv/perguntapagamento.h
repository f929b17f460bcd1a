#pragma once
// One question of the payment screen: the data of a payment line (pages 2 to 6 and 37 of the
// general PDV dialog), the confirmation with the change (page 8) or the CPF/CNPJ for the NFC-e
// (page 9). The screen fills what it proposes and, on OK, reads the answer back from here.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

struct TPerguntaPagamento {
    int pagina = 2;
    QString formaPagamento;     // the chosen form's description
    bool credito = false;       // page 3: instalments asked
    bool dadosVisiveis = false; // page 3: card, cheque and deposit data groups shown
    Currency valor;             // proposed, then typed
    int parcelas = 1;
    QString operadora, bandeira, nsu;                               // page 3 (descriptions)
    QString nrocheque, agencia, digag, cc, digcc, emitente, telefone; // page 4
    bool predatado = false;
    int idbanco = 0;
    int idcliente = 0;          // pages 4 to 6
    QString historico;          // page 5
    QDate datadeposito;
    QString documento;
    Currency troco;             // page 8
    QString cpf;                // page 9
    QString codigo;             // page 37
};

// Shows the page to the operator; true when confirmed.
extern std::function<bool(QWidget *dono, TPerguntaPagamento &pergunta)> PerguntarPagamento;
