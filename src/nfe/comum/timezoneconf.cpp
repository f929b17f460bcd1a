/*
 * Works out the UTC offset text for a state and moment, and writes date-times with it. GETUTC
 * picks the source from the shared configuration: the state's table with daylight saving time, the
 * manual text, or the system clock. The daylight saving period is computed from Sundays, Carnival
 * and Easter, with 0 passed along as "no date". Except in DATAHORATIMEZONEMODODETECCAO, the offset
 * is only a label and the clock time is not shifted.
 */
#include "nfe/comum/timezoneconf.h"

#include "nfe/comum/auxiliar.h"

#include <QDateTime>
#include <stdexcept>

namespace {
// Offset text of a number of seconds east of UTC.
QString formatOffset(int seconds)
{
    // The sign is written apart from the hours so that offsets under one hour keep it: -1800 gives
    // "-00:30".
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int m = (seconds < 0 ? -seconds : seconds) / 60;
    return sign + QString::number(m / 60).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           QString::number(m % 60).rightJustified(2, QLatin1Char('0'));
}

// Seconds east of UTC of a ±hh:mm text; 0 when it does not read.
int parseOffset(const QString &tzd)
{
    if (tzd.size() != 6 || (tzd[0] != QLatin1Char('+') && tzd[0] != QLatin1Char('-')))
        return 0;
    bool okH = false, okM = false;
    const int h = tzd.mid(1, 2).toInt(&okH), m = tzd.mid(4, 2).toInt(&okM);
    if (!okH || !okM)
        return 0;
    // "-03:00" gives -10800; the sign is applied to hours and minutes together.
    const int s = (h * 60 + m) * 60;
    return tzd[0] == QLatin1Char('-') ? -s : s;
}

QString stateOf(const QString &uf)
{
    if (uf.isEmpty() || uf == QLatin1String("90") || uf == QLatin1String("91"))
        return QStringLiteral("DF");
    return uf;
}

bool oneOf(const QString &uf, std::initializer_list<const char *> list)
{
    for (const char *s : list)
        if (uf == QLatin1String(s))
            return true;
    return false;
}
} // namespace

void TTimeZoneConf::SETMODODETECCAO(TTimeZoneModoDeteccao value)
{
    if (value == m_modo)
        return;
    const TTimeZoneModoDeteccao old = m_modo;
    m_modo = value;
    // The text belongs to manual mode: leaving that mode drops it, and entering it with no text
    // starts from the system's current offset.
    if (old == tzManual)
        m_timeZoneStr.clear();
    else if (value == tzManual && m_timeZoneStr.isEmpty())
        m_timeZoneStr = GETUTCSISTEMA();
}

