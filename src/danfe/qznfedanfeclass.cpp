/*
 * Composes the text fragments that a DANFE prints beside the items and in its additional-data
 * area, and works out related discount and tax percentages. The item methods look up their item
 * first and return empty text when it or its data group is absent, so MANTERINFADPROD can simply
 * concatenate them. Option sets such as DetVeiculos choose which fields appear.
 * MANTERINFORMACOESDADOSADICIONAIS joins the note-level fragments and turns their semicolons into
 * line breaks at the very end.
 */
#include "danfe/qznfedanfeclass.h"

#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

namespace {

QString data(TDateTime v)
{
    return FormatDateBr(DateTimeToQDateTime(v));
}

} // namespace

TQzNFeDANFEClass::TQzNFeDANFEClass() = default;

// Leaving the custom mode discards the custom percentage, so a stale figure can't come back when
// the mode is chosen again.
void TQzNFeDANFEClass::SetTributosPercentual(TqzPercentualTributos v)
{
    m_tributosPercentual = v;
    if (v != ptPersonalizado)
        m_percentualPersonalizado = 0;
}

void TQzNFeDANFEClass::SetTributosPercentualPersonalizado(double v)
{
    m_percentualPersonalizado = m_tributosPercentual == ptPersonalizado ? v : 0;
}

// Puts the base class's text first, then the approximate tax, then the product-specific groups if
// the option is on. A group that doesn't apply to the item adds nothing, so no test of the
// product's kind is needed here.
QString TQzNFeDANFEClass::MANTERINFADPROD(TNFe &ANFe, int inItem)
{
    if (!item(ANFe, inItem))
        return {};
    QString r = TQzDFeDANFeReport::MANTERINFADPROD(ANFe, inItem) + MANTERVALAPROX(ANFe, inItem);
    if (ImprimeDetalhamentoEspecifico)
        r += MANTERVEICULOS(ANFe, inItem) + MANTERMEDICAMENTOS(ANFe, inItem) + MANTERRASTRO(ANFe, inItem)
             + MANTERARMA(ANFe, inItem) + MANTERCOMBUSTIVEL(ANFe, inItem);
    return r;
}

// Returns the item's tax amount with its share of a base in brackets. Nothing is printed when the
// option is off or the tax is zero.
QString TQzNFeDANFEClass::MANTERVALAPROX(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || !ExibeTotalTributosItem || det->Imposto->vTotTrib.IsZero())
        return {};
    const auto *p = det->Prod;
    // ptValorNF widens the base with freight, other charges, insurance, IPI and ICMS-ST; the other
    // modes use the product value alone. For a tax of 23 on products of 100 with freight 10 and
    // IPI 5, the share is 23 * 100 / 115 = 20% under ptValorNF and 23% otherwise.
    const Currency base = m_tributosPercentual == ptValorNF ? p->vProd + p->vFrete + p->vOutro + p->vSeg
                                                                  + det->Imposto->IPI->vIPI + det->Imposto->ICMS->vICMSST
                                                            : p->vProd;
    QString r = SEPARADORDETALHAMENTOS() + QStringLiteral("Val Aprox Tributos: ") + FormatFloatBr(det->Imposto->vTotTrib);
    // A zero base would mean a division by zero, so the amount is then printed without a
    // percentage.
    if (!base.IsZero())
        r += QStringLiteral(" (") + FormatFloatBr(det->Imposto->vTotTrib.ToDouble() * 100 / base.ToDouble()) + QStringLiteral("%)");
    return r;
}

