#pragma once
// Table-driven conversions between fiscal enumerations and the code texts of the layouts.
//
// Every fiscal enumeration is a one-byte type numbered from 0. A code table is a constant
// list of (code, ordinal) entries in the table's own order; one table drives both the
// writer (…TOSTR) and the reader (STRTO…, with the out flag OK) of an enumeration:
//  - reading compares the whole text without regard to ASCII letter case, every entry is
//    scanned and the last match decides; no match gives the first entry's ordinal, OK false;
//  - writing scans every entry and the last entry with the ordinal decides; none gives "".
// A code may be empty (an ordinary entry), and an entry may carry the ordinal 255, which
// is "not informed" for the enumerations that have it.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <span>

struct TQzCodeEntry {
    const char *Code; // ASCII code, or a UTF-8 description in description tables
    int Ordinal;
};

// Generic writer and reader over one table.
QString ENUMERADOTOSTR(int T, std::span<const TQzCodeEntry> table);
int STRTOENUMERADO(bool &OK, const QString &S, std::span<const TQzCodeEntry> table);

// The same over two parallel arrays (entry i pairs ASTRING[i] with AENUMERADOS[i]).
QString ENUMERADOTOSTR(int T, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS);
int STRTOENUMERADO(bool &OK, const QString &S, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS);

// Direct lookup by position; a position outside the array gives "".
QString ENUMERADOTOSTR2(int T, std::span<const char *const> ASTRING);

