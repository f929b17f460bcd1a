/*
 * Checks the business-rule validator for Brazilian electronic invoices, model 55 (NF-e) and model
 * 65 (NFC-e), by breaking a valid document and comparing the failure lines it reports. Most tests
 * hand a table of cases to one runner, which builds a fresh document, applies the case's change,
 * validates it and compares the text line by line, in order. The clock is a parameter derived from
 * the document's own emission date, so results do not depend on the day the tests run. A case that
 * changes a field carried by the access key has to rebuild the key afterwards, or a key failure
 * joins the expected ones.
 */
#include "dfe/componente/regrasnegocionfe.h"
#include "nfe/comum/dfeutil.h"

#include "../nfe/nfefixtures.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace nfeteste;

namespace {

// Rebuilds the document ID from the fields as they stand now. Call it after changing the issuing
// state, emission date, emitter document, series, number, emission type, numeric code or model.
// Skipping it leaves the old key in place and brings in failure 502, which the case that changes
// the number from 1234 to 1235 provokes on purpose.
void AtualizarChave(TNFe &nfe)
{
    const TIde &ide = *nfe.Ide;
    // The emission type goes through its text form and back to a number, so the key gets the code
    // written by TPEMISTOSTR and not the enumerator's own value.
    nfe.infNFe->ID = QStringLiteral("NFe")
                     + GERARCHAVEACESSO(ide.cUF, ide.dEmi, nfe.Emit->CNPJCPF, ide.serie, ide.nNF,
                                        TPEMISTOSTR(ide.tpEmis).toInt(), ide.cNF, ide.modelo);
}

// The writer fixtures, made to pass every rule.
void NFCeValida(TNFe &nfe)
{
    PreencherNFCe(nfe);
    // Starts at the second item, so the first keeps the GTINs the fixture gave it and later cases
    // can spoil them. Both fields get the same marker because a code in just one of the two is
    // itself a failure, 885 or 886.
    for (int i = 1; i < nfe.Det->Count(); ++i) {
        nfe.Det->GETITEM(i)->Prod->cEAN = QStringLiteral("SEM GTIN");
        nfe.Det->GETITEM(i)->Prod->cEANTrib = QStringLiteral("SEM GTIN");
    }
    // A taxpayer recipient on an NFC-e is rejected with 789, so the valid baseline has to be a
    // non-taxpayer.
    nfe.Dest->indIEDest = INNAOCONTRIBUINTE;
    nfe.Emit->IE = QStringLiteral("110042490114");
    // Comes last so that the key is computed from the finished document.
    AtualizarChave(nfe);
}

// Model 55 counterpart of NFCeValida. The recipient's taxpayer indicator is left as the fixture
// sets it: the export case relies on a taxpayer recipient to obtain 790.
void NFeValida(TNFe &nfe)
{
    PreencherNFe(nfe);
    for (int i = 1; i < nfe.Det->Count(); ++i) {
        nfe.Det->GETITEM(i)->Prod->cEAN = QStringLiteral("SEM GTIN");
        nfe.Det->GETITEM(i)->Prod->cEANTrib = QStringLiteral("SEM GTIN");
    }
    nfe.Emit->IE = QStringLiteral("110042490114");
    AtualizarChave(nfe);
}

// Settings that agree with both valid documents: state 35, homologation service, normal emission.
// Rodar takes a new copy for every case, so a case that alters the state to 33 or the emission
// mode to SVC cannot affect the next one.
TRegrasNegocioNFe::TConfig Config()
{
    TRegrasNegocioNFe::TConfig c;
    c.UFCodigo = 35;
    c.Ambiente = taHomologacao;
    c.FormaEmissao = teNormal;
    return c;
}

// One minute after the emission of the fixtures.
TDateTime Agora(const TNFe &nfe) { return nfe.Ide->dEmi + 1.0 / 1440; }

// Reduces the validator's text to its failure lines. A text of header, A and B, each ended by
// CRLF, splits into four pieces, the last one empty; dropping the last and the first leaves A and
// B. Empty text splits into one empty piece, which the first check removes, so the result is an
// empty list.
QStringList Linhas(const QString &erro)
{
    QStringList l = erro.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    // Needs its own emptiness test because the step above may already have removed the sole piece,
    // as happens for a document without failures.
    if (!l.isEmpty())
        l.removeFirst(); // header with the document number
    return l;
}

// The failure lines, one per line of text, for readable comparisons.
std::string Validar(TNFe &nfe, const TRegrasNegocioNFe::TConfig &cfg, TDateTime agora)
{
    // Starts with stale text so that a validator that merely appended, or left the string alone on
    // success, would be noticed.
    QString erro = QStringLiteral("antigo");
    const bool ok = TRegrasNegocioNFe::VALIDARREGRASDENEGOCIOS(nfe, cfg, agora, erro);
    // The returned flag and the text must agree: true goes with empty text, false with at least
    // something written. Every case run through this helper checks that as well.
    EXPECT_EQ(ok, erro.isEmpty());
    return Linhas(erro).join('\n').toStdString();
}

// One row of a test table: which valid document to start from, how to spoil it and which failure
// lines must follow. An empty expected list means the change must be accepted.
struct Caso {
    const char *nome;
    // 65 selects the NFC-e baseline; Rodar treats every other value as 55.
    int modelo;
    // Runs on a document that already passes all rules, so whatever is reported afterwards comes
    // from this change or from the settings hook.
    std::function<void(TNFe &)> alterar;
    // Lines in the order the validator emits them, which need not be the order in which the case
    // made its changes. A line reported twice must be listed twice.
    QStringList esperado;
    // Optional change to the validator settings. Left null it converts to an empty function, which
    // tests as false in Rodar and keeps the defaults.
    std::function<void(TRegrasNegocioNFe::TConfig &)> config = nullptr;
};

// Runs the rows independently, each on its own document. The comparison is a non-fatal expectation
// labelled with the row's name, so one wrong row does not hide the results of those after it.
void Rodar(const std::vector<Caso> &casos)
{
    for (const Caso &c : casos) {
        TNFe nfe;
        if (c.modelo == 65)
            NFCeValida(nfe);
        else
            NFeValida(nfe);
        // Must precede the call to Agora below, which reads the emission date from the altered
        // document and keeps the clock one minute after it.
        c.alterar(nfe);
        auto cfg = Config();
        if (c.config)
            c.config(cfg);
        // Both sides are joined into a single string, so a missing, extra, repeated or reordered
        // line fails the row, and the mismatch shows the full lists.
        EXPECT_EQ(Validar(nfe, cfg, Agora(nfe)), c.esperado.join('\n').toStdString()) << c.nome;
    }
}

// Completes an item-level message: the text ends in "[nItem: " and this adds the number and the
// closing bracket. The number counts from one while GETITEM counts from zero, so a change to
// GETITEM(2) is expected with n = 3. The conversion from UTF-8 keeps the accented letters intact.
QString Item(const char *texto, int n) { return QString::fromUtf8(texto) + QString::number(n) + "]"; }

} // namespace

