/*
 * Checks an NF-e or NFC-e document against numbered rejection rules and returns the messages of
 * those that failed as one text. The main method runs the rules common to the models, then a list
 * for model 65 or 55, then the authorised downloaders, the items, the totals and the payments. The
 * item loop applies the item rules and also fills the sums and flags that the totals read, so it
 * has to finish before them. A failed rule does not stop the run: messages gather in one string,
 * and success means that string stayed empty.
 */
#include "dfe/componente/regrasnegocionfe.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/modelo/nfe.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Ends each message, so the caller gets one error per line.
const QString kCRLF = QStringLiteral("\r\n");
// The product code that the GLP item rules (856, 854, 461 and 855) compare with cProdANP.
constexpr int kProdGLP = 210203001;
// One minute as a fraction of a day, since a day has 1440 minutes. Dates are subtracted as days
// here, so a plain 30 in a rule means thirty days and 10 * kMinuto means ten minutes.
constexpr double kMinuto = 1.0 / 1440.0;

// Text made of spaces alone counts as not filled in.
bool vazioAparado(const QString &s) { return s.trimmed().isEmpty(); }

// The number formed by the first two digits of a code's decimal text; 0 when none.
int doisPrimeiros(int codigo)
{
    bool ok = false;
    // The first two digits of a municipality code are its state code: 3550308 gives "35" and so
    // 35. A code of 0 gives 0, which then differs from the emitter's real state code.
    const int n = QString::number(codigo).left(2).toInt(&ok);
    return ok ? n : 0;
}

// The small margin keeps a version held as a double, such as 4.00 stored a hair too low, from
// falling under its own minimum.
bool versaoMinima(double versao, double minima) { return versao >= minima - 1e-9; }

// Differ under tolerance: |a - b| rounded to 9 places above t.
bool difere(double a, double b, double t)
{
    // Rounding removes binary noise before the comparison. 1.01 - 1.00 gives 0.010000000000000009
    // as a double; without rounding it would exceed a tolerance of 0.01 although the amounts are
    // exactly one cent apart.
    const double d = std::round(std::fabs(a - b) * 1e9) / 1e9;
    // The comparison is strict, so a tolerance of 0.01 lets a one-cent difference pass, while
    // 0.009 reports it.
    return d > t;
}

// Takes plain ints, so enumeration values of different kinds can be passed without the compiler
// objecting; the caller has to list constants of the same kind as the value.
bool entre(int valor, std::initializer_list<int> lista)
{
    // An empty list matches nothing.
    for (int v : lista)
        if (v == valor)
            return true;
    return false;
}

// One document-level rule. The test is stored as a function so that a whole table can be written
// down first and run in order by rodar.
struct Regra {
    // A UTF-8 literal, converted with fromUtf8 when it is reported; the accents depend on that
    // conversion.
    const char *mensagem;
    // Returns true when the rule is broken, the opposite sense of the VALIDAR functions, which is
    // why those appear negated in the tables.
    std::function<bool()> falha;
};

// modelo 0: every model. Returns how many times the rule failed for the item.
struct RegraItem {
    int modelo;
    // Limits the rule to layout 4.00 and later; older documents skip it.
    bool somente400;
    // Ends with "[nItem: " because the item loop appends the item number and the closing bracket.
    // A null pointer marks the slot of the batch-entry rules, which the loop handles itself.
    const char *mensagem;
    // A count rather than a bool, so a rule that looks at several entries inside one item can
    // repeat its message for each bad entry.
    std::function<int(const TDetCollectionItem &)> falhas;
};

// Sums over the items that take part in the document total. PIS and COFINS are kept twice, for
// services and for other items, because they are compared with different total groups: ISSQNtot
// and ICMSTot.
struct Somas {
    Currency vBC, vICMS, vICMSDeson, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet;
    Currency vProd, vFrete, vSeg, vDesc, vOutro, vII, vIPI, vTotTrib, vIPIDevol;
    Currency vPIS, vCOFINS, vPISServ, vCOFINSServ, vPISST, vCOFINSST;
};

} // namespace

// Rebuilds the access key from the document's own fields and compares it piece by piece with the
// digits of the Id. With a one-digit emission type the pieces cover 2+2+2+14+2+3+9+1+8 = 43
// digits. The check digit that follows is not compared here; rule 253 looks at the key as a whole.
bool TRegrasNegocioNFe::VALIDARCONCATCHAVE(const TNFe &nfe)
{
    // Keeps the digits alone, so the letters in front of the key in the Id do not shift the
    // positions compared below.
    const QString chave = QzSoNumeros(nfe.infNFe->ID);
    // The key carries the year and month of emission, the year cut to two digits: March 2024 gives
    // "24" and "03".
    const QDate data = DateTimeToQDate(nfe.Ide->dEmi);
    const TIde &ide = *nfe.Ide;
    // The order is the layout of the key. No offsets are written down, so moving an entry or
    // changing its width shifts all the pieces after it. An 11-digit CPF gets three leading zeros
    // to fill the 14 places of a CNPJ.
    const QString partes[] = {
        INTTOSTRZERO(ide.cUF, 2),
        INTTOSTRZERO(data.year(), 4).right(2),
        INTTOSTRZERO(data.month(), 2),
        QzSoNumeros(nfe.Emit->CNPJCPF).rightJustified(14, QLatin1Char('0')),
        INTTOSTRZERO(ide.modelo, 2),
        INTTOSTRZERO(ide.serie, 3),
        INTTOSTRZERO(ide.nNF, 9),
        TPEMISTOSTR(ide.tpEmis),
        INTTOSTRZERO(ide.cNF, 8),
    };
    int pos = 0;
    for (const QString &p : partes) {
        // When the key is too short, mid returns fewer characters than asked for or none, so the
        // comparison fails without a separate length check.
        if (chave.mid(pos, p.size()) != p)
            return false;
        // The start of the next piece follows from the length of this one.
        pos += int(p.size());
    }
    return true;
}

