/*
 * Turns NF-e enumerations into the code texts of the layout and back, and gives some of them
 * printed descriptions. Constant tables hold the pairs; two macros generate the plain writers and
 * readers over them, and hand-written functions cover cases a single table can't express, such as
 * versions as numbers, state codes and descriptions with a fallback. Nothing here changes shared
 * state, so calls may come in any order. A failed read still returns a usable-looking enumerator,
 * so callers must look at OK before relying on it.
 */
#include "nfe/comum/conversaonfe.h"

#include <cmath>

namespace {
// One table per enumeration; see nfe/conversao.h for the rules both directions follow.
constexpr TQzCodeEntry kTqzTipoAmbiente[] = {{"1", taProducao}, {"2", taHomologacao}};
// The first entry doubles as the reader's result for unknown text, so teNormal must stay in front.
// Reading "X" gives teNormal with OK false.
constexpr TQzCodeEntry kTqzTipoEmissao[] = {
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN}, {"4", teDPEC}, {"5", teFSDA},
    {"6", teSVCAN}, {"7", teSVCRS}, {"8", teSVCSP}, {"9", teOffLine}};
constexpr TQzCodeEntry kTqzTipoImpressao[] = {
    {"0", tiSemGeracao}, {"1", tiRetrato}, {"2", tiPaisagem}, {"3", tiSimplificado}, {"4", tiNFCe},
    {"5", tiMsgEletronica}};
constexpr TQzCodeEntry kTqzModeloDF[] = {{"55", moNFe}, {"65", moNFCe}};
// Used for writing only. Versions come back into the enumeration as numbers, through
// DBLTOVERSAODF.
constexpr TQzCodeEntry kTqzVersaoDF[] = {
    {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}};
constexpr TQzCodeEntry kTqzVersaoQrCode[] = {{"0", veqr000}, {"1", veqr100}, {"2", veqr200}};
constexpr TQzCodeEntry kTQZFINALIDADENFE[] = {
    {"1", FNNORMAL}, {"2", FNCOMPLEMENTAR}, {"3", FNAJUSTE}, {"4", FNDEVOLUCAO}};
constexpr TQzCodeEntry kTQZTIPONFE[] = {{"0", TNENTRADA}, {"1", TNSAIDA}};
constexpr TQzCodeEntry kTQZDESTINOOPERACAO[] = {
    {"1", DOINTERNA}, {"2", DOINTERESTADUAL}, {"3", DOEXTERIOR}};
constexpr TQzCodeEntry kTQZCONSUMIDORFINAL[] = {{"0", CFNAO}, {"1", CFCONSUMIDORFINAL}};
// Codes jump from "5" to "9", so a code is not the entry's position. The pairing rests on the
// enumerators alone.
constexpr TQzCodeEntry kTQZPRESENCACOMPRADOR[] = {
    {"0", PCNAO}, {"1", PCPRESENCIAL}, {"2", PCINTERNET}, {"3", PCTELEATENDIMENTO},
    {"4", PCENTREGADOMICILIO}, {"5", PCPRESENCIALFORAESTABELECIMENTO}, {"9", PCOUTROS}};
// Empty text is a valid reading here: "" gives IISEMOPERACAO with OK true, while an unknown "7"
// gives the same value with OK false. Only the flag tells them apart.
constexpr TQzCodeEntry kTINDINTERMED[] = {
    {"", IISEMOPERACAO}, {"0", IIOPERACAOSEMINTERMEDIADOR}, {"1", IIOPERACAOCOMINTERMEDIADOR}};
constexpr TQzCodeEntry kTQZPROCESSOEMISSAO[] = {
    {"0", PEAPLICATIVOCONTRIBUINTE}, {"1", PEAVULSAFISCO}, {"2", PEAVULSACONTRIBUINTE},
    {"3", PECONTRIBUINTEAPLICATIVOFISCO}};
// The empty code sits last on purpose of the fallback rule: "" reads as IPNENHUM with OK true, but
// unknown text falls to the first entry, IPVISTA, with OK false.
constexpr TQzCodeEntry kTQZINDICADORPAGAMENTO[] = {
    {"0", IPVISTA}, {"1", IPPRAZO}, {"2", IPOUTRAS}, {"", IPNENHUM}};
// CRTREGIMENORMAL appears twice, and the order matters. The writer keeps the last match, so it
// yields "3"; with the empty entry moved below, it would yield "". The reader accepts both "" and
// "3" as CRTREGIMENORMAL with OK true.
constexpr TQzCodeEntry kTQZCRT[] = {
    {"", CRTREGIMENORMAL}, {"1", CRTSIMPLESNACIONAL}, {"2", CRTSIMPLESEXCESSORECEITA},
    {"3", CRTREGIMENORMAL}};
constexpr TQzCodeEntry kTQZINDIEDEST[] = {
    {"1", INCONTRIBUINTE}, {"2", INISENTO}, {"9", INNAOCONTRIBUINTE}};
// Matching ignores ASCII case, so "2b" reads as ECFMODREF2B just as "2B" does.
constexpr TQzCodeEntry kTQZECFMODREF[] = {
    {"", ECFMODREFVAZIO}, {"2B", ECFMODREF2B}, {"2C", ECFMODREF2C}, {"2D", ECFMODREF2D}};
constexpr TQzCodeEntry kTQZINDICADORTOTAL[] = {{"0", ITNAOSOMATOTALNFE}, {"1", ITSOMATOTALNFE}};
constexpr TQzCodeEntry kTQZINDESCALA[] = {
    {"S", IERELEVANTE}, {"N", IENAORELEVANTE}, {"", IENENHUM}};
