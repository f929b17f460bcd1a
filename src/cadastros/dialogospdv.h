#pragma once
// The pages of the general PDV dialog that the registration windows ask through: a percentage
// over a base price (page 1, discount mode), a bank account (page 13), a stock adjustment
// (page 16) and a packaging with its quantity (page 17). That dialog belongs to the sale
// terminal, an area above this one, which plugs its pages in here at start.
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

class TDialogosPdv {
public:
    struct TPercentual {
        double base = 0;       // the product's sale price
        double percentual = 0; // in: current value; out: the one entered (0..limite)
        double limite = 100;
    };
    struct TContaBancaria {
        QVariant idbanco;
        QString nmbanco;
        QString agencia, digitoagencia, conta, digitoconta;
    };
    struct TAjusteEstoque {
        int idproduto = 0;                        // its units are the ones offered
        QString historico;
        QString localizacao;
        QString quantidade = QStringLiteral("0"); // decimal text with '.' (3 decimals)
        QVariant idest_unidade;                   // none: the product's own unit
        bool retirar = false;                     // "Retirar" (else "Acrescentar")
    };
    struct TConversao {
        QVariant idest_unidade; // packaging unit (list: dm_consulta_reports.q_est_unidade1)
        QString sigla;
        QString quantidade;     // control units in one packaging unit, decimal text with '.'
    };

    static std::function<bool(QWidget *, TPercentual &)> PERCENTUAL;
    static std::function<bool(QWidget *, TContaBancaria &)> CONTABANCARIA;
    static std::function<bool(QWidget *, TAjusteEstoque &)> AJUSTEESTOQUE;
    static std::function<bool(QWidget *, TConversao &)> CONVERSAO;

    // Each call: the plugged page; without one, the "not available" text and false.
    static bool Percentual(QWidget *dono, TPercentual &p);
    static bool ContaBancaria(QWidget *dono, TContaBancaria &c);
    static bool AjusteEstoque(QWidget *dono, TAjusteEstoque &a);
    static bool Conversao(QWidget *dono, TConversao &c);
};