// The chassis number marks an item as a vehicle; when it is empty the whole group is skipped,
// whatever the other fields hold.
QString TQzNFeDANFEClass::MANTERVEICULOS(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || det->Prod->veicProd->chassi.isEmpty())
        return {};
    const TVeicProd &v = *det->Prod->veicProd;
    const QString sep = SEPARADORDETALHAMENTOS();
    // Every text is built up front and DetVeiculos then picks the ones to print. The order on
    // paper is that of this table, not of the set, so a new field needs its enumerator and its
    // text at the wanted place.
    const std::pair<TDetVeiculo, QString> linhas[] = {
        {dv_tpOp, QStringLiteral("TIPO DA OPERAÇÃO: ") + VEICULOSTIPOOPERSTR(v.tpOp)},
        {dv_chassi, QStringLiteral("CHASSI: ") + v.chassi},
        {dv_cCor, QStringLiteral("CÓDIGO DA COR: ") + v.cCor},
        {dv_xCor, QStringLiteral("NOME DA COR: ") + v.xCor},
        {dv_pot, QStringLiteral("POTÊNCIA DO MOTOR: ") + v.pot},
        {dv_cilin, QStringLiteral("CILINDRADAS: ") + v.cilin},
        {dv_pesoL, QStringLiteral("PESO LÍQUIDO: ") + v.pesoL},
        {dv_pesoB, QStringLiteral("PESO BRUTO: ") + v.pesoB},
        {dv_nSerie, QStringLiteral("NÚMERO DE SÉRIE: ") + v.nSerie},
        {dv_tpComb, QStringLiteral("COMBUSTÍVEL: ") + VEICULOSCOMBUSTIVELSTR(v.tpComb)},
        {dv_nMotor, QStringLiteral("NÚMERO DO MOTOR: ") + v.nMotor},
        {dv_CMT, QStringLiteral("CAP. MÁX. TRAÇÃO: ") + v.CMT},
        {dv_dist, QStringLiteral("DISTÂNCIA ENTRE EIXOS: ") + v.dist},
        {dv_anoMod, QStringLiteral("ANO DO MODELO: ") + QString::number(v.anoMod)},
        {dv_anoFab, QStringLiteral("ANO DE FABRICAÇÃO: ") + QString::number(v.anoFab)},
        {dv_tpPint, QStringLiteral("TIPO DE PINTURA: ") + v.tpPint},
        {dv_tpVeic, QStringLiteral("TIPO DE VEÍCULO: ") + VEICULOSTIPOSTR(v.tpVeic)},
        {dv_espVeic, QStringLiteral("ESPÉCIE DO VEÍCULO: ") + VEICULOSESPECIESTR(v.espVeic)},
        {dv_VIN, QStringLiteral("VIN (CHASSI): ") + VEICULOSVINSTR(v.VIN)},
        {dv_condVeic, QStringLiteral("CONDIÇÃO DO VEÍCULO: ") + VEICULOSCONDICAOSTR(v.condVeic)},
        {dv_cMod, QStringLiteral("CÓDIGO MARCA MODELO: ") + v.cMod},
        {dv_cCorDENATRAN, QStringLiteral("CÓDIGO COR DENATRAN: ") + VEICULOSCORDENATRANSTR(v.cCorDENATRAN)},
        {dv_lota, QStringLiteral("CAPACIDADE MÁXIMA DE LOTAÇÃO: ") + QString::number(v.lota)},
        {dv_tpRest, QStringLiteral("RESTRIÇÃO: ") + VEICULOSRESTRICAOSTR(v.tpRest)},
    };
    // Starting with a separator sets the group apart from the text before it, and each field then
    // brings its own trailing one. The sibling methods build their text in the same way.
    QString r = sep;
    for (const auto &[membro, texto] : linhas)
        if (DetVeiculos.count(membro))
            r += texto + sep;
    return r;
}