constexpr TQzCodeEntry kTQZORIGEMMERCADORIA[] = {
    {"0", OENACIONAL}, {"1", OEESTRANGEIRAIMPORTACAODIRETA}, {"2", OEESTRANGEIRAADQUIRIDABRASIL},
    {"3", OENACIONALCONTEUDOIMPORTACAOSUPERIOR40}, {"4", OENACIONALPROCESSOSBASICOS},
    {"5", OENACIONALCONTEUDOIMPORTACAOINFERIORIGUAL40},
    {"6", OEESTRANGEIRAIMPORTACAODIRETASEMSIMILAR}, {"7", OEESTRANGEIRAADQUIRIDABRASILSEMSIMILAR},
    {"8", OENACIONALCONTEUDOIMPORTACAOSUPERIOR70}, {"9", OERESERVADOPARAUSOFUTURO}, {"", OEVAZIO}};
// The whole text is compared, so "1" and "10" can't be confused, and a padded "01" matches
// nothing: it gives TVMARITIMA with OK false.
constexpr TQzCodeEntry kTQZTIPOVIATRANSP[] = {
    {"1", TVMARITIMA}, {"2", TVFLUVIAL}, {"3", TVLACUSTRE}, {"4", TVAEREA}, {"5", TVPOSTAL},
    {"6", TVFERROVIARIA}, {"7", TVRODOVIARIA}, {"8", TVCONDUTO}, {"9", TVMEIOSPROPRIOS},
    {"10", TVENTRADASAIDAFICTA}, {"11", TVCOURIER}, {"12", TVEMMAOS}, {"13", TVPORREBOQUE}};
constexpr TQzCodeEntry kTQZTIPOINTERMEDIO[] = {
    {"1", TICONTAPROPRIA}, {"2", TICONTAORDEM}, {"3", TIENCOMENDA}};
// "0" stands last although it is the lowest code. Sorting the entries would change the result for
// unknown text from TOVENDACONCESSIONARIA to TOOUTROS.
constexpr TQzCodeEntry kTQZTIPOOPERACAO[] = {
    {"1", TOVENDACONCESSIONARIA}, {"2", TOFATURAMENTODIRETO}, {"3", TOVENDADIRETA}, {"0", TOOUTROS}};
constexpr TQzCodeEntry kTQZCONDICAOVEICULO[] = {
    {"1", CVACABADO}, {"2", CVINACABADO}, {"3", CVSEMIACABADO}};
constexpr TQzCodeEntry kTQZTIPOARMA[] = {{"0", TAUSOPERMITIDO}, {"1", TAUSORESTRITO}};
constexpr TQzCodeEntry kTINDIMPORT[] = {{"0", IINACIONAL}, {"1", IIIMPORTADO}};
constexpr TQzCodeEntry kTQZCSOSNICMS[] = {
    {"", CSOSNVAZIO}, {"101", CSOSN101}, {"102", CSOSN102}, {"103", CSOSN103}, {"201", CSOSN201},
    {"202", CSOSN202}, {"203", CSOSN203}, {"300", CSOSN300}, {"400", CSOSN400}, {"500", CSOSN500},
    {"900", CSOSN900}};
// The empty code has an enumerator of its own here, DBINENHUM, whereas the ST table below marks
// the same case with the ordinal 255.
constexpr TQzCodeEntry kTQZDETERMINACAOBASEICMS[] = {
    {"0", DBIMARGEMVALORAGREGADO}, {"1", DBIPAUTA}, {"2", DBIPRECOTABELADO},
    {"3", DBIVALOROPERACAO}, {"", DBINENHUM}};
// Empty text reads as the ordinal 255 with OK true, a value that has no enumerator in this table.
// Code that switches on the result or indexes by it has to allow for 255. Writing 255 gives ""
// again.
constexpr TQzCodeEntry kTQZDETERMINACAOBASEICMSST[] = {
    {"0", DBISPRECOTABELADO}, {"1", DBISLISTANEGATIVA}, {"2", DBISLISTAPOSITIVA},
    {"3", DBISLISTANEUTRA}, {"4", DBISMARGEMVALORAGREGADO}, {"5", DBISPAUTA},
    {"6", DBISVALORDAOPERACAO}, {"", 255}};
// Codes are sparse after "12", and the last entry maps empty text to 255 as in the ST table above.
// Unknown text gives MDITAXI with OK false, which must not be taken for a stated reason.
constexpr TQzCodeEntry kTQZMOTIVODESONERACAOICMS[] = {
    {"1", MDITAXI}, {"2", MDIDEFICIENTEFISICO}, {"3", MDIPRODUTORAGROPECUARIO},
    {"4", MDIFROTISTALOCADORA}, {"5", MDIDIPLOMATICOCONSULAR}, {"6", MDIAMAZONIALIVRECOMERCIO},
    {"7", MDISUFRAMA}, {"8", MDIVENDAORGAOSPUBLICOS}, {"9", MDIOUTROS},
    {"10", MDIDEFICIENTECONDUTOR}, {"11", MDIDEFICIENTENAOCONDUTOR}, {"12", MDIORGAOFOMENTO},
    {"16", MDIOLIMPIADARIO2016}, {"90", MDISOLICITADOFISCO}, {"", 255}};
constexpr TQzCodeEntry kTMOTREDADREM[] = {{"1", MOTTRANSPCOLETIVO}, {"9", MOTOUTROS}};
// Entries are not in numeric order. Since codes and ordinals are each unique, the order affects
// only the fallback, which is IPI00.
constexpr TQzCodeEntry kTQZCSTIPI[] = {
    {"00", IPI00}, {"49", IPI49}, {"50", IPI50}, {"99", IPI99}, {"01", IPI01}, {"02", IPI02},
    {"03", IPI03}, {"04", IPI04}, {"05", IPI05}, {"51", IPI51}, {"52", IPI52}, {"53", IPI53},
    {"54", IPI54}, {"55", IPI55}};
