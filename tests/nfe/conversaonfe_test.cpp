/*
 * Checks the conversions between enum members and the text codes of the NF-e layout. One test
 * walks a table of writer and reader pairs, writes each member number, reads the text back and
 * compares. A second feeds chosen texts to the readers and pins the returned member together with
 * the ok flag, since a reader returns a member even when it rejects the text. The rest pin literal
 * results: special members, tag positions, versions, state codes and printed descriptions. The
 * tests share no state beyond the two helpers in the unnamed namespace.
 */
#include "nfe/comum/conversaonfe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {
// One row of the round-trip table. The enum type is hidden behind int on both sides, so that
// converters of unrelated enums can sit in one vector and be run by one loop.
struct Pair {
    // Spelling of the enum as passed to the macro; it labels failures and is the key that
    // writesAsAnother compares.
    const char *name;
    // Number of members tested, counted from 0. The loop casts 0 to members - 1 to the enum, so
    // the members need consecutive values starting at 0.
    int members;
    // Takes a member number and gives its code.
    std::function<QString(int)> write;
    // Sets the flag to tell whether the text was recognised, and returns the member as int.
    std::function<int(bool &, const QString &)> read;
};

// A macro rather than a function because it needs the enum both as a type for the cast and as text
// through #Enum. The lambdas capture nothing, so a row stays valid after pairs() returns.
#define QZ_ROUND_TRIP(Enum, Writer, Reader, Count)                                                 \
    Pair{#Enum, Count, [](int m) { return Writer(static_cast<Enum>(m)); },                         \
         [](bool &ok, const QString &s) { return int(Reader(ok, s)); }}

