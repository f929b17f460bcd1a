/*
 * Exercises the UTC offset used in fiscal date-times: the offset of a state at a given moment, the
 * limits of the daylight-saving season, the three detection modes of TTimeZoneConf with the checks
 * on its text, and the formatting that joins a date-time with its offset. The formatting functions
 * read the process-wide TIMEZONECONF(), so the fixture resets it around each test. Expected system
 * offsets come from GETUTCSISTEMA(), which keeps the tests independent of the zone of the machine.
 */
#include "nfe/comum/timezoneconf.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Each test starts from the default process-wide setting and leaves it so.
class TimeZone : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // ASSIGN copies the raw mode and text from a fresh object, so both go back to their
        // defaults in one step, whatever mode the last test left behind.
        TTimeZoneConf defaults;
        TIMEZONECONF().ASSIGN(&defaults);
    }
};

// A date given alone means midnight, and the seconds are always zero.
TDateTime at(int y, int m, int d, int h = 0, int n = 0) { return EncodeDateTime(QDate(y, m, d), QTime(h, n)); }
} // namespace

TEST_F(TimeZone, StateOffsetsAroundDaylightSaving)
{
    struct Case { const char *uf; TDateTime when; const char *offset; };
    // In December 2018 the season moves SP from -03:00 to -02:00 and MS from -04:00 to -03:00,
    // while AM, BA and AC keep their offset. The limits are tested to the minute: 2019-02-17 00:00
    // still counts as summer and 00:01 does not. An empty state and "91" get the same summer
    // offset as SP, but the unknown "XX" stays at -03:00.
    const Case cases[] = {
        {"SP", at(2018, 12, 1), "-02:00"},      {"SP", at(2019, 3, 1), "-03:00"},
        {"SP", at(2020, 1, 1), "-03:00"},       {"MS", at(2018, 12, 1), "-03:00"},
        {"MS", at(2018, 7, 1), "-04:00"},       {"AM", at(2018, 12, 1), "-04:00"},
        {"BA", at(2018, 12, 1), "-03:00"},      {"AC", at(2018, 12, 1), "-05:00"},
        {"AC", at(2018, 7, 1), "-05:00"},       {"SP", at(2019, 2, 17, 0, 0), "-02:00"},
        {"SP", at(2019, 2, 17, 0, 1), "-03:00"}, {"SP", at(2018, 11, 3, 23, 59), "-03:00"},
        {"SP", at(2018, 11, 4), "-02:00"},      {"", at(2018, 12, 1), "-02:00"},
        {"91", at(2018, 12, 1), "-02:00"},      {"XX", at(2018, 12, 1), "-03:00"},
        {"RJ", at(2025, 1, 10), "-03:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GETUTCUF(c.uf, c.when), c.offset) << c.uf << " " << DATETIMETODH(c.when).toStdString();
}

TEST_F(TimeZone, SeasonDates)
{
    EXPECT_EQ(GETINICIODOHORARIODEVERAO(2017), at(2017, 10, 15)); // third Sunday of October
    EXPECT_EQ(GETINICIODOHORARIODEVERAO(2018), at(2018, 11, 4));  // first Sunday of November
    // Zero means that no season starts, or ends, in that year. A season spans two years, so the
    // one begun in 2018 is closed by the end date of 2019.
    EXPECT_EQ(GETINICIODOHORARIODEVERAO(2019), 0.0);
    EXPECT_EQ(GETFIMDOHORARIODEVERAO(2019), at(2019, 2, 17));
    EXPECT_EQ(GETFIMDOHORARIODEVERAO(2020), 0.0);
    // 2012: Easter on April 8, Carnival Tuesday February 21, its Sunday February 19 is the third
    // Sunday of February, so the season ended a week later.
    EXPECT_EQ(GETDATADAPASCOA(2012), at(2012, 4, 8));
    // Carnival Tuesday is 47 days before Easter: April 8 less 47 days is February 21 in the leap
    // year 2012.
    EXPECT_EQ(GETDATADOCARNAVAL(2012), at(2012, 2, 21));
    EXPECT_EQ(GETFIMDOHORARIODEVERAO(2012), at(2012, 2, 26));
    EXPECT_EQ(GETDATADAPASCOA(2019), at(2019, 4, 21));
    // This month begins on a Sunday, so the first Sunday is day 1 itself and the third is day 15.
    EXPECT_EQ(GETPRIMEIRODOMINGODOMES(2024, 9), at(2024, 9, 1));
    EXPECT_EQ(GETTERCEIRODOMINGODOMES(2024, 9), at(2024, 9, 15));
    // The 25th is in season only because of the postponed end; with February 19 as the end it
    // would be out.
    EXPECT_TRUE(ISHORARIODEVERAO("DF", at(2012, 2, 25)));
    EXPECT_FALSE(ISHORARIODEVERAO("BA", at(2012, 2, 25)));
}

TEST_F(TimeZone, ModesAndSetters)
{
    TTimeZoneConf conf;
    EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
    conf.SETTIMEZONESTR("-04:00");
    EXPECT_EQ(conf.TimeZoneStr(), ""); // only tzManual keeps a text
    conf.SETMODODETECCAO(tzManual);
    // Manual mode with no stored text falls back to the offset of the system.
    EXPECT_EQ(conf.TimeZoneStr(), GETUTCSISTEMA());
    conf.SETTIMEZONESTR("-03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

    struct Bad { const char *value; const char *message; };
    // The message shows which check refused the value, and they run from length to sign, colon,
    // hour and minute. "03:00x" has six characters, so it gets past the length and fails on its
    // sign. Signs and blanks in digit positions are refused too, as in "-+3:00".
    const Bad bad[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"03:00x", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+ab:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"+-1:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"- 3:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-+3:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:+5", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-03: 5", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-03:-0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-0\u0663:00", "Hora deve estar entre -11 a +14. Ex: -03:00"}, // a non-ASCII digit
    };
    for (const Bad &b : bad) {
        try {
            conf.SETTIMEZONESTR(b.value);
            ADD_FAILURE() << b.value;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), b.message);
        }
        // A refused value leaves the earlier text in place.
        EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
    }
    conf.SETTIMEZONESTR("+14:00");
    EXPECT_EQ(conf.TimeZoneStr(), "+14:00");
    // Blank text is no error: it clears the stored offset.
    conf.SETTIMEZONESTR("   ");
    EXPECT_EQ(conf.TimeZoneStr(), GETUTCSISTEMA());
    conf.SETMODODETECCAO(tzUF);
    EXPECT_EQ(conf.TimeZoneStr(), "");

    // The copy takes the raw values.
    TTimeZoneConf other;
    // The mode has to come first, because the text is dropped in any mode but tzManual.
    other.SETMODODETECCAO(tzManual);
    other.SETTIMEZONESTR("-04:00");
    conf.ASSIGN(&other);
    EXPECT_EQ(conf.ModoDeteccao(), tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), "-04:00");
    conf.ASSIGN(nullptr);
    EXPECT_EQ(conf.TimeZoneStr(), "-04:00");
}

