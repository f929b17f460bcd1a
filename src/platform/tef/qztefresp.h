#pragma once
// One answer of the card terminal. Only what a shop may keep is held: network, NSU,
// authorisation, brand, amounts, instalments and the receipt text; never a card number,
// track or PIN, so nothing here can leak them into the work folder or the log.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class QSettings;

enum TQzTEFParcelamento { parcLoja, parcADM };
QString NomeParcelamento(TQzTEFParcelamento p);

struct TQzTEFNFCeSAT {
    QString Bandeira;
    QString CNPJCredenciadora;
};

class TQzTEFResp {
public:
    QString Header; // "CRT" payment, "CNC" cancellation, "ADM" administrative
    QString Identificacao;
    bool Sucesso = false;
    bool TransacaoAprovada = false;
    QString TextoEspecialOperador;
    QString Rede;
    QString NSU;
    QString NSUTransacaoCancelada;
    QString Finalizacao;
    double ValorTotal = 0;
    double Saque = 0;
    double Desconto = 0;
    int QtdParcelas = 0;
    TQzTEFParcelamento ParceladoPor = parcLoja;
    bool Debito = false;
    bool Credito = false;
    QString CodigoAutorizacaoTransacao;
    QString CodigoBandeiraPadrao;
    QString NomeAdministradora;
    TQzTEFNFCeSAT NFCeSAT;
    bool Confirmar = false;
    bool CNFEnviado = false;
    QStringList ImagemComprovante1aVia; // customer copy
    QStringList ImagemComprovante2aVia; // store copy
    QMap<int, QString> Informacoes;     // back-end information by id (sequence 0)

    QString LeInformacao(int id, int sequencia = 0) const;
    bool MesmaTransacao(const QString &rede, const QString &nsu, const QString &finalizacao) const;

    void Gravar(QSettings &ini) const;
    static TQzTEFResp Ler(const QSettings &ini);
};

class TQzTEFResps {
public:
    int Count() const { return int(m_itens.size()); }
    TQzTEFResp &operator[](int i) { return m_itens[i]; }
    const TQzTEFResp &operator[](int i) const { return m_itens[i]; }
    void Add(const TQzTEFResp &r) { m_itens.append(r); }
    void Clear() { m_itens.clear(); }
    // A kept response by network and NSU (and finalisation code when given); null when none.
    TQzTEFResp *AcharTransacao(const QString &rede, const QString &nsu, const QString &finalizacao = {});

private:
    QList<TQzTEFResp> m_itens;
};
