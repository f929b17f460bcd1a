/*
 * Produces the record layout of the text format of an invoice for a requested version, as one
 * upper-cased string. Only 4.00 is stored whole; 3.10 is made by editing 4.00, 2.00 by editing
 * 3.10 and 1.10 by editing 2.00. A change to a base entry therefore reaches the older layouts
 * unless a later step replaces or removes it. The edits find entries by record id, so their order
 * matters: an id must exist when a step names it, and some steps rename ids or use as anchor an
 * entry that is removed next.
 */
#include "nfe/txt/layouttxt.h"

#include <QStringList>

namespace {
// Layout 4.00; the older layouts are derived from it below.
const char *const kLayout400[] = {
    "<B>       NOTA FISCAL|1",
    "<B01>     A|4.00|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨",
    "<BA>   BA02|refNFe¨",
    "<BA03> BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨",
    "<BA10> BA10|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨|refCTe¨",
    "<BA13> BA13|CNPJ¨",
    "<BA14> BA14|CPF¨",
    "<BA20> BA20|mod¨|nECF¨|nCOO¨",
    "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨",
    "<C01>   C02|CNPJ¨",
    "<C01>  C02a|CPF¨",
    "<C05>   C05|XLgr¨|Nro¨|xCpl¨|xBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<D01>     D|CNPJ¨|XOrgao¨|Matr¨|XAgente¨|Fone¨|UF¨|NDAR¨|DEmi¨|VDAR¨|RepEmi¨|DPag¨",
    "<E01>     E|XNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|EMAIL¨",
    "<E01>   E02|CNPJ¨",
    "<E01>   E03|CPF¨",
    "<E01> E03a|idEstrangeiro¨",
    "<E05>   E05|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨",
    "<F01>   F02|CNPJ¨",
    "<F01>  F02a|CPF¨",
    "<F01>  F02b|XNome¨",
    "<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨",
    "<G01>   G02|CNPJ¨",
    "<G01>  G02a|CPF¨",
    "<G01>  G02b|XNome¨",
    "<G01>  GA02|CNPJ¨",
    "<G01>  GA03|CPF¨",
    "<H01>     H|NItem¨|InfAdProd¨",
    "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨",
    "<I05A> I05a|NVE¨",
    "<I05c> I05c|CEST¨",
    "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|CExportador¨",
    "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨|nDraw¨",
    "<I50>   I50|nDraw¨",
    "<I52>   I52|nRE¨|chNFe¨|qExport¨",
    "<I80>   I80|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨",
    "<J01>    JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨",
    "<K01>     K|cProdANVISA¨|xMotivoIsencao¨|vPMC¨",
    "<L01>     L|TpArma¨|NSerie¨|NCano¨|Descr¨",
    "<LA>     LA|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨",
    "<LA07> LA07|QBCProd¨|VAliqProd¨|VCIDE¨",
    "<LA11> LA11|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨",
    "<LB>     LB|nRECOPI¨",
    "<M01>     M|VTotTrib¨",
    "<N01>     N|",
    "<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|pFCP¨|vFCP¨",
    "<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|VICMSDeson¨|MotDesICMS¨",
    "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N06>   N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨",
    "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨",
    "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10a> N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨",
    "<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|vBCSTDest¨|vICMSSTDest¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N10c> N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨",
    "<N10d> N10d|Orig¨|CSOSN¨",
    "<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<NA>     NA|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨",
    "<O01>     O|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨",
    "<O07>   O07|CST¨|VIPI¨",
    "<O07>   O10|VBC¨|PIPI¨|VIPI¨",
    "<O07>   O11|QUnid¨|VUnid¨|VIPI¨",
    "<O08>   O08|CST¨",
    "<P01>     P|VBC¨|VDespAdu¨|VII¨|VIOF¨",
    "<Q01>     Q",
    "<Q02>   Q02|CST¨|VBC¨|PPIS¨|VPIS¨",
    "<Q03>   Q03|CST¨|QBCProd¨|VAliqProd¨|VPIS¨",
    "<Q04>   Q04|CST¨",
    "<Q05>   Q05|CST¨|VPIS¨",
    "<Q05>   Q07|VBC¨|PPIS¨|VPIS¨",
    "<Q05>   Q10|QBCProd¨|VAliqProd¨",
    "<R01>     R|VPIS¨",
    "<R01>   R02|VBC¨|PPIS¨|VPIS¨",
    "<R01>   R04|QBCProd¨|VAliqProd¨|VPIS¨",
    "<S01>     S",
    "<S02>   S02|CST¨|VBC¨|PCOFINS¨|VCOFINS¨",
    "<S03>   S03|CST¨|QBCProd¨|VAliqProd¨|VCOFINS¨",
    "<S04>   S04|CST¨",
    "<S05>   S05|CST¨|VCOFINS¨",
    "<S05>   S07|VBC¨|PCOFINS¨",
    "<S05>   S09|QBCProd¨|VAliqProd¨",
    "<T01>     T|VCOFINS¨",
    "<T01>   T02|VBC¨|PCOFINS¨",
    "<T01>   T04|QBCProd¨|VAliqProd¨",
    "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|VDeducao¨|VOutro¨|VDescIncond¨|VDescCond¨|VISSRet¨|IndISS¨|CServico¨|CMun¨|CPais¨|NProcesso¨|IndIncentivo¨",
    "<U50>     UA|PDevol¨",
    "<U60>    UA3|vIPIDevol¨",
    "<W01>     W",
    "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨",
    "<W04c> W04c|vFCPUFDest¨",
    "<W04e> W04e|vICMSUFDest¨",
    "<W04g> W04g|vICMSUFRemet¨",
    "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨",
    "<W23>   W23|VRetPIS¨|VRetCOFINS¨|VRetCSLL¨|VBCIRRF¨|VIRRF¨|VBCRetPrev¨|VRetPrev¨",
    "<X01>     X|ModFrete¨",
    "<X03>   X03|XNome¨|IE¨|XEnder¨|XMun¨|UF¨",
    "<X03>   X04|CNPJ¨",
    "<X03>   X05|CPF¨",
    "<X11>   X11|VServ¨|VBCRet¨|PICMSRet¨|VICMSRet¨|CFOP¨|CMunFG¨",
    "<X18>   X18|Placa¨|UF¨|RNTC¨",
    "<X22>   X22|Placa¨|UF¨|RNTC¨",
    "<X25a>   X25a|Vagao¨",
    "<X25b>   X25b|Balsa¨",
    "<X26>   X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨",
    "<X26>   X33|NLacre¨",
    "<Y01>     Y",
    "<Y02>   Y02|NFat¨|VOrig¨|VDesc¨|VLiq¨",
    "<Y07>   Y07|NDup¨|DVenc¨|VDup¨",
    "<YA01>   YA",
    "<YA01a>YA01|indPag¨|tPag¨|vPag¨",
    "<YA04> YA04|CNPJ¨|tBand¨|cAut¨",
    "<YA09> YA09|vTroco¨",
    "<Z01>     Z|InfAdFisco¨|InfCpl¨",
    "<Z04>   Z04|XCampo¨|XTexto¨",
    "<Z07>   Z07|XCampo¨|XTexto¨",
    "<Z10>   Z10|NProc¨|IndProc¨",
    "<ZA>     ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨",
    "<ZB>     ZB|XNEmp¨|XPed¨|XCont¨",
    "<ZC>     ZC|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨",
    "<ZC04> ZC04|Dia¨|Qtde¨",
    "<ZC10> ZC10|XDed¨|VDed¨",
    "<ZD01> ZD01|CNPJ¨|xContato¨|email¨|fone¨",
    "<ZD07> ZD07|idCSRT¨|hashCSRT¨",
};

using Layout = QStringList;

// Record id of an entry: the text after the marker up to the first "|", blanks removed.
QString registro(const QString &entrada)
{
    // The marker in angle brackets is not the id: "<YA01a>YA01|indPag¨" gives "YA01". Without a
    // ">" the search returns -1, and mid(0) keeps the whole text.
    QString r = entrada.mid(entrada.indexOf(QLatin1Char('>')) + 1);
    const qsizetype barra = r.indexOf(QLatin1Char('|'));
    // An entry without fields has no bar, so "<Q01>     Q" gives "Q" from the whole remainder.
    if (barra >= 0)
        r.truncate(barra);
    // The blanks that align the ids in the table must go before ids can be compared.
    return r.trimmed();
}

// Returns the index of the first entry whose id equals the given one exactly, case included, or
// -1. With a repeated id the later entry is out of reach.
qsizetype posicao(const Layout &l, const char *id)
{
    const QString alvo = QString::fromLatin1(id);
    for (qsizetype i = 0; i < l.size(); ++i)
        if (registro(l[i]) == alvo)
            return i;
    return -1;
}

// Replaces the whole entry, marker and id included, and keeps its place. The id must be present,
// since the index is used unchecked. If the new text has another id, later steps must use that
// one: "JA" becomes "J" in 2.00, and 1.10 then edits "J".
void trocar(Layout &l, const char *id, const char *entrada)
{
    l[posicao(l, id)] = QString::fromUtf8(entrada);
}

// Removes one entry for each id; each id must be present.
void remover(Layout &l, std::initializer_list<const char *> ids)
{
    // The position is looked up anew for each id because every removal shifts the entries behind
    // it.
    for (const char *id : ids)
        l.removeAt(posicao(l, id));
}

// Inserts the new entries directly behind the one named, in the order given. An id that is not in
// the list yields -1 + 1 = 0, which puts them at the front.
void inserirApos(Layout &l, const char *id, std::initializer_list<const char *> entradas)
{
    qsizetype p = posicao(l, id) + 1;
    // Advancing p keeps the given order; a fixed p would reverse it.
    for (const char *e : entradas)
        l.insert(p++, QString::fromUtf8(e));
}

// Deletes the named fields from each listed entry. Every id must be present, but a field that an
// entry lacks is simply passed over, so one field list can serve entries with different contents.
void removerCampos(Layout &l, std::initializer_list<const char *> ids, std::initializer_list<const char *> campos)
{
    for (const char *id : ids) {
        QString &e = l[posicao(l, id)];
        // The bar and the end mark are part of the search text, so "pFCP" matches "|pFCP¨" but not
        // "|pFCPST¨". Case is ignored because the table writes both "VICMSDeson" and "vICMSDeson".
        // 0xA8 is the "¨" that fromUtf8 has decoded into a single character.
        for (const char *c : campos)
            e.remove(QLatin1Char('|') + QString::fromLatin1(c) + QChar(0xA8), Qt::CaseInsensitive);
    }
}

// Turns the neighbouring fields a, b into b, a in each listed entry. An entry where b does not
// directly follow a stays unchanged.
void trocarOrdem(Layout &l, std::initializer_list<const char *> ids, const char *a, const char *b)
{
    const QString ca = QLatin1Char('|') + QString::fromLatin1(a) + QChar(0xA8);
    const QString cb = QLatin1Char('|') + QString::fromLatin1(b) + QChar(0xA8);
    for (const char *id : ids) {
        QString &e = l[posicao(l, id)];
        // The inserted text takes the spelling of the arguments, which makes no difference after
        // the final upper-casing.
        e.replace(ca + cb, cb + ca, Qt::CaseInsensitive);
    }
}

// Builds a fresh list on each call, so the older layouts can edit theirs without touching the
// table.
Layout layout400()
{
    Layout l;
    // The entries hold "¨" as two UTF-8 bytes; decoding makes it the one character the field edits
    // search for.
    for (const char *e : kLayout400)
        l.append(QString::fromUtf8(e));
    return l;
}

// Goes back from 4.00 to 3.10: whole entries are replaced where fields differ widely, and the FCP
// fields are cut out of the ICMS entries that share them.
Layout layout310()
{
    Layout l = layout400();
    trocar(l, "A", "<B01>     A|3.10|^id^");
    // indPag stands in B here, whereas 4.00 has it in YA01.
    trocar(l, "B", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨");
    trocar(l, "F", "<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨");
    trocar(l, "G", "<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨");
    trocar(l, "I", "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨");
    // Batch number, quantity and dates are fields of K here; 4.00 has them in I80, which is
    // removed below.
    trocar(l, "K", "<K01>     K|NLote¨|QLote¨|DFab¨|DVal¨|VPMC¨");
    trocar(l, "LA", "<LA>     LA|CProdANP¨|pMixGN¨|CODIF¨|QTemp¨|UFCons¨");
    trocar(l, "N", "<N01>     N");
    // N02 ends up as Orig, CST, ModBC, VBC, PICMS, VICMS. N08, N10b and N10g are not listed
    // because their FCP fields have other names, such as vFCPSTRet; they are replaced whole below.
    removerCampos(l, {"N02", "N03", "N04", "N05", "N07", "N09", "N10", "N10e", "N10f", "N10h"},
                  {"vBCFCP", "pFCP", "vFCP", "vBCFCPST", "pFCPST", "vFCPST"});
    trocar(l, "N08", "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|VICMSSTRet¨");
    trocar(l, "N10b", "<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨");
    trocar(l, "N10g", "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|vICMSSTRet¨");
    trocar(l, "NA", "<NA>     NA|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨");
    trocar(l, "O", "<O01>     O|ClEnq¨|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨");
    trocar(l, "R02", "<R01>   R02|VBC¨|PPIS¨");
    trocar(l, "R04", "<R01>   R04|QBCProd¨|VAliqProd¨");
    trocar(l, "W02", "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨");
    // X22 takes the wagon and ferry fields that 4.00 keeps in X25a and X25b.
    trocar(l, "X22", "<X22>   X22|Placa¨|UF¨|RNTC¨|Vagao¨|Balsa¨");
    // The IPI value joins UA, which is why UA3 can be removed next.
    trocar(l, "UA", "<UA>     UA|ImpostoDevol¨|PDevol¨|IPI¨|VIPIDevol¨");
    // The four payment entries of 4.00 go before the single YA of 3.10 is added. In the reverse
    // order the new YA would stand first behind Y07, and the removal would take it instead of the
    // old one.
    remover(l, {"F02b", "G02b", "I80", "LA11", "UA3", "X25a", "X25b", "YA", "YA01", "YA04", "YA09", "ZD01", "ZD07"});
    inserirApos(l, "Y07", {"<YA>     YA|TPag¨|VPag¨|Card¨|CNPJ¨|TBand¨|CAut¨"});
    return l;
}

// Goes back from 3.10 to 2.00. Besides cutting fields it renames several records, so layout110 has
// to work with the ids left here.
Layout layout200()
{
    Layout l = layout310();
    // Only the marker changes, from "<B>" to "<B01>"; the id and the rest stay.
    trocar(l, "NOTA FISCAL", "<B01>       NOTA FISCAL|1");
    trocar(l, "A", "<B01>     A|2.00|^id^");
    // The combined dhEmi and dhSaiEnt become dEmi, dSaiEnt and a separate hSaiEnt.
    trocar(l, "B", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨");
    // BA20 serves as anchor for the B13 to B20j records, so it can be removed only after this
    // insertion.
    inserirApos(l, "BA20", {"<B12a>  B13|refNFe¨", "<B14>   B14|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨",
                            "<B20a> B20a|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨", "<B20d> B20d|CNPJ¨", "<B20e> B20e|CPF¨",
                            "<B20i> B20i|refCTe¨", "<B20j> B20j|mod¨|nECF¨|nCOO¨"});
    remover(l, {"BA02", "BA03", "BA10", "BA13", "BA14", "BA20"});
    trocar(l, "E", "<E01>     E|XNome¨|IE¨|ISUF¨|EMAIL¨");
    remover(l, {"E03a", "GA02", "GA03"});
    trocar(l, "I18", "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|CExportador¨");
    trocar(l, "I25", "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨");
    remover(l, {"I05a", "I05c", "I50", "I52", "LB"});
    // The id changes from JA to J, and layout110 looks it up as J.
    trocar(l, "JA", "<J01>     J|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨");
    trocar(l, "L", "<L00>     L|TpArma¨|NSerie¨|NCano¨|Descr¨");
    // The fuel records L01 to L117 take the place of LA and LA07. They are inserted first because
    // LA07 marks the position.
    inserirApos(l, "LA07", {"<L01>   L01|CProdANP¨|CODIF¨|QTemp¨|UFCons¨", "<L105> L105|QBCProd¨|VAliqProd¨|VCIDE¨",
                            "<L109> L109|VBCICMS¨|VICMS¨|VBCICMSST¨|VICMSST¨",
                            "<L114> L114|VBCICMSSTDest¨|VICMSSTDest¨",
                            "<L117> L117|VBCICMSSTCons¨|VICMSSTCons¨|UFCons¨"});
    remover(l, {"LA", "LA07"});
    // N06 shrinks to Orig and CST; N07 has no such fields.
    removerCampos(l, {"N04", "N05", "N06", "N09", "N10"}, {"vICMSDeson", "MotDesICMS"});
    trocar(l, "N07", "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨");
    // Both entries go from VBC, PRedBC to PRedBC, VBC.
    trocarOrdem(l, {"N10", "N10a"}, "VBC", "PRedBC");
    trocar(l, "N10g", "<N10g> N10g|Orig¨|CSOSN¨|modBCST¨|vBCSTRet¨|vICMSSTRet¨");
    // The YA removed here is the single payment entry that layout310 added.
    remover(l, {"NA", "UA", "W04c", "W04e", "W04g", "YA", "ZC", "ZC04", "ZC10"});
    trocar(l, "O10", "<O07>   O10|VBC¨|PIPI¨");
    trocar(l, "O11", "<O07>   O11|QUnid¨|VUnid¨");
    trocar(l, "Q07", "<Q05>   Q07|VBC¨|PPIS¨");
    trocar(l, "U", "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|CSitTrib¨");
    trocar(l, "W02", "<W02>   W02|VBC¨|VICMS¨|VBCST¨|VST¨|VProd¨|VFrete¨|VSeg¨|VDesc¨|VII¨|VIPI¨|VPIS¨|VCOFINS¨|VOutro¨|VNF¨|VTotTrib¨");
    trocar(l, "W17", "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨");
    trocar(l, "X03", "<X03>   X03|XNome¨|IE¨|XEnder¨|UF¨|XMun¨");
    trocar(l, "X22", "<X22>   X22|Placa¨|UF¨|RNTC¨");
    trocar(l, "X33", "<X33>   X33|NLacre¨");
    trocar(l, "ZA", "<ZA01>   ZA|UFEmbarq¨|XLocEmbarq¨");
    trocar(l, "ZB", "<ZB01>   ZB|XNEmp¨|XPed¨|XCont¨");
    return l;
}

// Goes back from 2.00 to 1.10, the last step of the chain, so its result rests on the edits of all
// the newer layouts.
Layout layout110()
{
    Layout l = layout200();
    trocar(l, "A", "<B01>     A|1.10|^id^");
    trocar(l, "B", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨");
    // Of the reference records, B13 and B14 remain. F02b and G02b are not named because layout310
    // has already removed them.
    remover(l, {"B20a", "B20d", "B20e", "B20i", "B20j", "F02", "F02a", "G02", "G02a"});
    trocar(l, "C", "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨");
    trocar(l, "E", "<E01>     E|XNome¨|IE¨|ISUF¨");
    // With F02 and F02a gone, the CNPJ becomes the first field of F; G is treated in the same way.
    trocar(l, "F", "<F01>     F|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨");
    trocar(l, "G", "<G01>     G|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨");
    trocar(l, "I", "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|Genero¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨");
    // Fields differ as well as being fewer: CM3 and CMKG stand where 2.00 has Cilin and CMT, and
    // RENAVAM is added after Dist.
    trocar(l, "J", "<J01>     J|TpOp¨|Chassi¨|CCor¨|XCor¨|Pot¨|CM3¨|PesoL¨|PesoB¨|NSerie¨|TpComb¨|NMotor¨|CMKG¨|Dist¨|RENAVAM¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨");
    trocar(l, "L01", "<L01>   L01|CProdANP¨|CODIF¨|QTemp¨");
    trocar(l, "N08", "<N08>   N08|Orig¨|CST¨|VBCST¨|VICMSST¨");
    // Undoes for N10 the swap made in layout200, giving VBC, PRedBC again. N10a needs no such step
    // because it is removed next.
    trocarOrdem(l, {"N10"}, "PRedBC", "VBC");
    remover(l, {"N10a", "N10b", "N10c", "N10d", "N10e", "N10f", "N10g", "N10h", "Z07"});
    trocar(l, "U", "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨");
    return l;
}

// ASCII letters only: the field-end and record marks stay as they are.
QString maiusculasAscii(const QString &s)
{
    QString r = s;
    // Works on the copy in r. Subtracting 32 turns "a" (97) into "A" (65); "|", "^" and "¨" lie
    // outside a to z, so the structure survives, and "^id^" becomes "^ID^".
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

} // namespace

// Accepts exactly "1.10", "2.00", "3.10" and "4.00". For other text, "4.0" included, the list
// stays empty and so does the returned string; no error is raised.
QString CARREGARLAYOUTTXT(const QString &versao)
{
    Layout l;
    if (versao == QLatin1String("1.10"))
        l = layout110();
    else if (versao == QLatin1String("2.00"))
        l = layout200();
    else if (versao == QLatin1String("3.10"))
        l = layout310();
    else if (versao == QLatin1String("4.00"))
        l = layout400();
    QString result;
    // Appends to the captured result. Each entry ends with line feed then carriage return, in that
    // order, so "<BA>   BA02|refNFe¨" becomes "<BA>   BA02|REFNFE¨" plus those two characters.
    auto LOADLAYOUT = [&result](const QString &entrada) {
        result += maiusculasAscii(entrada + QStringLiteral("\n\r"));
    };
    // The list order is the order of the records in the text, which is why the edits above insert
    // at exact places.
    for (const QString &e : l)
        LOADLAYOUT(e);
    return result;
}