// Builds the table with one row for each enum. When an enum gains a member its count must grow
// too: a count that is too low leaves the last members untested without any failure, and one that
// is too high casts a number that has no member.
std::vector<Pair> pairs()
{
    return {
    QZ_ROUND_TRIP(TqzTipoAmbiente, TPAMBTOSTR, STRTOTPAMB, 2),
    QZ_ROUND_TRIP(TqzTipoEmissao, TPEMISTOSTR, STRTOTPEMIS, 9),
    QZ_ROUND_TRIP(TqzTipoImpressao, TPIMPTOSTR, STRTOTPIMP, 6),
    QZ_ROUND_TRIP(TqzModeloDF, MODELODFTOSTR, STRTOMODELODF, 2),
    QZ_ROUND_TRIP(TQZFINALIDADENFE, FINNFETOSTR, STRTOFINNFE, 4),
    QZ_ROUND_TRIP(TQZTIPONFE, TPNFTOSTR, STRTOTPNF, 2),
    QZ_ROUND_TRIP(TQZDESTINOOPERACAO, DESTINOOPERACAOTOSTR, STRTODESTINOOPERACAO, 3),
    QZ_ROUND_TRIP(TQZCONSUMIDORFINAL, CONSUMIDORFINALTOSTR, STRTOCONSUMIDORFINAL, 2),
    QZ_ROUND_TRIP(TQZPRESENCACOMPRADOR, PRESENCACOMPRADORTOSTR, STRTOPRESENCACOMPRADOR, 7),
    QZ_ROUND_TRIP(TINDINTERMED, INDINTERMEDTOSTR, STRTOINDINTERMED, 3),
    QZ_ROUND_TRIP(TQZPROCESSOEMISSAO, PROCEMITOSTR, STRTOPROCEMI, 4),
    QZ_ROUND_TRIP(TQZINDICADORPAGAMENTO, INDPAGTOSTR, STRTOINDPAG, 4),
    QZ_ROUND_TRIP(TQZCRT, CRTTOSTR, STRTOCRT, 3),
    QZ_ROUND_TRIP(TQZINDIEDEST, INDIEDESTTOSTR, STRTOINDIEDEST, 3),
    QZ_ROUND_TRIP(TQZECFMODREF, ECFMODREFTOSTR, STRTOECFMODREF, 4),
    QZ_ROUND_TRIP(TQZINDICADORTOTAL, INDTOTTOSTR, STRTOINDTOT, 2),
    QZ_ROUND_TRIP(TQZINDESCALA, INDESCALATOSTR, STRTOINDESCALA, 3),
    QZ_ROUND_TRIP(TQZORIGEMMERCADORIA, ORIGTOSTR, STRTOORIG, 11),
    QZ_ROUND_TRIP(TQZTIPOVIATRANSP, TIPOVIATRANSPTOSTR, STRTOTIPOVIATRANSP, 13),
    QZ_ROUND_TRIP(TQZTIPOINTERMEDIO, TIPOINTERMEDIOTOSTR, STRTOTIPOINTERMEDIO, 3),
    QZ_ROUND_TRIP(TQZTIPOOPERACAO, TPOPTOSTR, STRTOTPOP, 4),
    QZ_ROUND_TRIP(TQZCONDICAOVEICULO, CONDVEICTOSTR, STRTOCONDVEIC, 3),
    QZ_ROUND_TRIP(TQZTIPOARMA, TPARMATOSTR, STRTOTPARMA, 2),
    QZ_ROUND_TRIP(TINDIMPORT, INDIMPORTTOSTR, STRTOINDIMPORT, 2),
    QZ_ROUND_TRIP(TQZCSOSNICMS, CSOSNICMSTOSTR, STRTOCSOSNICMS, 11),
    QZ_ROUND_TRIP(TQZDETERMINACAOBASEICMS, MODBCTOSTR, STRTOMODBC, 5),
    QZ_ROUND_TRIP(TQZDETERMINACAOBASEICMSST, MODBCSTTOSTR, STRTOMODBCST, 7),
    QZ_ROUND_TRIP(TQZMOTIVODESONERACAOICMS, MOTDESICMSTOSTR, STRTOMOTDESICMS, 14),
    QZ_ROUND_TRIP(TMOTREDADREM, MOTREDADREMTOSTR, STRTOMOTREDADREM, 2),
    QZ_ROUND_TRIP(TQZCSTIPI, CSTIPITOSTR, STRTOCSTIPI, 14),
    QZ_ROUND_TRIP(TQZCSTPIS, CSTPISTOSTR, STRTOCSTPIS, 33),
    QZ_ROUND_TRIP(TQZCSTCOFINS, CSTCOFINSTOSTR, STRTOCSTCOFINS, 33),
    QZ_ROUND_TRIP(TINDSOMAPISST, INDSOMAPISSTTOSTR, STRTOINDSOMAPISST, 3),
    QZ_ROUND_TRIP(TINDSOMACOFINSST, INDSOMACOFINSSTTOSTR, STRTOINDSOMACOFINSST, 3),
    QZ_ROUND_TRIP(TQZISSQNCSITTRIB, ISSQNCSITTRIBTOSTR, STRTOISSQNCSITTRIB, 5),
    QZ_ROUND_TRIP(TQZINDISS, INDISSTOSTR, STRTOINDISS, 7),
    QZ_ROUND_TRIP(TQZINDINCENTIVO, INDINCENTIVOTOSTR, STRTOINDINCENTIVO, 2),
    QZ_ROUND_TRIP(TQZREGTRIBISSQN, REGTRIBISSQNTOSTR, STRTOREGTRIBISSQN, 7),
    QZ_ROUND_TRIP(TQZMODALIDADEFRETE, MODFRETETOSTR, STRTOMODFRETE, 6),
    QZ_ROUND_TRIP(TQZFORMAPAGAMENTO, FORMAPAGAMENTOTOSTR, STRTOFORMAPAGAMENTO, 18),
    QZ_ROUND_TRIP(TQZBANDEIRACARTAO, BANDEIRACARTAOTOSTR, STRTOBANDEIRACARTAO, 28),
    QZ_ROUND_TRIP(TTPINTEGRA, TPINTEGRATOSTR, STRTOTPINTEGRA, 3),
    QZ_ROUND_TRIP(TQZINDICADORPROCESSO, INDPROCTOSTR, STRTOINDPROC, 5),
    QZ_ROUND_TRIP(TTPATO, TPATOTOSTR, STRTOTPATO, 4),        QZ_ROUND_TRIP(TQZCSTICMS, CSTICMSTOSTR, STRTOCSTICMS, 25),
    };
}