// Lists each medicine entry of the item in turn. The fields printed depend on the layout version
// of the note, while the maximum price is common to both branches and is left out when it is zero.
QString TQzNFeDANFEClass::MANTERMEDICAMENTOS(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || det->Prod->med->Count() == 0)
        return {};
    const QString sep = SEPARADORDETALHAMENTOS();
    // Before layout 4.00 the batch, quantity and dates are part of the medicine entry. From 4.00
    // on they belong to the tracing group, which MANTERRASTRO prints, and the entry carries the
    // ANVISA code instead. A note of version 3.10 takes the first branch, one of 4.00 the second.
    const bool antes400 = ANFe.infNFe->GETVERSAO() < 4.0;
    QString r = sep;
    for (int i = 0; i < det->Prod->med->Count(); ++i) {
        const auto *m = det->Prod->med->GETITEM(i);
        if (antes400) {
            if (DetMedicamentos.count(dm_nLote))
                r += QStringLiteral("LOTE: ") + m->nLote + sep;
            if (DetMedicamentos.count(dm_qLote))
                r += QStringLiteral("QTD: ") + FormatFloatBr(m->qLote, QStringLiteral(",0.000")) + sep;
            if (DetMedicamentos.count(dm_dFab))
                r += QStringLiteral("FAB: ") + data(m->dFab) + sep;
            if (DetMedicamentos.count(dm_dVal))
                r += QStringLiteral("VAL: ") + data(m->dVal) + sep;
        } else {
            // This code is printed whatever DetMedicamentos contains; the set governs only the
            // other fields.
            r += QStringLiteral("C.P. ANVISA ") + m->cProdANVISA + sep;
        }
        if (DetMedicamentos.count(dm_vPMC) && m->vPMC > Currency())
            r += QStringLiteral("PMC: R$") + FormatFloatBr(m->vPMC) + sep;
    }
    return r;
}

// An item can hold several weapons, and their fields follow one another in a single run of text. A
// selected field is printed with its label even when its value is empty.
QString TQzNFeDANFEClass::MANTERARMA(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || det->Prod->arma->Count() == 0)
        return {};
    const QString sep = SEPARADORDETALHAMENTOS();
    QString r = sep;
    for (int i = 0; i < det->Prod->arma->Count(); ++i) {
        const auto *a = det->Prod->arma->GETITEM(i);
        if (DetArmamentos.count(da_tpArma))
            r += QStringLiteral("TIPO DE ARMA: ") + ARMATIPOSTR(a->tpArma) + sep;
        if (DetArmamentos.count(da_nSerie))
            r += QStringLiteral("No. SÉRIE ARMA: ") + a->nSerie + sep;
        if (DetArmamentos.count(da_nCano))
            r += QStringLiteral("No. SÉRIE CANO: ") + a->nCano + sep;
        if (DetArmamentos.count(da_descr))
            r += QStringLiteral("DESCRIÇÃO ARMA: ") + a->descr + sep;
    }
    return r;
}

// A product code of zero or less means that the item isn't fuel. Beyond the selection in
// DetCombustiveis, the CODIF and the temperature-adjusted quantity must also be filled to be
// printed.
QString TQzNFeDANFEClass::MANTERCOMBUSTIVEL(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || det->Prod->comb->cProdANP <= 0)
        return {};
    const TComb &c = *det->Prod->comb;
    const QString sep = SEPARADORDETALHAMENTOS();
    QString r = sep;
    auto tem = [&](TDetCombustivel m) { return DetCombustiveis.count(m) > 0; };
    if (tem(dc_cProdANP))
        r += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
    if (tem(dc_CODIF) && !c.CODIF.isEmpty())
        r += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
    if (tem(dc_qTemp) && c.qTemp > Currency())
        r += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + FormatFloatBr(c.qTemp, QStringLiteral(",0.0000")) + sep;
    if (tem(dc_UFCons))
        r += QStringLiteral("UF DE CONSUMO: ") + c.UFCons + sep;
    // The three CIDE fields depend on a taxed quantity above zero, so an item without CIDE shows
    // no zero amounts even when all of them are selected.
    if (c.CIDE->qBCProd > Currency()) {
        if (tem(dc_qBCProd))
            r += QStringLiteral("BASE DE CÁLCULO CIDE: ") + FormatFloatBr(c.CIDE->qBCProd, QStringLiteral(",0.0000")) + sep;
        if (tem(dc_vAliqProd))
            r += QStringLiteral("ALÍQUOTA CIDE: ") + FormatFloatBr(c.CIDE->vAliqProd, QStringLiteral(",0.0000")) + sep;
        if (tem(dc_vCIDE))
            r += QStringLiteral("VALOR CIDE: ") + FormatFloatBr(c.CIDE->vCIDE) + sep;
    }
    // The pump readings ignore DetCombustiveis and appear whenever a nozzle number is present. The
    // pump number is optional, so its line is left out at zero, while the tank and both readings
    // are always given. Readings carry three decimals.
    if (c.encerrante->nBico > 0) {
        const TEncerrante &e = *c.encerrante;
        r += QStringLiteral("ENCERRANTE") + sep + QStringLiteral("BICO: ") + QString::number(e.nBico) + sep;
        if (e.nBomba > 0)
            r += QStringLiteral("BOMBA: ") + QString::number(e.nBomba) + sep;
        r += QStringLiteral("TANQUE: ") + QString::number(e.nTanque) + sep;
        r += QStringLiteral("NO INÍCIO: ") + FormatFloatBr(e.vEncIni, QStringLiteral(",0.000")) + sep;
        r += QStringLiteral("NO FINAL: ") + FormatFloatBr(e.vEncFin, QStringLiteral(",0.000")) + sep;
    }
    return r;
}