constexpr TQzCodeEntry kTQZCSTPIS[] = {
    {"01", PIS01}, {"02", PIS02}, {"03", PIS03}, {"04", PIS04}, {"05", PIS05}, {"06", PIS06},
    {"07", PIS07}, {"08", PIS08}, {"09", PIS09}, {"49", PIS49}, {"50", PIS50}, {"51", PIS51},
    {"52", PIS52}, {"53", PIS53}, {"54", PIS54}, {"55", PIS55}, {"56", PIS56}, {"60", PIS60},
    {"61", PIS61}, {"62", PIS62}, {"63", PIS63}, {"64", PIS64}, {"65", PIS65}, {"66", PIS66},
    {"67", PIS67}, {"70", PIS70}, {"71", PIS71}, {"72", PIS72}, {"73", PIS73}, {"74", PIS74},
    {"75", PIS75}, {"98", PIS98}, {"99", PIS99}};
// Holds the same codes as the PIS table but pairs them with the COF enumerators. A code added to
// one table does not reach the other.
constexpr TQzCodeEntry kTQZCSTCOFINS[] = {
    {"01", COF01}, {"02", COF02}, {"03", COF03}, {"04", COF04}, {"05", COF05}, {"06", COF06},
    {"07", COF07}, {"08", COF08}, {"09", COF09}, {"49", COF49}, {"50", COF50}, {"51", COF51},
    {"52", COF52}, {"53", COF53}, {"54", COF54}, {"55", COF55}, {"56", COF56}, {"60", COF60},
    {"61", COF61}, {"62", COF62}, {"63", COF63}, {"64", COF64}, {"65", COF65}, {"66", COF66},
    {"67", COF67}, {"70", COF70}, {"71", COF71}, {"72", COF72}, {"73", COF73}, {"74", COF74},
    {"75", COF75}, {"98", COF98}, {"99", COF99}};
constexpr TQzCodeEntry kTINDSOMAPISST[] = {
    {"", ISPNENHUM}, {"0", ISPPISSTNAOCOMPOE}, {"1", ISPPISSTCOMPOE}};
constexpr TQzCodeEntry kTINDSOMACOFINSST[] = {
    {"", ISCNENHUM}, {"0", ISCCOFINSSTNAOCOMPOE}, {"1", ISCCOFINSSTCOMPOE}};
// Letters match in either case, so "n" reads as ISSQNCSITTRIBNORMAL. Empty text gives
// ISSQNCSITTRIBVAZIO with OK true.
constexpr TQzCodeEntry kTQZISSQNCSITTRIB[] = {
    {"", ISSQNCSITTRIBVAZIO}, {"N", ISSQNCSITTRIBNORMAL}, {"R", ISSQNCSITTRIBRETIDA},
    {"S", ISSQNCSITTRIBSUBSTITUTA}, {"I", ISSQNCSITTRIBISENTA}};
constexpr TQzCodeEntry kTQZINDISS[] = {
    {"1", IIEXIGIVEL}, {"2", IINAOINCIDENCIA}, {"3", IIISENCAO}, {"4", IIEXPORTACAO},
    {"5", IIIMUNIDADE}, {"6", IIEXIGSUSPDECISAOJUDICIAL}, {"7", IIEXIGSUSPPROCESSOADM}};
constexpr TQzCodeEntry kTQZINDINCENTIVO[] = {{"1", IISIM}, {"2", IINAO}};
constexpr TQzCodeEntry kTQZREGTRIBISSQN[] = {
    {"0", RTISSNENHUM}, {"1", RTISSMICROEMPRESAMUNICIPAL}, {"2", RTISSESTIMATIVA},
    {"3", RTISSSOCIEDADEPROFISSIONAIS}, {"4", RTISSCOOPERATIVA}, {"5", RTISSMEI}, {"6", RTISSMEEPP}};
// The entries run in the same order as the rows of kModFreteDescricao, which are picked by
// ordinal. A new freight mode needs a row there too, and a look at the bound in MODFRETETODESSTR.
constexpr TQzCodeEntry kTQZMODALIDADEFRETE[] = {
    {"0", MFCONTAEMITENTE}, {"1", MFCONTADESTINATARIO}, {"2", MFCONTATERCEIROS},
    {"3", MFPROPRIOREMETENTE}, {"4", MFPROPRIODESTINATARIO}, {"9", MFSEMFRETE}};
// There is no empty code, so "" reads as FPDINHEIRO with OK false. Each enumerator listed here
// also has an entry in kFormaPagamentoDescricao; one added here alone would print as "".
constexpr TQzCodeEntry kTQZFORMAPAGAMENTO[] = {
    {"01", FPDINHEIRO}, {"02", FPCHEQUE}, {"03", FPCARTAOCREDITO}, {"04", FPCARTAODEBITO},
    {"05", FPCREDITOLOJA}, {"10", FPVALEALIMENTACAO}, {"11", FPVALEREFEICAO},
    {"12", FPVALEPRESENTE}, {"13", FPVALECOMBUSTIVEL}, {"14", FPDUPLICATAMERCANTIL},
    {"15", FPBOLETOBANCARIO}, {"16", FPDEPOSITOBANCARIO}, {"17", FPPAGAMENTOINSTANTANEO},
    {"18", FPTRANSFBANCARIO}, {"19", FPPROGRAMAFIDELIDADE}, {"90", FPSEMPAGAMENTO},
    {"98", FPREGIMEESPECIAL}, {"99", FPOUTRO}};
// Empty text reads as 255 with OK true. The printed names come from kBandeiraNome, which goes by
// ordinal and not by these codes: "99" belongs to BCOUTROS, whose name is simply the last in that
// list.
constexpr TQzCodeEntry kTQZBANDEIRACARTAO[] = {
    {"01", BCVISA}, {"02", BCMASTERCARD}, {"03", BCAMERICANEXPRESS}, {"04", BCSOROCRED},
    {"05", BCDINERSCLUB}, {"06", BCELO}, {"07", BCHIPERCARD}, {"08", BCAURA}, {"09", BCCABAL},
    {"10", BCALELO}, {"11", BCBANESCARD}, {"12", BCCALCARD}, {"13", BCCREDZ}, {"14", BCDISCOVER},
    {"15", BCGOODCARD}, {"16", BCGREENCARD}, {"17", BCHIPER}, {"18", BCJCB}, {"19", BCMAIS},
    {"20", BCMAXVAN}, {"21", BCPOLICARD}, {"22", BCREDECOMPRAS}, {"23", BCSODEXO},
    {"24", BCVALECARD}, {"25", BCVEROCHEQUE}, {"26", BCVR}, {"27", BCTICKET}, {"99", BCOUTROS},
    {"", 255}};