// Members whose written code reads back as another member, by design of their tables.
bool writesAsAnother(const QString &name, int member)
{
    // The round trip cannot hold for these: CSTICMSOUTRAUF writes "90", and "90" reads back as
    // CST90. They are singled out by enum name because the same number in another enum is an
    // ordinary member.
    if (name == QLatin1String("TQZCSTICMS"))
        return member == CSTPART10 || member == CSTPART90 || member == CSTREP41 || member == CSTREP60 ||
               member == CSTICMSOUTRAUF;
    // Other enums get no exemption, so two of their members sharing one code would make the round
    // trip fail.
    return false;
}
} // namespace

// Runs four checks on a row: exact round trip, round trip in lower case, rejection of a foreign
// text and rejection of a code with a blank in front.
TEST(ConversaoNFe, EveryMemberRoundTripsAndUnknownCodesAreRejected)
{
    for (const Pair &p : pairs()) {
        // Adds the enum name to failure messages, since the rows fail at the same source lines.
        SCOPED_TRACE(p.name);
        for (int m = 0; m < p.members; ++m) {
            // Skips writing as well as reading for these members. Texts such as "91", "10PART" and
            // "60rep", which do read as them, are covered by the case table of the next test.
            if (writesAsAnother(QLatin1String(p.name), m))
                continue;
            const QString code = p.write(m);
            // Starts as false so that the reader has to set it; a flag left untouched fails the
            // check below.
            bool ok = false;
            EXPECT_EQ(p.read(ok, code), m) << "code \"" << code.toStdString() << "\"";
            EXPECT_TRUE(ok);
            // Case does not matter.
            ok = false;
            // Changes something just for codes with letters; a code made of digits is the same
            // text in lower case.
            EXPECT_EQ(p.read(ok, code.toLower()), m);
            EXPECT_TRUE(ok);
        }
        // Starts as true here, because now the reader has to clear it. The returned member is
        // ignored; the next test pins what comes back on failure.
        bool ok = true;
        p.read(ok, QStringLiteral("#nope"));
        EXPECT_FALSE(ok);
        // A code is compared whole: a leading blank does not match.
        ok = true;
        const QString first = p.write(0);
        // If member 0 writes an empty text, the blank would stand alone instead of preceding a
        // code, so the check is skipped for that enum.
        if (!first.isEmpty()) {
            p.read(ok, QLatin1Char(' ') + first);
            EXPECT_FALSE(ok);
        }
    }
}

