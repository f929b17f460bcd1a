/*
 * Checks the text and percentage methods that the DANFE layouts can draw on, without printing
 * anything. The Nfe fixture pairs a filled note with a component whose details are joined by a
 * plain separator instead of line breaks; the tests fill in fields, pass the note to a method and
 * compare the whole returned string. Separators are part of the expected values, including the one
 * that closes a detail text.
 */
#include "danfe/qznfedanfeclass.h"
#include "danfefixtures.h"
#include "nfe/comum/dfeutil.h"

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

// The pointer p is the product of the first item, so what is set through it shows up in results
// for item 0. The component holds no link to the note, which is passed on each call.
struct Nfe {
    TNFe nfe;
    TQzNFeDANFEClass d;
    TProd *p;
    Nfe()
    {
        nfeteste::PreencherNFCe(nfe);
        p = nfe.Det->GETITEM(0)->Prod;
        d.QuebraLinhaEmDetalhamentos = false; // SEP is " - "
    }
};

} // namespace

TEST(QzNFeDANFEClass, ItemSpecificDetails)
{
    {
        SCOPED_TRACE("vehicle lines need a chassis");
        Nfe n;
        n.p->veicProd->xCor = "AZUL";
        EXPECT_EQ(n.d.MANTERVEICULOS(n.nfe, 0), "");
        n.p->veicProd->chassi = "9BWZZZ377VT004251";
        n.p->veicProd->anoMod = 2026;
        // The set chooses which vehicle fields are printed. Without a chassis the text stays
        // empty, even with a colour filled in.
        n.d.DetVeiculos = {dv_chassi, dv_xCor, dv_anoMod};
        EXPECT_EQ(n.d.MANTERVEICULOS(n.nfe, 0), " - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: AZUL - ANO DO MODELO: 2026 - ");
        // An item index below zero gives an empty text instead of reading outside the list.
        EXPECT_EQ(n.d.MANTERVEICULOS(n.nfe, -1), "");
        EXPECT_EQ(n.d.MANTERXPROD(n.nfe, 0), "Refrigerante Cola 2L - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: AZUL - ANO DO MODELO: 2026 - ");
    }
    {
        SCOPED_TRACE("medicine: batch lines before 4.00, the ANVISA code from 4.00");
        Nfe n;
        auto *m = n.p->med->New();
        m->nLote = "L1";
        m->qLote = M("2");
        m->dFab = EncodeDate(2026, 1, 5);
        m->dVal = EncodeDate(2027, 1, 5);
        m->cProdANVISA = "1234567890123";
        m->vPMC = M("10.5");
        n.nfe.infNFe->Versao = 3.10;
        // Batch, quantity and dates disappear from version 4.00 on and the product code takes
        // their place, while the maximum price is printed in both. Quantities have three decimals
        // here.
        EXPECT_EQ(n.d.MANTERMEDICAMENTOS(n.nfe, 0), " - LOTE: L1 - QTD: 2,000 - FAB: 05/01/2026 - VAL: 05/01/2027 - PMC: R$10,50 - ");
        n.nfe.infNFe->Versao = 4.00;
        EXPECT_EQ(n.d.MANTERMEDICAMENTOS(n.nfe, 0), " - C.P. ANVISA 1234567890123 - PMC: R$10,50 - ");
    }
    {
        SCOPED_TRACE("fuel: no CIDE without its base, no pump line without a pump");
        Nfe n;
        auto *c = n.p->comb;
        c->cProdANP = 210203001;
        c->UFCons = "SP";
        // An amount alone must not bring up the CIDE text, so nothing of this value appears in the
        // expected string.
        c->CIDE->vCIDE = M("1");
        c->encerrante->nBico = 3;
        c->encerrante->nTanque = 1;
        c->encerrante->vEncIni = M("100.5");
        c->encerrante->vEncFin = M("140.25");
        EXPECT_EQ(n.d.MANTERCOMBUSTIVEL(n.nfe, 0), " - CÓD. PRODUTO ANP: 210203001 - UF DE CONSUMO: SP - ENCERRANTE - BICO: 3 - "
                                                   "TANQUE: 1 - NO INÍCIO: 100,500 - NO FINAL: 140,250 - ");
    }
    {
        SCOPED_TRACE("traceability: none when the set is empty");
        Nfe n;
        auto *r = n.p->rastro->New();
        r->nLote = "R9";
        r->qLote = M("1");
        r->dFab = EncodeDate(2026, 2, 1);
        r->dVal = EncodeDate(2026, 8, 1);
        // The batch quantity has two decimals here, against three in the medicine text.
        EXPECT_EQ(n.d.MANTERRASTRO(n.nfe, 0), " - LOTE: R9 - QTD: 1,00 - FAB: 01/02/2026 - VAL: 01/08/2026 - ");
        n.d.DetRastros.clear();
        EXPECT_EQ(n.d.MANTERRASTRO(n.nfe, 0), "");
    }
    {
        SCOPED_TRACE("approximate taxes of the item");
        Nfe n;
        n.d.ExibeTotalTributosItem = true;
        // The percentage fits the unrounded tax: 5.394 / 17.98 is 30 %, whereas the printed 5,39
        // would give 29,98.
        EXPECT_EQ(n.d.MANTERVALAPROX(n.nfe, 0).toStdString(), " - Val Aprox Tributos: 5,39 (30,00%)"); // 5.394 of 17.98
    }
}

