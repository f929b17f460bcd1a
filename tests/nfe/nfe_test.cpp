/*
 * Checks the object tree behind TNFe: the values a new document, item or payment starts with, how
 * the collections behave, and who frees what. A TNFe arrives with its groups already built and its
 * collections empty; New appends an item, itself complete with subgroups, and returns a pointer to
 * it while the collection stays the owner. Tests can therefore write through long chains of
 * pointers without creating the steps in between. The last test fills such a tree and deletes it,
 * which lets a leak checker see whether ownership holds at every depth.
 */
#include "nfe/xml/gerador.h"
#include "nfe/modelo/nfe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(NFe, NewDocumentDefaults)
{
    TNFe n;
    // A version that was never set reads as 2.00, and so does the negative one tried below. The
    // text form has two decimals and a point, so 3.1 becomes 3.10.
    EXPECT_DOUBLE_EQ(n.infNFe->GETVERSAO(), 2.0);
    EXPECT_EQ(n.infNFe->GETVERSAOSTR(), "versao=\"2.00\"");
    n.infNFe->Versao = 4;
    EXPECT_DOUBLE_EQ(n.infNFe->GETVERSAO(), 4.0);
    EXPECT_EQ(n.infNFe->GETVERSAOSTR(), "versao=\"4.00\"");
    n.infNFe->Versao = 3.1;
    EXPECT_EQ(n.infNFe->GETVERSAOSTR(), "versao=\"3.10\"");
    n.infNFe->Versao = -1;
    EXPECT_EQ(n.infNFe->GETVERSAOSTR(), "versao=\"2.00\"");

    // The addresses inside Emit and Dest start with the country filled in, while Retirada and
    // Entrega start blank. Code that tests whether an address is in use cannot treat these two
    // pairs alike.
    EXPECT_EQ(n.Emit->EnderEmit->cPais, 1058);
    EXPECT_EQ(n.Emit->EnderEmit->xPais, "BRASIL");
    EXPECT_EQ(n.Dest->EnderDest->cPais, 1058);
    EXPECT_EQ(n.Dest->EnderDest->xPais, "BRASIL");
    EXPECT_EQ(n.Retirada->cPais, 0);
    EXPECT_TRUE(n.Retirada->xPais.isEmpty());
    EXPECT_EQ(n.Entrega->cPais, 0);
    EXPECT_TRUE(n.Entrega->xPais.isEmpty());

    EXPECT_EQ(n.Emit->CRT, CRTREGIMENORMAL);
    EXPECT_EQ(n.Ide->cNF, 0);
    EXPECT_EQ(n.Ide->dEmi, 0);
    // A new document is set for production, so code that wants taHomologacao has to say so.
    EXPECT_EQ(n.Ide->tpAmb, taProducao);
    EXPECT_EQ(n.Ide->indPag, IPVISTA);
    EXPECT_EQ(n.Transp->modFrete, MFCONTAEMITENTE);
    EXPECT_TRUE(n.pag->vTroco.IsZero());
    EXPECT_EQ(n.pag->Count(), 0);
    EXPECT_EQ(n.Det->Count(), 0);
    EXPECT_EQ(n.Ide->NFref->Count(), 0);
    EXPECT_EQ(n.autXML->Count(), 0);
    EXPECT_TRUE(n.procNFe->nProt.isEmpty());
    EXPECT_TRUE(n.Signature->DigestValue.isEmpty());
    EXPECT_TRUE(n.Signature->Gerador->ListaDeAlertas.isEmpty());
    EXPECT_EQ(n.Signature->Gerador->Opcoes.DecimalChar, QLatin1Char('.'));
}

TEST(NFe, NewReferencedDocumentHasEmptyAlternatives)
{
    TNFe n;
    TNFrefCollectionItem *r = n.Ide->NFref->NEW();
    EXPECT_EQ(n.Ide->NFref->Count(), 1);
    EXPECT_TRUE(r->refNFe.isEmpty());
    EXPECT_EQ(r->RefNF->nNF, 0);
    EXPECT_TRUE(r->RefNFP->modelo.isEmpty());
    EXPECT_EQ(r->RefECF->modelo, ECFMODREFVAZIO);
    // The pointer handed out is the stored item itself, not a copy, so later changes through r
    // reach the document.
    EXPECT_EQ(n.Ide->NFref->GETITEM(0), r);
}