// Proves the baseline on which the tables rest: if either unaltered document failed here, the
// tables would show that failure too, mixed with their own.
TEST(RegrasNegocio, ValidDocumentsPassWithEmptyText)
{
    for (int modelo : {65, 55}) {
        TNFe nfe;
        modelo == 65 ? NFCeValida(nfe) : NFeValida(nfe);
        // Old text again, here checked against the raw output without the header stripping done by
        // Linhas.
        QString erro = QStringLiteral("antigo");
        EXPECT_TRUE(TRegrasNegocioNFe::VALIDARREGRASDENEGOCIOS(nfe, Config(), Agora(nfe), erro)) << erro.toStdString();
        EXPECT_TRUE(erro.isEmpty());
    }
}

// Fixes the exact raw format, which the table tests cannot see because Linhas drops the header and
// the line ends. One document-level and one item-level failure are provoked, so the text must hold
// the header with number 1234, then the document rule, then the item rule, each closed by CRLF.
TEST(RegrasNegocio, FailureTextHasHeaderAndOneLinePerFailure)
{
    TNFe nfe;
    NFCeValida(nfe);
    nfe.Ide->tpNF = TNENTRADA;
    // Third item, hence nItem 3 in the message. Four digits are not accepted as a complete NCM.
    nfe.Det->GETITEM(2)->Prod->NCM = QStringLiteral("2202");
    QString erro;
    EXPECT_FALSE(TRegrasNegocioNFe::VALIDARREGRASDENEGOCIOS(nfe, Config(), Agora(nfe), erro));
    EXPECT_EQ(erro.toStdString(), std::string("Erro(s) nas Regras de negócios da nota: 1234\r\n"
                                      "706-Rejeição: NFC-e para operação de entrada\r\n"
                                      "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 3]\r\n"
                                      ));
}