// An empty selection returns nothing at all, so no lone separator is printed. Otherwise each
// tracing entry adds its selected fields, and the aggregation code must also have text.
QString TQzNFeDANFEClass::MANTERRASTRO(TNFe &ANFe, int inItem)
{
    const TDetCollectionItem *det = item(ANFe, inItem);
    if (!det || DetRastros.empty() || det->Prod->rastro->Count() == 0)
        return {};
    const QString sep = SEPARADORDETALHAMENTOS();
    QString r = sep;
    for (int i = 0; i < det->Prod->rastro->Count(); ++i) {
        const auto *x = det->Prod->rastro->GETITEM(i);
        if (DetRastros.count(dr_nLote))
            r += QStringLiteral("LOTE: ") + x->nLote + sep;
        if (DetRastros.count(dr_qLote))
            r += QStringLiteral("QTD: ") + FormatFloatBr(x->qLote) + sep;
        if (DetRastros.count(dr_dFab))
            r += QStringLiteral("FAB: ") + data(x->dFab) + sep;
        if (DetRastros.count(dr_dVal))
            r += QStringLiteral("VAL: ") + data(x->dVal) + sep;
        if (DetRastros.count(dr_cAgreg) && !x->cAgreg.isEmpty())
            r += QStringLiteral("C.AGREGAÇÃO: ") + x->cAgreg + sep;
    }
    return r;
}

// Returns the discount as an amount or as a percentage of the gross item value, depending on the
// option. A discount of 10 on 4 units at 50 gives 10 * 100 / 200 = 5. If discount, price or
// quantity isn't above zero, the percentage is 0, which also avoids dividing by zero.
double TQzNFeDANFEClass::MANTERVDESC(Currency dvDesc, double dvUnCom, double dvQCom)
{
    if (!ImprimeDescPorPercentual)
        return dvDesc.ToDouble();
    if (dvDesc > Currency() && dvUnCom > 0 && dvQCom > 0)
        return dvDesc.ToDouble() * 100 / (dvQCom * dvUnCom);
    return 0;
}

bool TQzNFeDANFEClass::MANTERCOLUNADESCONTO(Currency AValue) const
{
    switch (ImprimeDescAcrescItem) {
    case idaiSempre: return true;
    case idaiNunca: return false;
    case idaiComValor: return AValue > Currency();
    }
    // Reached only if the option holds a value outside the three cases; the column is then shown.
    return true;
}

// Percentage for the totals of the whole note, against a base chosen by the mode. A tax of 30
// gives 15 on products of 200 and 12.5 on a note of 240. The custom mode returns its stored figure
// without looking at the amounts, and a base of zero or less yields 0.
double TQzNFeDANFEClass::MANTERVTRIBPERC(Currency dvTotTrib, Currency dvProd, Currency dvNF)
{
    switch (m_tributosPercentual) {
    case ptValorProdutos: return dvProd > Currency() ? dvTotTrib.ToDouble() * 100 / dvProd.ToDouble() : 0;
    case ptValorNF: return dvNF > Currency() ? dvTotTrib.ToDouble() * 100 / dvNF.ToDouble() : 0;
    case ptPersonalizado: return m_percentualPersonalizado;
    }
    return 0;
}

