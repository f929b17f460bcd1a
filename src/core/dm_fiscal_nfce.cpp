// The sale as an NFC-e document: identification, issuer, recipient, items with their taxes,
// totals, payments and additional information, from the rows the issue road has opened.
#include "core/dm_fiscal.h"

#include "core/dm_global.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "platform/inifile.h"
#include "platform/query.h"

namespace {

// Reads the field as a raw integer with four implied decimals, so money and quantities never pass
// through floating point: 12.3456 arrives as 123456.
Currency moeda(const TQuery &q, const char *campo)
{
    return Currency::FromRaw(q.FieldByName(QString::fromLatin1(campo)).AsFixed4());
}

QString texto(const TQuery &q, const char *campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }

// Product of the taxes at full precision, kept in cents: the document carries two decimals, so
// every total is the sum of what its items show.
Currency percentual(Currency base, Currency aliquota) { return (base * aliquota / Currency::FromRaw(100 * 10000)).Round(2); }

// An unlisted code falls back to CST00, and so does a listed one the conversion refuses. "00" is
// not in the list but ends in the same place: " 20 " is trimmed and converted, while "00", "" and
// "101" all give CST00.
TQZCSTICMS cstIcms(const QString &codigo)
{
    static const QStringList validos{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                     QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("45"),
                                     QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("60"),
                                     QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("81"),
                                     QStringLiteral("90")};
    bool ok = false;
    const TQZCSTICMS cst = validos.contains(codigo.trimmed()) ? STRTOCSTICMS(ok, codigo.trimmed()) : CST00;
    return ok ? cst : CST00;
}

// PIS and COFINS share their code list.
bool cstPisCofinsValido(const QString &codigo)
{
    // Text that is not a number converts to 0, which is outside the ranges. The length test tells
    // "01", accepted, from "1", refused. "99" is refused too, but the callers use 99 as their
    // fallback, so the result is the same.
    const int n = codigo.trimmed().toInt();
    return codigo.trimmed().size() == 2
           && ((n >= 1 && n <= 9) || (n >= 49 && n <= 56) || (n >= 60 && n <= 67) || (n >= 70 && n <= 75) || n == 98);
}

// Codes whose group carries no base, rate or value (PISNT / COFINSNT).
bool semValores(int cst) { return cst >= 4 && cst <= 9; }

// Codes whose own ICMS base, rate and value are filled. For the others, such as 40 or 60,
// ALIMENTARNFCE leaves these fields at zero.
bool icmsProprio(TQZCSTICMS cst)
{
    return cst == CST00 || cst == CST10 || cst == CST20 || cst == CST51 || cst == CST70 || cst == CST90;
}

// Codes with tax substitution values. It overlaps icmsProprio on purpose of the groups themselves:
// 10, 70 and 90 carry both sets, 30 carries this one alone.
bool icmsST(TQZCSTICMS cst) { return cst == CST10 || cst == CST30 || cst == CST70 || cst == CST90; }

// A type not listed, for example 2, goes out as FPOUTRO instead of stopping the issue.
TQZFORMAPAGAMENTO formaPagamento(int tipoPrimitivo)
{
    switch (tipoPrimitivo) {
    case 1: return FPDINHEIRO;
    case 3: return FPCARTAOCREDITO;
    case 4: return FPCARTAODEBITO;
    case 8: return FPDEPOSITOBANCARIO;
    case 9: return FPBOLETOBANCARIO;
    default: return FPOUTRO;
    }
}

} // namespace

