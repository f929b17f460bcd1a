/*
 * Checks how codes are turned into enum values and back, first on small made-up tables and then
 * through the readers and writers for events, services and schemas. The readers mostly report
 * through a bool passed by reference: an unknown code yields a fallback value with ok false, so
 * the value alone does not prove a match. STRTOSCHEMADFE throws instead. Each test reuses one ok
 * variable, so a check on it speaks of the reader call just before it.
 */
#include "nfe/comum/conversao.h"

#include <gtest/gtest.h>

TEST(Conversao, GenericReaderAndWriterFollowTheTableRules)
{
    // First entry is the default; member 2 appears twice; code "x" appears twice.
    const TQzCodeEntry table[] = {{"", 2}, {"a", 0}, {"x", 1}, {"B", 2}, {"X", 3}};
    bool ok = false;
    // The empty text is a code of this table, so it is a true match for 2 and not a fallback.
    EXPECT_EQ(STRTOENUMERADO(ok, "", table), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "A", table), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "x", table), 3); // the last match decides
    // Blanks are not trimmed, so this matches nothing. The result is the first entry's 2 again, as
    // for the empty code, and only ok tells the two apart.
    EXPECT_EQ(STRTOENUMERADO(ok, " a", table), 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ENUMERADOTOSTR(2, table), "B"); // the later entry decides
    EXPECT_EQ(ENUMERADOTOSTR(9, table), "");

    const QString codes[] = {"1", "2", "2"};
    const int ords[] = {5, 6, 7};
    // Here codes and values stand in two arrays paired by position. Code 2 is at positions 1 and
    // 2, and the later one gives 7; an unknown code falls back to the first value, 5.
    EXPECT_EQ(STRTOENUMERADO(ok, "2", codes, ords), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "3", codes, ords), 5);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ENUMERADOTOSTR(6, codes, ords), "2");
    EXPECT_EQ(ENUMERADOTOSTR(8, codes, ords), "");

    const char *const byPosition[] = {"a", "b"};
    EXPECT_EQ(ENUMERADOTOSTR2(1, byPosition), "b");
    // The index is checked at both ends, so one past the last entry and a negative one give an
    // empty text.
    EXPECT_EQ(ENUMERADOTOSTR2(2, byPosition), "");
    EXPECT_EQ(ENUMERADOTOSTR2(-1, byPosition), "");
}

TEST(Conversao, CaseIsIgnoredForAsciiLettersOnly)
{
    // Unicode upper-casing turns the dotless i into a plain I, which would match the third entry.
    // The comparison must therefore fold ASCII letters only.
    const TQzCodeEntry table[] = {{"0", 0}, {"SN", 1}, {"I", 2}};
    bool ok = false;
    EXPECT_EQ(STRTOENUMERADO(ok, "sn", table), 1);
    EXPECT_TRUE(ok);
    // Dotless i (U+0131) is not the letter I.
    EXPECT_EQ(STRTOENUMERADO(ok, QString(QChar(0x131)), table), 0);
    EXPECT_FALSE(ok);
}

#include "nfe/comum/eqzdfeexception.h"

namespace {
// Answers TEGTV with success for any code, so it would show at once if it ever replaced the
// registered reader.
TQZTPEVENTO otherReader(bool &ok, const QString &)
{
    ok = true;
    return TEGTV;
}
} // namespace

TEST(Conversao, EventCodesNamesAndReaders)
{
    EXPECT_EQ(TPEVENTOTOSTR(TECANCELAMENTO), "110111");
    EXPECT_EQ(TPEVENTOTOSTR(TECTEAUTORIZADO), "000000");
    EXPECT_EQ(TPEVENTOTOSTR(TENAOMAPEADO), "-99999");
    EXPECT_EQ(TPEVENTOTOSTR(TECANCINSUCESSOENTREGACTE), "110191");
    // The loop below covers kinds 0 to 73; 74 lies just past them and has no code.
    EXPECT_EQ(TPEVENTOTOSTR(TQZTPEVENTO(74)), "");
    EXPECT_EQ(TPEVENTOTODESCSTR(TECOMPRENTREGA), "");
    EXPECT_EQ(TPEVENTOTODESCSTR(TECANCSUBST), "CancelamentoPorSubstituicao");
    EXPECT_EQ(TPEVENTOTODESCSTR(TECANCELAMENTO), "Cancelamento");

    bool ok = false;
    EXPECT_EQ(STRTOTPEVENTONFE(ok, "110112"), TECANCSUBST);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOTPEVENTONFE(ok, "110113"), TENAOMAPEADO);
    EXPECT_FALSE(ok);
    // The unmapped kind has a code of its own, so reading it succeeds, whereas 110113 above gives
    // the same kind with ok false.
    EXPECT_EQ(STRTOTPEVENTONFE(ok, "-99999"), TENAOMAPEADO);
    EXPECT_TRUE(ok);
    // Every code the NF-e reader knows reads back as a kind that writes that code.
    for (int k = 0; k < 74; ++k) {
        const QString code = TPEVENTOTOSTR(TQZTPEVENTO(k));
        // Kinds the NF-e reader does not know leave ok false and are passed over. The codes are
        // compared and not the kinds, so kinds sharing a code would still pass.
        const TQZTPEVENTO back = STRTOTPEVENTONFE(ok, code);
        if (ok) {
            EXPECT_EQ(TPEVENTOTOSTR(back), code);
        }
    }

    // The reader is chosen by document name without regard to case, and is already registered
    // before this test adds one. Under CTe no reader is found, so the same code stays unmapped.
    EXPECT_EQ(STRTOTPEVENTODFE(ok, "210200", "nfe"), TEMANIFDESTCONFIRMACAO);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOTPEVENTODFE(ok, "210200", "CTe"), TENAOMAPEADO);
    EXPECT_FALSE(ok);
    // A second registration under the same name leaves the first reader in place.
    REGISTERSTRTOTPEVENTODFE(otherReader, "Nfe");
    EXPECT_EQ(STRTOTPEVENTODFE(ok, "110111", "NFe"), TECANCELAMENTO);
    EXPECT_EQ(STRTOTPEVENTODFELIST().size(), 1);

    EXPECT_EQ(STRTOTIPOAUTOR(ok, "4"), TAEMPRESAEMITENTE);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TIPOAUTORTOSTR(TAFISCO), "5");
    EXPECT_EQ(STRTOAUTORIZACAO(ok, "1"), TAPERMITE);
    EXPECT_TRUE(ok);
    EXPECT_EQ(AUTORIZACAOTOSTR(TANAOPERMITE), "0");
    EXPECT_EQ(SCHEMAEVENTOTOSTR(schNfe), "");
    EXPECT_EQ(SCHEMAEVENTOTOSTR(schcancNFe), "e110111");
    EXPECT_EQ(SCHEMAEVENTOTOSTR(schAtorInteressadoNFe), "e110150");
}

