#pragma once
// Documents and a recording printer for the DANFE tests.
#include "nfe/nfefixtures.h"
#include "platform/posprinter/qzposprinter.h"

#include <QStringList>

namespace danfeteste {

using nfeteste::M;

inline const QString kChave = QStringLiteral("35261211222333000181650010000012341123456706");
inline const QString kQRCode = QStringLiteral(
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35261211222333000181650010000012341123456706|2|2|1|"
    "3A1F5C0E9B2D4A6C8E0F1A2B3C4D5E6F7A8B9C0D");
inline const QString kUrlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");

// The fixture's counter sale, authorised: key, protocol, QR code and query address.
inline void PreencherAutorizada(TNFe &nfe)
{
    nfeteste::PreencherNFCe(nfe);
    nfe.infNFe->ID = QStringLiteral("NFe") + kChave;
    nfe.procNFe->nProt = QStringLiteral("135260000012345");
    nfe.procNFe->dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 20));
    nfe.procNFe->cStat = 100;
    nfe.procNFe->xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    nfe.infNFeSupl->qrCode = kQRCode;
    nfe.infNFeSupl->urlChave = kUrlChave;
}

inline const QString kChaveNFe = QStringLiteral("35261211222333000181550010000012341123456780");

// The fixture's NF-e (recipient, carrier, invoice), authorised in production, with `itens` items
// (two when zero); some descriptions are long enough to wrap in the items grid.
inline void PreencherNFeAutorizada(TNFe &nfe, int itens = 0)
{
    nfeteste::PreencherNFe(nfe);
    nfe.Ide->tpAmb = taProducao;
    if (itens > 0) {
        nfe.Det->Clear();
        nfe.Total->ICMSTot->vBC = nfe.Total->ICMSTot->vICMS = nfe.Total->ICMSTot->vProd = Currency();
        nfe.Total->ICMSTot->vPIS = nfe.Total->ICMSTot->vCOFINS = nfe.Total->ICMSTot->vTotTrib = Currency();
        for (int i = 1; i <= itens; ++i) {
            const QByteArray codigo = QByteArray::number(1000 + i);
            const QByteArray descricao = i % 7 == 0 ? QByteArray("Produto de descrição longa número ") + QByteArray::number(i)
                                                          + " com embalagem reforçada e detalhes que ocupam duas linhas"
                                                    : QByteArray("Produto ") + QByteArray::number(i);
            nfeteste::AdicionarItem(nfe, i, codigo.constData(), descricao.constData(), "2", 5.25, "10.50");
        }
        nfeteste::Totalizar(nfe);
    }
    nfe.infNFe->ID = QStringLiteral("NFe") + kChaveNFe;
    nfe.procNFe->nProt = QStringLiteral("135260000054321");
    nfe.procNFe->dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 31, 5));
    nfe.procNFe->cStat = 100;
    nfe.procNFe->xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// Records what is printed instead of sending it.
class ImpressoraGravadora : public TQzPosPrinter {
public:
    void Ativar() override { m_ativa = true; }
    void Desativar() override { m_ativa = false; }
    bool Ativo() const override { return m_ativa; }
    void Imprimir(const QString &texto, bool, bool, bool, int copias) override
    {
        QStringList linhas = texto.isEmpty() ? Buffer : QStringList{texto};
        Buffer.clear();
        pedidos << linhas;
        this->copias << copias;
    }
    // The printed text split into lines, as the driver joins the entries (each followed by CR LF).
    QStringList linhas(int pedido = 0) const
    {
        QString t;
        for (const QString &e : pedidos.value(pedido))
            t += e + QStringLiteral("\r\n");
        t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }
    QList<QStringList> pedidos;
    QList<int> copias;

private:
    bool m_ativa = false;
};

} // namespace danfeteste