// Pins both results of a reader. Rows with ok true are recognised texts; rows with ok false show
// which member comes back for a rejected one. That member can equal a legitimate result:
// indIntermed gives IISEMOPERACAO for "" and for "2", and the flag alone tells them apart.
TEST(ConversaoNFe, UnmatchedTextReadsAsTheFirstEntry)
{
    // One text for one reader, with the member and flag it must produce.
    struct Case {
        const char *name;
        std::function<int(bool &, const QString &)> read;
        QString text;
        // Held as int so that rows of different enums share the type, and so that a row can expect
        // the number 255, which some readers return for an empty text.
        int expected;
        // Expected flag; its opposite is also the starting value handed to the reader.
        bool ok;
    };
    // The rows sit on the borders of the code tables. Width counts: tPag takes "01" but not "1",
    // while tpViaTransp takes "13" but not "01". An empty text depends on the enum: CRT and orig
    // accept it, indTot and tpNF reject it. Gaps inside a range are rejected too, as with
    // motDesICMS 13, although 16 is valid, or PIS 57, although 75 is valid.
    const std::vector<Case> cases = {
        {"tpEmis 9", [](bool &o, const QString &s) { return int(STRTOTPEMIS(o, s)); }, "9", teOffLine, true},
        {"tpEmis 0", [](bool &o, const QString &s) { return int(STRTOTPEMIS(o, s)); }, "0", teNormal, false},
        {"tpEmis 10", [](bool &o, const QString &s) { return int(STRTOTPEMIS(o, s)); }, "10", teNormal, false},
        {"mod 59", [](bool &o, const QString &s) { return int(STRTOMODELODF(o, s)); }, "59", moNFe, false},
        {"indIEDest 3", [](bool &o, const QString &s) { return int(STRTOINDIEDEST(o, s)); }, "3", INCONTRIBUINTE, false},
        {"indIntermed empty", [](bool &o, const QString &s) { return int(STRTOINDINTERMED(o, s)); }, "", IISEMOPERACAO, true},
        {"indIntermed 2", [](bool &o, const QString &s) { return int(STRTOINDINTERMED(o, s)); }, "2", IISEMOPERACAO, false},
        {"CRT 3", [](bool &o, const QString &s) { return int(STRTOCRT(o, s)); }, "3", CRTREGIMENORMAL, true},
        {"CRT empty", [](bool &o, const QString &s) { return int(STRTOCRT(o, s)); }, "", CRTREGIMENORMAL, true},
        {"CRT 4", [](bool &o, const QString &s) { return int(STRTOCRT(o, s)); }, "4", CRTREGIMENORMAL, false},
        {"refECF 2b", [](bool &o, const QString &s) { return int(STRTOECFMODREF(o, s)); }, "2b", ECFMODREF2B, true},
        {"indTot 1", [](bool &o, const QString &s) { return int(STRTOINDTOT(o, s)); }, "1", ITSOMATOTALNFE, true},
        {"indTot empty", [](bool &o, const QString &s) { return int(STRTOINDTOT(o, s)); }, "", ITNAOSOMATOTALNFE, false},
        {"indEscala empty", [](bool &o, const QString &s) { return int(STRTOINDESCALA(o, s)); }, "", IENENHUM, true},
        {"indEscala s", [](bool &o, const QString &s) { return int(STRTOINDESCALA(o, s)); }, "s", IERELEVANTE, true},
        {"orig empty", [](bool &o, const QString &s) { return int(STRTOORIG(o, s)); }, "", OEVAZIO, true},
        {"orig 10", [](bool &o, const QString &s) { return int(STRTOORIG(o, s)); }, "10", OENACIONAL, false},
        {"tpViaTransp 01", [](bool &o, const QString &s) { return int(STRTOTIPOVIATRANSP(o, s)); }, "01", TVMARITIMA, false},
        {"tpViaTransp 13", [](bool &o, const QString &s) { return int(STRTOTIPOVIATRANSP(o, s)); }, "13", TVPORREBOQUE, true},
        {"tpOp 0", [](bool &o, const QString &s) { return int(STRTOTPOP(o, s)); }, "0", TOOUTROS, true},
        {"tpOp 7", [](bool &o, const QString &s) { return int(STRTOTPOP(o, s)); }, "7", TOVENDACONCESSIONARIA, false},
        {"CST 91", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "91", CSTICMSOUTRAUF, true},
        {"CST 90", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "90", CST90, true},
        {"CST 10PART", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "10PART", CSTPART10, true},
        {"CST 60rep", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "60rep", CSTREP60, true},
        {"CST sn", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "sn", CSTICMSSN, true},
        {"CST 99", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "99", CSTVAZIO, false},
        {"CST empty", [](bool &o, const QString &s) { return int(STRTOCSTICMS(o, s)); }, "", CSTVAZIO, true},
        {"CSOSN 100", [](bool &o, const QString &s) { return int(STRTOCSOSNICMS(o, s)); }, "100", CSOSNVAZIO, false},
        {"motDesICMS 13", [](bool &o, const QString &s) { return int(STRTOMOTDESICMS(o, s)); }, "13", MDITAXI, false},
        {"motDesICMS empty", [](bool &o, const QString &s) { return int(STRTOMOTDESICMS(o, s)); }, "", 255, true},
        {"motDesICMS 16", [](bool &o, const QString &s) { return int(STRTOMOTDESICMS(o, s)); }, "16", MDIOLIMPIADARIO2016, true},
        {"modBCST empty", [](bool &o, const QString &s) { return int(STRTOMODBCST(o, s)); }, "", 255, true},
        {"modBCST 7", [](bool &o, const QString &s) { return int(STRTOMODBCST(o, s)); }, "7", DBISPRECOTABELADO, false},
        {"modBC empty", [](bool &o, const QString &s) { return int(STRTOMODBC(o, s)); }, "", DBINENHUM, true},
        {"CST IPI 5", [](bool &o, const QString &s) { return int(STRTOCSTIPI(o, s)); }, "5", IPI00, false},
        {"CST IPI 05", [](bool &o, const QString &s) { return int(STRTOCSTIPI(o, s)); }, "05", IPI05, true},
        {"CST PIS 75", [](bool &o, const QString &s) { return int(STRTOCSTPIS(o, s)); }, "75", PIS75, true},
        {"CST PIS 57", [](bool &o, const QString &s) { return int(STRTOCSTPIS(o, s)); }, "57", PIS01, false},
        {"CST COFINS 98", [](bool &o, const QString &s) { return int(STRTOCSTCOFINS(o, s)); }, "98", COF98, true},
        {"cSitTrib r", [](bool &o, const QString &s) { return int(STRTOISSQNCSITTRIB(o, s)); }, "r", ISSQNCSITTRIBRETIDA, true},
        {"cRegTrib 0", [](bool &o, const QString &s) { return int(STRTOREGTRIBISSQN(o, s)); }, "0", RTISSNENHUM, true},
        {"cRegTrib 7", [](bool &o, const QString &s) { return int(STRTOREGTRIBISSQN(o, s)); }, "7", RTISSNENHUM, false},
        {"modFrete 5", [](bool &o, const QString &s) { return int(STRTOMODFRETE(o, s)); }, "5", MFCONTAEMITENTE, false},
        {"modFrete 9", [](bool &o, const QString &s) { return int(STRTOMODFRETE(o, s)); }, "9", MFSEMFRETE, true},
        {"tPag 1", [](bool &o, const QString &s) { return int(STRTOFORMAPAGAMENTO(o, s)); }, "1", FPDINHEIRO, false},
        {"tPag 01", [](bool &o, const QString &s) { return int(STRTOFORMAPAGAMENTO(o, s)); }, "01", FPDINHEIRO, true},
        {"tBand empty", [](bool &o, const QString &s) { return int(STRTOBANDEIRACARTAO(o, s)); }, "", 255, true},
        {"tBand 28", [](bool &o, const QString &s) { return int(STRTOBANDEIRACARTAO(o, s)); }, "28", BCVISA, false},
        {"tpAto 8", [](bool &o, const QString &s) { return int(STRTOTPATO(o, s)); }, "8", TANENHUM, false},
        {"tpAto 08", [](bool &o, const QString &s) { return int(STRTOTPATO(o, s)); }, "08", TATERMOACORDO, true},
        {"tpIntegra empty", [](bool &o, const QString &s) { return int(STRTOTPINTEGRA(o, s)); }, "", TINAOINFORMADO, true},
        {"tpNF empty", [](bool &o, const QString &s) { return int(STRTOTPNF(o, s)); }, "", TNENTRADA, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite of the expected flag makes a reader that forgets to set it
        // fail in both directions.
        bool ok = !c.ok;
        EXPECT_EQ(c.read(ok, c.text), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

// Covers writers whose result the round trip cannot pin. Reading back only proves that writer and
// reader agree, so a code changed in both would pass there and fail here.
TEST(ConversaoNFe, WritersOfSpecialMembers)
{
    EXPECT_EQ(CRTTOSTR(CRTREGIMENORMAL), "3");
    EXPECT_EQ(INDINTERMEDTOSTR(IISEMOPERACAO), "");
    EXPECT_EQ(TPNFTOSTR(TNSAIDA), "1");
    EXPECT_EQ(INDESCALATOSTR(IENENHUM), "");
    EXPECT_EQ(ORIGTOSTR(OEVAZIO), "");
    EXPECT_EQ(TPOPTOSTR(TOOUTROS), "0");
    // 255 lies far past the member counts used in the round trip, so that loop does not reach it.
    // It is the value the matching readers return for an empty text, and writing it must give the
    // empty text again.
    EXPECT_EQ(MODBCSTTOSTR(TQZDETERMINACAOBASEICMSST(255)), "");
    EXPECT_EQ(MOTDESICMSTOSTR(TQZMOTIVODESONERACAOICMS(255)), "");
    EXPECT_EQ(BANDEIRACARTAOTOSTR(TQZBANDEIRACARTAO(255)), "");
    EXPECT_EQ(BANDEIRACARTAOTOSTR(BCOUTROS), "99");
    // The two version writers differ in form: the document version keeps its trailing zero as
    // "3.10", while the QR code version is written as the bare "2".
    EXPECT_EQ(VERSAODFTOSTR(ve310), "3.10");
    EXPECT_EQ(VERSAOQRCODETOSTR(veqr200), "2");
    // ICMS: special members write the layout's plain CST.
    EXPECT_EQ(CSTICMSTOSTR(CSTICMSOUTRAUF), "90");
    EXPECT_EQ(CSTICMSTOSTR(CSTPART10), "10");
    EXPECT_EQ(CSTICMSTOSTR(CSTREP60), "60");
    EXPECT_EQ(CSTICMSTOSTR(CSTVAZIO), "");
    // The TAGPOS writers give a position in the layout instead of the tax code, and CST45 has an
    // empty one. The result must stay text, because CSTREP41 gives "10b".
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CST45), "");
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CST00), "02");
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CST50), "06");
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CST90), "12");
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CSTREP41), "10b");
    EXPECT_EQ(CSTICMSTOSTRTAGPOS(CST61), "16");
    // Position and id are different things for CSOSN: member 400 has position "102" but id "10d",
    // and member 203 has position "202". Neither can be derived from the member's own code.
    EXPECT_EQ(CSOSNTOSTRTAGPOS(CSOSN400), "102");
    EXPECT_EQ(CSOSNTOSTRID(CSOSN400), "10d");
    EXPECT_EQ(CSOSNTOSTRTAGPOS(CSOSN203), "202");
    EXPECT_EQ(CSOSNTOSTRID(CSOSN900), "10h");
    EXPECT_EQ(CSOSNTOSTRTAGPOS(CSOSNVAZIO), "");
    // 200 is beyond the eleven members in the round-trip table; an unknown value gives an empty
    // text here.
    EXPECT_EQ(CSOSNTOSTRID(TQZCSOSNICMS(200)), "");
}

