/*
 * Adds the NF-e options to the general settings. TConfiguracoes keeps the object as a TGeralConf,
 * so saving, loading and copying arrive through the virtual overrides, which also run the base
 * versions.
 */
#pragma once
// General settings of NF-e/NFC-e: model, layout version, CSC and QR-code version.
#include "dfe/configuracoes/geralconf.h"
#include "nfe/comum/conversao.h"

class TGeralConfNFe : public TGeralConf {
public:
    explicit TGeralConfNFe(TConfiguracoes *owner) : TGeralConf(owner) {}

    TqzModeloDF ModeloDF() const { return m_modeloDF; }
    void SETMODELODF(TqzModeloDF value) { m_modeloDF = value; }
    // Only moNFCe gives 65; any other value counts as 55.
    int ModeloDFCodigo() const { return m_modeloDF == moNFCe ? 65 : 55; }
    TqzVersaoDF VersaoDF = ve400;
    bool AtualizarXMLCancelado = false;
    const QString &IdCSC() const { return m_idCSC; }
    void SETIDCSC(const QString &value);
    // A secret: never logged or shown.
    const QString &CSC() const { return m_csc; }
    void SETCSC(const QString &value);
    TqzVersaoQrCode VersaoQRCode = veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

    void GravarIni(QSettings &AIni) override;
    void LerIni(QSettings &AIni) override;
    void Assign(const TGeralConf &source) override;

private:
    TqzModeloDF m_modeloDF = moNFe;
    // Empty until a number is set, then six digits, as SETIDCSC pads, cuts or replaces what it is
    // given.
    QString m_idCSC;
    QString m_csc;
};