TEST_F(TimeZone, FormattedDateTimesFollowTheProcessSetting)
{
    const TDateTime when = EncodeDateTime(QDate(2018, 12, 1), QTime(9, 5, 7));
    EXPECT_EQ(DATETIMETODH(when), "2018-12-01T09:05:07");
    EXPECT_EQ(DATETIMETODHUTC(when, "-03:00"), "2018-12-01T09:05:07-03:00");

    TIMEZONECONF().SETMODODETECCAO(tzUF);
    EXPECT_EQ(DATETIMEWITHTIMEZONE(when, 35), "2018-12-01T09:05:07-02:00");
    EXPECT_EQ(DATETIMEWITHTIMEZONE(when, "BA"), "2018-12-01T09:05:07-03:00");
    QString tzd;
    EXPECT_EQ(AJUSTARDATAHORAPARAUF(when, "SP", tzd), when);
    EXPECT_EQ(tzd, "-02:00");

    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR("-04:00");
    // A manual offset wins over the state: AC would be at -05:00 on this date.
    EXPECT_EQ(DATETIMEWITHTIMEZONE(when, 35), "2018-12-01T09:05:07-04:00");
    EXPECT_EQ(DATETIMEWITHTIMEZONE(when, "AC"), "2018-12-01T09:05:07-04:00");

    TIMEZONECONF().SETMODODETECCAO(tzSistema);
    EXPECT_EQ(GETUTC("SP", when), GETUTCSISTEMA());
    const QString sys = GETUTCSISTEMA();
    EXPECT_EQ(sys.size(), 6);
    EXPECT_TRUE(sys[0] == QLatin1Char('+') || sys[0] == QLatin1Char('-'));
}

TEST_F(TimeZone, CurrentTimeAtTheComponentsOffset)
{
    TTimeZoneConf manual;
    manual.SETMODODETECCAO(tzManual);
    manual.SETTIMEZONESTR("+05:30");
    // +05:30 is 5 * 3600 + 1800 = 19800 seconds ahead of UTC. The two clock readings bracket the
    // call, so the result must lie between them.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    const TDateTime got = DATAHORATIMEZONEMODODETECCAO(manual, "SP");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    const QDateTime g = DateTimeToQDateTime(got, Qt::UTC);
    // TDateTime holds days as a floating-point number, so one millisecond is allowed for rounding.
    EXPECT_GE(g.addMSecs(1), before);
    EXPECT_LE(g.addMSecs(-1), after);
    EXPECT_EQ(TIMEZONECONF().TimeZoneStr(), "+05:30"); // the setting is copied

    TTimeZoneConf sistema;
    const TDateTime local = DATAHORATIMEZONEMODODETECCAO(sistema, "SP");
    // The clock is read twice, so two seconds, written as a fraction of a day, may separate the
    // values.
    EXPECT_LE(qAbs(local - QDateTimeToDateTime(QDateTime::currentDateTime())), 2.0 / 86400);
}