// Covers the numeric side of versions and the table of states, where failure is signalled by 0.0,
// -1 or an empty text, or by a flag for DBLTOVERSAODF.
TEST(ConversaoNFe, ModelVersionsAndStates)
{
    EXPECT_EQ(MODELODFTOPREFIXO(moNFe), "NFe");
    EXPECT_EQ(MODELODFTOPREFIXO(moNFCe), "NFCe");
    EXPECT_EQ(VERSAODFTODBL(ve310), 3.1);
    // An unknown version becomes 0.0.
    EXPECT_EQ(VERSAODFTODBL(TqzVersaoDF(9)), 0.0);
    EXPECT_EQ(VERSAOQRCODETODBL(veqr100), 1.0);

    // Input number, expected version and expected flag for DBLTOVERSAODF.
    struct V { double d; TqzVersaoDF v; bool ok; };
    // A number maps to the highest version not above it: 3.09 gives ve300 and 2.999 gives ve200.
    // Numbers below the range give ve200 and those above it ve400, still with ok true. 3.1 - 1e-12
    // must count as 3.10, so the comparison needs a small tolerance. NaN is the one row that
    // fails, and it returns ve310.
    const V versions[] = {{4.0, ve400, true},  {3.09, ve300, true}, {2.5, ve200, true},  {3.10, ve310, true},
                          {3.0, ve300, true},  {1.10, ve200, true}, {-1, ve200, true},   {4.01, ve400, true},
                          {5.0, ve400, true},  {2.999, ve200, true}, {3.1 - 1e-12, ve310, true},
                          {std::nan(""), ve310, false}};
    for (const V &v : versions) {
        bool ok = !v.ok;
        EXPECT_EQ(DBLTOVERSAODF(ok, v.d), v.v) << v.d;
        EXPECT_EQ(ok, v.ok) << v.d;
    }

    // Unlike the code readers, this lookup respects case and blanks: "sp" and "SP " both give -1.
    // The opposite direction answers an unknown number with an empty text.
    EXPECT_EQ(UFTOCUF("DF"), 53);
    EXPECT_EQ(UFTOCUF("SP"), 35);
    EXPECT_EQ(UFTOCUF("sp"), -1);
    EXPECT_EQ(UFTOCUF("SP "), -1);
    EXPECT_EQ(UFTOCUF("EX"), -1);
    EXPECT_EQ(CUFTOUF(35), "SP");
    EXPECT_EQ(CUFTOUF(17), "TO");
    EXPECT_EQ(CUFTOUF(99), "");
    // Takes 27 table entries from number to abbreviation and back, so a duplicated abbreviation or
    // number in the table would show up.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(UFTOCUF(CUFTOUF(DFEUFCODIGO[i])), DFEUFCODIGO[i]);
}

