/*
 * Holds the print options of the NF-e layouts as public fields with defaults, next to a family of
 * text-producing methods that take a note and mostly an item index. The virtual ones are the
 * points where a derived layout can replace a single text without touching the rest. The tax
 * percentage and its base sit apart as private state, since changing one can affect the other.
 */
#pragma once
// Base of the NF-e DANFE layouts: the NF-e print options and the texts of an item's specific
// details, its discount and approximate taxes, and of the additional-information block.
#include "danfe/qzdfedanfereport.h"
#include "nfe/comum/conversao.h"

#include <set>

// The Det sets below are std::set, so walking one yields its members in the order of these
// enumerators, whatever order they were inserted in. Moving an enumerator therefore changes that
// order.
enum TDetVeiculo {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor, dv_CMT,
    dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod, dv_cCorDENATRAN,
    dv_lota, dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

class TQzNFeDANFEClass : public TQzDFeDANFeReport {
public:
    TQzNFeDANFEClass();

    TImprimirUnidQtdeValor ImprimeValor = iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TqzImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
    TPosRecibo PosCanhoto = prCabecalho;
    TPosReciboLayout PosCanhotoLayout = prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // The only detail set that starts out partial: 7 of the 24 vehicle fields are on by default,
    // while the medicine, weapon, fuel and batch sets start with every value of their enum.
    std::set<TDetVeiculo> DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    std::set<TDetMedicamento> DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    std::set<TDetArmamento> DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
    std::set<TDetCombustivel> DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    std::set<TDetRastro> DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
    bool ExpandirDadosAdicionaisAuto = false;
    TqzInformacoesDePagamento ExibeCampoDePagamento = eipNunca;

    TqzPercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    // Another base than a custom one drops the custom percentage.
    void SetTributosPercentual(TqzPercentualTributos v);
    double TributosPercentualPersonalizado() const { return m_percentualPersonalizado; }
    // A base and its percentage belong together; going through the setters keeps the pair
    // consistent, which direct writes to the two fields would not.
    void SetTributosPercentualPersonalizado(double v);

    QString MANTERINFADPROD(TNFe &ANFe, int inItem) override;
    virtual QString MANTERVEICULOS(TNFe &ANFe, int inItem);
    virtual QString MANTERMEDICAMENTOS(TNFe &ANFe, int inItem);
    virtual QString MANTERARMA(TNFe &ANFe, int inItem);
    virtual QString MANTERCOMBUSTIVEL(TNFe &ANFe, int inItem);
    virtual QString MANTERRASTRO(TNFe &ANFe, int inItem);
    virtual double MANTERVDESC(Currency dvDesc, double dvUnCom, double dvQCom);
    virtual QString MANTERDOCREFERENCIADOS(TNFe &ANFe);
    virtual QString MANTERCONTINGENCIA(TNFe &ANFe);
    virtual double MANTERVTRIBPERC(Currency dvTotTrib, Currency dvProd, Currency dvNF);
    virtual QString MANTERVALAPROX(TNFe &ANFe, int inItem);
    bool MANTERCOLUNADESCONTO(Currency AValue) const;
    QString MANTERPROTOCOLO(TNFe &ANFe);
    QString MANTERSUFRAMA(TNFe &ANFe);
    QString MANTERPAGAMENTOS(TNFe &ANFe);
    QString MANTERINFORMACOESDADOSADICIONAIS(TNFe &ANFe);

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFEClass"); }

private:
    // Starts on the products' value with a custom percentage of 0, meaning that none has been set.
    TqzPercentualTributos m_tributosPercentual = ptValorProdutos;
    double m_percentualPersonalizado = 0;
};