// Option and status types of the fiscal component and of the DANFE components (no codes).
enum TSTATUSQZNFE : quint8 {
    STIDLE, STNFESTATUSSERVICO, STNFERECEPCAO, STNFERETRECEPCAO, STNFECONSULTA, STNFECANCELAMENTO,
    STNFEINUTILIZACAO, STNFERECIBO, STNFECADASTRO, STNFEEMAIL, STNFECCE, STNFEEVENTO, STCONSNFEDEST,
    STDOWNLOADNFE, STADMCSCNFCE, STDISTDFEINT, STENVIOWEBSERVICE
};
enum TqzTagAssinatura : quint8 { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TqzPercentualTributos : quint8 { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TqzInformacoesDePagamento : quint8 { eipNunca, eipAdicionais, eipQuadro };
enum TqzImprimeDescAcrescItem : quint8 { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor : quint8 { iuComercial, iuTributavel, iuComercialETributavel };
enum TPosRecibo : quint8 { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout : quint8 { prlPadrao, prlBarra };
enum TDetFormato : quint8 { tdetInteger, tdetMascara };
enum TForcarGeracaoTag : quint8 { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum TQZINDISSRET : quint8 { IIRSIM, IIRNAO };

// Event kinds. TQZTPEVENTOSTRING holds each kind's six-character code, read by position.
enum TQZTPEVENTO : quint8 {
    TENAOMAPEADO, TECCE, TECANCELAMENTO, TEMANIFDESTCONFIRMACAO, TEMANIFDESTCIENCIA,
    TEMANIFDESTDESCONHECIMENTO, TEMANIFDESTOPERNAOREALIZADA, TEENCERRAMENTO, TEEPEC,
    TEINCLUSAOCONDUTOR, TEMULTIMODAL, TEREGISTROPASSAGEM, TEREGISTROPASSAGEMBRID, TEEPECNFE,
    TEREGISTROCTE, TEREGISTROPASSAGEMNFECANCELADO, TEREGISTROPASSAGEMNFERFID, TECTECANCELADO,
    TEMDFECANCELADO, TEVISTORIASUFRAMA, TEPEDPRORROG1, TEPEDPRORROG2, TECANPEDPRORROG1,
    TECANPEDPRORROG2, TEEVENTOFISCOPP1, TEEVENTOFISCOPP2, TEEVENTOFISCOCPP1, TEEVENTOFISCOCPP2,
    TEREGISTROPASSAGEMNFE, TECONFINTERNALIZACAO, TECTEAUTORIZADO, TEMDFEAUTORIZADO,
    TEPRESTDESACORDO, TEGTV, TEMDFEAUTORIZADO2, TENAOEMBARQUE, TEMDFECANCELADO2,
    TEMDFEAUTORIZADOCOMCTE, TEREGPASNFEPROMDFE, TEREGPASNFEPROMDFECTE, TEREGPASAUTMDFECOMCTE,
    TECANCELAMENTOMDFEAUTCOMCTE, TEAVERBACAOEXPORTACAO, TEAUTCTECOMPLEMENTAR,
    TECANCCTECOMPLEMENTAR, TECTESUBSTITUICAO, TECTEANULACAO, TELIBERACAOEPEC,
    TELIBERACAOPRAZOCANC, TEAUTORIZADOREDESPACHO, TEAUTORIZADOREDESPINTERMED,
    TEAUTORIZADOSUBCONTRATACAO, TEAUTORIZADOSERVMULTIMODAL, TECANCSUBST, TEALTERACAOPOLTRONA,
    TECOMPRENTREGA, TECANCCOMPRENTREGA, TEINCLUSAODFE, TEAUTORIZADOSUBSTITUICAO,
    TEAUTORIZADOAJUSTE, TELIBERACAOPRAZOCANCELADO, TEPAGAMENTOOPERACAO, TEEXCESSOBAGAGEM,
    TEENCERRAMENTOFISCO, TECOMPRENTREGANFE, TECANCCOMPRENTREGANFE, TEATORINTERESSADONFE,
    TECOMPRENTREGACTE, TECANCCOMPRENTREGACTE, TECONFIRMASERVMDFE, TEALTERACAOPAGTOSERVMDFE,
    TECANCPRESTDESACORDO, TEINSUCESSOENTREGACTE, TECANCINSUCESSOENTREGACTE
};
extern const char *const TQZTPEVENTOSTRING[74];

QString TPEVENTOTOSTR(TQZTPEVENTO T);
QString TPEVENTOTODESCSTR(TQZTPEVENTO T);
TQZTPEVENTO STRTOTPEVENTONFE(bool &OK, const QString &S);

// Readers of event codes by document kind. The NF-e reader is registered under "NFE" before
// the list is first used; the first registration under a name stays.
using TSTRTOTPEVENTO = TQZTPEVENTO (*)(bool &OK, const QString &S);
struct TStrToTpEventoDFe {
    TSTRTOTPEVENTO STRTOTPEVENTOMETHOD;
    QString NOMEDFE; // upper case
};
// The registered readers, for the whole run.
QList<TStrToTpEventoDFe> &STRTOTPEVENTODFELIST();
void REGISTERSTRTOTPEVENTODFE(TSTRTOTPEVENTO ACONVERTPROCEDURE, const QString &ADFE);
TQZTPEVENTO STRTOTPEVENTODFE(bool &OK, const QString &S, const QString &ADFE);

// Event message codes.
enum TQZTIPOAUTOR : quint8 { TAEMPRESAEMITENTE, TAEMPRESADESTINATARIA, TAEMPRESA, TAFISCO, TARFB, TAOUTROS };
QString TIPOAUTORTOSTR(TQZTIPOAUTOR T);
TQZTIPOAUTOR STRTOTIPOAUTOR(bool &OK, const QString &S);
enum TAUTORIZACAO : quint8 { TANAOPERMITE, TAPERMITE };
QString AUTORIZACAOTOSTR(TAUTORIZACAO T);
TAUTORIZACAO STRTOAUTORIZACAO(bool &OK, const QString &S);

// Web-service layouts and schemas.
enum TLAYOUT : quint8 {
    LAYNFERECEPCAO, LAYNFERETRECEPCAO, LAYNFECANCELAMENTO, LAYNFEINUTILIZACAO, LAYNFECONSULTA,
    LAYNFESTATUSSERVICO, LAYNFECADASTRO, LAYNFECCE, LAYNFEEVENTO, LAYNFEEVENTOAN,
    LAYNFECONSNFEDEST, LAYNFEDOWNLOADNFE, LAYNFEAUTORIZACAO, LAYNFERETAUTORIZACAO,
    LAYADMINISTRARCSCNFCE, LAYDISTDFEINT, LAYNFCEEPEC
};
// The member names are data: the schema name is the name without its first three letters.
enum TSchemaNFe : quint8 {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
    schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
    schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
    schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
    schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
    schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe
};
enum TSchemaDFe : quint8 {
    schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
    schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
    schprocEventoBPe, schprocGTVe
};
QString LAYOUTTOSERVICO(TLAYOUT T);
TLAYOUT SERVICOTOLAYOUT(bool &OK, const QString &S);
TSchemaNFe LAYOUTTOSCHEMA(TLAYOUT T);
QString SCHEMANFETOSTR(TSchemaNFe T);
// Stem of an event's schema file ("e110111"), "" for a schema that is not an event's.
QString SCHEMAEVENTOTOSTR(TSchemaNFe T);
// Schema kind of a distribution document's schema text; raises EQzException for an unknown name.
TSchemaDFe STRTOSCHEMADFE(const QString &S);

// CSC administration and distribution summaries.
enum TQZINDOPERACAO : quint8 { IOCONSULTACSC, IONOVOCSC, IOREVOGACSC };
QString INDOPERACAOTOSTR(TQZINDOPERACAO T);
TQZINDOPERACAO STRTOINDOPERACAO(bool &OK, const QString &S);
enum TSITUACAODFE : quint8 { SNAUTORIZADO, SNDENEGADO, SNCANCELADO, SNENCERRADO };
TSITUACAODFE STRTOSITUACAODFE(bool &OK, const QString &S);
enum TPCTEMODAL : quint8 { MDRODOVIARIO, MDAEREO, MDAQUAVIARIO, MDFERROVIARIO, MDDUTOVIARIO, MDMULTIMODAL };
TPCTEMODAL STRTOTPMODAL(bool &OK, const QString &S);

// Spelling used by some callers.
using TqzTpEvento = TQZTPEVENTO;
inline constexpr TQZTPEVENTO teNaoMapeado = TENAOMAPEADO;