TEST(Conversao, ServicesAndSchemas)
{
    bool ok = false;
    EXPECT_EQ(SERVICOTOLAYOUT(ok, "nfeautorizacao"), LAYNFEAUTORIZACAO);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SERVICOTOLAYOUT(ok, "RecepcaoEvento"), LAYNFEEVENTOAN);
    EXPECT_TRUE(ok);
    // An unknown service falls back to LAYNFERECEPCAO, which is also a real layout, so ok has to
    // be checked.
    EXPECT_EQ(SERVICOTOLAYOUT(ok, "Outro"), LAYNFERECEPCAO);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LAYOUTTOSERVICO(LAYNFECONSULTA), "NfeConsultaProtocolo");
    EXPECT_EQ(LAYOUTTOSERVICO(LAYNFCEEPEC), "EventoEPEC");
    EXPECT_EQ(LAYOUTTOSCHEMA(LAYNFEAUTORIZACAO), schNfe);
    EXPECT_EQ(LAYOUTTOSCHEMA(LAYNFERECEPCAO), schNfe);
    EXPECT_EQ(LAYOUTTOSCHEMA(LAYDISTDFEINT), schdistDFeInt);
    EXPECT_EQ(LAYOUTTOSCHEMA(TLAYOUT(17)), schErro);
    EXPECT_EQ(SCHEMANFETOSTR(schNfe), "Nfe");
    EXPECT_EQ(SCHEMANFETOSTR(schenvEvento), "envEvento");
    EXPECT_EQ(SCHEMANFETOSTR(schconsReciNFe), "consReciNFe");
    EXPECT_EQ(SCHEMANFETOSTR(schAtorInteressadoNFe), "AtorInteressadoNFe");

    // The part from the underscore on is ignored, letter case does not matter, and the sch prefix
    // may be given or left out.
    EXPECT_EQ(STRTOSCHEMADFE("procNFe_v4.00.xsd"), schprocNFe);
    EXPECT_EQ(STRTOSCHEMADFE("resEvento"), schresEvento);
    EXPECT_EQ(STRTOSCHEMADFE("PROCNFE_v4.00"), schprocNFe);
    EXPECT_EQ(STRTOSCHEMADFE("schprocGTVe"), schprocGTVe);
    // Written with try and catch because the message is compared. The prefix is recognised in
    // lower case only, so SCH gets another sch in front and the lookup fails under the doubled
    // name.
    try {
        STRTOSCHEMADFE("SCHresNFe");
        ADD_FAILURE() << "no error";
    } catch (const EQzException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"schSCHresNFe\" não é um valor TSchemaDFe válido."));
    }
    try {
        STRTOSCHEMADFE("");
        ADD_FAILURE() << "no error";
    } catch (const EQzException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"sch\" não é um valor TSchemaDFe válido."));
    }

    EXPECT_EQ(INDOPERACAOTOSTR(IOREVOGACSC), "3");
    EXPECT_EQ(STRTOINDOPERACAO(ok, "2"), IONOVOCSC);
    EXPECT_EQ(STRTOSITUACAODFE(ok, "4"), SNENCERRADO);
    EXPECT_TRUE(ok);
    // Codes are compared as text, so 1 is not taken for a code with a leading zero such as 06
    // below. The value returned is only the fallback.
    EXPECT_EQ(STRTOTPMODAL(ok, "1"), MDRODOVIARIO);
    EXPECT_FALSE(ok);
    EXPECT_EQ(STRTOTPMODAL(ok, "06"), MDMULTIMODAL);
    EXPECT_TRUE(ok);
}
