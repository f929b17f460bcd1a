/*
 * Builds two complete documents in memory by filling a TNFe that the caller owns. PreencherNFCe
 * and PreencherNFe are the entry points: they call the shared helpers for header and issuer,
 * append the items, total them, and then add transport, payment and notes. The order matters,
 * because PreencherNFe overwrites a header field after the helper has set it and Totalizar reads
 * the items already appended. Both expect a freshly constructed TNFe, since items and payments are
 * appended and totals are added to what is there.
 */
#pragma once
// Whole documents for the writer tests: an NFC-e of a counter sale and an NF-e with recipient,
// transport and billing. The values are consistent enough to pass the published schemas.
#include <QDate>
#include <QTime>

#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"
#include "nfe/modelo/nfe.h"

namespace nfeteste {

// Amounts are written as text so that they do not pass through a binary double. The text is taken
// as Latin-1, so keep it to plain digits, sign and point.
inline Currency M(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

inline void PreencherEmitente(TNFe &nfe)
{
    nfe.Emit->CNPJCPF = QStringLiteral("11222333000181");
    nfe.Emit->xNome = QStringLiteral("Mercearia Quenza Ltda");
    nfe.Emit->xFant = QStringLiteral("Quenza");
    nfe.Emit->IE = QStringLiteral("111.111.111.119");
    nfe.Emit->CRT = CRTREGIMENORMAL;
    auto *e = nfe.Emit->EnderEmit;
    e->xLgr = QStringLiteral("Rua das Flores");
    e->nro = QStringLiteral("100");
    e->xBairro = QStringLiteral("Centro");
    e->cMun = 3550308;
    e->xMun = QStringLiteral("São Paulo");
    e->UF = QStringLiteral("SP");
    // CEP is a number, so the leading zero of 01001000 cannot be held here; whoever prints it has
    // to pad to eight digits.
    e->CEP = 1001000;
    e->fone = QStringLiteral("(11) 3333-4444");
}

// Fills what both models share. Only tpImp depends on modelo, so a caller that needs another
// value, as PreencherNFe does for indFinal, must set it after this call.
inline void PreencherIde(TNFe &nfe, int modelo)
{
    nfe.infNFe->Versao = 4.00;
    auto *ide = nfe.Ide;
    ide->cUF = 35;
    ide->cNF = 12345670;
    ide->natOp = QStringLiteral("VENDA");
    ide->modelo = modelo;
    ide->serie = 1;
    ide->nNF = 1234;
    // A fixed moment, not the clock, keeps the document identical from run to run.
    ide->dEmi = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 15));
    ide->tpNF = TNSAIDA;
    ide->idDest = DOINTERNA;
    ide->cMunFG = 3550308;
    // 65 selects the NFC-e layout; any other modelo falls to portrait.
    ide->tpImp = modelo == 65 ? tiNFCe : tiRetrato;
    ide->tpEmis = teNormal;
    ide->tpAmb = taHomologacao;
    ide->finNFe = FNNORMAL;
    ide->indFinal = CFCONSUMIDORFINAL;
    ide->indPres = PCPRESENCIAL;
    ide->indIntermed = IIOPERACAOSEMINTERMEDIADOR;
    ide->procEmi = PEAPLICATIVOCONTRIBUINTE;
    ide->verProc = QStringLiteral("Quenza PDV 1.0");
}