// Rules about key, environment, places, emitter and authorising state, mostly run on the NFC-e
// baseline; the carrier cases use the NF-e, whose fixture carries a carrier with a state
// registration. A single change can have two effects: layout 3.00 is an invalid version and also
// switches to the older rule that payments must equal the total, which fails because the fixture
// pays more and gives change.
TEST(RegrasNegocio, DocumentRulesOfEveryModel)
{
    Rodar({
        {"layout 3.00", 65, [](TNFe &n) { n.infNFe->Versao = 3.00; },
         {"701-Rejeição: Versão inválida", "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"}},
        {"key of another number", 65, [](TNFe &n) { n.Ide->nNF = 1235; },
         {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"}},
        {"code equal to the number", 65,
         [](TNFe &n) {
             // 1234 is also the document number, and that equality is what 897 rejects. The key is
             // rebuilt so that 502 is not reported along with it.
             n.Ide->cNF = 1234;
             AtualizarChave(n);
         },
         {"897-Rejeição: Código numérico em formato inválido "}},
        {"wrong check digit", 65, [](TNFe &n) {
             // Replaces the last digit of the key by the following one; the modulo turns 9 into 0,
             // so the length stays the same. 502 does not appear because the comparison of the key
             // with the fields leaves the check digit out.
             const int dv = n.infNFe->ID.right(1).toInt();
             n.infNFe->ID.chop(1);
             n.infNFe->ID += QString::number((dv + 1) % 10);
         },
         {"253-Rejeição: Digito Verificador da chave de acesso composta inválida"}},
        {"taxable-event town of another state", 65, [](TNFe &n) { n.Ide->cMunFG = 3304557; },
         {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"}},
        {"production document, homologation service", 65, [](TNFe &n) { n.Ide->tpAmb = taProducao; },
         {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do ambiente do Web Service)"}},
        {"contingency justification on a normal issue", 65, [](TNFe &n) { n.Ide->xJust = "queda"; },
         {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"}},
        {"empty emitter IE", 65, [](TNFe &n) { n.Emit->IE.clear(); },
         {"229-Rejeição: IE do emitente não informada", "209-Rejeição: IE do emitente inválida "}},
        {"bad recipient CNPJ", 65, [](TNFe &n) { n.Dest->CNPJCPF = "11222333000182"; },
         {"208-Rejeição: CNPJ do destinatário inválido"}},
        {"pickup abroad with a Brazilian town", 65,
         [](TNFe &n) {
             // The state "EX" asks for town 9999999, so an ordinary São Paulo code fails twice: it
             // is not the required value, and it does not belong to the given state.
             n.Retirada->UF = "EX";
             n.Retirada->cMun = 3550308;
         },
         {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
          "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"}},
        {"SVC issue while the setting is normal", 65, [](TNFe &n) { n.Ide->tpEmis = teSVCAN; AtualizarChave(n); },
         {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
          "783-Rejeição: NFC-e não é autorizada pela SVC"}},
        {"setting SVC, normal document", 65, [](TNFe &) {},
         {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"},
         [](TRegrasNegocioNFe::TConfig &c) { c.FormaEmissao = teSVCRS; }},
        {"authorising state differs", 65, [](TNFe &) {},
         {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"},
         [](TRegrasNegocioNFe::TConfig &c) { c.UFCodigo = 33; }},
        {"carrier IE without state", 55, [](TNFe &n) { n.Transp->Transporta->UF.clear(); },
         {"559-Rejeição: UF do Transportador não informada"}},
        {"carrier IE invalid for its state", 55, [](TNFe &n) { n.Transp->Transporta->IE = "110042490115"; },
         {"544-Rejeição: IE do Transportador inválida"}},
    });
}

// Rules that exist for model 65. The return-purpose case gets 871 twice because that rule reports
// per payment and the fixture has two. The no-payment case also zeroes the change, leaving the
// missing group and the shortfall against the total as its two failures.
TEST(RegrasNegocio, NFCeRules)
{
    Rodar({
        {"offline in SP", 65,
         [](TNFe &n) {
             n.Ide->tpEmis = teOffLine;
             // A contingency needs a justification, otherwise 557 would be reported beside 712.
             n.Ide->xJust = "Falha de comunicação com a SEFAZ";
             AtualizarChave(n);
         },
         {"712-Rejeição: NF-e com contingência off-line"}},
        {"return purpose", 65, [](TNFe &n) { n.Ide->finNFe = FNDEVOLUCAO; },
         {"715-Rejeição: Rejeição: NFC-e com finalidade inválida",
          "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento",
          "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"}},
        {"interstate", 65, [](TNFe &n) { n.Ide->idDest = DOINTERESTADUAL; },
         {"707-NFC-e para operação interestadual ou com o exterior"}},
        {"internet sale", 65, [](TNFe &n) { n.Ide->indPres = PCINTERNET; },
         {"717-Rejeição: NFC-e em operação não presencial"}},
        {"home delivery without address and carrier", 65, [](TNFe &n) { n.Ide->indPres = PCENTREGADOMICILIO; },
         {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
          "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"}},
        {"carrier on a counter sale", 65,
         [](TNFe &n) {
             // Freight mode, carrier name and vehicle are judged separately, so the three groups
             // yield three failures. On a home delivery a freight mode and a carrier are accepted,
             // as a later case shows.
             n.Transp->modFrete = MFCONTAEMITENTE;
             n.Transp->Transporta->xNome = "Transportes";
             n.Transp->veicTransp->placa = "ABC1D23";
             n.Transp->veicTransp->UF = "SP";
         },
         {"753-Rejeição: NFC-e com Frete", "754-Rejeição: NFC-e com dados do Transportador",
          "756-Rejeição: NFC-e com dados do veículo de Transporte"}},
        {"billing and purchase data", 65,
         [](TNFe &n) {
             // An instalment and an invoice value together give a single 760, since the rule
             // covers billing data as a whole. The order number with blanks around it still counts
             // as filled in.
             n.Cobr->Dup->NEW()->nDup = "001";
             n.Cobr->Fat->vOrig = M("1");
             n.compra->xPed = " P1 ";
         },
         {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
          "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"}},
        {"recipient taxpayer with IE", 65,
         [](TNFe &n) {
             // The two lines are separate failures: the indicator causes 789, the registration
             // number causes 729.
             n.Dest->indIEDest = INCONTRIBUINTE;
             n.Dest->IE = "110042490114";
         },
         {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
          "729-Rejeição: NFC-e com informação da IE do destinatário"}},
        {"no payment", 65, [](TNFe &n) { n.pag->Clear(); n.pag->vTroco = Currency(); },
         {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
          "865-Rejeição: Total dos pagamentos menor que o total da nota"}},
    });
}

// Calls Validar directly because Rodar pins the clock at one minute after emission. The rows
// bracket the tolerance on both sides: four minutes late or early passes, six fails. The row with
// teContingencia shows that the lateness rule does not apply there, since six minutes pass.
TEST(RegrasNegocio, EmissionTimeAgainstTheClock)
{
    // Dates are counted in days, so a minute is 1/1440.
    const TDateTime minuto = 1.0 / 1440;
    struct C {
        // Distance from emission to the clock. A negative value puts the clock before the
        // emission, that is, a document dated in the future.
        double minutosAntes;
        TqzTipoEmissao tpEmis;
        const char *esperado;
    } casos[] = {
        {6, teNormal, "704-Rejeição: NFC-e com Data-Hora de emissão atrasada"},
        {4, teNormal, ""},
        {6, teContingencia, ""},
        {-4, teNormal, ""},
        {-6, teNormal, "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
    };
    for (const C &c : casos) {
        TNFe nfe;
        NFCeValida(nfe);
        nfe.Ide->tpEmis = c.tpEmis;
        // The justification depends on the emission type: it is required in contingency (557) and
        // refused on a normal issue (556), so it cannot be set for every row.
        if (c.tpEmis != teNormal)
            nfe.Ide->xJust = "Falha de comunicação com a SEFAZ";
        AtualizarChave(nfe);
        // The clock moves and the document stays put, so the key and the other dates remain
        // consistent.
        const TDateTime agora = nfe.Ide->dEmi + c.minutosAntes * minuto;
        EXPECT_EQ(Validar(nfe, Config(), agora), std::string(c.esperado)) << c.minutosAntes << " " << int(c.tpEmis);
    }

    // An NF-e has a much wider limit than the minutes of an NFC-e, so 31 days are used. The exit
    // date falls behind the clock with the emission date, which adds 505 to 228.
    TNFe atrasada;
    NFeValida(atrasada);
    EXPECT_EQ(Validar(atrasada, Config(), atrasada.Ide->dEmi + 31),
              "228-Rejeição: Data de Emissão muito atrasada\n505-Rejeição: Data de Entrada/Saída anterior ao permitido");
}

// Rules for model 55. Many rows first satisfy neighbouring rules so that the one under test is
// left alone; the fixture already carries a carrier, a vehicle, two instalments and a taxpayer
// recipient, and the expected lines depend on that.
TEST(RegrasNegocio, NFeRules)
{
    Rodar({
        {"recipient abroad with town 9999999", 55,
         [](TNFe &n) {
             // Everything a foreign recipient needs in order to pass. Keeping the taxpayer
             // indicator would give 790, keeping the home state 727, and keeping the town 509.
             n.Ide->idDest = DOEXTERIOR;
             n.Dest->indIEDest = INNAOCONTRIBUINTE;
             n.Dest->IE.clear();
             n.Dest->CNPJCPF.clear();
             n.Dest->EnderDest->UF = "EX";
             n.Dest->EnderDest->cMun = 9999999;
         },
         {}},
        {"recipient abroad with another town", 55,
         [](TNFe &n) {
             // Same operation with the fixture's town left in place, which isolates 509.
             n.Ide->idDest = DOEXTERIOR;
             n.Dest->indIEDest = INNAOCONTRIBUINTE;
             n.Dest->CNPJCPF.clear();
             n.Dest->EnderDest->UF = "EX";
         },
         {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"}},
        {"complementary without reference", 55, [](TNFe &n) { n.Ide->finNFe = FNCOMPLEMENTAR; },
         {"254-Rejeição: NF-e complementar não possui NF referenciada"}},
        {"complementary referencing another issuer and state", 55,
         [](TNFe &n) {
             n.Ide->finNFe = FNCOMPLEMENTAR;
             // Adds the one reference a complementary note must have, so neither 254 nor 255 is
             // reported and the two failures come from the contents: a different issuer, and state
             // 33 against 35.
             auto *r = n.Ide->NFref->NEW();
             r->RefNF->CNPJ = "45997418000153";
             r->RefNF->cUF = 33;
             r->RefNF->nNF = 10;
         },
         {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
          "678-Rejeição: NF referenciada com UF diferente da NF-e complementar"}},
        {"NFC-e print format and home delivery", 55,
         [](TNFe &n) {
             n.Ide->tpImp = tiNFCe;
             n.Ide->indPres = PCENTREGADOMICILIO;
         },
         {"710-Rejeição: NF-e com formato de DANFE inválido",
          "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"}},
        {"interstate with vehicle", 55,
         [](TNFe &n) {
             // State and town change together, so the destination is consistent. The vehicle data
             // come from the fixture and cause 868; other interstate cases clear the plate and the
             // vehicle's state to avoid it.
             n.Ide->idDest = DOINTERESTADUAL;
             n.Dest->EnderDest->UF = "RJ";
             n.Dest->EnderDest->cMun = 3304557;
         },
         {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"}},
        {"internal, other state, not in person", 55,
         [](TNFe &n) {
             n.Dest->EnderDest->UF = "RJ";
             // The failure names the operation as not in person, so the presence indicator has to
             // be changed along with the state.
             n.Ide->indPres = PCTELEATENDIMENTO;
         },
         {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"}},
        {"instalments out of order, unnamed and short", 55,
         [](TNFe &n) {
             // The second instalment breaks several rules at once: it has no number, and its date
             // of 1 December 2026 is before the emission and before the first one's 17 March 2027.
             // Its value of 600 then makes the sum differ from the net value of the invoice, which
             // is reported last, after the checks on single instalments.
             auto *d1 = n.Cobr->Dup->GETITEM(0);
             auto *d2 = n.Cobr->Dup->GETITEM(1);
             d1->dVenc = EncodeDate(2027, 3, 17);
             d2->nDup.clear();
             d2->dVenc = EncodeDate(2026, 12, 1);
             d2->vDup = M("600");
         },
         {"857-Rejeição: Número da parcela inválido ou não informado",
          "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão",
          "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior",
          "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"}},
        {"invoice discount above original", 55,
         [](TNFe &n) { n.Cobr->Fat->vDesc = M("2000"); },
         {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
          "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"}},
        {"layout 3.10 with payments", 55, [](TNFe &n) { n.infNFe->Versao = 3.10; },
         {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"}},
        {"bad downloaders", 55,
         [](TNFe &n) {
             // Three entries, two failures. The empty one is judged as a CPF and gives 325, the
             // second is a valid CNPJ and stays silent, and the third differs from it in the last
             // check digit and gives 323.
             n.autXML->NEW()->CNPJCPF = "";
             n.autXML->NEW()->CNPJCPF = "11222333000181";
             n.autXML->NEW()->CNPJCPF = "11222333000180";
         },
         {"325-Rejeição: CPF autorizado para download inválido", "323-Rejeição: CNPJ autorizado para download inválido"}},
        {"interstate, recipient in the issuer's state", 55,
         [](TNFe &n) {
             n.Ide->idDest = DOINTERESTADUAL;
             // Without the vehicle 868 drops out, which leaves the destination rule. The delivery
             // place is also put in SP, the issuer's own state.
             n.Transp->veicTransp->placa.clear();
             n.Transp->veicTransp->UF.clear();
             n.Entrega->UF = "SP";
         },
         {"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"}},
    });
}

// Rules reported per item, each line ending in the item's number. The expected lists show the
// order of checks within one item, and that one wrong value may trip more than one rule: CST 51 on
// an NFC-e gives both 766 and 740.
TEST(RegrasNegocio, ItemRules)
{
    Rodar({
        {"NFC-e item with CST 51", 65,
         [](TNFe &n) { n.Det->GETITEM(2)->Imposto->ICMS->CST = CST51; },
         {Item("766-Rejeição: NFC-e Item com CST indevido [nItem: ", 3),
          Item("740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ", 3)}},
        {"NFC-e item with CFOP 6102 and IPI", 65,
         [](TNFe &n) {
             // The dot does not hide the code: "6.102" is judged as a CFOP and rejected for an
             // NFC-e. The enquadramento code alone is enough for the IPI group to count as
             // present.
             n.Det->GETITEM(1)->Prod->CFOP = "6.102";
             n.Det->GETITEM(1)->Imposto->IPI->cEnq = "999";
         },
         {Item("725-Rejeição: NFC-e com CFOP inválido [nItem: ", 2),
          Item("742-Rejeição: NFC-e com grupo do IPI [nItem: ", 2)}},
        {"NFC-e item with medicine group and import CFOP", 65,
         [](TNFe &n) {
             // Two changes, four failures. The medicine entry gives 737, and 873 because the item
             // has no batch data; the import CFOP gives 725, and 743 although no import tax value
             // was set.
             n.Det->GETITEM(0)->Prod->med->NEW()->cProdANVISA = "1234567890123";
             n.Det->GETITEM(0)->Prod->CFOP = "3102";
         },
         {Item("725-Rejeição: NFC-e com CFOP inválido [nItem: ", 1),
          Item("737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ", 1),
          Item("743-Rejeição: NFC-e com grupo do II [nItem: ", 1),
          Item("873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: ", 1)}},
        {"ICMS not base times rate", 55,
         [](TNFe &n) {
             // The item and the document total rise by the same 0.02, so the sum check still holds
             // and what remains is the mismatch between the tax and base times rate.
             n.Det->GETITEM(0)->Imposto->ICMS->vICMS += M("0.02");
             n.Total->ICMSTot->vICMS += M("0.02");
         },
         {Item("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ", 1)}},
        {"GTIN check digit, missing taxable GTIN", 55,
         [](TNFe &n) {
             // The good code ends in 7. For 789100031550 the digits in odd places add up to 22 and
             // those in even places to 17; 22 + 3 × 17 = 73, and 7 more reach 80. An 8 is
             // therefore wrong. The second item gets the good code as taxable GTIN while its own
             // GTIN stays "SEM GTIN", which gives 886.
             n.Det->GETITEM(0)->Prod->cEAN = "7891000315508";
             n.Det->GETITEM(1)->Prod->cEANTrib = "7891000315507";
         },
         {Item("611-Rejeição: GTIN (cEAN) inválido [nItem: ", 1),
          Item("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ", 2)}},
        {"blank GTIN", 55, [](TNFe &n) { n.Det->GETITEM(1)->Prod->cEAN = " "; },
         {Item("889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ", 2)}},
        {"batch made after issue and expiring before made", 55,
         [](TNFe &n) {
             // Batches are judged one by one. Both were made after the clock's date, and the first
             // also expires before it was made, so the lines run 877, 870 for the first and 877
             // for the second, all with the same item number.
             auto *r = n.Det->GETITEM(1)->Prod->rastro->NEW();
             r->dFab = EncodeDate(2026, 12, 18);
             r->dVal = EncodeDate(2026, 12, 1);
             auto *r2 = n.Det->GETITEM(1)->Prod->rastro->NEW();
             r2->dFab = EncodeDate(2026, 12, 18);
             r2->dVal = EncodeDate(2027, 12, 1);
         },
         {Item("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ", 2),
          Item("870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ", 2),
          Item("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ", 2)}},
        {"LPG percentages 60 + 39.9999", 55,
         [](TNFe &n) {
             // 60 + 39.9999 = 99.9999, which is rejected, so this sum has no tolerance even at the
             // fourth decimal. The start value and the unit "kg" are filled in to keep 856 and 854
             // away.
             auto *p = n.Det->GETITEM(0)->Prod;
             p->comb->cProdANP = 210203001;
             p->comb->vPart = M("1");
             p->uTrib = "kg";
             p->comb->pGLP = M("60");
             p->comb->pGNn = M("39.9999");
         },
         {Item("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: ", 1)}},
        {"LPG percentages 60 + 40, no start value, unit UN", 55,
         [](TNFe &n) {
             // The percentages now add up to exactly 100, so 855 is gone; the start value and the
             // unit are left as the fixture has them and produce the two remaining failures.
             auto *p = n.Det->GETITEM(0)->Prod;
             p->comb->cProdANP = 210203001;
             p->comb->pGLP = M("60");
             p->comb->pGNn = M("40");
         },
         {Item("856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ", 1),
          Item("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ", 1)}},
        {"percentages on another fuel", 55,
         [](TNFe &n) { n.Det->GETITEM(0)->Prod->comb->pGNi = M("1"); },
         {Item("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP [nItem: ", 1)}},
        {"ISSQN without municipal registration", 55,
         [](TNFe &n) { n.Det->GETITEM(1)->Imposto->ISSQN->cMunFG = 3550309; },
         {Item("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ", 2),
          Item("287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ", 2)}},
    });
}

// Compares document totals with the sums over the items. The tolerance is not uniform: the product
// total accepts a difference of 0.009 and rejects 0.01, while freight is rejected at 0.0001.
// Changing the rounding or the comparison for one total must not be carried over to the others
// unnoticed.
TEST(RegrasNegocio, TotalsAgainstItemSums)
{
    Rodar({
        {"products 0.009 above the total", 65,
         [](TNFe &n) {
             // Stays just under one cent, the smallest difference that the next case shows being
             // rejected. The document total has to tolerate it too, or 610 would appear.
             n.Det->GETITEM(0)->Prod->vProd += M("0.009");
         },
         {}},
        {"products 0.01 above the total", 65,
         [](TNFe &n) { n.Det->GETITEM(0)->Prod->vProd += M("0.01"); },
         {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
          "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."}},
        {"freight differs by 0.0001", 55, [](TNFe &n) { n.Det->GETITEM(0)->Prod->vFrete = M("0.0001"); },
         {"535-Rejeição: Total do Frete difere do somatório dos itens"}},
        {"import CFOP skips the document total", 55,
         [](TNFe &n) {
             // With an import CFOP the document total is not compared with the items, so a total
             // of 1 brings no 610. The payments are still compared with it, and now exceed it
             // without change, hence 866.
             n.Det->GETITEM(0)->Prod->CFOP = "3102";
             n.Total->ICMSTot->vNF = M("1");
         },
         {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"}},
        {"service item against the ISSQN totals", 55,
         [](TNFe &n) {
             // NCM "00" makes this a service item, so its PIS, COFINS and value must move from the
             // ICMS totals to the ISSQN totals. Every amount subtracted below is added on the
             // other side, and the document total stays as it was.
             auto *it = n.Det->GETITEM(1);
             it->Prod->NCM = "00";
             // An ISSQN group without the municipal registration would be rejected with 530.
             n.Emit->IM = "12345";
             it->Imposto->ISSQN->cListServ = "14.01";
             n.Total->ICMSTot->vPIS -= it->Imposto->PIS->vPIS;
             n.Total->ICMSTot->vCOFINS -= it->Imposto->COFINS->vCOFINS;
             n.Total->ISSQNtot->vPIS = it->Imposto->PIS->vPIS;
             n.Total->ISSQNtot->vCOFINS = it->Imposto->COFINS->vCOFINS;
             n.Total->ICMSTot->vProd -= it->Prod->vProd;
             n.Total->ISSQNtot->vServ = it->Prod->vProd;
         },
         {}},
        {"service item product value counted in an adjustment", 55,
         [](TNFe &n) {
             // The contributions leave the ICMS totals but are not entered in the ISSQN totals,
             // which gives 608 and 609. The product total is deliberately not reduced: for an
             // adjustment note the service item's value still counts there, so no 564 is expected.
             auto *it = n.Det->GETITEM(1);
             it->Prod->NCM = "00";
             n.Ide->finNFe = FNAJUSTE;
             n.Total->ICMSTot->vPIS -= it->Imposto->PIS->vPIS;
             n.Total->ICMSTot->vCOFINS -= it->Imposto->COFINS->vCOFINS;
         },
         {"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN",
          "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"}},
        {"FCP-ST only in an NF-e", 55, [](TNFe &n) { n.Total->ICMSTot->vFCPST = M("1"); },
         {"862-Rejeição: Total do FCP ST difere do somatório dos itens"}},
        {"FCP-ST total ignored in an NFC-e", 65, [](TNFe &n) { n.Total->ICMSTot->vFCPST = M("1"); }, {}},
    });
}

// Payment rules that compare the payments and the change with the document total, and those on the
// kind of payment. Both valid documents meet them, so a row needs to touch just the payment group
// or the purpose of the note.
TEST(RegrasNegocio, Payments)
{
    Rodar({
        {"no change with overpayment", 65, [](TNFe &n) { n.pag->vTroco = Currency(); },
         {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"}},
        {"wrong change", 65, [](TNFe &n) { n.pag->vTroco = M("4.95"); },
         {"869-Rejeição: Valor do troco incorreto"}},
        {"no-payment kind twice", 65,
         [](TNFe &n) {
             // Marking both payments as no payment gives one 899 for the document, unlike 871,
             // which is repeated per payment.
             n.pag->GETITEM(0)->tPag = FPSEMPAGAMENTO;
             n.pag->GETITEM(1)->tPag = FPSEMPAGAMENTO;
         },
         {"899-Rejeição: Informado incorretamente o campo meio de pagamento"}},
        {"NF-e return with two card payments", 55,
         [](TNFe &n) {
             n.Ide->finNFe = FNDEVOLUCAO;
             // A return must reference a document, or 321 would be reported as well. The added
             // payment has no value of its own, so the totals still agree and the two lines are
             // the kinds of the two payments.
             n.Ide->NFref->NEW()->refNFe = "35261211222333000181550010000012341123456705";
             n.pag->GETITEM(0)->tPag = FPCARTAOCREDITO;
             n.pag->NEW()->tPag = FPCARTAODEBITO;
         },
         {"871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento",
          "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"}},
    });
}

// Exercises the key comparison on its own, without the rest of the rules. The steps build on one
// another: the document with the altered check digit is the one whose date is then changed.
TEST(RegrasNegocio, KeyConsistency)
{
    TNFe nfe;
    NFCeValida(nfe);
    EXPECT_TRUE(TRegrasNegocioNFe::VALIDARCONCATCHAVE(nfe));
    nfe.infNFe->ID.chop(1);
    nfe.infNFe->ID += "X"; // the check digit is not compared
    EXPECT_TRUE(TRegrasNegocioNFe::VALIDARCONCATCHAVE(nfe));
    // The key carries the year and month of emission. The year is changed here and the key is not
    // rebuilt, so the comparison must fail.
    nfe.Ide->dEmi = EncodeDateTime(QDate(2025, 12, 17), QTime(10, 0));
    EXPECT_FALSE(TRegrasNegocioNFe::VALIDARCONCATCHAVE(nfe));
}

// Further rules on contingency, towns and documents of emitter and carrier. One carrier CNPJ is
// written with punctuation and is still judged by its check digits, so the validator does not
// require bare digits.
TEST(RegrasNegocio, MoreDocumentRules)
{
    const TDateTime dia = 1.0;
    Rodar({
        {"contingency without justification, entered in the future", 65,
         [dia](TNFe &n) {
             n.Ide->tpEmis = teContingencia;
             // One day after emission, while the clock stands one minute after it, so the entry
             // into contingency lies in the future. The missing justification adds 557.
             n.Ide->dhCont = n.Ide->dEmi + dia;
             AtualizarChave(n);
         },
         {"557-A Justificativa de entrada em contingência deve ser informada",
          "558-Rejeição: Data de entrada em contingência posterior a data de recebimento"}},
        {"contingency entered 31 days ago", 65,
         [dia](TNFe &n) {
             n.Ide->tpEmis = teContingencia;
             n.Ide->xJust = "Falha de comunicação com a SEFAZ";
             // The justification is present this time, which leaves the age of 31 days as the sole
             // failure.
             n.Ide->dhCont = n.Ide->dEmi - 31 * dia;
             AtualizarChave(n);
         },
         {"569-Rejeição: Data de entrada em contingência muito atrasada"}},
        {"SCAN setting, normal document", 65, [](TNFe &) {},
         {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"},
         [](TRegrasNegocioNFe::TConfig &c) { c.FormaEmissao = teSCAN; }},
        {"loose note in contingency", 55,
         [](TNFe &n) {
             n.Ide->procEmi = PEAVULSAFISCO;
             n.Ide->tpEmis = teFSDA;
             // Keeps 557 out, so the row shows just the conflict between a loose note and a
             // contingency emission type.
             n.Ide->xJust = "Falha de comunicação com a SEFAZ";
             AtualizarChave(n);
         },
         {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"}},
        {"bad emitter document and towns", 65,
         [](TNFe &n) {
             // The rebuilt key matches the fields, so there is no 502, yet 253 is still expected
             // with this CNPJ in it. Both towns end in 9 where 3550308 is the correct code; they
             // still begin with 35, so the state comparison stays quiet.
             n.Emit->CNPJCPF = "11222333000180";
             n.Emit->EnderEmit->cMun = 3550309;
             n.Ide->cMunFG = 3550309;
             AtualizarChave(n);
         },
         {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
          "270-Rejeição: Código Município do Fato Gerador: dígito inválido",
          "207-Rejeição: CNPJ do emitente inválido",
          "272-Rejeição: Código Município do Emitente: dígito inválido"}},
        {"delivery town of another state with a bad digit", 65,
         [](TNFe &n) {
             n.Entrega->UF = "SP";
             n.Entrega->xMun = "Rio";
             // Wrong in two ways: the correct code ends in 7, and the prefix 33 does not belong to
             // SP. The check digit is reported before the state.
             n.Entrega->cMun = 3304558;
         },
         {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
          "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"}},
        {"delivery abroad", 65,
         [](TNFe &n) {
             // Counterpart of the pickup case abroad: with 9999999 the state "EX" is accepted.
             n.Entrega->UF = "EX";
             n.Entrega->cMun = 9999999;
         },
         {}},
        {"carrier documents with bad check digits", 55,
         [](TNFe &n) { n.Transp->Transporta->CNPJCPF = "12345678900"; },
         {"543-Rejeição: CPF do Transportador inválido"}},
        {"carrier CNPJ with a bad check digit", 55,
         [](TNFe &n) { n.Transp->Transporta->CNPJCPF = "45.997.418/0001-54"; },
         {"542-Rejeição: CNPJ do Transportador inválido"}},
    });
}

// More groups and values an NFC-e must not carry, several per row to fix their order. The list
// types show that an empty entry is enough: adding a reference, a trailer or a cane delivery
// without filling it in already counts as having the group.
TEST(RegrasNegocio, MoreNFCeRules)
{
    Rodar({
        {"exit date, entry, print format, substitute IE, SUFRAMA", 65,
         [](TNFe &n) {
             n.Ide->dSaiEnt = n.Ide->dEmi;
             n.Ide->tpImp = tiRetrato;
             n.Ide->indFinal = CFNAO;
             n.Emit->IEST = "110042490114";
             n.Dest->ISUF = "123456789";
             // Made last but reported as 708, before the substitute's registration and SUFRAMA,
             // because the expected order is the validator's.
             n.Ide->NFref->NEW();
         },
         {"705-Rejeição: NFC-e com data de entrada/saída", "709-Rejeição: NFC-e com formato de DANFE inválido",
          "716-Rejeição: NFC-e em operação não destinada a consumidor final",
          "708-Rejeição: NFC-e não pode referenciar documento fiscal",
          "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário",
          "730-Rejeição: NFC-e com Inscrição Suframa"}},
        {"SCAN issue", 65,
         [](TNFe &n) {
             // No justification is set and no 557 is expected, so this emission type is not
             // treated like the contingencies that ask for one.
             n.Ide->tpEmis = teSCAN;
             AtualizarChave(n);
         },
         {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
          "782-Rejeição: NFC-e não é autorizada pelo SCAN"}},
        {"home delivery with address and carrier", 65,
         [](TNFe &n) {
             // Supplies what 787 and 786 complain about when missing: a delivery address and an
             // identified carrier. The freight mode that gives 753 on a counter sale is accepted
             // here.
             n.Ide->indPres = PCENTREGADOMICILIO;
             n.Transp->modFrete = MFCONTAEMITENTE;
             n.Entrega->xLgr = "Rua A";
             n.Transp->Transporta->CNPJCPF = "12345678909";
             n.Transp->Transporta->xNome = "José";
         },
         {}},
        {"transport retention, trailer, wagon, ferry, sugar cane", 65,
         [](TNFe &n) {
             // One change per transport or cane rule, so five changes give five lines.
             n.Transp->retTransp->cMunFG = 3550308;
             n.Transp->Reboque->NEW();
             n.Transp->vagao = "V1";
             n.Transp->balsa = "B1";
             n.cana->forDia->NEW();
         },
         {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
          "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
          "758-Rejeição: NFC-e com dados do Vagão de Transporte",
          "759-Rejeição: NFC-e com dados da Balsa de Transporte",
          "763-Rejeição: NFC-e com dados de aquisição de Cana"}},
        {"item groups an NFC-e may not carry", 65,
         [](TNFe &n) {
             auto *it = n.Det->GETITEM(0);
             // The simplified code and the ordinary one are set together: the first gives 383 and
             // the second 741, with no 766 for the CST.
             it->Imposto->ICMS->CSOSN = CSOSN101;
             it->Imposto->ICMS->CST = CSTPART90;
             it->Prod->veicProd->chassi = "9BWZZZ377VT004251";
             it->Prod->arma->NEW();
             it->Prod->nRECOPI = "1";
             // A value of one cent, or just a rate as on the next line, is enough for the group to
             // count as present. Neither is flagged to compose the total, so 610 does not appear.
             it->Imposto->PISST->vPIS = M("0.01");
             it->Imposto->COFINSST->pCOFINS = M("1");
         },
         {Item("383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ", 1),
          Item("736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ", 1),
          Item("738-Rejeição: NFC-e com grupo de Armamentos [nItem: ", 1),
          Item("348-Rejeição: NFC-e com grupo RECOPI [nItem: ", 1),
          Item("741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ", 1),
          Item("746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ", 1),
          Item("749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ", 1)}},
        {"layout 3.10 NFC-e: payments must equal the total", 65,
         [](TNFe &n) {
             // Under this layout the payments must match the total exactly, so the first one is
             // set to make them do so. An empty GTIN also passes, whereas the blank GTIN tested on
             // the unchanged layout gives 889.
             n.infNFe->Versao = 3.10;
             n.pag->GETITEM(0)->vPag = M("25.04");
             n.Det->GETITEM(1)->Prod->cEAN.clear();
         },
         {}},
    });
}

// Completes the model 55 rules and the item rules, including both bounds of the exit date: 31 days
// ahead is too late, and an hour before emission is too early.
TEST(RegrasNegocio, MoreNFeAndItemRules)
{
    Rodar({
        {"dates of exit far ahead and before issue", 55,
         [](TNFe &n) { n.Ide->dSaiEnt = n.Ide->dEmi + 31; },
         {"504-Rejeição: Data de Entrada/Saída posterior ao permitido"}},
        {"exit before issue", 55, [](TNFe &n) { n.Ide->dSaiEnt = n.Ide->dEmi - 1.0 / 24; },
         {"506-Rejeição: Data de Saída menor que a Data de Emissão"}},
        {"NF-e offline", 55,
         [](TNFe &n) {
             n.Ide->tpEmis = teOffLine;
             n.Ide->xJust = "Falha de comunicação com a SEFAZ";
             AtualizarChave(n);
         },
         {"711-Rejeição: NF-e com contingência off-line"}},
        {"complementary with two references, return without", 55,
         [](TNFe &n) {
             n.Ide->finNFe = FNCOMPLEMENTAR;
             // The two references are empty and just their number is reported; their contents
             // bring no further lines.
             n.Ide->NFref->NEW();
             n.Ide->NFref->NEW();
         },
         {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada"}},
        {"return without reference", 55, [](TNFe &n) { n.Ide->finNFe = FNDEVOLUCAO; n.pag->GETITEM(0)->tPag = FPSEMPAGAMENTO; },
         {"321-Rejeição: NF-e devolução não possui NF referenciada"}},
        {"recipient CPF, name and street", 55,
         [](TNFe &n) {
             // The punctuated CPF is judged by its check digits, and a name made of one blank
             // counts as missing.
             n.Dest->CNPJCPF = "123.456.789-00";
             n.Dest->xNome = " ";
             n.Dest->EnderDest->xLgr.clear();
         },
         {"237-Rejeição: CPF do destinatário inválido", "724-Rejeição: NF-e sem o nome do destinatário",
          "726-Rejeição: NF-e sem a informação de endereço do destinatário"}},
        {"interstate without document, to EX", 55,
         [](TNFe &n) {
             n.Ide->idDest = DOINTERESTADUAL;
             // Vehicle data removed to avoid 868, and the town set to 9999999 below to match "EX",
             // so the two lines concern the missing document and the destination.
             n.Transp->veicTransp->placa.clear();
             n.Transp->veicTransp->UF.clear();
             n.Dest->CNPJCPF.clear();
             n.Dest->EnderDest->UF = "EX";
             n.Dest->EnderDest->cMun = 9999999;
         },
         {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
          "771-Rejeição: Operação Interestadual e UF de destino com EX"}},
        {"export to a taxpayer in SP", 55, [](TNFe &n) { n.Ide->idDest = DOEXTERIOR; },
         {"727-Rejeição: Operação com Exterior e UF diferente de EX",
          "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"}},
        {"foreign id, not final consumer", 55, [](TNFe &n) { n.Dest->idEstrangeiro = "P123"; },
         {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"}},
        {"outside the shop without reference, no payment group", 55,
         [](TNFe &n) {
             n.Ide->indPres = PCPRESENCIALFORAESTABELECIMENTO;
             // An NF-e without payments gets 769 alone; the shortfall 865 that an NFC-e reports in
             // the same situation is not expected here.
             n.pag->Clear();
         },
         {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento",
          "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF referenciada"}},
        {"SUFRAMA exemption without registration, small-scale item without maker", 55,
         [](TNFe &n) {
             // Two unrelated rules on two items show that the failures follow the order of the
             // items.
             n.Det->GETITEM(0)->Imposto->ICMS->motDesICMS = MDISUFRAMA;
             n.Det->GETITEM(1)->Prod->indEscala = IENAORELEVANTE;
         },
         {Item("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ", 1),
          Item("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: ", 2)}},
        {"maker CNPJ with a bad digit, taxable GTIN invalid", 55,
         [](TNFe &n) {
             // The taxable GTIN is reported first although it is changed second. The item's own
             // GTIN stays valid, so 611 does not appear.
             n.Det->GETITEM(0)->Prod->CNPJFab = "11222333000180";
             n.Det->GETITEM(0)->Prod->cEANTrib = "7891000315508";
         },
         {Item("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ", 1),
          Item("489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ", 1)}},
        {"GTIN without taxable GTIN", 55, [](TNFe &n) { n.Det->GETITEM(0)->Prod->cEANTrib = "SEM GTIN"; },
         {Item("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ", 1)}},
    });
}

// Covers which item values enter the totals, depending on flags of the item. Most rows expect no
// failure: they change an item and then adjust the totals exactly as the validator should count
// them, so a wrong inclusion shows up as an unexpected line.
TEST(RegrasNegocio, ItemSumsAndFlags)
{
    Rodar({
        {"an uncounted item adds nothing", 55,
         [](TNFe &n) {
             // An item marked as not counted has to be taken out of every total it contributed to,
             // taxes included. Missing one of the subtractions below would make that total differ
             // from the sum of the remaining items.
             auto *it = n.Det->GETITEM(1);
             it->Prod->indTot = ITNAOSOMATOTALNFE;
             auto *t = n.Total->ICMSTot;
             t->vBC -= it->Imposto->ICMS->vBC;
             t->vICMS -= it->Imposto->ICMS->vICMS;
             t->vProd -= it->Prod->vProd;
             t->vPIS -= it->Imposto->PIS->vPIS;
             t->vCOFINS -= it->Imposto->COFINS->vCOFINS;
             t->vTotTrib -= it->Imposto->vTotTrib;
             // With the item out, the document total equals the remaining products, and the
             // payment follows it so that neither 865 nor 866 is reported.
             t->vNF = t->vProd;
             n.pag->GETITEM(0)->vPag = t->vNF;
         },
         {}},
        {"direct billing leaves ICMS-ST out of the document total", 55,
         [](TNFe &n) {
             auto *it = n.Det->GETITEM(0);
             // Direct billing is what keeps the ICMS-ST of 10 out of the document total; the ST
             // total itself still has to include it. The next row drops this line and gets 610.
             it->Prod->veicProd->tpOp = TOFATURAMENTODIRETO;
             it->Imposto->ICMS->vICMSST = M("10");
             n.Total->ICMSTot->vST = M("10");
         },
         {}},
        {"ICMS-ST counts in the document total otherwise", 55,
         [](TNFe &n) {
             n.Det->GETITEM(0)->Imposto->ICMS->vICMSST = M("10");
             n.Total->ICMSTot->vST = M("10");
         },
         {"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."}},
        {"PIS-ST composes the total only when flagged", 55,
         [](TNFe &n) {
             // The PIS-ST of 5 is not flagged, so it must stay out of the document total. The
             // COFINS-ST of 3 is flagged, so total and payment both rise by 3 and not by 8.
             n.Det->GETITEM(0)->Imposto->PISST->vPIS = M("5");
             n.Det->GETITEM(1)->Imposto->COFINSST->vCOFINS = M("3");
             n.Det->GETITEM(1)->Imposto->COFINSST->indSomaCOFINSST = ISCCOFINSSTCOMPOE;
             n.Total->ICMSTot->vNF += M("3");
             n.pag->GETITEM(0)->vPag += M("3");
         },
         {}},
        {"out-of-state fuel item lifts 772", 55,
         [](TNFe &n) {
             n.Ide->idDest = DOINTERESTADUAL;
             n.Transp->veicTransp->placa.clear();
             n.Transp->veicTransp->UF.clear();
             n.Entrega->UF = "SP";
             // The sole difference from the row that expects 772: a fuel item consumed in another
             // state makes the interstate operation acceptable within the issuer's state.
             n.Det->GETITEM(1)->Prod->comb->UFCons = "RJ";
         },
         {}},
        {"totals of ICMS groups", 55,
         [](TNFe &n) {
             // Twelve totals are pushed off by 1 and twelve lines follow. The items are untouched
             // and 610 is absent, so the document total is checked against the item values and not
             // against these totals. Where the fixture already has an amount it is increased
             // instead of overwritten.
             auto *t = n.Total->ICMSTot;
             t->vBC += M("1");
             t->vICMSDeson = M("1");
             t->vBCST = M("1");
             t->vSeg = M("1");
             t->vDesc = M("1");
             t->vII = M("1");
             t->vIPI = M("1");
             t->vOutro = M("1");
             t->vFCP = M("1");
             t->vFCPSTRet = M("1");
             t->vIPIDevol = M("1");
             t->vTotTrib += M("1");
         },
         {"531-Rejeição: Total da BC ICMS difere do somatório dos itens",
          "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens",
          "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens",
          "536-Rejeição: Total do Seguro difere do somatório dos itens",
          "537-Rejeição: Total do Desconto difere do somatório dos itens",
          "601-Rejeição: Total do II difere do somatório dos itens",
          "538-Rejeição: Total do IPI difere do somatório dos itens",
          "604-Rejeição: Total do vOutro difere do somatório dos itens",
          "861-Rejeição: Total do FCP difere do somatório dos itens",
          "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens",
          "863-Rejeição: Total do IPI devolvido difere do somatório dos itens",
          "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"}},
    });
}