constexpr TQzCodeEntry kTTPINTEGRA[] = {
    {"", TINAOINFORMADO}, {"1", TIPAGINTEGRADO}, {"2", TIPAGNAOINTEGRADO}};
constexpr TQzCodeEntry kTQZINDICADORPROCESSO[] = {
    {"0", IPSEFAZ}, {"1", IPJUSTICAFEDERAL}, {"2", IPJUSTICAESTADUAL}, {"3", IPSECEXRFB},
    {"9", IPOUTROS}};
// The leading zero is part of the code: "08" reads as TATERMOACORDO, but "8" matches nothing and
// gives TANENHUM with OK false.
constexpr TQzCodeEntry kTTPATO[] = {
    {"", TANENHUM}, {"08", TATERMOACORDO}, {"10", TAREGIMEESPECIAL},
    {"12", TAAUTORIZACAOESPECIFICA}};

// ICMS CST: the writer and the reader share the entry order but not every code.
constexpr TQzCodeEntry kCSTICMSWrite[] = {
    {"", CSTVAZIO}, {"00", CST00}, {"10", CST10}, {"20", CST20}, {"30", CST30}, {"40", CST40},
    {"41", CST41}, {"45", CST45}, {"50", CST50}, {"51", CST51}, {"60", CST60}, {"70", CST70},
    {"80", CST80}, {"81", CST81}, {"90", CST90}, {"90", CSTICMSOUTRAUF}, {"SN", CSTICMSSN},
    {"10", CSTPART10}, {"90", CSTPART90}, {"41", CSTREP41}, {"60", CSTREP60}, {"02", CST02},
    {"15", CST15}, {"53", CST53}, {"61", CST61}};
// The reader needs distinct texts where the writer repeats a code. CSTPART10 is written as "10",
// and reading "10" gives CST10; only "10part" gives CSTPART10. With the plain codes repeated here,
// the last match would win and "10" would turn into CSTPART10. Likewise "90" reads as CST90 and
// "91" as CSTICMSOUTRAUF.
constexpr TQzCodeEntry kCSTICMSRead[] = {
    {"", CSTVAZIO}, {"00", CST00}, {"10", CST10}, {"20", CST20}, {"30", CST30}, {"40", CST40},
    {"41", CST41}, {"45", CST45}, {"50", CST50}, {"51", CST51}, {"60", CST60}, {"70", CST70},
    {"80", CST80}, {"81", CST81}, {"90", CST90}, {"91", CSTICMSOUTRAUF}, {"SN", CSTICMSSN},
    {"10part", CSTPART10}, {"90part", CSTPART90}, {"41rep", CSTREP41}, {"60rep", CSTREP60},
    {"02", CST02}, {"15", CST15}, {"53", CST53}, {"61", CST61}};
// CST80, CST81 and CST90 keep "10", "11" and "12"; the TXT layout picks the ICMS 90 record by
// the id the writer builds from these.
constexpr TQzCodeEntry kCSTICMSTagPos[] = {
    {"02", CST00}, {"03", CST10}, {"04", CST20}, {"05", CST30}, {"06", CST40}, {"06", CST41},
    {"06", CST50}, {"07", CST51}, {"08", CST60}, {"09", CST70}, {"10", CST80}, {"11", CST81},
    {"12", CST90}, {"10a", CSTPART10}, {"10a", CSTPART90}, {"10b", CSTREP41}, {"10b", CSTREP60},
    {"13", CST02}, {"14", CST15}, {"15", CST53}, {"16", CST61}};
// CSOSN of the group the writer opens, and that group's record suffix.
constexpr TQzCodeEntry kCSOSNGrupo[] = {
    {"101", CSOSN101}, {"102", CSOSN102}, {"102", CSOSN103}, {"201", CSOSN201}, {"202", CSOSN202},
    {"202", CSOSN203}, {"102", CSOSN300}, {"102", CSOSN400}, {"500", CSOSN500}, {"900", CSOSN900}};
// Several CSOSN values share one record: 102, 103, 300 and 400 all give "10d". These groupings
// must stay in step with kCSOSNGrupo, where the same four give "102".
constexpr TQzCodeEntry kCSOSNId[] = {
    {"10c", CSOSN101}, {"10d", CSOSN102}, {"10d", CSOSN103}, {"10e", CSOSN201}, {"10f", CSOSN202},
    {"10f", CSOSN203}, {"10d", CSOSN300}, {"10d", CSOSN400}, {"10g", CSOSN500}, {"10h", CSOSN900}};

// Printed descriptions (writer direction only).
constexpr TQzCodeEntry kFormaPagamentoDescricao[] = {
    {"Dinheiro", FPDINHEIRO}, {"Cheque", FPCHEQUE}, {"Cartão de Crédito", FPCARTAOCREDITO},
    {"Cartão de Débito", FPCARTAODEBITO}, {"Crédito Loja", FPCREDITOLOJA},
    {"Vale Alimentação", FPVALEALIMENTACAO}, {"Vale Refeição", FPVALEREFEICAO},
    {"Vale Presente", FPVALEPRESENTE}, {"Vale Combustível", FPVALECOMBUSTIVEL},
    {"Duplicata Mercantil", FPDUPLICATAMERCANTIL}, {"Boleto Bancário", FPBOLETOBANCARIO},
    {"Deposito Bancário", FPDEPOSITOBANCARIO}, {"Pagamento Instantâneo (PIX)", FPPAGAMENTOINSTANTANEO},
    {"Transferência Bancária", FPTRANSFBANCARIO}, {"Programa Fidelidade", FPPROGRAMAFIDELIDADE},
    {"Sem Pagamento", FPSEMPAGAMENTO}, {"Regime Especial NFF", FPREGIMEESPECIAL}, {"Outro", FPOUTRO}};