// Returns true when no rule failed. The caller supplies the current time, so all the time rules of
// one run use the same instant. The groups of the document are dereferenced without a null test,
// so they must exist even when they hold no data.
bool TRegrasNegocioNFe::VALIDARREGRASDENEGOCIOS(const TNFe &nfe, const TConfig &config, TDateTime agora,
                                                QString &erro)
{
    // Five minutes ahead of now, so a document stamped by a slightly fast clock is not reported as
    // issued in the future: at 10:00 an emission time of 10:04 passes rule 703 and 10:06 fails.
    // The lateness rules measure from this moment too and so reach their limit five minutes
    // sooner.
    const TDateTime referencia = agora + 5 * kMinuto;
    QString erros;
    auto anotar = [&](const char *mensagem) { erros += QString::fromUtf8(mensagem) + kCRLF; };
    // Runs the rules in list order, which fixes the order of the messages. The tests capture local
    // variables by reference, which works because they are run at once and never stored beyond
    // this call.
    auto rodar = [&](const std::vector<Regra> &regras) {
        for (const Regra &r : regras)
            if (r.falha())
                anotar(r.mensagem);
    };

    const TIde &ide = *nfe.Ide;
    const TEmit &emi = *nfe.Emit;
    const TDest &dest = *nfe.Dest;
    const TRetirada &ret = *nfe.Retirada;
    const TEntrega &ent = *nfe.Entrega;
    const TTransp &transp = *nfe.Transp;
    const TTransporta &transporta = *transp.Transporta;
    const TFat &fat = *nfe.Cobr->Fat;
    const TICMSTot &tot = *nfe.Total->ICMSTot;
    // The emitter's state is the base for the municipality, IE, destination and fuel comparisons
    // below.
    const QString ufEmit = emi.EnderEmit->UF;
    const double versao = nfe.infNFe->GETVERSAO();
    // Switches on the rules that exist from layout 4.00, among them the billing and change rules.
    const bool v400 = versaoMinima(versao, 4.00);

    // Table A: every model.
    rodar({
        {"701-Rejeição: Versão inválida", [&] { return !versaoMinima(versao, 3.10); }},
        {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes",
         [&] { return !VALIDARCONCATCHAVE(nfe); }},
        {"897-Rejeição: Código numérico em formato inválido ", [&] { return !VALIDARCODIGODFE(ide.cNF, ide.nNF, 8); }},
        {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
         [&] { return QString::number(config.UFCodigo) != QString::number(emi.EnderEmit->cMun).left(2); }},
        {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
         [&] { return ide.dEmi > referencia; }},
        {"228-Rejeição: Data de Emissão muito atrasada", [&] { return referencia - ide.dEmi > 30; }},
        {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
         [&] { return !VALIDARCHAVE(nfe.infNFe->ID); }},
        {"270-Rejeição: Código Município do Fato Gerador: dígito inválido", [&] { return !VALIDARMUNICIPIO(ide.cMunFG); }},
        {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
         [&] { return UFPARACODIGO(ufEmit) != doisPrimeiros(ide.cMunFG); }},
        {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
         [&] { return entre(ide.tpEmis, {teSCAN, teSVCAN, teSVCRS}) && config.FormaEmissao == teNormal; }},
        {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
         [&] { return ide.tpEmis != teSCAN && config.FormaEmissao == teSCAN; }},
        {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
         [&] { return entre(config.FormaEmissao, {teSVCAN, teSVCRS}) && !entre(ide.tpEmis, {teSVCAN, teSVCRS}); }},
        {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do ambiente do Web Service)",
         [&] { return ide.tpAmb != config.Ambiente; }},
        {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
         [&] { return entre(ide.procEmi, {PEAVULSAFISCO, PEAVULSACONTRIBUINTE}) && ide.tpEmis != teNormal; }},
        {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
         [&] { return ide.tpEmis == teNormal && (!ide.xJust.isEmpty() || ide.dhCont != 0); }},
        {"557-A Justificativa de entrada em contingência deve ser informada",
         [&] { return entre(ide.tpEmis, {teContingencia, teFSDA, teOffLine}) && ide.xJust.isEmpty(); }},
        {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
         [&] { return ide.dhCont > referencia; }},
        {"569-Rejeição: Data de entrada em contingência muito atrasada",
         [&] { return ide.dhCont > 0 && referencia - ide.dhCont > 30; }},
        {"207-Rejeição: CNPJ do emitente inválido", [&] { return !VALIDARCNPJOUCPF(emi.CNPJCPF); }},
        {"272-Rejeição: Código Município do Emitente: dígito inválido",
         [&] { return !VALIDARMUNICIPIO(emi.EnderEmit->cMun); }},
        {"273-Rejeição: Código Município do Emitente: difere da UF do emitente",
         [&] { return UFPARACODIGO(ufEmit) != doisPrimeiros(emi.EnderEmit->cMun); }},
        {"229-Rejeição: IE do emitente não informada", [&] { return emi.IE.isEmpty(); }},
        {"209-Rejeição: IE do emitente inválida ", [&] { return !VALIDARIE(emi.IE, ufEmit); }},
        {"208-Rejeição: CNPJ do destinatário inválido",
         [&] { return QzSoNumeros(dest.CNPJCPF).size() > 13 && !VALIDARCNPJ(dest.CNPJCPF); }},
        {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
         [&] { return ret.UF == QLatin1String("EX") && ret.cMun != 9999999; }},
        {"276-Rejeição: Código Município do Local de Retirada: dígito inválido",
         [&] { return ret.UF != QLatin1String("EX") && !ret.xMun.isEmpty() && !VALIDARMUNICIPIO(ret.cMun); }},
        {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada",
         [&] {
             // Compared only when both state and municipality are given. "EX" means abroad and is
             // paired with 99, the first two digits of 9999999, the municipality code that rule
             // 513 demands for it.
             return !ret.UF.isEmpty() && ret.cMun > 0
                    && doisPrimeiros(ret.cMun) != (ret.UF == QLatin1String("EX") ? 99 : UFPARACODIGO(ret.UF));
         }},
        {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
         [&] { return ent.UF == QLatin1String("EX") && ent.cMun != 9999999; }},
        {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
         [&] { return ent.UF != QLatin1String("EX") && !ent.xMun.isEmpty() && !VALIDARMUNICIPIO(ent.cMun); }},
        {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
         [&] {
             // Same comparison for the delivery place: with "EX" and 9999999 both sides are 99,
             // and an empty state or a zero code skips the test.
             return !ent.UF.isEmpty() && ent.cMun > 0
                    && doisPrimeiros(ent.cMun) != (ent.UF == QLatin1String("EX") ? 99 : UFPARACODIGO(ent.UF));
         }},
        {"542-Rejeição: CNPJ do Transportador inválido",
         [&] {
             // A transporter without a document is accepted; the number of digits decides whether
             // it is judged as a CNPJ here or as a CPF in the next rule.
             return !vazioAparado(transporta.CNPJCPF) && QzSoNumeros(transporta.CNPJCPF).size() > 13
                    && !VALIDARCNPJ(transporta.CNPJCPF);
         }},
        {"543-Rejeição: CPF do Transportador inválido",
         [&] {
             // The first test is needed because a blank field has zero digits and would otherwise
             // be judged as a CPF.
             return !vazioAparado(transporta.CNPJCPF) && QzSoNumeros(transporta.CNPJCPF).size() <= 11
                    && !VALIDARCPF(transporta.CNPJCPF);
         }},
        {"559-Rejeição: UF do Transportador não informada",
         [&] { return !vazioAparado(transporta.IE) && vazioAparado(transporta.UF); }},
        {"544-Rejeição: IE do Transportador inválida",
         [&] { return !vazioAparado(transporta.IE) && !VALIDARIE(transporta.IE, transporta.UF); }},
    });

    // Worked out before the branch because both models need it: for model 65 it permits freight
    // and demands a transporter and an address, for model 55 it is itself an error.
    const bool entregaDomicilio = ide.indPres == PCENTREGADOMICILIO;
    // A model other than 65 or 55 skips both lists and gets just the common, downloader, item and
    // total rules, plus the payment rules that fit its version.
    if (ide.modelo == 65) {
        // States without off-line contingency, and states that refuse home delivery.
        const QStringList semOffLine{QStringLiteral("SP")};
        const QStringList semEntrega{QStringLiteral("XX")};
        const TveicTransp &veic = *transp.veicTransp;
        const TretTransp &rt = *transp.retTransp;
        rodar({
            {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
             [&] {
                 // The limit counts from the shifted reference. At 12:00 the reference is 12:05,
                 // so a document issued at 11:56 is nine minutes old and passes, and one from
                 // 11:54 is eleven and fails. Off-line emission is not in the list, since such
                 // documents are sent after they were issued.
                 return referencia - ide.dEmi > 10 * kMinuto && entre(ide.tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS});
             }},
            {"705-Rejeição: NFC-e com data de entrada/saída", [&] { return ide.dSaiEnt != 0; }},
            {"706-Rejeição: NFC-e para operação de entrada", [&] { return ide.tpNF == TNENTRADA; }},
            {"707-NFC-e para operação interestadual ou com o exterior", [&] { return ide.idDest != DOINTERNA; }},
            {"709-Rejeição: NFC-e com formato de DANFE inválido",
             [&] { return !entre(ide.tpImp, {tiNFCe, tiMsgEletronica}); }},
            {"712-Rejeição: NF-e com contingência off-line",
             [&] { return ide.tpEmis == teOffLine && semOffLine.contains(ufEmit); }},
            {"782-Rejeição: NFC-e não é autorizada pelo SCAN", [&] { return ide.tpEmis == teSCAN; }},
            {"783-Rejeição: NFC-e não é autorizada pela SVC", [&] { return entre(ide.tpEmis, {teSVCAN, teSVCRS}); }},
            {"715-Rejeição: Rejeição: NFC-e com finalidade inválida", [&] { return ide.finNFe != FNNORMAL; }},
            {"716-Rejeição: NFC-e em operação não destinada a consumidor final", [&] { return ide.indFinal == CFNAO; }},
            {"717-Rejeição: NFC-e em operação não presencial",
             [&] { return !entre(ide.indPres, {PCPRESENCIAL, PCENTREGADOMICILIO}); }},
            {"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF",
             [&] { return entregaDomicilio && semEntrega.contains(ufEmit); }},
            {"708-Rejeição: NFC-e não pode referenciar documento fiscal", [&] { return ide.NFref->Count() > 0; }},
            {"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário", [&] { return !vazioAparado(emi.IEST); }},
            {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
             [&] { return entregaDomicilio && vazioAparado(ent.xLgr) && vazioAparado(dest.EnderDest->xLgr); }},
            {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
             [&] { return dest.indIEDest != INNAOCONTRIBUINTE; }},
            {"729-Rejeição: NFC-e com informação da IE do destinatário", [&] { return !vazioAparado(dest.IE); }},
            {"730-Rejeição: NFC-e com Inscrição Suframa", [&] { return !vazioAparado(dest.ISUF); }},
            {"753-Rejeição: NFC-e com Frete", [&] { return transp.modFrete != MFSEMFRETE && !entregaDomicilio; }},
            {"754-Rejeição: NFC-e com dados do Transportador",
             [&] {
                 // One filled field is enough to fail. Home delivery is exempt because rule 786
                 // requires the transporter's document and name in that case.
                 return !entregaDomicilio
                        && (!vazioAparado(transporta.CNPJCPF) || !vazioAparado(transporta.xNome)
                            || !vazioAparado(transporta.IE) || !vazioAparado(transporta.xEnder)
                            || !vazioAparado(transporta.xMun) || !vazioAparado(transporta.UF));
             }},
            {"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador",
             [&] { return entregaDomicilio && (vazioAparado(transporta.CNPJCPF) || vazioAparado(transporta.xNome)); }},
            {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
             [&] {
                 // The group is always present as an object, so it counts as informed when one of
                 // its values is above zero or one of its texts is filled.
                 return rt.vServ > 0 || rt.vBCRet > 0 || rt.pICMSRet > 0 || rt.vICMSRet > 0 || !vazioAparado(rt.CFOP)
                        || rt.cMunFG > 0;
             }},
            {"756-Rejeição: NFC-e com dados do veículo de Transporte",
             [&] { return !vazioAparado(veic.placa) || !vazioAparado(veic.UF) || !vazioAparado(veic.RNTC); }},
            {"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
             [&] { return transp.Reboque->Count() > 0; }},
            {"758-Rejeição: NFC-e com dados do Vagão de Transporte", [&] { return !vazioAparado(transp.vagao); }},
            {"759-Rejeição: NFC-e com dados da Balsa de Transporte", [&] { return !vazioAparado(transp.balsa); }},
            {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
             [&] {
                 // An instalment counts by being in the list, even when its own fields are empty.
                 return !vazioAparado(fat.nFat) || fat.vOrig > 0 || fat.vDesc > 0 || fat.vLiq > 0
                        || nfe.Cobr->Dup->Count() > 0;
             }},
            {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento", [&] { return nfe.pag->Count() == 0; }},
            {"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)",
             [&] {
                 // The trimmed texts are joined, so the result is empty only when all three are
                 // blank.
                 return !(nfe.compra->xNEmp.trimmed() + nfe.compra->xPed.trimmed() + nfe.compra->xCont.trimmed())
                             .isEmpty();
             }},
            {"763-Rejeição: NFC-e com dados de aquisição de Cana",
             [&] {
                 // Any daily supply or deduction entry fails the rule, as does a filled harvest or
                 // reference text.
                 return !vazioAparado(nfe.cana->safra) || !vazioAparado(nfe.cana->ref) || nfe.cana->forDia->Count() > 0
                        || nfe.cana->deduc->Count() > 0;
             }},
        });
    } else if (ide.modelo == 55) {
        // Complementary documents need exactly one reference: rule 254 reports none, 255 reports
        // several, and 269 and 678 then compare the single one.
        const bool complementar = ide.finNFe == FNCOMPLEMENTAR;
        // Guards the GETITEM(0) calls in rules 269 and 678, which need an entry to read.
        const bool umaRef = ide.NFref->Count() == 1;
        const TveicTransp &veic = *transp.veicTransp;
        // The billing rules apply from layout 4.00 and to normal and complementary documents;
        // returns and adjustments skip them.
        const bool premissaCobr = v400 && entre(ide.finNFe, {FNNORMAL, FNCOMPLEMENTAR});
        // An exit date of 0 means none was given. Rules 505 and 506 test for that; 504 needs no
        // such test, because 0 minus the reference is far below 30.
        rodar({
            {"504-Rejeição: Data de Entrada/Saída posterior ao permitido", [&] { return ide.dSaiEnt - referencia > 30; }},
            {"505-Rejeição: Data de Entrada/Saída anterior ao permitido",
             [&] { return ide.dSaiEnt != 0 && referencia - ide.dSaiEnt > 30; }},
            {"506-Rejeição: Data de Saída menor que a Data de Emissão",
             [&] { return ide.dSaiEnt != 0 && ide.dSaiEnt < ide.dEmi; }},
            {"710-Rejeição: NF-e com formato de DANFE inválido", [&] { return entre(ide.tpImp, {tiNFCe, tiMsgEletronica}); }},
            {"711-Rejeição: NF-e com contingência off-line", [&] { return ide.tpEmis == teOffLine; }},
            {"254-Rejeição: NF-e complementar não possui NF referenciada",
             [&] { return complementar && ide.NFref->Count() == 0; }},
            {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada",
             [&] { return complementar && ide.NFref->Count() > 1; }},
            {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
             [&] {
                 // Leaves before the list is read; with no reference or several, rules 254 and 255
                 // have already reported the problem.
                 if (!complementar || !umaRef)
                     return false;
                 const TNFrefCollectionItem &r = *ide.NFref->GETITEM(0);
                 // Looks just at the kind of reference that is filled in, so one that carries
                 // neither document passes. The texts are compared as they stand, so both sides
                 // must be written in the same format.
                 return (!r.RefNF->CNPJ.isEmpty() && r.RefNF->CNPJ != emi.CNPJCPF)
                        || (!r.RefNFP->CNPJCPF.isEmpty() && r.RefNFP->CNPJCPF != emi.CNPJCPF);
             }},
            {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
             [&] {
                 if (!complementar || !umaRef)
                     return false;
                 const TNFrefCollectionItem &r = *ide.NFref->GETITEM(0);
                 const int cUF = UFPARACODIGO(ufEmit);
                 // A number above zero shows which kind of reference is in use; without that test
                 // the unused kind, with state code 0, would always differ.
                 return (r.RefNF->nNF > 0 && r.RefNF->cUF != cUF) || (r.RefNFP->nNF > 0 && r.RefNFP->cUF != cUF);
             }},
            {"321-Rejeição: NF-e devolução não possui NF referenciada",
             [&] { return ide.finNFe == FNDEVOLUCAO && ide.NFref->Count() == 0; }},
            {"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio", [&] { return entregaDomicilio; }},
            {"237-Rejeição: CPF do destinatário inválido",
             [&] {
                 // An empty document passes here, since a foreign buyer has none; rule 721 asks
                 // for it in interstate operations. Long numbers are left to the CNPJ rule of the
                 // common list.
                 const QString d = QzSoNumeros(dest.CNPJCPF);
                 return !d.isEmpty() && d.size() <= 11 && !VALIDARCPF(dest.CNPJCPF);
             }},
            {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
             [&] { return ide.idDest == DOINTERESTADUAL && vazioAparado(dest.CNPJCPF); }},
            {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final",
             [&] {
                 // A buyer with a foreign identification inside the state must be a final
                 // consumer.
                 return ide.idDest == DOINTERNA && !vazioAparado(dest.idEstrangeiro) && ide.indFinal != CFCONSUMIDORFINAL;
             }},
            {"724-Rejeição: NF-e sem o nome do destinatário", [&] { return vazioAparado(dest.xNome); }},
            {"726-Rejeição: NF-e sem a informação de endereço do destinatário",
             [&] { return vazioAparado(dest.EnderDest->xLgr); }},
            {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior",
             [&] { return dest.EnderDest->UF == QLatin1String("EX") && dest.EnderDest->cMun != 9999999; }},
            {"727-Rejeição: Operação com Exterior e UF diferente de EX",
             [&] { return ide.idDest == DOEXTERIOR && dest.EnderDest->UF != QLatin1String("EX"); }},
            {"771-Rejeição: Operação Interestadual e UF de destino com EX",
             [&] { return ide.idDest == DOINTERESTADUAL && dest.EnderDest->UF == QLatin1String("EX"); }},
            {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial",
             [&] { return ide.idDest == DOINTERNA && dest.EnderDest->UF != ufEmit && ide.indPres != PCPRESENCIAL; }},
            {"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS",
             [&] { return ide.idDest == DOEXTERIOR && dest.indIEDest != INNAOCONTRIBUINTE; }},
            {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento",
             [&] { return !v400 && nfe.pag->Count() > 0; }},
            {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento", [&] { return v400 && nfe.pag->Count() == 0; }},
            {"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF referenciada",
             [&] { return v400 && ide.indPres == PCPRESENCIALFORAESTABELECIMENTO && ide.NFref->Count() == 0; }},
            {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
             [&] {
                 // One filled vehicle field or a single trailer is enough to fail an interstate
                 // document.
                 return v400 && ide.idDest == DOINTERESTADUAL
                        && (!vazioAparado(veic.placa) || !vazioAparado(veic.UF) || !vazioAparado(veic.RNTC)
                            || transp.Reboque->Count() > 0);
             }},
            {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
             [&] { return premissaCobr && fat.vDesc > fat.vOrig; }},
            {"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto",
             [&] { return premissaCobr && fat.vLiq != fat.vOrig - fat.vDesc; }},
        });
        // The instalments are checked in a loop of their own because each one depends on the one
        // before and adds to a running sum. A message is repeated for each instalment that breaks
        // the rule.
        if (premissaCobr) {
            const TDupCollection &dups = *nfe.Cobr->Dup;
            // Drops the time of day, so an instalment due on the day of emission passes although
            // the document was issued at, say, 15:00.
            const TDateTime diaEmissao = DateOf(ide.dEmi);
            // Starts at the emission day, so a first instalment due before it yields both 894 and
            // 867.
            TDateTime anterior = diaEmissao;
            Currency soma;
            for (int i = 0; i < dups.Count(); ++i) {
                const TDupCollectionItem &d = *dups.GETITEM(i);
                if (d.nDup.isEmpty())
                    anotar("857-Rejeição: Número da parcela inválido ou não informado");
                // A missing due date is 0 and so lies before the emission day; one comparison
                // covers both cases named in the message.
                if (d.dVenc < diaEmissao)
                    anotar("894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
                // Equal dates pass, so several instalments may fall due on the same day.
                if (d.dVenc < anterior)
                    anotar("867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior");
                // Updated even after a failure, so the next instalment is compared with its direct
                // neighbour and not with the last correct one.
                anterior = d.dVenc;
                soma += d.vDup;
            }
            // Reports a sum that falls short. With an original value of 100, a discount of 10 and
            // a net value of 90, instalments of 45 and 45 pass, while 45 and 44.99 fail. A net
            // value of 0 counts as not given, and the original value less the discount decides
            // alone.
            if (dups.Count() > 0 && ((fat.vLiq > 0 && fat.vLiq > soma) || soma < fat.vOrig - fat.vDesc))
                anotar("872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura");
        }
    }

    // Table D: authorised downloaders.
    for (int i = 0; i < nfe.autXML->Count(); ++i) {
        const QString doc = nfe.autXML->GETITEM(i)->CNPJCPF;
        // The digit count picks the check: up to 11 digits is judged as a CPF, more as a CNPJ. An
        // entry without digits counts 0 and goes through the CPF check.
        const qsizetype n = QzSoNumeros(doc).size();
        if (n <= 11 && !VALIDARCPF(doc))
            anotar("325-Rejeição: CPF autorizado para download inválido");
        if (n > 11 && !VALIDARCNPJ(doc))
            anotar("323-Rejeição: CNPJ autorizado para download inválido");
    }

    // Table E: item rules.
    auto servico = [](const TDetCollectionItem &it) {
        // An item is a service when its NCM is "00" or it has a service list code. The answer
        // exempts it from the full NCM in rule 777 and later decides which sums it feeds.
        return it.Prod->NCM.trimmed() == QLatin1String("00") || !it.Imposto->ISSQN->cListServ.trimmed().isEmpty();
    };
    // "SEM GTIN" is the declared way of saying that a product has no code, so it is not validated
    // as one. Rule 889 asks for a non-blank field and accepts it.
    auto gtinInformado = [](const QString &gtin) { return !vazioAparado(gtin) && gtin != QLatin1String("SEM GTIN"); };
    auto semGtin = [](const QString &gtin) {
        const QString t = gtin.trimmed();
        return t.isEmpty() || t == QLatin1String("SEM GTIN");
    };
    // Turns a yes/no test into the failure count that the item table expects: 1 when broken, 0
    // otherwise.
    auto b = [](bool v) { return v ? 1 : 0; };
    const QString cfopsNFCe = QStringLiteral("XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933");
    // Operations that need no batch data for medicines; rule 873 skips items with these codes.
    const QStringList cfopsSemRastro{"5922", "6922", "5118", "6118", "5119", "6119", "5120", "6120"};

    // Built once, before the item loop. The tests receive the item as an argument and capture the
    // rest by reference. Messages come out item by item, and within an item in the order of this
    // table.
    const std::vector<RegraItem> regrasItem = {
        {0, false, "777-Rejeição: Obrigatória a informação do NCM completo [nItem: ",
         [&](const TDetCollectionItem &it) { return b(!servico(it) && it.Prod->NCM.trimmed().size() < 8); }},
        {65, false, "383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ",
         [&](const TDetCollectionItem &it) {
             return b(entre(it.Imposto->ICMS->CSOSN, {CSOSN101, CSOSN201, CSOSN202, CSOSN203}));
         }},
        {65, false, "766-Rejeição: NFC-e Item com CST indevido [nItem: ",
         [&](const TDetCollectionItem &it) { return b(entre(it.Imposto->ICMS->CST, {CST10, CST30, CST50, CST51, CST70})); }},
        {65, false, "725-Rejeição: NFC-e com CFOP inválido [nItem: ",
         [&](const TDetCollectionItem &it) {
             // The empty test has to come first, because an empty text is found in any string and
             // a missing CFOP would otherwise pass.
             const QString d = QzSoNumeros(it.Prod->CFOP);
             return b(d.isEmpty() || !cfopsNFCe.contains(d));
         }},
        {65, false, "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ",
         [&](const TDetCollectionItem &it) { return b(it.Prod->indTot == ITNAOSOMATOTALNFE); }},
        {65, false, "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ",
         [&](const TDetCollectionItem &it) { return b(!it.Prod->veicProd->chassi.isEmpty()); }},
        {65, false, "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ",
         [&](const TDetCollectionItem &it) { return b(it.Prod->med->Count() > 0); }},
        {65, false, "738-Rejeição: NFC-e com grupo de Armamentos [nItem: ",
         [&](const TDetCollectionItem &it) { return b(it.Prod->arma->Count() > 0); }},
        {65, false, "348-Rejeição: NFC-e com grupo RECOPI [nItem: ",
         [&](const TDetCollectionItem &it) { return b(!it.Prod->nRECOPI.isEmpty()); }},
        {65, false, "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ",
         [&](const TDetCollectionItem &it) { return b(it.Imposto->ICMS->CST == CST51); }},
        {65, false, "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ",
         [&](const TDetCollectionItem &it) { return b(entre(it.Imposto->ICMS->CST, {CSTPART10, CSTPART90})); }},
        {65, false, "742-Rejeição: NFC-e com grupo do IPI [nItem: ",
         [&](const TDetCollectionItem &it) {
             // Uses IsZero instead of a greater-than test, so a negative amount also counts as an
             // informed IPI group.
             const TIPI &ipi = *it.Imposto->IPI;
             return b(!ipi.cEnq.isEmpty() || !ipi.vBC.IsZero() || !ipi.qUnid.IsZero() || !ipi.vUnid.IsZero()
                      || !ipi.pIPI.IsZero() || !ipi.vIPI.IsZero());
         }},
        {65, false, "743-Rejeição: NFC-e com grupo do II [nItem: ",
         [&](const TDetCollectionItem &it) {
             // A CFOP starting with 3 marks an import, so it fails the rule even when the import
             // tax values are all zero.
             const TII &ii = *it.Imposto->II;
             return b(ii.vBC > 0 || ii.vDespAdu > 0 || ii.vII > 0 || ii.vIOF > 0
                      || it.Prod->CFOP.startsWith(QLatin1Char('3')));
         }},
        {65, false, "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TPISST &p = *it.Imposto->PISST;
             return b(p.vBC > 0 || p.pPIS > 0 || p.qBCProd > 0 || p.vAliqProd > 0 || p.vPIS > 0);
         }},
        {65, false, "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TCOFINSST &c = *it.Imposto->COFINSST;
             return b(c.vBC > 0 || c.pCOFINS > 0 || c.qBCProd > 0 || c.vAliqProd > 0 || c.vCOFINS > 0);
         }},
        {55, true, "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ",
         [&](const TDetCollectionItem &it) {
             // A starting value of 0 counts as not filled in.
             return b(it.Prod->comb->cProdANP == kProdGLP && !(it.Prod->comb->vPart > 0));
         }},
        {0, false, "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TICMS &icms = *it.Imposto->ICMS;
             // Applies to normal documents and to the four codes listed. A base of 1000 at 18 %
             // should give 180.00: a stated 180.01 lies within the one-cent tolerance and 180.02
             // fails. The margin is needed because the product can have more decimals than the
             // stated tax: 33.33 at 18 % is 5.9994.
             return b(entre(icms.CST, {CST00, CST10, CST20, CST70}) && ide.finNFe == FNNORMAL
                      && difere(icms.vICMS.ToDouble(), icms.vBC.ToDouble() * icms.pICMS.ToDouble() / 100, 0.01));
         }},
        {0, false, "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ",
         [&](const TDetCollectionItem &it) {
             return b(it.Imposto->ICMS->motDesICMS == MDISUFRAMA && dest.ISUF.isEmpty());
         }},
        {0, false, "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TISSQN &iss = *it.Imposto->ISSQN;
             // Any single ISSQN value is enough to require the emitter's municipal registration.
             return b(emi.IM.isEmpty()
                      && (iss.vBC > 0 || iss.vAliq > 0 || iss.vISSQN > 0 || iss.cMunFG > 0 || !iss.cListServ.isEmpty()));
         }},
        {0, false, "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ",
         [&](const TDetCollectionItem &it) {
             // A code of 0 means that no ISSQN municipality was given and is not checked.
             return b(it.Imposto->ISSQN->cMunFG > 0 && !VALIDARMUNICIPIO(it.Imposto->ISSQN->cMunFG));
         }},
        {0, true, "611-Rejeição: GTIN (cEAN) inválido [nItem: ",
         [&](const TDetCollectionItem &it) { return b(gtinInformado(it.Prod->cEAN) && !VALIDARGTIN(it.Prod->cEAN)); }},
        {0, true, "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ",
         [&](const TDetCollectionItem &it) {
             // Separate from rule 611, so a code that fails both checks yields two messages.
             return b(gtinInformado(it.Prod->cEAN) && !VALIDARPREFIXOGTIN(it.Prod->cEAN));
         }},
        {0, true, "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ",
         [&](const TDetCollectionItem &it) { return b(gtinInformado(it.Prod->cEAN) && semGtin(it.Prod->cEANTrib)); }},
        {0, true, "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ",
         [&](const TDetCollectionItem &it) {
             return b(gtinInformado(it.Prod->cEANTrib) && !VALIDARGTIN(it.Prod->cEANTrib));
         }},
        {0, true, "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ",
         [&](const TDetCollectionItem &it) {
             return b(gtinInformado(it.Prod->cEANTrib) && !VALIDARPREFIXOGTIN(it.Prod->cEANTrib));
         }},
        {0, true, "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ",
         [&](const TDetCollectionItem &it) { return b(gtinInformado(it.Prod->cEANTrib) && semGtin(it.Prod->cEAN)); }},
        {0, true, "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ",
         [&](const TDetCollectionItem &it) { return b(vazioAparado(it.Prod->cEAN)); }},
        {0, true, "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: ",
         [&](const TDetCollectionItem &it) {
             return b(it.Prod->indEscala == IENAORELEVANTE && it.Prod->CNPJFab.isEmpty());
         }},
        {0, true, "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ",
         [&](const TDetCollectionItem &it) { return b(!it.Prod->CNPJFab.isEmpty() && !VALIDARCNPJ(it.Prod->CNPJFab)); }},
        {0, true, "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ",
         [&](const TDetCollectionItem &it) {
             // Compared in upper case, so "kg" is accepted as well as "KG".
             return b(it.Prod->comb->cProdANP == kProdGLP && it.Prod->uTrib.toUpper() != QLatin1String("KG"));
         }},
        // 877 and 870 run per batch entry together; see below.
        {0, true, nullptr, nullptr},
        {0, true, "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: ",
         [&](const TDetCollectionItem &it) {
             // Counts the medicine entries that have an ANVISA code while the item has no batch
             // data. Two such entries give 2, and the message is then written twice. Internet and
             // telephone sales, incoming documents, other purposes and the exempt CFOPs count
             // nothing.
             int n = 0;
             for (int i = 0; i < it.Prod->med->Count(); ++i)
                 if (!it.Prod->med->GETITEM(i)->cProdANVISA.isEmpty() && it.Prod->rastro->Count() == 0
                     && ide.finNFe == FNNORMAL && !entre(ide.indPres, {PCINTERNET, PCTELEATENDIMENTO})
                     && !cfopsSemRastro.contains(it.Prod->CFOP) && ide.tpNF == TNSAIDA)
                     ++n;
             return n;
         }},
        {0, true, "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TComb &c = *it.Prod->comb;
             // The percentages belong to GLP alone, so one above zero on another product fails.
             return b(c.cProdANP != kProdGLP && (c.pGLP > 0 || c.pGNn > 0 || c.pGNi > 0));
         }},
        {0, true, "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: ",
         [&](const TDetCollectionItem &it) {
             const TComb &c = *it.Prod->comb;
             // No tolerance here: 60 + 30 + 10 passes and 60 + 30 + 9.99 fails.
             return b(c.cProdANP == kProdGLP && c.pGLP + c.pGNn + c.pGNi != Currency(100));
         }},
    };

    // Fed by the item loop and complete only after it, so nothing may read these sums earlier.
    Somas s;
    // One item with direct billing is enough to set this for the document; it then leaves ICMS-ST,
    // FCP-ST and returned IPI out of the expected total.
    bool faturamentoDireto = false;
    // Set by a CFOP starting with 3 on any item; it switches off the comparison of the document
    // total, rule 610.
    bool importacao = false;
    // Set when fuel is consumed in a state other than the emitter's; it switches off rule 772
    // after the loop.
    bool combustivelForaUF = false;
    for (int i = 0; i < nfe.Det->Count(); ++i) {
        const TDetCollectionItem &it = *nfe.Det->GETITEM(i);
        // Completes the open "[nItem: " of the item messages: item 3 ends its line with "3]".
        const QString fecho = QString::number(it.Prod->nItem) + QLatin1Char(']') + kCRLF;
        auto anotarItem = [&](const char *mensagem) { erros += QString::fromUtf8(mensagem) + fecho; };
        for (const RegraItem &r : regrasItem) {
            // Model 0 fits all documents; otherwise the model has to match, and rules meant for
            // 4.00 are skipped below it.
            if ((r.modelo != 0 && r.modelo != ide.modelo) || (r.somente400 && !v400))
                continue;
            // Must come before the call further down, because this slot has no function and
            // calling an empty std::function throws.
            if (!r.mensagem) {
                // Both date rules run on one batch entry before the next is read, so their
                // messages stay together by batch. As two separate table entries, they would list
                // all the 877 messages first and then the 870 ones.
                for (int k = 0; k < it.Prod->rastro->Count(); ++k) {
                    const TRastroCollectionItem &l = *it.Prod->rastro->GETITEM(k);
                    if (l.dFab > ide.dEmi)
                        anotarItem("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ");
                    if (l.dVal < l.dFab)
                        anotarItem("870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ");
                }
                continue;
            }
            // Repeats the message as many times as the rule reported; 0 writes nothing.
            for (int n = r.falhas(it); n > 0; --n)
                anotarItem(r.mensagem);
        }

        // The three flags are set before the check on indTot below, so an item that is left out of
        // the total still influences them.
        if (it.Prod->veicProd->tpOp == TOFATURAMENTODIRETO)
            faturamentoDireto = true;
        if (it.Prod->CFOP.startsWith(QLatin1Char('3')))
            importacao = true;
        if (v400 && !combustivelForaUF && !it.Prod->comb->UFCons.isEmpty() && it.Prod->comb->UFCons != ufEmit)
            combustivelForaUF = true;

        // From here on only items that count towards the document total are added up.
        if (it.Prod->indTot != ITSOMATOTALNFE)
            continue;
        const TICMS &icms = *it.Imposto->ICMS;
        s.vBC += icms.vBC;
        s.vICMS += icms.vICMS;
        s.vICMSDeson += icms.vICMSDeson;
        s.vBCST += icms.vBCST;
        s.vICMSST += icms.vICMSST;
        s.vFCP += icms.vFCP;
        s.vFCPST += icms.vFCPST;
        s.vFCPSTRet += icms.vFCPSTRet;
        s.vFrete += it.Prod->vFrete;
        s.vSeg += it.Prod->vSeg;
        s.vDesc += it.Prod->vDesc;
        s.vOutro += it.Prod->vOutro;
        const bool eServico = servico(it);
        // Services stay out of the product sum because their value enters the expected total
        // through vServ. An adjustment document adds all of its items here.
        if (!eServico || ide.finNFe == FNAJUSTE)
            s.vProd += it.Prod->vProd;
        s.vII += it.Imposto->II->vII;
        s.vIPI += it.Imposto->IPI->vIPI;
        s.vTotTrib += it.Imposto->vTotTrib;
        s.vIPIDevol += it.vIPIDevol;
        // Services are compared with the ISSQN totals in rules 608 and 609, other items with the
        // ICMS totals in rules 602 and 603.
        if (eServico) {
            s.vPISServ += it.Imposto->PIS->vPIS;
            s.vCOFINSServ += it.Imposto->COFINS->vCOFINS;
        } else {
            s.vPIS += it.Imposto->PIS->vPIS;
            s.vCOFINS += it.Imposto->COFINS->vCOFINS;
        }
        // The substitution amounts of PIS and COFINS enter the expected total only when the item
        // says that they are part of it.
        if (it.Imposto->PISST->indSomaPISST == ISPPISSTCOMPOE)
            s.vPISST += it.Imposto->PISST->vPIS;
        if (it.Imposto->COFINSST->indSomaCOFINSST == ISCCOFINSSTCOMPOE)
            s.vCOFINSST += it.Imposto->COFINSST->vCOFINS;
    }

    // All conditions must hold: an interstate operation whose buyer and delivery place are both in
    // the emitter's state, with a buyer other than the emitter. A transfer to oneself, or fuel
    // consumed in another state, is let through.
    if (!combustivelForaUF && ide.idDest == DOINTERESTADUAL && dest.EnderDest->UF == ufEmit
        && dest.CNPJCPF != emi.CNPJCPF && ent.UF == ufEmit)
        anotar("772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente");

    // Table F: totals against the item sums.
    const Currency vServ = nfe.Total->ISSQNtot->vServ;
    // The service value comes from the document's own total group, not from the items. With
    // products 100, freight 10, IPI 4 and a discount of 5, this gives 109.
    const Currency comum = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + vServ + s.vPISST + s.vCOFINSST
                           - (s.vICMSDeson + s.vDesc);
    // Continuing the example, an ICMS-ST of 8 makes the expected total 117, whereas direct billing
    // leaves it at 109.
    const Currency totalEsperado = faturamentoDireto ? comum : comum + s.vICMSST + s.vFCPST + s.vIPIDevol;
    const bool nfe55 = ide.modelo == 55;
    // Unlike Regra, this holds a finished result and not a function, so the table below must be
    // built after the sums are complete.
    struct Total {
        const char *mensagem;
        bool falha;
    };
    // Most totals have to match exactly. The product total and the document total allow
    // differences up to 0.009, so fractions of a cent left by the item values pass, while a full
    // cent is reported.
    const Total totais[] = {
        {"531-Rejeição: Total da BC ICMS difere do somatório dos itens", tot.vBC != s.vBC},
        {"532-Rejeição: Total do ICMS difere do somatório dos itens", tot.vICMS != s.vICMS},
        {"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens", tot.vICMSDeson != s.vICMSDeson},
        {"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens", tot.vBCST != s.vBCST},
        {"534-Rejeição: Total do ICMS-ST difere do somatório dos itens", tot.vST != s.vICMSST},
        {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
         difere(tot.vProd.ToDouble(), s.vProd.ToDouble(), 0.009)},
        {"535-Rejeição: Total do Frete difere do somatório dos itens", tot.vFrete != s.vFrete},
        {"536-Rejeição: Total do Seguro difere do somatório dos itens", tot.vSeg != s.vSeg},
        {"537-Rejeição: Total do Desconto difere do somatório dos itens", tot.vDesc != s.vDesc},
        {"601-Rejeição: Total do II difere do somatório dos itens", tot.vII != s.vII},
        {"538-Rejeição: Total do IPI difere do somatório dos itens", tot.vIPI != s.vIPI},
        {"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS", tot.vPIS != s.vPIS},
        {"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS", tot.vCOFINS != s.vCOFINS},
        {"604-Rejeição: Total do vOutro difere do somatório dos itens", tot.vOutro != s.vOutro},
        {"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN",
         nfe.Total->ISSQNtot->vPIS != s.vPISServ},
        {"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN",
         nfe.Total->ISSQNtot->vCOFINS != s.vCOFINSServ},
        {"861-Rejeição: Total do FCP difere do somatório dos itens", tot.vFCP != s.vFCP},
        {"862-Rejeição: Total do FCP ST difere do somatório dos itens", nfe55 && tot.vFCPST != s.vFCPST},
        {"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens",
         nfe55 && tot.vFCPSTRet != s.vFCPSTRet},
        {"863-Rejeição: Total do IPI devolvido difere do somatório dos itens", nfe55 && tot.vIPIDevol != s.vIPIDevol},
        {"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.",
         !importacao && difere(tot.vNF.ToDouble(), totalEsperado.ToDouble(), 0.009)},
        {"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens", tot.vTotTrib != s.vTotTrib},
    };
    for (const Total &t : totais)
        if (t.falha)
            anotar(t.mensagem);

    // Payments.
    Currency pago;
    for (int i = 0; i < nfe.pag->Count(); ++i)
        pago += nfe.pag->GETITEM(i)->vPag;
    const Currency troco = nfe.pag->vTroco;
    // Before 4.00 the change is not considered, so an NFC-e has to be paid exactly: a total of
    // 50.00 with payments of 60.00 fails.
    if (ide.modelo == 65 && !v400) {
        if (pago != tot.vNF)
            anotar("767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
    } else if (v400 && entre(ide.finNFe, {FNNORMAL, FNCOMPLEMENTAR})) {
        if (ide.modelo == 65) {
            for (int i = 0; i < nfe.pag->Count(); ++i)
                if (nfe.pag->GETITEM(i)->tPag == FPSEMPAGAMENTO) {
                    // Written once per document: the break below ends the search at the first
                    // payment marked as without payment.
                    anotar("899-Rejeição: Informado incorretamente o campo meio de pagamento");
                    break;
                }
            // A shortfall is reported for model 65 alone; the two change rules below also apply to
            // the other models in this branch.
            if (tot.vNF > pago)
                anotar("865-Rejeição: Total dos pagamentos menor que o total da nota");
        }
        // An overpayment needs a stated change: a total of 95 paid with 100 and no change fails
        // here.
        if (troco.IsZero() && tot.vNF < pago)
            anotar("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota");
        // With a total of 95 and payments of 100, a change of 5 passes; a change of 4 leaves 96
        // and fails. Payments equal to the total with any change above zero fail as well.
        if (troco > 0 && tot.vNF != pago - troco)
            anotar("869-Rejeição: Valor do troco incorreto");
    } else if (v400 && ide.finNFe == FNDEVOLUCAO) {
        // A return document may carry only payments marked as without payment. There is no break,
        // so the message is repeated for each payment that differs.
        for (int i = 0; i < nfe.pag->Count(); ++i)
            if (nfe.pag->GETITEM(i)->tPag != FPSEMPAGAMENTO)
                anotar("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
    }

    const bool ok = erros.isEmpty();
    // The heading with the document number is added only after the result has been taken, because
    // it would make the text non-empty.
    if (!ok)
        erros = QStringLiteral("Erro(s) nas Regras de negócios da nota: ") + QString::number(ide.nNF) + kCRLF + erros;
    // The caller's text is replaced and not extended, and it becomes empty when all rules pass.
    erro = erros;
    return ok;
}