// One taxed item: CST 00 at 18% with PIS/COFINS by rate.
inline void AdicionarItem(TNFe &nfe, int n, const char *codigo, const char *descricao, const char *qtd,
                          double unitario, const char *total)
{
    // The item number is written as passed and not derived from the position in Det, so callers
    // have to number the items themselves.
    auto *det = nfe.Det->NEW();
    auto *p = det->Prod;
    p->nItem = n;
    p->cProd = QString::fromLatin1(codigo);
    // Item 1 alone gets a bar code and later items an empty one, so a document with two items
    // covers both cases.
    p->cEAN = n == 1 ? QStringLiteral("7891000315507") : QString();
    p->cEANTrib = p->cEAN;
    // The description is decoded as UTF-8 because callers pass accents, as in "Pão"; the code is
    // decoded as Latin-1 and must stay ASCII.
    p->xProd = QString::fromUtf8(descricao);
    p->NCM = QStringLiteral("22021000");
    p->CFOP = QStringLiteral("5102");
    p->uCom = QStringLiteral("UN");
    p->qCom = M(qtd);
    p->vUnCom = unitario;
    // The total comes from the caller and is not checked against quantity times price, so it must
    // already be rounded to cents.
    p->vProd = M(total);
    p->uTrib = QStringLiteral("UN");
    p->qTrib = M(qtd);
    p->vUnTrib = unitario;
    p->indTot = ITSOMATOTALNFE;
    auto *imp = det->Imposto;
    imp->vTotTrib = M(total) * M("0.3");
    imp->ICMS->orig = OENACIONAL;
    imp->ICMS->CST = CST00;
    imp->ICMS->modBC = DBIVALOROPERACAO;
    imp->ICMS->vBC = M(total);
    imp->ICMS->pICMS = M("18");
    // Tax is rounded to cents per item, before any summing: 17.98 at 18% is 3.2364, stored as
    // 3.24. PIS and COFINS below follow the same rule.
    imp->ICMS->vICMS = (M(total) * M("0.18")).Round(2);
    imp->PIS->CST = PIS01;
    imp->PIS->vBC = M(total);
    imp->PIS->pPIS = M("1.65");
    imp->PIS->vPIS = (M(total) * M("0.0165")).Round(2);
    imp->COFINS->CST = COF01;
    imp->COFINS->vBC = M(total);
    imp->COFINS->pCOFINS = M("7.6");
    imp->COFINS->vCOFINS = (M(total) * M("0.076")).Round(2);
}

// Adds the items onto the current totals without clearing them first, so call it once, after the
// last AdicionarItem. Summing the rounded item values can differ from taxing the sum: PIS of the
// counter sale is 0.30 + 0.16 + 0.29 = 0.75, while 1.65% of 45.04 would round to 0.74.
inline void Totalizar(TNFe &nfe)
{
    auto *t = nfe.Total->ICMSTot;
    for (int i = 0; i < nfe.Det->Count(); ++i) {
        auto *det = nfe.Det->GETITEM(i);
        t->vBC += det->Imposto->ICMS->vBC;
        t->vICMS += det->Imposto->ICMS->vICMS;
        t->vProd += det->Prod->vProd;
        t->vPIS += det->Imposto->PIS->vPIS;
        t->vCOFINS += det->Imposto->COFINS->vCOFINS;
        t->vTotTrib += det->Imposto->vTotTrib;
    }
    // The document total equals the goods total because the fixtures set no discount, freight or
    // other charge in the items.
    t->vNF = t->vProd;
}

// Counter sale: three items, cash with change and a debit card.
inline void PreencherNFCe(TNFe &nfe)
{
    PreencherIde(nfe, 65);
    PreencherEmitente(nfe);
    AdicionarItem(nfe, 1, "1001", "Refrigerante Cola 2L", "2", 8.99, "17.98");
    // The accent, ampersand and angle brackets make a writer prove both its encoding and its
    // escaping.
    AdicionarItem(nfe, 2, "1002", "Pão de Forma & Cia <integral>", "1", 9.5, "9.50");
    // A fractional quantity: 0.352 times 49.90 is 17.5648, passed as 17.56.
    AdicionarItem(nfe, 3, "2001", "Queijo Minas kg", "0.352", 49.9, "17.56");
    Totalizar(nfe);
    nfe.Transp->modFrete = MFSEMFRETE;

    auto *dinheiro = nfe.pag->NEW();
    dinheiro->indPag = IPVISTA;
    dinheiro->tPag = FPDINHEIRO;
    dinheiro->vPag = M("30.00");
    auto *cartao = nfe.pag->NEW();
    cartao->tPag = FPCARTAODEBITO;
    cartao->vPag = M("20.00");
    cartao->tpIntegra = TIPAGNAOINTEGRADO;
    cartao->tBand = BCMASTERCARD;
    cartao->cAut = QStringLiteral("123456");
    // Change has to balance the payments against the total: 30.00 + 20.00 - 45.04 = 4.96. Adjust
    // it when an item or a payment changes.
    nfe.pag->vTroco = M("4.96");

    // The line break inside the text is deliberate input for the writer.
    nfe.InfAdic->infCpl = QStringLiteral("Obrigado pela preferência!\nVolte sempre");
}