// Found by position, so the order must follow the ordinals of TQZBANDEIRACARTAO. Inserting a name
// in the middle shifts the description of each brand after it.
constexpr const char *kBandeiraNome[] = {
    "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard",
    "Aura", "Cabal", "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard",
    "GreenCard", "Hiper", "JcB", "Mais", "MaxVan", "Policard", "RedeCompras", "Sodexo",
    "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
constexpr TQzCodeEntry kIndProcDescricao[] = {
    {"SEFAZ", IPSEFAZ}, {"JUSTIÇA FEDERAL", IPJUSTICAFEDERAL}, {"JUSTIÇA ESTADUAL", IPJUSTICAESTADUAL},
    {"SECEX / RFB", IPSECEXRFB}, {"OUTROS", IPOUTROS}};
// Freight descriptions: column 0 for layouts 2.00 to 3.10, column 1 for 4.00.
constexpr const char *kModFreteDescricao[][2] = {
    {"0 - EMITENTE", "0 - REMETENTE"}, {"1 - DEST/REM", "1 - DESTINATARIO"},
    {"2 - TERCEIROS", "2 - TERCEIROS"}, {"3 - PROP/REMT", "3 - PROP/REMT"},
    {"4 - PROP/DEST", "4 - PROP/DEST"}, {"9 - SEM FRETE", "9 - SEM FRETE"}};

// Vehicle and weapon descriptions, by value.
constexpr TQzCodeEntry kVeicRestricao[] = {
    {"0-NÃO HÁ", 0}, {"1-ALIENAÇÃO FIDUCIÁRIA", 1}, {"2-RESERVA DE DOMICÍLIO", 2},
    {"3-RESERVA DE DOMÍNIO", 3}, {"4-PENHOR DE VEÍCULOS", 4}, {"9-OUTRAS", 9}};
// The ordinals in this table and in the type, colour and fuel tables are the plain numbers from
// the document, not enumerators. The number in front of each text is part of what gets printed.
constexpr TQzCodeEntry kVeicEspecie[] = {
    {"01-PASSAGEIRO", 1}, {"02-CARGA", 2}, {"03-MISTO", 3}, {"04-CORRIDA", 4},
    {"05-TRAÇÃO", 5}, {"06-ESPECIAL", 6}, {"07-COLEÇÃO", 7}};
constexpr TQzCodeEntry kVeicTipo[] = {
    {"01-BICICLETA", 1}, {"02-CICLOMOTOR", 2}, {"03-MOTONETA", 3}, {"04-MOTOCICLETA", 4},
    {"05-TRICICLO", 5}, {"06-AUTOMÓVEL", 6}, {"07-MICROONIBUS", 7}, {"08-ONIBUS", 8},
    {"09-BONDE", 9}, {"10-REBOQUE", 10}, {"11-SEMI-REBOQUE", 11}, {"12-CHARRETE", 12},
    {"13-CAMIONETA", 13}, {"14-CAMINHÃO", 14}, {"15-CARROÇA", 15}, {"16-CARRO DE MÃO", 16},
    {"17-CAMINHÃO TRATOR", 17}, {"18-TRATOR DE RODAS", 18}, {"19-TRATOR DE ESTEIRAS", 19},
    {"20-TRATOR MISTO", 20}, {"21-QUADRICICLO", 21}, {"22-CHASSI/PLATAFORMA", 22},
    {"23-CAMINHONETE", 23}, {"24-SIDE-CAR", 24}, {"25-UTILITÁRIO", 25}, {"26-MOTOR-CASA", 26}};
constexpr TQzCodeEntry kVeicCor[] = {
    {"01-AMARELO", 1}, {"02-AZUL", 2}, {"03-BEGE", 3}, {"04-BRANCA", 4}, {"05-CINZA", 5},
    {"06-DOURADA", 6}, {"07-GRENÁ", 7}, {"08-LARANJA", 8}, {"09-MARROM", 9}, {"10-PRATA", 10},
    {"11-PRETA", 11}, {"12-ROSA", 12}, {"13-ROXA", 13}, {"14-VERDE", 14}, {"15-VERMELHA", 15},
    {"16-FANTASIA", 16}};
constexpr TQzCodeEntry kVeicCombustivel[] = {
    {"01-ÁLCOOL", 1}, {"02-GASOLINA", 2}, {"03-DIESEL", 3}, {"04-GASOGÊNIO", 4},
    {"05-GÁS METANO", 5}, {"06-ELETRICO/F INTERNA", 6}, {"07-ELETRICO/F EXTERNA", 7},
    {"08-GASOLINA/GNC", 8}, {"09-ÁLCOOL/GNC", 9}, {"10-DIESEL / GNC", 10},
    {"11-VIDE CAMPO OBSERVAÇÃO", 11}, {"12-ÁLCOOL/GNV", 12}, {"13-GASOLINA/GNV", 13},
    {"14-DIESEL/GNV", 14}, {"15-GÁS NATURAL VEICULAR", 15}, {"16-ÁLCOOL/GASOLINA", 16},
    {"17-GASOLINA/ÁLCOOL/GNV", 17}, {"18-GASOLINA/ELÉTRICO", 18}};
// Here the ordinal is an enumerator again, and the number in the text is the layout code. The two
// need not be equal, as kVeicTipoOper shows with "0-OUTROS" in last place.
constexpr TQzCodeEntry kVeicCondicao[] = {
    {"1-ACABADO", CVACABADO}, {"2-INACABADO", CVINACABADO}, {"3-SEMI-ACABADO", CVSEMIACABADO}};
constexpr TQzCodeEntry kVeicTipoOper[] = {
    {"1-VENDA CONCESSIONÁRIA", TOVENDACONCESSIONARIA}, {"2-FAT. DIRETO CONS. FINAL", TOFATURAMENTODIRETO},
    {"3-VENDA DIRETA", TOVENDADIRETA}, {"0-OUTROS", TOOUTROS}};
constexpr TQzCodeEntry kArmaTipo[] = {{"0-USO PERMITIDO", TAUSOPERMITIDO}, {"1-USO RESTRITO", TAUSORESTRITO}};

// A description of the table, or the fallback when the value has none.
QString describe(int value, std::span<const TQzCodeEntry> table, const QString &fallback)
{
    // An empty result can stand for "no entry" because none of the tables passed to this function
    // holds an empty description.
    const QString text = ENUMERADOTOSTR(value, table);
    return text.isEmpty() ? fallback : text;
}

// A text read as a whole number; anything else counts as 0.
int wholeNumber(const QString &text)
{
    // Decimal parsing makes "4" and "04" the same number, so both forms of a code find one table
    // entry.
    bool ok = false;
    const int n = text.toInt(&ok);
    // Zero works as "not found" because the colour and fuel tables start at 1. An entry with
    // ordinal 0 in either would catch each unreadable text.
    return ok ? n : 0;
}
} // namespace