// Lists the documents the note refers to, grouped under a label for each kind. The closing
// separator is added only if some reference produced text.
QString TQzNFeDANFEClass::MANTERDOCREFERENCIADOS(TNFe &ANFe)
{
    if (!ExibeDadosDocReferenciados || ANFe.Ide->NFref->Count() == 0)
        return {};
    QString r;
    // Consecutive references of one kind share a label: two NFe keys and then a CTe give "NFe
    // Ref.:(k1), (k2), CTe Ref.:(k3)". The lambda captures r by reference and appends to it, so
    // the calls must come in printing order.
    auto ladoALado = [&r](const QString &rotulo, const QString &valor) {
        if (r.isEmpty())
            r = rotulo;
        else if (r.contains(rotulo))
            r += QStringLiteral(", ");
        else
            r += QStringLiteral(", ") + rotulo;
        r += u'(' + valor + u')';
    };
    auto descrModeloNFe = [](const QString &chave) {
        // In an access key the model follows the state (2 digits), year and month (4) and CNPJ
        // (14), hence offset 20. Model 59 is a CF-e SAT and 65 an NFC-e; anything else, including
        // a key too short to hold a model, is labelled NFe.
        const QString modelo = OnlyNumber(chave).mid(20, 2);
        return modelo == QLatin1String("59") ? QStringLiteral("CFe-SAT Ref.:")
               : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                               : QStringLiteral("NFe Ref.:");
    };
    // The tests are independent rather than exclusive, and each looks at the field that shows its
    // group is filled: a key, an ECF model, a CNPJ or a number above zero.
    for (int i = 0; i < ANFe.Ide->NFref->Count(); ++i) {
        const auto *ref = ANFe.Ide->NFref->GETITEM(i);
        if (!ref->refNFe.isEmpty())
            ladoALado(descrModeloNFe(ref->refNFe), FORMATARCHAVEACESSO(ref->refNFe));
        if (!ref->refCTe.isEmpty())
            ladoALado(QStringLiteral("CTe Ref.:"), FORMATARCHAVEACESSO(ref->refCTe));
        if (ref->RefECF->modelo != ECFMODREFVAZIO)
            ladoALado(QStringLiteral("ECF Ref.:"), QStringLiteral("modelo: ") + ECFMODREFTOSTR(ref->RefECF->modelo)
                                                       + QStringLiteral(" ECF: ") + ref->RefECF->nECF + QStringLiteral(" COO: ")
                                                       + ref->RefECF->nCOO);
        if (!ref->RefNF->CNPJ.isEmpty())
            ladoALado(QStringLiteral("NF Ref.:"), QStringLiteral("série: ") + QString::number(ref->RefNF->serie)
                                                      + QStringLiteral(" número: ") + QString::number(ref->RefNF->nNF)
                                                      + QStringLiteral(" emit: ") + FormatarCNPJouCPF(ref->RefNF->CNPJ)
                                                      + QStringLiteral(" modelo: ") + QString::number(ref->RefNF->modelo));
        if (ref->RefNFP->nNF > 0)
            ladoALado(QStringLiteral("NFP Ref.:"), QStringLiteral("série: ") + QString::number(ref->RefNFP->serie)
                                                       + QStringLiteral(" número: ") + QString::number(ref->RefNFP->nNF)
                                                       + QStringLiteral(" modelo: ") + ref->RefNFP->modelo + QStringLiteral(" emit: ")
                                                       + FormatarCNPJouCPF(ref->RefNFP->CNPJCPF) + QStringLiteral(" IE: ")
                                                       + ref->RefNFP->IE + QStringLiteral(" UF: ") + CUFTOUF(ref->RefNFP->cUF));
    }
    return r.isEmpty() ? r : r + SEPARADORDETALHAMENTOS();
}