// Works on the note at index 0 of the list, so the caller must have added it already, and it must
// be the first one for both to be filling the same document.
void Tdm_fiscal::preencherEmitente(TQuery &empresa)
{
    TNFe &nfe = QzNFe1.NotasFiscais()[0].NFe();
    TEmit &emitente = *nfe.Emit;
    emitente.CNPJCPF = texto(empresa, "cpfcnpj");
    emitente.IE = texto(empresa, "inscestadual");
    emitente.xNome = texto(empresa, "razaosocial");
    emitente.xFant = texto(empresa, "nomefantasia");
    TenderEmit &end = *emitente.EnderEmit;
    end.fone = texto(empresa, "telefone1");
    // With an empty postal code the field keeps the value it had, instead of receiving the 0 that
    // converting empty text would give. The municipality code below follows the same rule.
    if (!texto(empresa, "cep").isEmpty())
        end.CEP = texto(empresa, "cep").toInt();
    end.xLgr = texto(empresa, "logradouro");
    end.nro = texto(empresa, "numero");
    // ALIMENTARNFCE writes the address complement after this call; written before it, the text
    // would be lost here.
    end.xCpl.clear();
    end.xBairro = texto(empresa, "bairro");
    if (!texto(empresa, "ibge_codigo").isEmpty())
        end.cMun = texto(empresa, "ibge_codigo").toInt();
    end.xMun = texto(empresa, "nomemunicipio");
    end.UF = texto(empresa, "uf");
    end.cPais = 1058;
    end.xPais = QStringLiteral("BRASIL");
    emitente.IEST.clear();
    bool ok = false;
    // This value steers the taxes of the whole document: ALIMENTARNFCE reads it back to choose
    // between CST and CSOSN for the items.
    emitente.CRT = STRTOCRT(ok, texto(empresa, "idtipoempresa"));
}

