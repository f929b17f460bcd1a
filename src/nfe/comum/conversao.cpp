/*
 * Translates between the enumerations of the fiscal documents and the codes or names used in their
 * XML. Constant tables hold the pairs, and a few generic functions search them; most of the typed
 * functions just choose a table and cast the result. Readers report success through OK and return
 * a fallback value on failure, so the caller has to test OK before using the result. Event codes
 * are read through a list of readers, one for each document kind, which other code can extend at
 * run time. Some tables are indexed by the enumeration value itself, so their order has to follow
 * the enumeration.
 */
#include "nfe/comum/conversao.h"

#include "nfe/comum/eqzdfeexception.h"

#include <QList>
#include <algorithm>
#include <iterator>

namespace {
// Codes are compared whole, ignoring the case of ASCII letters only.
bool sameCode(const QString &s, const QString &code)
{
    // Equal length is required first, which also keeps the index valid for both texts in the loop.
    if (s.size() != code.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t a = s[i].unicode(), b = code[i].unicode();
        // Lower-case ASCII letters lie 32 above their capitals. Accented letters are left alone,
        // so "é" and "É" remain different.
        if (a >= 'a' && a <= 'z') a = char16_t(a - 32);
        if (b >= 'a' && b <= 'z') b = char16_t(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

bool sameCode(const QString &s, const char *code) { return sameCode(s, QString::fromUtf8(code)); }
} // namespace

QString ENUMERADOTOSTR(int T, std::span<const TQzCodeEntry> table)
{
    // Starting from an empty text makes an unknown value give an empty string. The search does not
    // stop at a match, so the last entry with the value decides.
    const char *found = "";
    for (const TQzCodeEntry &e : table)
        if (e.Ordinal == T)
            found = e.Code;
    return QString::fromUtf8(found);
}

int STRTOENUMERADO(bool &OK, const QString &S, std::span<const TQzCodeEntry> table)
{
    // The value -1 marks "not found", so no table entry may use it as its ordinal. The loop runs
    // to the end and a later entry with the same code replaces an earlier one.
    int result = -1;
    for (const TQzCodeEntry &e : table)
        if (sameCode(S, e.Code))
            result = e.Ordinal;
    OK = result != -1;
    // The first entry of a table is also its fallback, so reordering a table changes what failed
    // readings return. An unknown event code, for instance, gives TENAOMAPEADO with OK false.
    if (!OK)
        result = table.empty() ? 0 : table.front().Ordinal;
    return result;
}

QString ENUMERADOTOSTR(int T, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS)
{
    QString found;
    // The two lists are matched by position; the shorter length sets the limit, so surplus entries
    // of the longer one are ignored.
    const size_t n = std::min(ASTRING.size(), AENUMERADOS.size());
    for (size_t i = 0; i < n; ++i)
        if (AENUMERADOS[i] == T)
            found = ASTRING[i];
    return found;
}

int STRTOENUMERADO(bool &OK, const QString &S, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS)
{
    int result = -1;
    const size_t n = std::min(ASTRING.size(), AENUMERADOS.size());
    for (size_t i = 0; i < n; ++i)
        if (sameCode(S, ASTRING[i]))
            result = AENUMERADOS[i];
    OK = result != -1;
    // With no pairs there is no first entry to fall back on, hence 0.
    if (!OK)
        result = n == 0 ? 0 : AENUMERADOS[0];
    return result;
}

QString ENUMERADOTOSTR2(int T, std::span<const char *const> ASTRING)
{
    // The negative test comes before the cast to size_t; a value outside the table gives a null
    // string.
    if (T < 0 || size_t(T) >= ASTRING.size())
        return {};
    return QString::fromUtf8(ASTRING[size_t(T)]);
}

// Indexed by the value of TQZTPEVENTO, so a new kind needs its code at the same position as in the
// enumeration. Several codes occur more than once, "110112" among them, so this table cannot be
// used to read a code back.
const char *const TQZTPEVENTOSTRING[74] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113",
    "110114", "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601",
    "610611", "990900", "111500", "111501", "111502", "111503", "411500", "411501", "411502",
    "411503", "610500", "990910", "000000", "610610", "610110", "110170", "310610", "110115",
    "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130", "240131",
    "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112",
    "110116", "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117",
    "310112", "110130", "110131", "110150", "610130", "610131", "110117", "110118", "610111",
    "110190", "110191"};

namespace {
// Names of the event kinds (writer direction); kinds without a name are left out.
constexpr TQzCodeEntry kTpEventoDesc[] = {
    {"NaoMapeado", TENAOMAPEADO}, {"CCe", TECCE}, {"Cancelamento", TECANCELAMENTO},
    {"ManifDestConfirmacao", TEMANIFDESTCONFIRMACAO}, {"ManifDestCiencia", TEMANIFDESTCIENCIA},
    {"ManifDestDesconhecimento", TEMANIFDESTDESCONHECIMENTO},
    {"ManifDestOperNaoRealizada", TEMANIFDESTOPERNAOREALIZADA}, {"Encerramento", TEENCERRAMENTO},
    {"EPEC", TEEPEC}, {"InclusaoCondutor", TEINCLUSAOCONDUTOR}, {"MultiModal", TEMULTIMODAL},
    {"RegistroPassagem", TEREGISTROPASSAGEM}, {"RegistroPassagemBRId", TEREGISTROPASSAGEMBRID},
    {"EPECNFe", TEEPECNFE}, {"RegistroCTe", TEREGISTROCTE},
    {"RegistroPassagemNFeCancelado", TEREGISTROPASSAGEMNFECANCELADO},
    {"RegistroPassagemNFeRFID", TEREGISTROPASSAGEMNFERFID}, {"CTeCancelado", TECTECANCELADO},
    {"MDFeCancelado", TEMDFECANCELADO}, {"VistoriaSuframa", TEVISTORIASUFRAMA},
    {"PedProrrog1", TEPEDPRORROG1}, {"PedProrrog2", TEPEDPRORROG2},
    {"CanPedProrrog1", TECANPEDPRORROG1}, {"CanPedProrrog2", TECANPEDPRORROG2},
    {"EventoFiscoPP1", TEEVENTOFISCOPP1}, {"EventoFiscoPP2", TEEVENTOFISCOPP2},
    {"EventoFiscoCPP1", TEEVENTOFISCOCPP1}, {"EventoFiscoCPP2", TEEVENTOFISCOCPP2},
    {"RegistroPassagemNFe", TEREGISTROPASSAGEMNFE}, {"ConfInternalizacao", TECONFINTERNALIZACAO},
    {"CTeAutorizado", TECTEAUTORIZADO}, {"MDFeAutorizado", TEMDFEAUTORIZADO},
    {"PrestDesacordo", TEPRESTDESACORDO}, {"GTV", TEGTV}, {"MDFeAutorizado2", TEMDFEAUTORIZADO2},
    {"NaoEmbarque", TENAOEMBARQUE}, {"MDFeCancelado2", TEMDFECANCELADO2},
    {"MDFeAutorizadoComCTe", TEMDFEAUTORIZADOCOMCTE}, {"RegPasNfeProMDFe", TEREGPASNFEPROMDFE},
    {"RegPasNfeProMDFeCte", TEREGPASNFEPROMDFECTE}, {"RegPasAutMDFeComCte", TEREGPASAUTMDFECOMCTE},
    {"CancelamentoMDFeAutComCTe", TECANCELAMENTOMDFEAUTCOMCTE},
    {"AverbacaoExportacao", TEAVERBACAOEXPORTACAO}, {"AutCteComplementar", TEAUTCTECOMPLEMENTAR},
    {"CancCteComplementar", TECANCCTECOMPLEMENTAR}, {"CTeSubstituicao", TECTESUBSTITUICAO},
    {"CTeAnulacao", TECTEANULACAO}, {"LiberacaoEPEC", TELIBERACAOEPEC},
    {"LiberacaoPrazoCanc", TELIBERACAOPRAZOCANC}, {"AutorizadoRedespacho", TEAUTORIZADOREDESPACHO},
    {"AutorizadoRedespIntermed", TEAUTORIZADOREDESPINTERMED},
    {"AutorizadoSubcontratacao", TEAUTORIZADOSUBCONTRATACAO},
    {"AutorizadoServMultimodal", TEAUTORIZADOSERVMULTIMODAL},
    {"CancelamentoPorSubstituicao", TECANCSUBST}, {"AlteracaoPoltrona", TEALTERACAOPOLTRONA},
    {"ExcessoBagagem", TEEXCESSOBAGAGEM}, {"EncerramentoFisco", TEENCERRAMENTOFISCO},
    {"ComprEntregaNFe", TECOMPRENTREGANFE}, {"CancComprEntregaNFe", TECANCCOMPRENTREGANFE},
    {"AtorInteressadoNFe", TEATORINTERESSADONFE}, {"ComprEntregaCTe", TECOMPRENTREGACTE},
    {"CancComprEntregaCTe", TECANCCOMPRENTREGACTE}, {"CancPrestDesacordo", TECANCPRESTDESACORDO},
    {"InsucessoEntregaCTe", TEINSUCESSOENTREGACTE},
    {"CancInsucessoEntregaCTe", TECANCINSUCESSOENTREGACTE}};
// Reading direction for the NF-e. Each code stands here once, which settles the codes that several
// kinds share in TQZTPEVENTOSTRING: "110112" reads as TECANCSUBST. The first entry is the result
// for unknown codes.
constexpr TQzCodeEntry kTpEventoNFe[] = {
    {"-99999", TENAOMAPEADO}, {"110110", TECCE}, {"110111", TECANCELAMENTO},
    {"110112", TECANCSUBST}, {"110140", TEEPECNFE}, {"111500", TEPEDPRORROG1},
    {"111501", TEPEDPRORROG2}, {"111502", TECANPEDPRORROG1}, {"111503", TECANPEDPRORROG2},
    {"210200", TEMANIFDESTCONFIRMACAO}, {"210210", TEMANIFDESTCIENCIA},
    {"210220", TEMANIFDESTDESCONHECIMENTO}, {"210240", TEMANIFDESTOPERNAOREALIZADA},
    {"610600", TEREGISTROCTE}, {"610614", TEMDFEAUTORIZADOCOMCTE},
    {"790700", TEAVERBACAOEXPORTACAO}, {"990900", TEVISTORIASUFRAMA},
    {"990910", TECONFINTERNALIZACAO}, {"110180", TECOMPRENTREGA},
    {"610554", TEREGPASAUTMDFECOMCTE}, {"610510", TEREGPASNFEPROMDFE},
    {"610615", TECANCELAMENTOMDFEAUTCOMCTE}, {"610610", TEMDFEAUTORIZADO},
    {"110130", TECOMPRENTREGANFE}, {"110131", TECANCCOMPRENTREGANFE},
    {"110150", TEATORINTERESSADONFE}, {"610130", TECOMPRENTREGACTE},
    {"610131", TECANCCOMPRENTREGACTE}, {"610601", TECTECANCELADO}};

// There is no entry for "4"; reading it gives TAEMPRESAEMITENTE with OK false.
constexpr TQzCodeEntry kTipoAutor[] = {
    {"1", TAEMPRESAEMITENTE}, {"2", TAEMPRESADESTINATARIA}, {"3", TAEMPRESA}, {"5", TAFISCO},
    {"6", TARFB}, {"9", TAOUTROS}};
constexpr TQzCodeEntry kAutorizacao[] = {{"0", TANAOPERMITE}, {"1", TAPERMITE}};

// Service names; three layouts share "RecepcaoEvento", which reads as the last of them.
constexpr TQzCodeEntry kLayoutServico[] = {
    {"NfeRecepcao", LAYNFERECEPCAO}, {"NfeRetRecepcao", LAYNFERETRECEPCAO},
    {"NfeCancelamento", LAYNFECANCELAMENTO}, {"NfeInutilizacao", LAYNFEINUTILIZACAO},
    {"NfeConsultaProtocolo", LAYNFECONSULTA}, {"NfeStatusServico", LAYNFESTATUSSERVICO},
    {"NfeConsultaCadastro", LAYNFECADASTRO}, {"RecepcaoEvento", LAYNFECCE},
    {"RecepcaoEvento", LAYNFEEVENTO}, {"RecepcaoEvento", LAYNFEEVENTOAN},
    {"NfeConsultaDest", LAYNFECONSNFEDEST}, {"NfeDownloadNF", LAYNFEDOWNLOADNFE},
    {"NfeAutorizacao", LAYNFEAUTORIZACAO}, {"NfeRetAutorizacao", LAYNFERETAUTORIZACAO},
    {"AdministrarCSCNFCe", LAYADMINISTRARCSCNFCE}, {"NFeDistribuicaoDFe", LAYDISTDFEINT},
    {"EventoEPEC", LAYNFCEEPEC}};
// Schema kind of each layout, by member.
constexpr TSchemaNFe kLayoutSchema[] = {
    schNfe, schconsReciNFe, schcancNFe, schInutNFe, schconsSitNFe, schconsStatServ, schconsCad,
    schenvEvento, schenvEvento, schenvEvento, schconsNFeDest, schdownloadNFe, schNfe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC};
// Indexed by TSchemaNFe, so the names must keep the order of the enumeration. Each begins with the
// three letters that SCHEMANFETOSTR cuts off.
constexpr const char *kSchemaNFeNome[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
    "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
    "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
    "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
    "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe"};
// The position found here is cast to TSchemaDFe, so these names too must stay in the order of
// their enumeration.
constexpr const char *kSchemaDFeNome[] = {
    "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe", "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe", "schprocEventoMDFe",
    "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe"};
// Schema kinds of events, each with the event number behind an "e"; a kind that is not listed
// gives an empty text in SCHEMAEVENTOTOSTR.
constexpr TQzCodeEntry kSchemaEvento[] = {
    {"e110110", schEnvCCe}, {"e110111", schcancNFe}, {"e110112", schCancSubst},
    {"e110140", schEnvEPEC}, {"e111500", schPedProrrog1}, {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1}, {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao}, {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento}, {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega}, {"e110131", schCancCompEntrega}, {"e110150", schAtorInteressadoNFe}};

constexpr TQzCodeEntry kIndOperacao[] = {{"1", IOCONSULTACSC}, {"2", IONOVOCSC}, {"3", IOREVOGACSC}};
constexpr TQzCodeEntry kSituacaoDFe[] = {
    {"1", SNAUTORIZADO}, {"2", SNDENEGADO}, {"3", SNCANCELADO}, {"4", SNENCERRADO}};
// Codes are matched at full length, so "1" is not accepted for "01".
constexpr TQzCodeEntry kTpModal[] = {
    {"01", MDRODOVIARIO}, {"02", MDAEREO}, {"03", MDAQUAVIARIO}, {"04", MDFERROVIARIO},
    {"05", MDDUTOVIARIO}, {"06", MDMULTIMODAL}};

// Gives the document kind and schema names one spelling for comparison, independent of the locale.
QString upperAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

// The readers registered by document kind; the NF-e reader is there from the first use.
QList<TStrToTpEventoDFe> &eventReaders()
{
    // A static inside a function is built on the first call, so code that registers a reader
    // during program start already finds the list with its NF-e entry.
    static QList<TStrToTpEventoDFe> list{{STRTOTPEVENTONFE, QStringLiteral("NFE")}};
    return list;
}
} // namespace

// Hands out the list itself, not a copy, so a change by the caller affects later readings. An
// entry added this way needs its name in capitals, because lookups compare with the capitalised
// name.
QList<TStrToTpEventoDFe> &STRTOTPEVENTODFELIST() { return eventReaders(); }

// Finds the code by position, while TPEVENTOTODESCSTR searches its table by value and can
// therefore leave kinds out.
QString TPEVENTOTOSTR(TQZTPEVENTO T) { return ENUMERADOTOSTR2(int(T), TQZTPEVENTOSTRING); }
QString TPEVENTOTODESCSTR(TQZTPEVENTO T) { return ENUMERADOTOSTR(int(T), kTpEventoDesc); }
TQZTPEVENTO STRTOTPEVENTONFE(bool &OK, const QString &S)
{
    return static_cast<TQZTPEVENTO>(STRTOENUMERADO(OK, S, kTpEventoNFe));
}

// The first reader registered for a name stays. A second call with the same name in any case is
// ignored, so registering "nfe" does not replace the built-in reader.
void REGISTERSTRTOTPEVENTODFE(TSTRTOTPEVENTO ACONVERTPROCEDURE, const QString &ADFE)
{
    const QString name = upperAscii(ADFE);
    QList<TStrToTpEventoDFe> &list = eventReaders();
    for (const TStrToTpEventoDFe &r : list)
        if (r.NOMEDFE == name)
            return;
    list.append({ACONVERTPROCEDURE, name});
}

TQZTPEVENTO STRTOTPEVENTODFE(bool &OK, const QString &S, const QString &ADFE)
{
    TQZTPEVENTO result = TENAOMAPEADO;
    // Set before the search because no reader may match; an unknown document kind then gives
    // TENAOMAPEADO with OK false.
    OK = false;
    const QString name = upperAscii(ADFE);
    for (const TStrToTpEventoDFe &r : eventReaders())
        if (r.NOMEDFE == name)
            result = r.STRTOTPEVENTOMETHOD(OK, S);
    return result;
}

QString TIPOAUTORTOSTR(TQZTIPOAUTOR T) { return ENUMERADOTOSTR(int(T), kTipoAutor); }
TQZTIPOAUTOR STRTOTIPOAUTOR(bool &OK, const QString &S)
{
    return static_cast<TQZTIPOAUTOR>(STRTOENUMERADO(OK, S, kTipoAutor));
}
QString AUTORIZACAOTOSTR(TAUTORIZACAO T) { return ENUMERADOTOSTR(int(T), kAutorizacao); }
// An unknown text falls back to TANAOPERMITE, the first entry, with OK false.
TAUTORIZACAO STRTOAUTORIZACAO(bool &OK, const QString &S)
{
    return static_cast<TAUTORIZACAO>(STRTOENUMERADO(OK, S, kAutorizacao));
}

QString LAYOUTTOSERVICO(TLAYOUT T) { return ENUMERADOTOSTR(int(T), kLayoutServico); }
// Not an exact inverse of LAYOUTTOSERVICO: LAYNFECCE is written as "RecepcaoEvento", and that name
// is read back as LAYNFEEVENTOAN.
TLAYOUT SERVICOTOLAYOUT(bool &OK, const QString &S)
{
    return static_cast<TLAYOUT>(STRTOENUMERADO(OK, S, kLayoutServico));
}

TSchemaNFe LAYOUTTOSCHEMA(TLAYOUT T)
{
    // The cast turns a negative value into a very large one, so a single comparison catches both
    // ends and gives schErro.
    return size_t(T) < std::size(kLayoutSchema) ? kLayoutSchema[T] : schErro;
}

QString SCHEMANFETOSTR(TSchemaNFe T)
{
    if (size_t(T) >= std::size(kSchemaNFeNome))
        return {};
    // Drops the leading "sch", so schNfe gives "Nfe".
    return QString::fromLatin1(kSchemaNFeNome[T]).mid(3);
}

QString SCHEMAEVENTOTOSTR(TSchemaNFe T) { return ENUMERADOTOSTR(int(T), kSchemaEvento); }

// Accepts a schema name with or without the "sch" prefix and with a version suffix.
// "procNFe_v4.00" is cut to "procNFe", becomes "schprocNFe" and matches the entry at position 2.
TSchemaDFe STRTOSCHEMADFE(const QString &S)
{
    const qsizetype underscore = S.indexOf(QLatin1Char('_'));
    QString name = underscore >= 0 ? S.left(underscore) : S;
    if (!name.startsWith(QLatin1String("sch")))
        name.prepend(QLatin1String("sch"));
    // Both sides are capitalised, so the letter case of the given name does not matter in the
    // comparison.
    const QString wanted = upperAscii(name);
    for (size_t i = 0; i < std::size(kSchemaDFeNome); ++i)
        if (upperAscii(QString::fromLatin1(kSchemaDFeNome[i])) == wanted)
            return static_cast<TSchemaDFe>(i);
    // Unlike the readers with an OK flag, this one throws when nothing matches, an empty text
    // included. The message shows the name after the cut and with its prefix, not the text as
    // received.
    throw EQzException(QLatin1Char('"') + name + QStringLiteral("\" não é um valor TSchemaDFe válido."));
}

QString INDOPERACAOTOSTR(TQZINDOPERACAO T) { return ENUMERADOTOSTR(int(T), kIndOperacao); }
TQZINDOPERACAO STRTOINDOPERACAO(bool &OK, const QString &S)
{
    return static_cast<TQZINDOPERACAO>(STRTOENUMERADO(OK, S, kIndOperacao));
}
// An unknown code gives SNAUTORIZADO, the first entry, so a caller that ignores OK would take an
// unreadable status for an authorised document.
TSITUACAODFE STRTOSITUACAODFE(bool &OK, const QString &S)
{
    return static_cast<TSITUACAODFE>(STRTOENUMERADO(OK, S, kSituacaoDFe));
}
// The fallback for an unknown code is MDRODOVIARIO, and OK alone tells it from a real "01".
TPCTEMODAL STRTOTPMODAL(bool &OK, const QString &S) { return static_cast<TPCTEMODAL>(STRTOENUMERADO(OK, S, kTpModal)); }