// Normal emission gives no text. DPEC has a message of its own with start time and reason, where a
// missing one is replaced by a blank so that its label still stands. Every other emission type
// shares the general sentence. The semicolons end lines and are converted by the caller.
QString TQzNFeDANFEClass::MANTERCONTINGENCIA(TNFe &ANFe)
{
    const auto *ide = ANFe.Ide;
    if (ide->tpEmis == teNormal)
        return {};
    if (ide->tpEmis == teDPEC)
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;")
               + QStringLiteral("DATA/HORA INÍCIO: ")
               + (ide->dhCont == 0 ? QStringLiteral(" ") : FormatDateTimeBr(DateTimeToQDateTime(ide->dhCont))) + u';'
               + QStringLiteral("MOTIVO CONTINGÊNCIA: ") + (ide->xJust.isEmpty() ? QStringLiteral(" ") : ide->xJust) + u';';
    return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
}

// Repeats the protocol in the additional data for just two contingency types, and only once the
// status is 100, the code for an authorised note. Any other combination returns empty text.
QString TQzNFeDANFEClass::MANTERPROTOCOLO(TNFe &ANFe)
{
    const auto e = ANFe.Ide->tpEmis;
    if ((e != teContingencia && e != teFSDA) || ANFe.procNFe->cStat != 100)
        return {};
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + ANFe.procNFe->nProt + u' '
           + FormatDateTimeBr(DateTimeToQDateTime(ANFe.procNFe->dhRecbto)) + u';';
}

// Needs both the option and a registration number on the recipient.
QString TQzNFeDANFEClass::MANTERSUFRAMA(TNFe &ANFe)
{
    if (ANFe.Dest->ISUF.isEmpty() || !ExibeDadosInscricaoSuframa)
        return {};
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + ANFe.Dest->ISUF + u';';
}

// Puts the payments in one bracketed list, for example "Pagamento(s): (X R$10,00, Y R$5,00)". It
// applies only when the option places payments in the additional data, and the check for an empty
// list ensures that the closing bracket always has an opening one.
QString TQzNFeDANFEClass::MANTERPAGAMENTOS(TNFe &ANFe)
{
    if (ExibeCampoDePagamento != eipAdicionais || ANFe.pag->Count() == 0)
        return {};
    const QString abre = QStringLiteral("Pagamento(s): (");
    QString r;
    for (int i = 0; i < ANFe.pag->Count(); ++i) {
        const auto *p = ANFe.pag->GETITEM(i);
        if (r.isEmpty())
            r = abre;
        else if (r.contains(abre))
            r += QStringLiteral(", ");
        else
            r += QStringLiteral(", ") + abre;
        r += FORMAPAGAMENTOTODESCRICAO(p->tPag, p->xPag) + QStringLiteral(" R$") + FormatFloatBr(p->vPag);
    }
    return r + u')' + SEPARADORDETALHAMENTOS();
}

QString TQzNFeDANFEClass::MANTERINFORMACOESDADOSADICIONAIS(TNFe &ANFe)
{
    // The order of the terms is the order on paper. Each fragment has to end its own text, since
    // nothing is inserted between them here.
    QString r = MANTERPROTOCOLO(ANFe) + MANTERSUFRAMA(ANFe) + MANTERPAGAMENTOS(ANFe) + MANTERDOCREFERENCIADOS(ANFe)
                + MANTERINFADFISCO(ANFe) + MANTEROBSFISCO(ANFe) + MANTERPROCREFERENCIADO(ANFe) + MANTERINFCONTR(ANFe)
                + MANTERINFCOMPL(ANFe) + MANTERCONTINGENCIA(ANFe);
    // Done once over the joined text, so fragments can use a plain semicolon as their line end. It
    // also means that a semicolon typed in the note's own texts becomes a line break.
    return r.replace(u';', QStringLiteral("\r\n"));
}