TEST(NFe, NewItemDefaults)
{
    TNFe n;
    TDetCollectionItem *d = n.Det->New();
    EXPECT_EQ(d->Prod->indEscala, IENENHUM);
    EXPECT_EQ(d->Prod->indTot, ITSOMATOTALNFE);
    EXPECT_EQ(d->Prod->DI->Count(), 0);
    EXPECT_EQ(d->Prod->NVE->Count(), 0);
    EXPECT_EQ(d->Prod->detExport->Count(), 0);
    EXPECT_EQ(d->Prod->rastro->Count(), 0);
    EXPECT_EQ(d->Prod->med->Count(), 0);
    EXPECT_EQ(d->Prod->arma->Count(), 0);
    EXPECT_EQ(d->Prod->comb->origComb->Count(), 0);
    EXPECT_EQ(d->Prod->veicProd->tpOp, TQZTIPOOPERACAO(0));
    EXPECT_TRUE(d->obsCont->xCampo.isEmpty());
    EXPECT_TRUE(d->obsFisco->xTexto.isEmpty());

    // Several of these defaults are ordinary values, such as MDITAXI or CST00, and not a blank one
    // like CSOSNVAZIO. Seeing them in a field does not prove that anybody chose them.
    const TICMS *icms = d->Imposto->ICMS;
    EXPECT_EQ(icms->orig, OENACIONAL);
    EXPECT_EQ(icms->CST, CST00);
    EXPECT_EQ(icms->CSOSN, CSOSNVAZIO);
    EXPECT_EQ(icms->modBC, DBIMARGEMVALORAGREGADO);
    EXPECT_EQ(icms->modBCST, DBISPRECOTABELADO);
    EXPECT_EQ(icms->motDesICMS, MDITAXI);
    EXPECT_EQ(icms->motDesICMSST, MDITAXI);
    EXPECT_EQ(icms->motRedAdRem, MOTTRANSPCOLETIVO);
    EXPECT_TRUE(icms->vICMSMonoOp.IsZero());
    EXPECT_EQ(d->Imposto->ISSQN->indISSRet, IIRSIM);

    // All nine tax groups exist: fields can be set directly.
    d->Imposto->IPI->vIPI = Currency::FromRaw(15000);
    d->Imposto->ISSQN->vBC = Currency(10);
    // Reading through the collection shows that d points into the document. The raw 15000 stands
    // for 1.5000.
    EXPECT_EQ(n.Det->GETITEM(0)->Imposto->IPI->vIPI.Raw(), 15000);

    // Quantities keep four decimals; unit prices are reals.
    d->Prod->qCom = Currency::FromDouble(1.23456);
    d->Prod->vUnCom = 0.0123456789;
    // 1.23456 is rounded to 1.2346 and not cut to 1.2345, while the unit price next to it keeps
    // all ten decimals.
    EXPECT_EQ(d->Prod->qCom.Raw(), 12346);
    EXPECT_DOUBLE_EQ(d->Prod->vUnCom, 0.0123456789);

    d->Prod->SETCFOP(QStringLiteral("5.102"));
    // The point stays: SETCFOP keeps this text as it was given.
    EXPECT_EQ(d->Prod->CFOP, "5.102");

    // The fuel group owns the origin list it is given.
    auto *origens = new TorigCombCollection;
    origens->New()->cUFOrig = 35;
    // From here on the list belongs to comb, so the test must not delete it.
    d->Prod->comb->SETORIGCOMB(origens);
    EXPECT_EQ(d->Prod->comb->origComb, origens);
    EXPECT_EQ(d->Prod->comb->origComb->GETITEM(0)->cUFOrig, 35);
    d->Prod->comb->SETORIGCOMB(origens); // the same list again changes nothing
    // The entry is still there, so handing back the current list neither freed nor emptied it.
    EXPECT_EQ(d->Prod->comb->origComb->Count(), 1);
}