void TTimeZoneConf::SETTIMEZONESTR(const QString &value)
{
    if (value == m_timeZoneStr)
        return;
    // Outside manual mode the value is discarded, so the mode must be set before the text.
    if (m_modo != tzManual) {
        m_timeZoneStr.clear();
        return;
    }
    if (value.trimmed().isEmpty()) {
        m_timeZoneStr = GETUTCSISTEMA();
        return;
    }
    // The length check comes first because the checks below index up to the sixth character. The
    // field is assigned after the last check, so an exception leaves the previous offset in place.
    if (value.size() != 6)
        throw std::runtime_error("Tamanho de TimeZone deve ser 6. Ex: -03:00");
    if (value[0] != QLatin1Char('+') && value[0] != QLatin1Char('-'))
        throw std::runtime_error("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    if (value[3] != QLatin1Char(':'))
        throw std::runtime_error("Quarto caractere deve ser \":\". Ex: -03:00");
    // Exactly two ASCII digits each: a number parser would take "+-1", " 3" or "+5" too.
    auto digitos = [&](int i) {
        return value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9') && value[i + 1] >= QLatin1Char('0')
               && value[i + 1] <= QLatin1Char('9');
    };
    bool ok = digitos(1);
    int hora = value.mid(1, 2).toInt();
    if (value[0] == QLatin1Char('-'))
        hora = -hora;
    if (!ok || hora < -11 || hora > 14)
        throw std::runtime_error("Hora deve estar entre -11 a +14. Ex: -03:00");
    ok = digitos(4);
    const int minuto = value.mid(4, 2).toInt();
    if (!ok || minuto < 0 || minuto > 59)
        throw std::runtime_error("Minuto deve estar entre 0 a 59. Ex: -03:00");
    m_timeZoneStr = value;
}

void TTimeZoneConf::ASSIGN(const TTimeZoneConf *source)
{
    if (!source)
        return;
    // The fields are copied directly; going through the setters could clear or replace the text
    // depending on the mode.
    m_modo = source->m_modo;
    m_timeZoneStr = source->m_timeZoneStr;
}

TTimeZoneConf &TIMEZONECONF()
{
    static TTimeZoneConf instance;
    return instance;
}

QString GETUTC(const QString &uf, TDateTime dataHora)
{
    const TTimeZoneConf &conf = TIMEZONECONF();
    switch (conf.ModoDeteccao()) {
    case tzUF: return GETUTCUF(uf, dataHora);
    case tzManual: return conf.TimeZoneStr();
    default: return GETUTCSISTEMA();
    }
}

QString GETUTCSISTEMA() { return formatOffset(QDateTime::currentDateTime().offsetFromUtc()); }

QString GETUTCUF(const QString &uf, TDateTime dataHora)
{
    const QString s = stateOf(uf);
    // States without daylight saving time in ISHORARIODEVERAO get false here, so AM, RR and RO
    // stay at -04:00 although they share a line with MT and MS.
    const bool verao = ISHORARIODEVERAO(s, dataHora);
    if (s == QLatin1String("AC"))
        return QStringLiteral("-05:00");
    if (oneOf(s, {"AM", "RR", "RO", "MT", "MS"}))
        return verao ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
    if (oneOf(s, {"AP", "PA", "MA", "PI", "TO", "GO", "CE", "RN", "PB", "PE", "AL", "SE", "BA", "MG", "ES", "RJ",
                  "SP", "PR", "SC", "RS", "DF"}))
        return verao ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    return QStringLiteral("-03:00");
}

bool ISHORARIODEVERAO(const QString &uf, TDateTime dataHora)
{
    if (!oneOf(stateOf(uf), {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"}))
        return false;
    const QDate d = DateTimeToQDate(dataHora);
    const int ano = d.year();
    // A period crosses the new year. From October on it starts this year and ends the next; before
    // that it started the year before. January 2019 is tested against 2018-11-04 to 2019-02-17.
    const TDateTime inicio = d.month() > 9 ? GETINICIODOHORARIODEVERAO(ano) : GETINICIODOHORARIODEVERAO(ano - 1);
    const TDateTime fim = d.month() > 9 ? GETFIMDOHORARIODEVERAO(ano + 1) : GETFIMDOHORARIODEVERAO(ano);
    // A 0 on either side means there is no period, as for dates from October 2019 on; without this
    // test a start of 0 would admit almost any date.
    if (inicio == 0 || fim == 0)
        return false;
    // The end is a date at 00:00, so that instant still counts and the rest of the day does not.
    return dataHora >= inicio && dataHora <= fim;
}

TDateTime GETINICIODOHORARIODEVERAO(int ano)
{
    if (ano <= 2017)
        return GETTERCEIRODOMINGODOMES(ano, 10);
    if (ano == 2018)
        return GETPRIMEIRODOMINGODOMES(ano, 11);
    return 0;
}

TDateTime GETFIMDOHORARIODEVERAO(int ano)
{
    if (ano >= 2020)
        return 0;
    const TDateTime terceiro = GETTERCEIRODOMINGODOMES(ano, 2);
    // Carnival is a Tuesday, so two days back is its Sunday. When that is the third Sunday of
    // February, the end moves a week: in 2015 both fall on the 15th, giving the 22nd.
    const TDateTime domingoDeCarnaval = GETDATADOCARNAVAL(ano) - 2;
    return terceiro == domingoDeCarnaval ? terceiro + 7 : terceiro;
}

TDateTime GETPRIMEIRODOMINGODOMES(int ano, int mes)
{
    // One of the first seven days is a Sunday, so 0 is left for an invalid year or month.
    for (int dia = 1; dia <= 7; ++dia) {
        const QDate d(ano, mes, dia);
        if (d.isValid() && d.dayOfWeek() == Qt::Sunday)
            return EncodeDateTime(d);
    }
    return 0;
}

TDateTime GETTERCEIRODOMINGODOMES(int ano, int mes)
{
    const TDateTime primeiro = GETPRIMEIRODOMINGODOMES(ano, mes);
    // The 0 is passed on unchanged, since adding 14 would turn it into a real date.
    return primeiro == 0 ? 0 : primeiro + 14;
}

TDateTime GETDATADOCARNAVAL(int ano)
{
    const TDateTime pascoa = GETDATADAPASCOA(ano);
    // For 2015, Easter on 5 April gives Carnival on 17 February.
    return pascoa == 0 ? 0 : pascoa - 47;
}

TDateTime GETDATADAPASCOA(int ano)
{
    // Gauss's Easter method: d leads to the full moon and e to the following Sunday. For 2015,
    // a=1, b=3 and c=6 give d=13 and e=1, hence 14 - 9 = 5 April. Sums up to 9 stay in March, as
    // 22 + 9 = 31.
    const int a = ano % 19, b = ano % 4, c = ano % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    return d + e < 10 ? EncodeDate(ano, 3, 22 + d + e) : EncodeDate(ano, 4, d + e - 9);
}

QString DATETIMETODH(TDateTime dataHora)
{
    // UTC has no clock changes, so a wall-clock time that local time would skip is still written
    // as given.
    const QDateTime dt = DateTimeToQDateTime(dataHora, Qt::UTC);
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DATETIMETODHUTC(TDateTime dataHora, const QString &tzd) { return DATETIMETODH(dataHora) + tzd; }

TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, const QString &uf, QString &tzd)
{
    // Only the offset text is looked up; callers get the same clock time back.
    tzd = GETUTC(uf, dataHora);
    return dataHora;
}

TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, const QString &uf)
{
    QString tzd;
    return AJUSTARDATAHORAPARAUF(dataHora, uf, tzd);
}

TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, int cuf) { return AJUSTARDATAHORAPARAUF(dataHora, CODIGOPARAUF(cuf)); }

QString DATETIMEWITHTIMEZONE(TDateTime dataHora, int cuf) { return DATETIMEWITHTIMEZONE(dataHora, CODIGOPARAUF(cuf)); }

QString DATETIMEWITHTIMEZONE(TDateTime dataHora, const QString &uf)
{
    return DATETIMETODHUTC(dataHora, GETUTC(uf, dataHora));
}

TDateTime DATAHORATIMEZONEMODODETECCAO(const TTimeZoneConf &conf, const QString &uf)
{
    const QDateTime agora = QDateTime::currentDateTime();
    if (conf.ModoDeteccao() == tzSistema)
        return QDateTimeToDateTime(agora);
    // GETUTC reads the shared configuration, so conf must be copied there first. The copy stays in
    // force after the call; system mode returns earlier and leaves it untouched.
    TIMEZONECONF().ASSIGN(&conf);
    const int offset = parseOffset(GETUTC(uf, QDateTimeToDateTime(agora)));
    const QDateTime utc = agora.toUTC();
    // The offset is added to the UTC clock: 15:00 UTC with "-03:00" gives 12:00.
    return QDateTimeToDateTime(utc.addSecs(offset));
}
