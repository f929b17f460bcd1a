#pragma once
// State of the running payment operation of the payment screen: operation number, status, the
// sale total it was given, discount and surcharge totals and the payment lines. It is kept in
// "Venda.ini" in the program folder so that operation numbers continue across runs and the lines
// taken so far survive a program that died in the middle of a payment.
#include "platform/base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

// Payment kinds of the payment lines (code, description).
struct TTipoPagamento {
    const char *codigo;
    const char *descricao;
};
extern const TTipoPagamento CPAGAMENTOS[7];

// Description of a payment-kind code; empty for a code not in the table.
QString DESCRICAOTIPOPAGAMENTO(const QString &codigo);

enum class TStatusVenda : int {
    stsLivre = 0,
    stsIniciada = 1,
    stsEmPagamento = 2,
    stsCancelada = 3,
    stsAguardandoTEF = 4,
    stsOperacaoTEF = 5,
    stsFinalizada = 6,
};
QString NomeStatusVenda(TStatusVenda status); // "stsEmPagamento"

class TPagamento {
public:
    TPagamento() { CLEAR(); }
    void CLEAR();

    double Acrescimo = 0;
    bool Cancelada = false;
    bool Confirmada = false;
    double Desconto = 0;
    QDateTime Hora;
    QString RedeCNPJ;
    QString NSU;
    QString Rede;
    double Saque = 0;
    QString TipoPagamento;
    Currency ValorPago;
    int IdPagtoInterno = 0;
    int IdClienteInterno = 0;
    QString CodigoAutorizacaoTransacao;
    QString CodigoBandeiraPadrao;
    QString NomeAdministradora;
    int QtdParcelas = 0;
    QString Bandeira;
    QString Historico;
    QDate DataBaixa;
    QString NumeroDoc;
    QString ChequeCodigoAgencia;
    QString ChequeContaCorrente;
    int ChequePreDatado = 0;
    QString ChequeNomeEmitente;
    QString ChequeTel;
    int IdBancoInterno = 0;
};

// Owns its lines, in the order they were added (index from 0).
class TListaPagamentos {
public:
    // A new line stamped with the server clock, added to the list.
    TPagamento *NEW();
    TPagamento *ADD(std::unique_ptr<TPagamento> linha);
    TPagamento *GETOBJECT(int indice) const;
    int Count() const { return int(m_linhas.size()); }
    void Clear() { m_linhas.clear(); }

    // The first line with that network, NSU and amount (compared in four decimals), or null.
    TPagamento *ACHARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor) const;
    bool CONFIRMARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor);
    bool CANCELARPAGAMENTO(const QString &Rede, const QString &NSU, double Valor);
    // Sum of the lines not cancelled, rounded to cents.
    Currency GETTOTALPAGO() const;

private:
    std::vector<std::unique_ptr<TPagamento>> m_linhas;
};

class TVenda {
public:
    explicit TVenda(const QString &arquivo);

    void CLEAR();
    void GRAVAR() const;
    void LER();
    static QString SECPAG(int indice);

    Currency GETTOTALVENDA() const;
    Currency GETTOTALPAGO() const { return Pagamentos.GETTOTALPAGO(); }
    // Negative while something remains to pay.
    Currency GETTROCO() const { return GETTOTALPAGO() - GETTOTALVENDA(); }

    QString ArqVenda;
    QDateTime DHInicio;
    int NumOperacao = 0;
    TStatusVenda Status = TStatusVenda::stsLivre;
    Currency ValorInicial;
    Currency TotalAcrescimo;
    Currency TotalDesconto;
    TListaPagamentos Pagamentos;
};