TEST(NFe, NewPaymentAndVolumeDefaults)
{
    TNFe n;
    // New and Add are run through the same checks because both must append an item with identical
    // defaults.
    for (TpagCollectionItem *p : {n.pag->New(), n.pag->Add()}) {
        EXPECT_EQ(p->indPag, IPNENHUM);
        EXPECT_EQ(int(p->tBand), 255);
        EXPECT_EQ(p->tPag, FPDINHEIRO);
        EXPECT_EQ(p->tpIntegra, TINAOINFORMADO);
        EXPECT_TRUE(p->vPag.IsZero());
    }
    EXPECT_EQ(n.pag->Count(), 2);
    // The initial tBand of 255 has no text of its own and converts to an empty string.
    EXPECT_EQ(BANDEIRACARTAOTOSTR(n.pag->GETITEM(0)->tBand), "");

    TVolCollectionItem *v = n.Transp->Vol->New();
    EXPECT_EQ(v->Lacres->Count(), 0);
    v->Lacres->New()->nLacre = QStringLiteral("L1");
    EXPECT_EQ(n.Transp->Vol->GETITEM(0)->Lacres->GETITEM(0)->nLacre, "L1");
}

TEST(NFe, CollectionIndexDeleteAndClear)
{
    TDupCollection dups;
    for (int i = 1; i <= 3; ++i)
        dups.New()->nDup = QString::number(i);
    // With three items the valid indexes are 0 to 2; the index is signed, so -1 is checked as well
    // as one past the end.
    EXPECT_THROW(dups.GETITEM(3), std::out_of_range);
    EXPECT_THROW(dups.GETITEM(-1), std::out_of_range);
    // Removing the middle item closes the gap: the third moves to index 1, and index 2 is then out
    // of range.
    dups.Delete(1);
    ASSERT_EQ(dups.Count(), 2);
    EXPECT_EQ(dups.GETITEM(0)->nDup, "1");
    EXPECT_EQ(dups.GETITEM(1)->nDup, "3");
    EXPECT_THROW(dups.Delete(2), std::out_of_range);
    dups.Clear();
    EXPECT_EQ(dups.Count(), 0);
}

// A document with something in every group and collection.
void preencher(TNFe &n)
{
    n.infNFe->ID = "NFe35";
    n.Ide->natOp = "VENDA";
    TNFrefCollectionItem *r = n.Ide->NFref->New();
    r->RefNF->nNF = 1;
    n.Emit->EnderEmit->xLgr = "Rua";
    n.Dest->EnderDest->CEP = 1000000;
    n.autXML->New()->CNPJCPF = "1";

    TDetCollectionItem *d = n.Det->New();
    TDICollectionItem *di = d->Prod->DI->New();
    // One of the deepest paths in the tree: document, Det, Prod, DI, adi. Freeing has to reach all
    // the way down here.
    di->adi->New()->nAdicao = 1;
    d->Prod->NVE->New()->NVE = "AA0001";
    d->Prod->detExport->New()->nRE = "RE";
    d->Prod->rastro->New()->nLote = "L";
    d->Prod->med->New()->cProdANVISA = "A";
    d->Prod->arma->New()->nSerie = "S";
    d->Prod->comb->origComb->New()->pOrig = Currency(100);
    d->Imposto->ICMS->CST = CST60;

    n.Transp->Reboque->New()->placa = "XYZ9876";
    n.Transp->Vol->New()->Lacres->New()->nLacre = "1";
    n.Cobr->Dup->New()->vDup = Currency(5);
    n.pag->New()->vPag = Currency(11);
    n.InfAdic->obsCont->New()->xCampo = "c";
    n.InfAdic->obsFisco->New()->xCampo = "f";
    n.InfAdic->procRef->New()->nProc = "p";
    n.cana->forDia->New()->dia = 1;
    n.cana->deduc->New()->xDed = "d";
}

// Destroying a filled document frees everything it holds (the sanitizer build reports leaks).
TEST(NFe, FilledDocumentIsDestroyedWhole)
{
    // Allocated by hand so that the whole destruction happens at the delete inside the test.
    auto *n = new TNFe;
    preencher(*n);
    EXPECT_EQ(n->Det->GETITEM(0)->Prod->DI->GETITEM(0)->adi->GETITEM(0)->nAdicao, 1);
    // Clear has to release the item with everything nested in it, since no other owner remains.
    n->Det->Clear();
    EXPECT_EQ(n->Det->Count(), 0);
    // Filling again after Clear leaves a new nested item for the final delete, so both ways of
    // freeing are covered.
    n->Det->New()->Prod->med->New();
    delete n;
}

} // namespace
