#pragma once
// A simplified NF-e DANFE on a narrow strip: one column of blocks (key and protocol, issuer,
// general data, recipient, items, totals, invoice, duplicates, approximate taxes) on one page
// as tall as its content.
#include "danfe/frldanferl.h"

#include <QImage>

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
public:
    int FNUMITEM = 0;

protected:
    TCodedReport RLNFeBeforePrint() override;
    void INICIALIZARDADOS();
    void ADICIONARFATURAREAL();
    void ADICIONARFATURA();
    int MANTERDUPLICATAS(TCodedBand &ABanda, double ATopo);

    TCodedBand rlb01_ChaveBeforePrint(int APagina) const;
    TCodedBand RLb02_EmitenteBeforePrint() const;
    TCodedBand RLb03_DadosGeraisBeforePrint() const;
    TCodedBand RLb04_DestinatarioBeforePrint() const;
    TCodedBand rlb05a_Cab_Itens() const;
    TCodedBand rlb05b_Desc_ItensBeforePrint(int AItem);
    TCodedBand RLb06a_TotaisBeforePrint() const;
    TCodedBand RLb06b_TributosBeforePrint() const;

private:
    QFont fonte(double px, bool negrito = false) const;
    QImage m_logo;
    TCodedBand m_faturaReal, m_fatura;
    double m_larguraCodigo = 54;
};