// Sale to a company: recipient, carrier with vehicle and volumes, invoice with two instalments.
inline void PreencherNFe(TNFe &nfe)
{
    PreencherIde(nfe, 55);
    // Replaces the final consumer value that PreencherIde has just set, so it must stay below that
    // call.
    nfe.Ide->indFinal = CFNAO;
    nfe.Ide->dSaiEnt = EncodeDateTime(QDate(2026, 12, 17), QTime(14, 0, 0));
    PreencherEmitente(nfe);

    auto *d = nfe.Dest;
    // Punctuated here, while the issuer's number is bare digits, so both spellings reach the
    // writer.
    d->CNPJCPF = QStringLiteral("45.997.418/0001-53");
    d->xNome = QStringLiteral("Distribuidora Cliente S.A.");
    d->indIEDest = INCONTRIBUINTE;
    d->IE = QStringLiteral("123.456.789.110");
    d->email = QStringLiteral("compras@cliente.com.br");
    auto *e = d->EnderDest;
    e->xLgr = QStringLiteral("Avenida Brasil");
    e->nro = QStringLiteral("2000");
    e->xCpl = QStringLiteral("Galpão 3");
    e->xBairro = QStringLiteral("Jardim América");
    e->cMun = 3509502;
    e->xMun = QStringLiteral("Campinas");
    e->UF = QStringLiteral("SP");
    e->CEP = 13010000;
    e->fone = QStringLiteral("19 3232-1010");

    AdicionarItem(nfe, 1, "1001", "Refrigerante Cola 2L", "120", 8.5, "1020.00");
    AdicionarItem(nfe, 2, "3001", "Água Mineral 500ml", "240", 1.2, "288.00");
    Totalizar(nfe);

    auto *t = nfe.Transp;
    t->modFrete = MFCONTAEMITENTE;
    // Eleven digits make this a CPF; the issuer and the recipient use a CNPJ of fourteen in the
    // same kind of field.
    t->Transporta->CNPJCPF = QStringLiteral("12345678909");
    t->Transporta->xNome = QStringLiteral("José Transportes");
    t->Transporta->IE = QStringLiteral("ISENTO");
    t->Transporta->xEnder = QStringLiteral("Rua do Porto, 5");
    t->Transporta->xMun = QStringLiteral("Santos");
    t->Transporta->UF = QStringLiteral("SP");
    t->veicTransp->placa = QStringLiteral("ABC1D23");
    t->veicTransp->UF = QStringLiteral("SP");
    auto *vol = t->Vol->NEW();
    vol->qVol = 12;
    vol->esp = QStringLiteral("CAIXA");
    vol->marca = QStringLiteral("QUENZA");
    vol->pesoL = M("310.5");
    vol->pesoB = M("322.75");
    vol->Lacres->NEW()->nLacre = QStringLiteral("L-0001");

    auto *c = nfe.Cobr;
    c->Fat->nFat = QStringLiteral("1234");
    // Matches the items, 1020.00 + 288.00 = 1308.00. The net value, the two instalments and the
    // payment below depend on the same sum.
    c->Fat->vOrig = M("1308.00");
    c->Fat->vDesc = M("0");
    c->Fat->vLiq = M("1308.00");
    // k serves as both the instalment number and the month: 001 falls due on 17 January 2027 and
    // 002 on 17 February. Two times 654.00 gives the 1308.00 of the invoice.
    for (int k = 1; k <= 2; ++k) {
        auto *dup = c->Dup->NEW();
        dup->nDup = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        dup->dVenc = EncodeDate(2027, k, 17);
        dup->vDup = M("654.00");
    }

    auto *pg = nfe.pag->NEW();
    pg->indPag = IPPRAZO;
    pg->tPag = FPBOLETOBANCARIO;
    pg->vPag = M("1308.00");

    nfe.InfAdic->infAdFisco = QStringLiteral("Documento emitido por ME ou EPP");
    nfe.InfAdic->obsCont->NEW()->xCampo = QStringLiteral("Pedido");
    // Index 0 is the entry appended on the line above only if obsCont was empty before, another
    // reason to start from a fresh document.
    nfe.InfAdic->obsCont->GETITEM(0)->xTexto = QStringLiteral("PC-778");
}

} // namespace nfeteste