// Adds one note to the component's list and fills it in document order. The company, user and
// terminal of the session must be open, as must q_venda, q_venda_produto and q_pagamentos, with
// q_venda on the sale being issued. An invalid state or municipality code raises EQzDFeException
// before any item is read.
void Tdm_fiscal::ALIMENTARNFCE(int NumSerie, int NumDFe, const QString &CPFCNPJ, bool Contigencia,
                               const QString &MotivoContig)
{
    TQuery &empresa = *dm_global->q_sessao_empresa;
    NotaFiscal &nota = QzNFe1.NotasFiscais().ADD();
    TNFe &nfe = nota.NFe();
    TIde &ide = *nfe.Ide;

    ide.natOp = QStringLiteral("Venda de Mercadorias Adquiridas ou Recebidas de Terceiros");
    ide.indPag = IPVISTA;
    ide.modelo = 65;
    ide.serie = NumSerie;
    ide.nNF = NumDFe;
    ide.cNF = GERARCODIGODFE(NumDFe, 8);
    // A contingency note takes the emission time already stored in the sale; a normal one takes
    // the database server's clock. The one value feeds the document dates and the sale's datanf,
    // so they cannot differ.
    const TDateTime emissao = Contigencia ? QDateTimeToDateTime(q_venda->FieldByName(QStringLiteral("dtemissao")).AsDateTime())
                                          : QDateTimeToDateTime(dm_global->DATAHORAATUAL());
    ide.dEmi = emissao;
    ide.dSaiEnt = emissao;
    ide.hSaiEnt = emissao;
    // Contingency fixes the offline emission type and records when and why it began. Outside it,
    // the type comes from the settings file.
    if (Contigencia) {
        ide.dhCont = emissao;
        ide.tpEmis = teOffLine;
        ide.indIntermed = IISEMOPERACAO;
        ide.xJust = MotivoContig;
    } else {
        // The stored integer is cast straight to the enumeration, so reordering TqzTipoEmissao
        // would change the meaning of settings already saved.
        ide.tpEmis = TqzTipoEmissao(TIniFile(dm_global->FILECONFIG).ReadInteger(QStringLiteral("Geral"),
                                                                               QStringLiteral("FormaEmissao"), 0));
    }

    // The sale keeps the contingency flag and the same time the document carries, so its row and
    // the note can be matched later.
    q_venda->Edit();
    q_venda->FieldByName(QStringLiteral("contignf")).SetAsInteger(Contigencia ? 1 : 0);
    q_venda->FieldByName(QStringLiteral("datanf")).SetAsDateTime(DateTimeToQDateTime(emissao));
    q_venda->Post();

    ide.tpNF = TNSAIDA;
    // Just the value 1 selects production; anything else, 0 included, issues in the test
    // environment.
    ide.tpAmb = empresa.FieldByName(QStringLiteral("nf_webservice_ambiente")).AsInteger() == 1 ? taProducao
                                                                                               : taHomologacao;
    const QString uf = texto(empresa, "uf");
    ide.cUF = UFTOCUF(uf);
    if (ide.cUF <= 0)
        throw EQzDFeException(QStringLiteral("UF inválida: ") + uf);
    bool ok = false;
    // Empty or non-numeric text makes the conversion report failure, and the issue stops here
    // rather than go on with municipality 0.
    ide.cMunFG = texto(empresa, "ibge_codigo").toInt(&ok);
    if (!ok)
        throw EQzDFeException(QStringLiteral("Código IBGE do município inválido: ") + texto(empresa, "ibge_codigo"));
    ide.finNFe = FNNORMAL;
    ide.tpImp = tiNFCe;
    ide.indFinal = CFCONSUMIDORFINAL;
    ide.indPres = PCPRESENCIAL;
    ide.verProc = QStringLiteral("Quenza PDV");

    preencherEmitente(empresa);
    nfe.Emit->EnderEmit->xCpl = texto(empresa, "complemento");
    const TQZCRT crt = nfe.Emit->CRT;
    // An issuer over the simplified regime's revenue limit is taxed per item like the normal
    // regime, so both values take the CST path. The remaining ones use a CSOSN and zero ICMS
    // values.
    const bool regimeNormal = crt == CRTSIMPLESEXCESSORECEITA || crt == CRTREGIMENORMAL;

    // Identifying the consumer is optional: with an empty CPFCNPJ the recipient is left untouched.
    if (!CPFCNPJ.isEmpty()) {
        nfe.Dest->indIEDest = INNAOCONTRIBUINTE;
        nfe.Dest->CNPJCPF = CPFCNPJ;
    }

    TICMSTot &tot = *nfe.Total->ICMSTot;
    // Start from a blank total, because the loop below only adds to it.
    tot = TICMSTot();
    TQuery &itens = *q_venda_produto;
    // First() rewinds the dataset, so the row it stood on does not matter; after the loop it is
    // left at the end.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        TDetCollectionItem &det = *nfe.Det->NEW();
        TProd &p = *det.Prod;
        p.nItem = itens.FieldByName(QStringLiteral("Prod_nItem")).AsInteger();
        p.cProd = texto(itens, "Prod_cProd");
        p.cEAN = texto(itens, "Prod_cEAN");
        p.xProd = texto(itens, "Prod_xProd");
        p.NCM = texto(itens, "Prod_NCM");
        p.EXTIPI = texto(itens, "Prod_EXTIPI");
        p.CFOP = texto(itens, "Prod_CFOP");
        p.uCom = texto(itens, "Prod_uCom");
        p.qCom = moeda(itens, "Prod_qCom");
        p.vUnCom = moeda(itens, "Prod_vUnCom").ToDouble();
        p.vProd = moeda(itens, "Prod_vProd");
        p.cEANTrib = texto(itens, "Prod_cEANTrib");
        p.uTrib = texto(itens, "Prod_uTrib");
        p.qTrib = moeda(itens, "Prod_qTrib");
        p.vUnTrib = moeda(itens, "Prod_vUnTrib").ToDouble();
        // The line's discount and surcharge are per unit: the document carries them for the whole
        // quantity, priced as the till priced the line, so its total is the sale's.
        p.vOutro = moeda(itens, "Prod_vOutro") + VezesQtde(moeda(itens, "acrescimo"), p.qCom);
        p.vFrete = moeda(itens, "Prod_vFrete");
        p.vSeg = moeda(itens, "Prod_vSeg");
        // The stored discount is per unit: 0.50 on a quantity of 3 gives 1.50 for the line.
        p.vDesc = VezesQtde(moeda(itens, "Prod_vDesc"), p.qCom);
        p.indTot = ITSOMATOTALNFE;
        if (!texto(itens, "Prod_CEST").isEmpty())
            p.CEST = texto(itens, "Prod_CEST");
        tot.vProd += p.vProd;
        tot.vDesc += p.vDesc;
        tot.vOutro += p.vOutro;

        TImposto &imp = *det.Imposto;
        imp.vTotTrib = Currency();
        TICMS &icms = *imp.ICMS;
        // Outside the normal regime the product's ICMS_CST is not read; each item gets the fixed
        // CSOSN102.
        if (regimeNormal)
            icms.CST = cstIcms(texto(itens, "ICMS_CST"));
        else
            icms.CSOSN = CSOSN102;
        icms.orig = OENACIONAL;
        icms.modBC = DBIVALOROPERACAO;
        icms.modBCST = DBISMARGEMVALORAGREGADO;

        // Values only where the item's group writes them, so the totals are the sums of the items.
        const Currency base = regimeNormal ? moeda(itens, "total") : Currency();
        // These two flags decide which values the item may carry. CST 10 sets both, CST 30 just
        // st, CST 60 neither, and outside the normal regime both are false.
        const bool proprio = regimeNormal && icmsProprio(icms.CST);
        const bool st = regimeNormal && icmsST(icms.CST);
        icms.pICMS = proprio ? moeda(itens, "ICMS_pICMS") : Currency();
        icms.vBC = proprio ? base : Currency();
        // With a base of 33.33 and a rate of 18, the product is 5.9994 and the item shows 6.00. A
        // zero base gives zero tax, so no extra test is needed.
        icms.vICMS = percentual(icms.vBC, icms.pICMS);
        icms.pMVAST = st ? moeda(itens, "ICMS_pMVAST") : Currency();
        icms.pRedBCST = st ? moeda(itens, "ICMS_pRedBCST") : Currency();
        icms.pICMSST = st ? moeda(itens, "ICMS_pICMSST") : Currency();
        if (st) {
            // Raw values count ten-thousandths: 10000 is 1 and 100 * 10000 is 100.
            const Currency cem = Currency::FromRaw(100 * 10000);
            const Currency um = Currency::FromRaw(10000);
            // The margin raises the base first and the reduction then lowers it: 100.00 with a
            // margin of 40 and a reduction of 10 gives 100 * 1.4 * 0.9 = 126.00.
            icms.vBCST = (base * (um + icms.pMVAST / cem) * (um - icms.pRedBCST / cem)).Round(2);
        } else {
            icms.vBCST = Currency();
        }
        icms.vICMSST = percentual(icms.vBCST, icms.pICMSST);
        icms.pRedBC = proprio ? moeda(itens, "ICMS_pRedBC") : Currency();
        icms.pCredSN = moeda(itens, "ICMS_pCredSN");
        icms.vCredICMSSN = percentual(icms.vBC, icms.pCredSN);
        // The poverty fund shares the substitution base, which is already zero when st is false.
        icms.vBCFCPST = icms.vBCST;
        icms.pFCPST = st ? moeda(itens, "ICMS_pFCPST") : Currency();
        icms.vFCPST = percentual(icms.vBCFCPST, icms.pFCPST);
        icms.vBCSTRet = icms.pST = icms.vICMSSubstituto = icms.vICMSSTRet = Currency();
        icms.vBCFCPSTRet = icms.pFCPSTRet = icms.vFCPSTRet = Currency();
        icms.pRedBCEfet = icms.vBCEfet = icms.pICMSEfet = icms.vICMSEfet = Currency();
        // The sums use values already rounded per item. Three items of 0.30 at 18 show 0.05 each
        // and total 0.15, whereas the rate on 0.90 would give 0.16 and disagree with the lines.
        tot.vBC += icms.vBC;
        tot.vICMS += icms.vICMS;
        tot.vBCST += icms.vBCST;
        tot.vST += icms.vICMSST;
        tot.vFCPST += icms.vFCPST;

        TICMSUFDest &dest = *imp.ICMSUFDest;
        dest = TICMSUFDest();

        const QString pisCodigo = texto(itens, "PIS_CST");
        bool okCst = false;
        TPIS &pis = *imp.PIS;
        pis.CST = STRTOCSTPIS(okCst, cstPisCofinsValido(pisCodigo) ? pisCodigo.trimmed() : QStringLiteral("99"));
        const Currency pPIS = moeda(itens, "PIS_pPIS");
        // A value needs a positive rate and a code outside 04 to 09. Code 01 with a rate of 1.65
        // on a base of 200.00 gives 3.30; outside the normal regime the base is zero, and so is
        // the tax.
        const bool pisComValor = pPIS > Currency() && !semValores(CSTPISTOSTR(pis.CST).toInt());
        pis.vBC = pisComValor ? base : Currency();
        pis.pPIS = pisComValor ? pPIS : Currency();
        pis.vPIS = percentual(pis.vBC, pis.pPIS);
        pis.qBCProd = Currency();
        pis.vAliqProd = Currency();
        tot.vPIS += pis.vPIS;
        *imp.PISST = TPISST();

        const QString cofinsCodigo = texto(itens, "COFINS_CST");
        TCOFINS &cofins = *imp.COFINS;
        const Currency pCOFINS = moeda(itens, "COFINS_pCOFINS");
        cofins.CST = STRTOCSTCOFINS(okCst, pCOFINS > Currency() && cstPisCofinsValido(cofinsCodigo)
                                               ? cofinsCodigo.trimmed()
                                               : QStringLiteral("99"));
        const bool cofinsComValor = pCOFINS > Currency() && !semValores(CSTCOFINSTOSTR(cofins.CST).toInt());
        cofins.vBC = cofinsComValor ? base : Currency();
        cofins.pCOFINS = cofinsComValor ? pCOFINS : Currency();
        cofins.vCOFINS = percentual(cofins.vBC, cofins.pCOFINS);
        cofins.qBCProd = Currency();
        cofins.vAliqProd = Currency();
        tot.vCOFINS += cofins.vCOFINS;
        *imp.COFINSST = TCOFINSST();
    }

    // Needs the finished sums of the loop: products of 100.00, discounts of 5.00 and surcharges of
    // 2.00 give 97.00.
    tot.vNF = tot.vProd - tot.vDesc + tot.vOutro;
    *nfe.Total->ISSQNtot = TISSQNtot();
    *nfe.Total->retTrib = TretTrib();
    nfe.Transp->modFrete = MFSEMFRETE;

    // The software house that deploys the system (deployment values of the settings file).
    TIniFile ini(dm_global->FILECONFIG);
    nfe.infRespTec->CNPJ = ini.ReadString(QStringLiteral("RespTec"), QStringLiteral("CNPJ"), {});
    nfe.infRespTec->xContato = ini.ReadString(QStringLiteral("RespTec"), QStringLiteral("xContato"), {});
    nfe.infRespTec->email = ini.ReadString(QStringLiteral("RespTec"), QStringLiteral("email"), {});
    nfe.infRespTec->fone = ini.ReadString(QStringLiteral("RespTec"), QStringLiteral("fone"), {});

    TQuery &pags = *q_pagamentos;
    // One group per payment row: two card payments stay two entries and are not merged.
    for (pags.First(); !pags.Eof(); pags.Next()) {
        TpagCollectionItem &pag = *nfe.pag->NEW();
        pag.vPag = moeda(pags, "valorpago");
        pag.tPag = formaPagamento(pags.FieldByName(QStringLiteral("tipo_primitivo")).AsInteger());
    }

    // Reads, for example, "OPERADOR: ana ;TERMINAL: CAIXA 1 ;Nº VENDA: 152".
    nfe.InfAdic->infCpl = QStringLiteral("OPERADOR: ") + dm_global->q_sessao_usuario->FieldByName(QStringLiteral("login")).AsString()
                          + QStringLiteral(" ;TERMINAL: ")
                          + dm_global->q_sessao_terminal->FieldByName(QStringLiteral("dcterminal")).AsString()
                          + QStringLiteral(" ;Nº VENDA: ") + texto(*q_venda, "nrovenda");
    nfe.InfAdic->infAdFisco.clear();

    // Has to come last, since it works on the list whose note the steps above have been filling.
    QzNFe1.NotasFiscais().GERARNFE();
}