// Generates a writer and a reader over one table, so the two directions can't drift apart. The
// reader casts the ordinal to the enumeration, and 255 survives because the type is one byte wide.
// The bodies are complete function definitions, so a use takes no semicolon.
#define QZ_CODE_PAIR(Enum, Writer, Reader, Table)                                                  \
    QString Writer(Enum T) { return ENUMERADOTOSTR(int(T), Table); }                              \
    Enum Reader(bool &OK, const QString &S) { return static_cast<Enum>(STRTOENUMERADO(OK, S, Table)); }
// For enumerations whose text form is written but not read back here: the document version and the
// QR code version.
#define QZ_CODE_WRITER(Enum, Writer, Table)                                                        \
    QString Writer(Enum T) { return ENUMERADOTOSTR(int(T), Table); }

// Tables store ordinals as plain int, so the compiler can't tell when a line names the wrong
// table. Check that the enumeration and the table match when adding or copying a line.
QZ_CODE_PAIR(TqzTipoAmbiente, TPAMBTOSTR, STRTOTPAMB, kTqzTipoAmbiente)
QZ_CODE_PAIR(TqzTipoEmissao, TPEMISTOSTR, STRTOTPEMIS, kTqzTipoEmissao)
QZ_CODE_PAIR(TqzTipoImpressao, TPIMPTOSTR, STRTOTPIMP, kTqzTipoImpressao)
QZ_CODE_PAIR(TqzModeloDF, MODELODFTOSTR, STRTOMODELODF, kTqzModeloDF)
QZ_CODE_WRITER(TqzVersaoDF, VERSAODFTOSTR, kTqzVersaoDF)
QZ_CODE_WRITER(TqzVersaoQrCode, VERSAOQRCODETOSTR, kTqzVersaoQrCode)
QZ_CODE_PAIR(TQZFINALIDADENFE, FINNFETOSTR, STRTOFINNFE, kTQZFINALIDADENFE)
QZ_CODE_PAIR(TQZTIPONFE, TPNFTOSTR, STRTOTPNF, kTQZTIPONFE)
QZ_CODE_PAIR(TQZDESTINOOPERACAO, DESTINOOPERACAOTOSTR, STRTODESTINOOPERACAO, kTQZDESTINOOPERACAO)
QZ_CODE_PAIR(TQZCONSUMIDORFINAL, CONSUMIDORFINALTOSTR, STRTOCONSUMIDORFINAL, kTQZCONSUMIDORFINAL)
QZ_CODE_PAIR(TQZPRESENCACOMPRADOR, PRESENCACOMPRADORTOSTR, STRTOPRESENCACOMPRADOR, kTQZPRESENCACOMPRADOR)
QZ_CODE_PAIR(TINDINTERMED, INDINTERMEDTOSTR, STRTOINDINTERMED, kTINDINTERMED)
QZ_CODE_PAIR(TQZPROCESSOEMISSAO, PROCEMITOSTR, STRTOPROCEMI, kTQZPROCESSOEMISSAO)
QZ_CODE_PAIR(TQZINDICADORPAGAMENTO, INDPAGTOSTR, STRTOINDPAG, kTQZINDICADORPAGAMENTO)
QZ_CODE_PAIR(TQZCRT, CRTTOSTR, STRTOCRT, kTQZCRT)
QZ_CODE_PAIR(TQZINDIEDEST, INDIEDESTTOSTR, STRTOINDIEDEST, kTQZINDIEDEST)
QZ_CODE_PAIR(TQZECFMODREF, ECFMODREFTOSTR, STRTOECFMODREF, kTQZECFMODREF)
QZ_CODE_PAIR(TQZINDICADORTOTAL, INDTOTTOSTR, STRTOINDTOT, kTQZINDICADORTOTAL)
QZ_CODE_PAIR(TQZINDESCALA, INDESCALATOSTR, STRTOINDESCALA, kTQZINDESCALA)
QZ_CODE_PAIR(TQZORIGEMMERCADORIA, ORIGTOSTR, STRTOORIG, kTQZORIGEMMERCADORIA)
QZ_CODE_PAIR(TQZTIPOVIATRANSP, TIPOVIATRANSPTOSTR, STRTOTIPOVIATRANSP, kTQZTIPOVIATRANSP)
QZ_CODE_PAIR(TQZTIPOINTERMEDIO, TIPOINTERMEDIOTOSTR, STRTOTIPOINTERMEDIO, kTQZTIPOINTERMEDIO)
QZ_CODE_PAIR(TQZTIPOOPERACAO, TPOPTOSTR, STRTOTPOP, kTQZTIPOOPERACAO)
QZ_CODE_PAIR(TQZCONDICAOVEICULO, CONDVEICTOSTR, STRTOCONDVEIC, kTQZCONDICAOVEICULO)
QZ_CODE_PAIR(TQZTIPOARMA, TPARMATOSTR, STRTOTPARMA, kTQZTIPOARMA)
QZ_CODE_PAIR(TINDIMPORT, INDIMPORTTOSTR, STRTOINDIMPORT, kTINDIMPORT)
QZ_CODE_PAIR(TQZCSOSNICMS, CSOSNICMSTOSTR, STRTOCSOSNICMS, kTQZCSOSNICMS)
QZ_CODE_PAIR(TQZDETERMINACAOBASEICMS, MODBCTOSTR, STRTOMODBC, kTQZDETERMINACAOBASEICMS)
QZ_CODE_PAIR(TQZDETERMINACAOBASEICMSST, MODBCSTTOSTR, STRTOMODBCST, kTQZDETERMINACAOBASEICMSST)
QZ_CODE_PAIR(TQZMOTIVODESONERACAOICMS, MOTDESICMSTOSTR, STRTOMOTDESICMS, kTQZMOTIVODESONERACAOICMS)
QZ_CODE_PAIR(TMOTREDADREM, MOTREDADREMTOSTR, STRTOMOTREDADREM, kTMOTREDADREM)
QZ_CODE_PAIR(TQZCSTIPI, CSTIPITOSTR, STRTOCSTIPI, kTQZCSTIPI)
QZ_CODE_PAIR(TQZCSTPIS, CSTPISTOSTR, STRTOCSTPIS, kTQZCSTPIS)
QZ_CODE_PAIR(TQZCSTCOFINS, CSTCOFINSTOSTR, STRTOCSTCOFINS, kTQZCSTCOFINS)
QZ_CODE_PAIR(TINDSOMAPISST, INDSOMAPISSTTOSTR, STRTOINDSOMAPISST, kTINDSOMAPISST)
QZ_CODE_PAIR(TINDSOMACOFINSST, INDSOMACOFINSSTTOSTR, STRTOINDSOMACOFINSST, kTINDSOMACOFINSST)
QZ_CODE_PAIR(TQZISSQNCSITTRIB, ISSQNCSITTRIBTOSTR, STRTOISSQNCSITTRIB, kTQZISSQNCSITTRIB)
QZ_CODE_PAIR(TQZINDISS, INDISSTOSTR, STRTOINDISS, kTQZINDISS)
QZ_CODE_PAIR(TQZINDINCENTIVO, INDINCENTIVOTOSTR, STRTOINDINCENTIVO, kTQZINDINCENTIVO)
QZ_CODE_PAIR(TQZREGTRIBISSQN, REGTRIBISSQNTOSTR, STRTOREGTRIBISSQN, kTQZREGTRIBISSQN)
QZ_CODE_PAIR(TQZMODALIDADEFRETE, MODFRETETOSTR, STRTOMODFRETE, kTQZMODALIDADEFRETE)
QZ_CODE_PAIR(TQZFORMAPAGAMENTO, FORMAPAGAMENTOTOSTR, STRTOFORMAPAGAMENTO, kTQZFORMAPAGAMENTO)
QZ_CODE_PAIR(TQZBANDEIRACARTAO, BANDEIRACARTAOTOSTR, STRTOBANDEIRACARTAO, kTQZBANDEIRACARTAO)
QZ_CODE_PAIR(TTPINTEGRA, TPINTEGRATOSTR, STRTOTPINTEGRA, kTTPINTEGRA)
QZ_CODE_PAIR(TQZINDICADORPROCESSO, INDPROCTOSTR, STRTOINDPROC, kTQZINDICADORPROCESSO)
QZ_CODE_PAIR(TTPATO, TPATOTOSTR, STRTOTPATO, kTTPATO)

