#pragma once
// Base of the NFC-e layouts (receipt printer, roll and A4 reports): the receipt options and the
// description of one payment.
#include "danfe/qzdfedanfereport.h"

class TpagCollectionItem;

enum TDescricaoPagamento { icaTipo = 1, icaBandeira = 2, icaAutorizacao = 4 };

class TQzNFeDANFCEClass : public TQzDFeDANFeReport {
public:
    TQzNFeDANFCEClass();

    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    int DescricaoPagamentos = icaTipo | icaBandeira; // set of TDescricaoPagamento

    // Public state of a print.
    bool ViaConsumidor = false;
    Currency vTroco;

    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    // The two exclude each other: setting one on turns the other off.
    void SetImprimeEmUmaLinha(bool v);
    void SetImprimeEmDuasLinhas(bool v);

    virtual QString MANTERDESCRICAOPAGAMENTOS(const TpagCollectionItem &aPagto);
    // The QR-code text built from the note's data by the linked fiscal component (empty without one).
    QString QrCodeDaNota(TNFe &ANFe) const;

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFCEClass"); }

private:
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};