TEST(QzNFeDANFEClass, DiscountsPercentagesAndReferences)
{
    Nfe n;
    n.d.ImprimeDescPorPercentual = true;
    // The discount is set against unit price times quantity: 2 / (10 * 4) is 5 %. A quantity of 0
    // gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(n.d.MANTERVDESC(M("2"), 10, 4), 5);
    EXPECT_DOUBLE_EQ(n.d.MANTERVDESC(M("2"), 10, 0), 0);
    n.d.ImprimeDescAcrescItem = idaiComValor;
    // With this setting the discount column is shown when there is a discount, so a zero amount
    // hides it.
    EXPECT_FALSE(n.d.MANTERCOLUNADESCONTO(Currency()));
    n.d.SetTributosPercentual(ptPersonalizado);
    n.d.SetTributosPercentualPersonalizado(5);
    // In the custom mode the set percentage is returned whatever the amounts are; 1 of 10 or of 20
    // plays no part.
    EXPECT_DOUBLE_EQ(n.d.MANTERVTRIBPERC(M("1"), M("10"), M("20")), 5);
    n.d.SetTributosPercentual(ptValorNF);
    // Leaving the custom mode makes its percentage read as 0. The result below is then computed
    // from the last argument: 1 / 20 is 5 %.
    EXPECT_DOUBLE_EQ(n.d.TributosPercentualPersonalizado(), 0);
    EXPECT_DOUBLE_EQ(n.d.MANTERVTRIBPERC(M("1"), M("10"), M("20")), 5);

    // Digits 21 and 22 of an access key give the document model: 55 for NF-e in the first two, 57
    // for CT-e in the third.
    const QString k1 = "35261211222333000181550010000012341123456706";
    const QString k2 = "35261211222333000181550010000012351123456700";
    const QString kc = "35261211222333000181570010000000011123456709";
    for (const QString &k : {k1, k2}) {
        auto *r = n.nfe.Ide->NFref->New();
        r->refNFe = k;
    }
    n.nfe.Ide->NFref->New()->refCTe = kc;
    // Neighbouring references of the same kind share one label, and a change of kind starts a new
    // one.
    EXPECT_EQ(n.d.MANTERDOCREFERENCIADOS(n.nfe), "NFe Ref.:(" + FORMATARCHAVEACESSO(k1) + "), (" + FORMATARCHAVEACESSO(k2)
                                                     + "), CTe Ref.:(" + FORMATARCHAVEACESSO(kc) + ") - ");
    n.nfe.Ide->NFref->Clear();
    n.nfe.Ide->NFref->New()->refNFe = kChave; // model 65
    EXPECT_TRUE(n.d.MANTERDOCREFERENCIADOS(n.nfe).startsWith("NFCe Ref.:("));
}

TEST(QzNFeDANFEClass, AdditionalInformationBlock)
{
    Nfe n;
    // Contingency together with a protocol must print both: the protocol line at the start and the
    // contingency notice at the end.
    n.nfe.Ide->tpEmis = teContingencia;
    n.nfe.procNFe->cStat = 100;
    n.nfe.procNFe->nProt = "135260000000001";
    n.nfe.procNFe->dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(9, 0, 0));
    n.nfe.Dest->ISUF = "123456789";
    // This choice moves the payments into the additional information, ahead of the complementary
    // text.
    n.d.ExibeCampoDePagamento = eipAdicionais;
    n.nfe.InfAdic->infCpl = "Obrigado";
    const QString t = n.d.MANTERINFORMACOESDADOSADICIONAIS(n.nfe);
    EXPECT_FALSE(t.contains(u';'));
    EXPECT_EQ(t.toStdString(), "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000000001 17/12/2026 09:00:00\r\n"
                 "INSCRIÇÃO SUFRAMA: 123456789\r\n"
                 "Pagamento(s): (Dinheiro R$30,00, Cartão de Débito R$20,00) - Obrigado"
                 "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
}