QString CSTICMSTOSTR(TQZCSTICMS T) { return ENUMERADOTOSTR(int(T), kCSTICMSWrite); }
// Kept outside the macro because reading uses its own table. Writing and then reading does not
// restore each value: CSTREP41 is written as "41" and comes back as CST41.
TQZCSTICMS STRTOCSTICMS(bool &OK, const QString &S)
{
    return static_cast<TQZCSTICMS>(STRTOENUMERADO(OK, S, kCSTICMSRead));
}
// CSTVAZIO, CST45, CSTICMSOUTRAUF and CSTICMSSN have no entry and give "". Different values may
// share an id: CST40, CST41 and CST50 all give "06".
QString CSTICMSTOSTRTAGPOS(TQZCSTICMS T) { return ENUMERADOTOSTR(int(T), kCSTICMSTagPos); }

// Gives the code of the group, not of the value itself: CSOSN300 yields "102" and CSOSN203 yields
// "202". CSOSNVAZIO has no group and yields "".
QString CSOSNTOSTRTAGPOS(TQZCSOSNICMS T) { return ENUMERADOTOSTR(int(T), kCSOSNGrupo); }
QString CSOSNTOSTRID(TQZCSOSNICMS T) { return ENUMERADOTOSTR(int(T), kCSOSNId); }