// Pins texts meant for print character by character, including odd capitals such as "JcB", so
// tidying a spelling in the tables breaks this test.
TEST(ConversaoNFe, PrintedDescriptions)
{
    // The freight text depends on the layout version: the same member 0 reads EMITENTE under ve310
    // and REMETENTE under ve400.
    EXPECT_EQ(MODFRETETODESSTR(MFCONTAEMITENTE, ve310), "0 - EMITENTE");
    EXPECT_EQ(MODFRETETODESSTR(MFCONTAEMITENTE, ve400), "0 - REMETENTE");
    EXPECT_EQ(MODFRETETODESSTR(MFCONTADESTINATARIO, ve200), "1 - DEST/REM");
    EXPECT_EQ(MODFRETETODESSTR(MFCONTADESTINATARIO, ve400), "1 - DESTINATARIO");
    EXPECT_EQ(MODFRETETODESSTR(MFSEMFRETE, ve310), "9 - SEM FRETE");
    EXPECT_EQ(MODFRETETODESSTR(MFSEMFRETE, ve400), "9 - SEM FRETE");
    // An unknown version gives an empty text even for a member that reads the same under ve310 and
    // ve400. The next line does the same with 6, one past the last freight member.
    EXPECT_EQ(MODFRETETODESSTR(MFSEMFRETE, TqzVersaoDF(7)), "");
    EXPECT_EQ(MODFRETETODESSTR(TQZMODALIDADEFRETE(6), ve400), "");

    // The free description replaces the standard text just for FPOUTRO, and there only when it is
    // not empty; FPDINHEIRO ignores it.
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPOUTRO, "Vale da casa"), "Vale da casa");
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPOUTRO, ""), "Outro");
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPDINHEIRO, "Vale da casa"), "Dinheiro");
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPCARTAOCREDITO, ""), QStringLiteral("Cartão de Crédito"));
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPDEPOSITOBANCARIO, ""), QStringLiteral("Deposito Bancário"));
    EXPECT_EQ(FORMAPAGAMENTOTODESCRICAO(FPPAGAMENTOINSTANTANEO, ""), QStringLiteral("Pagamento Instantâneo (PIX)"));

    EXPECT_EQ(BANDEIRACARTAOTODESCSTR(BCJCB), "JcB");
    EXPECT_EQ(BANDEIRACARTAOTODESCSTR(BCAMERICANEXPRESS), "AmericanExpress");
    EXPECT_EQ(BANDEIRACARTAOTODESCSTR(BCOUTROS), "Outros");
    EXPECT_EQ(BANDEIRACARTAOTODESCSTR(TQZBANDEIRACARTAO(255)), "");

    EXPECT_EQ(INDPROCTODESCRSTR(IPJUSTICAFEDERAL), QStringLiteral("JUSTIÇA FEDERAL"));
    EXPECT_EQ(INDPROCTODESCRSTR(IPOUTROS), "OUTROS");
    EXPECT_EQ(INDPROCTODESCRSTR(TQZINDICADORPROCESSO(5)), "");
}

