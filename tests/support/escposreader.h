#pragma once
// Reads back the bytes the receipt-printer driver sends: text lines with their alignment and
// font, QR codes, cuts, drawer pulses, logos, images and page-mode regions. It knows only the
// commands the driver emits (Epson and Bematech command sets); anything else is an error.
#include "platform/posprinter/qzposprintertypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct EscPosLinha {
    QString texto;
    int alinhamento = 0; // 0 left, 1 centre, 2 right
    bool condensado = false;
    bool expandido = false;
    bool negrito = false; // some character of the line is bold
    bool modoPagina = false;
};

struct EscPosQRCode {
    QByteArray dados;
    int modelo = 2;
    int modulo = 3;
    int nivel = 0; // 0 L .. 3 H
};

struct EscPosRegiao {
    int esquerda = 0, topo = 0, largura = 0, altura = 0;
};

class EscPosReader {
public:
    enum class Dialeto { Epson, Bematech };
    explicit EscPosReader(const QByteArray &bytes, Dialeto dialeto = Dialeto::Epson);

    bool ok() const { return m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

    const QList<EscPosLinha> &linhas() const { return m_linhas; }
    QStringList textos() const;
    const QList<EscPosQRCode> &qrCodes() const { return m_qr; }
    const QList<EscPosRegiao> &regioes() const { return m_regioes; }
    QStringList cortes;          // "total" or "parcial", in order
    QList<QByteArray> gavetas;   // parameters of each drawer pulse
    int logos = 0;
    int imagens = 0;
    int beeps = 0;
    int inicializacoes = 0;
    int espacoLinhas = -1;
    TQzPosPaginaCodigo pagina = pcNone;

private:
    void ler(const QByteArray &b);
    void fimDeLinha();
    void texto(char c);

    Dialeto m_dialeto;
    QString m_erro;
    QList<EscPosLinha> m_linhas;
    QList<EscPosQRCode> m_qr;
    QList<EscPosRegiao> m_regioes;
    QByteArray m_bytesLinha;
    EscPosLinha m_atual;
    EscPosQRCode m_qrAtual;
    int m_alinhamento = 0;
    bool m_condensado = false, m_expandido = false, m_negrito = false, m_modoPagina = false;
};