// Anything other than moNFCe, a value out of range included, takes the "NFe" prefix.
QString MODELODFTOPREFIXO(TqzModeloDF T) { return T == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"); }

double VERSAODFTODBL(TqzVersaoDF T)
{
    // The number 3.1 has no exact double, which is why DBLTOVERSAODF compares it with a tolerance.
    // The result for ve310 maps back to ve310 there.
    switch (T) {
    case ve200: return 2.0;
    case ve300: return 3.0;
    case ve310: return 3.1;
    case ve400: return 4.0;
    // Zero marks a value outside the enumeration. Passing it on to DBLTOVERSAODF would hide that,
    // since 0 maps to ve200 with OK true.
    default: return 0;
    }
}

TqzVersaoDF DBLTOVERSAODF(bool &OK, double D)
{
    OK = true;
    // The upper bounds allow for a version that went through arithmetic (3.0999999...).
    constexpr double eps = 1e-9;
    // Everything below 3.0 counts as 2.00, zero and negative numbers included.
    if (D == 2.0 || D < 3.0)
        return ve200;
    // The range ends eps short of 3.1, so 3.0999999999 is left for the next test and becomes
    // ve310, not ve300. The same eps must be used on both sides of the bound, or a gap or overlap
    // would appear.
    if (D >= 3.0 && D < 3.1 - eps)
        return ve300;
    if (D >= 3.1 - eps && D < 4.0 - eps)
        return ve310;
    if (D >= 4.0 - eps)
        return ve400;
    // Only NaN gets here, because each comparison with it is false. It is the one input that
    // clears OK.
    OK = false; // not a number
    return ve310;
}

double VERSAOQRCODETODBL(TqzVersaoQrCode T)
{
    switch (T) {
    case veqr100: return 1;
    case veqr200: return 2;
    // veqr000 has no case of its own and gets its 0 here, so the result doesn't separate it from a
    // value out of range.
    default: return 0;
    }
}

// Compares exactly, unlike the code tables: a lower-case abbreviation or one with spaces around it
// is not found and gives -1.
int UFTOCUF(const QString &UF)
{
    // DFEUF and DFEUFCODIGO are parallel: index i names the same state in both. The bound is fixed
    // at 27 here and in CUFTOUF, so a change in the arrays' length must be made in both loops.
    for (int i = 0; i < 27; ++i)
        if (UF == QLatin1String(DFEUF[i]))
            return DFEUFCODIGO[i];
    return -1;
}

QString CUFTOUF(int CUF)
{
    for (int i = 0; i < 27; ++i)
        if (CUF == DFEUFCODIGO[i])
            return QString::fromLatin1(DFEUF[i]);
    // An unknown number gives an empty text and no other signal, so callers have to test for it.
    return {};
}

QString MODFRETETODESSTR(TQZMODALIDADEFRETE T, TqzVersaoDF VERSAO)
{
    // The description rows are indexed by ordinal, so this check keeps a value such as 255 from
    // reading past the six rows. It works as long as MFSEMFRETE is the ordinal of the last row.
    if (int(T) > int(MFSEMFRETE))
        return {};
    switch (VERSAO) {
    // Wording depends on the layout: the first row prints "0 - EMITENTE" for 3.10 and "0 -
    // REMETENTE" for 4.00. A new version needs a case here, or it falls to the default and prints
    // nothing.
    case ve200: case ve300: case ve310: return QString::fromUtf8(kModFreteDescricao[T][0]);
    case ve400: return QString::fromUtf8(kModFreteDescricao[T][1]);
    default: return {};
    }
}

QString FORMAPAGAMENTOTODESCRICAO(TQZFORMAPAGAMENTO T, const QString &XPAG)
{
    // The free text replaces the description for FPOUTRO alone. With FPDINHEIRO, XPAG is ignored
    // and "Dinheiro" is printed; FPOUTRO with an empty XPAG prints "Outro".
    if (T == FPOUTRO && !XPAG.isEmpty())
        return XPAG;
    return ENUMERADOTOSTR(int(T), kFormaPagamentoDescricao);
}

QString BANDEIRACARTAOTODESCSTR(TQZBANDEIRACARTAO T)
{
    // The ordinal 255, which STRTOBANDEIRACARTAO gives for empty text, lies outside the array and
    // so prints as "".
    return ENUMERADOTOSTR2(int(T), kBandeiraNome);
}

QString INDPROCTODESCRSTR(TQZINDICADORPROCESSO T) { return ENUMERADOTOSTR(int(T), kIndProcDescricao); }

QString VEICULOSRESTRICAOSTR(int IRESTRICAO)
{
    // An unlisted number stays visible in the fallback: 7 prints as "7NÃO DEFINIDO".
    return describe(IRESTRICAO, kVeicRestricao, QString::number(IRESTRICAO) + QStringLiteral("NÃO DEFINIDO"));
}

QString VEICULOSESPECIESTR(int IESPECIE)
{
    return describe(IESPECIE, kVeicEspecie, QString::number(IESPECIE) + QStringLiteral("NÃO DEFINIDA"));
}

QString VEICULOSTIPOSTR(int ITIPOVEIC)
{
    return describe(ITIPOVEIC, kVeicTipo, QString::number(ITIPOVEIC) + QStringLiteral("NÃO DEFINIDO"));
}

QString VEICULOSCORDENATRANSTR(const QString &SCORDENATRAN)
{
    // The lookup uses the number but the fallback keeps the text as received. "4" and "04" both
    // print "04-BRANCA", while "99" prints "99NÃO DEFINIDA" and empty text prints just "NÃO
    // DEFINIDA".
    return describe(wholeNumber(SCORDENATRAN), kVeicCor, SCORDENATRAN + QStringLiteral("NÃO DEFINIDA"));
}

QString VEICULOSCOMBUSTIVELSTR(const QString &STPCOMB)
{
    // A code that isn't a number becomes 0, finds no fuel and lands in the fallback with its own
    // text: "A" prints as "ANÃO DEFINIDO".
    return describe(wholeNumber(STPCOMB), kVeicCombustivel, STPCOMB + QStringLiteral("NÃO DEFINIDO"));
}

QString VEICULOSVINSTR(const QString &SVIN)
{
    // Only the capital letters are recognised. Unlike the other vehicle fallbacks, the one here
    // leaves out the received text.
    if (SVIN == QLatin1String("R"))
        return QStringLiteral("R-REMARCADO");
    if (SVIN == QLatin1String("N"))
        return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

// These last three look up enumerators without going through describe, so a value with no entry
// prints as "" and not as an undefined notice.
QString VEICULOSCONDICAOSTR(TQZCONDICAOVEICULO CONDVEIC) { return ENUMERADOTOSTR(int(CONDVEIC), kVeicCondicao); }
QString VEICULOSTIPOOPERSTR(TQZTIPOOPERACAO TTPOP) { return ENUMERADOTOSTR(int(TTPOP), kVeicTipoOper); }
QString ARMATIPOSTR(TQZTIPOARMA TTPARMA) { return ENUMERADOTOSTR(int(TTPARMA), kArmaTipo); }