// Code may also use mixed-case names for types, members and tables, and the converters must take
// them. Index 24 holds SP in one table and 35 in the other, so the two tables have to keep the
// same order.
TEST(ConversaoNFe, AlternativeSpellings)
{
    TqzCRT crt = crtRegimeNormal;
    EXPECT_EQ(CRTTOSTR(crt), "3");
    TqzIndicadorPagamento ip = ipNenhum;
    EXPECT_EQ(INDPAGTOSTR(ip), "");
    EXPECT_EQ(DFeUF[24], QLatin1String("SP"));
    EXPECT_EQ(DFeUFCodigo[24], 35);
    EXPECT_EQ(TPEMISTOSTR(TEOFFLINE), "9");
}

// A known code prints as code, dash and text; an unknown one usually prints the raw input directly
// followed by the "not defined" text, without a dash. The colour "7" is padded to "07" before the
// lookup, so both spellings give the same line. The VIN text is stricter: "n" is not taken as "N",
// and the input is not echoed.
TEST(ConversaoNFe, VehicleAndWeaponDescriptions)
{
    // The calls run while the array is being built, before the first comparison. QString() stands
    // for an empty result, since Qt compares null and empty strings as equal.
    const struct { QString got, want; } cases[] = {
        {VEICULOSRESTRICAOSTR(1), QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA")},
        {VEICULOSRESTRICAOSTR(5), QStringLiteral("5NÃO DEFINIDO")},
        {VEICULOSRESTRICAOSTR(-1), QStringLiteral("-1NÃO DEFINIDO")},
        {VEICULOSCORDENATRANSTR("07"), QStringLiteral("07-GRENÁ")},
        {VEICULOSCORDENATRANSTR("7"), QStringLiteral("07-GRENÁ")},
        {VEICULOSCORDENATRANSTR("17"), QStringLiteral("17NÃO DEFINIDA")},
        {VEICULOSCORDENATRANSTR(""), QStringLiteral("NÃO DEFINIDA")},
        {VEICULOSCORDENATRANSTR("x1"), QStringLiteral("x1NÃO DEFINIDA")},
        {VEICULOSCOMBUSTIVELSTR("18"), QStringLiteral("18-GASOLINA/ELÉTRICO")},
        {VEICULOSCOMBUSTIVELSTR("0"), QStringLiteral("0NÃO DEFINIDO")},
        {VEICULOSTIPOSTR(26), QStringLiteral("26-MOTOR-CASA")},
        {VEICULOSTIPOSTR(0), QStringLiteral("0NÃO DEFINIDO")},
        {VEICULOSESPECIESTR(7), QStringLiteral("07-COLEÇÃO")},
        {VEICULOSESPECIESTR(8), QStringLiteral("8NÃO DEFINIDA")},
        {VEICULOSVINSTR("N"), QStringLiteral("N-NORMAL")},
        {VEICULOSVINSTR("R"), QStringLiteral("R-REMARCADO")},
        {VEICULOSVINSTR("n"), QStringLiteral("NÃO DEFINIDA")},
        {VEICULOSTIPOOPERSTR(TOOUTROS), QStringLiteral("0-OUTROS")},
        {VEICULOSTIPOOPERSTR(TQZTIPOOPERACAO(4)), QString()},
        {VEICULOSCONDICAOSTR(CVSEMIACABADO), QStringLiteral("3-SEMI-ACABADO")},
        {ARMATIPOSTR(TAUSORESTRITO), QStringLiteral("1-USO RESTRITO")},
        {ARMATIPOSTR(TQZTIPOARMA(2)), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);
}
