#pragma once
// UTC offset of the fiscal date-times: from the computer's clock, from the states' table with
// the historical daylight-saving rules, or from a fixed text of the settings.
#include "nfe/comum/datetime.h"

#include <QString>
#include <QtGlobal>

enum TTimeZoneModoDeteccao : quint8 { tzSistema, tzUF, tzManual };

class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao() const { return m_modo; }
    const QString &TimeZoneStr() const { return m_timeZoneStr; }

    // Leaving tzManual empties the text; entering it with an empty text takes the computer's offset.
    void SETMODODETECCAO(TTimeZoneModoDeteccao value);
    // Only tzManual keeps a text; it must read ±hh:mm (hours -11..+14, minutes 0..59), else
    // std::runtime_error with the reason. A blank text takes the computer's offset.
    void SETTIMEZONESTR(const QString &value);
    // Copies mode and text as they are; a null source is ignored.
    void ASSIGN(const TTimeZoneConf *source);

private:
    TTimeZoneModoDeteccao m_modo = tzSistema;
    QString m_timeZoneStr;
};

// The process-wide setting, created on first use with the defaults.
TTimeZoneConf &TIMEZONECONF();

// Offset (±hh:mm) for a state and moment by the mode of the process-wide setting.
QString GETUTC(const QString &uf, TDateTime dataHora);
// The computer's current offset ("+" for zero).
QString GETUTCSISTEMA();
// The states' table, daylight saving included ("90", "91" and "" are taken as DF).
QString GETUTCUF(const QString &uf, TDateTime dataHora);
bool ISHORARIODEVERAO(const QString &uf, TDateTime dataHora);
// Dates of the rules; 0 where a rule gives no date.
TDateTime GETINICIODOHORARIODEVERAO(int ano);
TDateTime GETFIMDOHORARIODEVERAO(int ano);
TDateTime GETPRIMEIRODOMINGODOMES(int ano, int mes);
TDateTime GETTERCEIRODOMINGODOMES(int ano, int mes);
TDateTime GETDATADOCARNAVAL(int ano);
TDateTime GETDATADAPASCOA(int ano);

// "YYYY-MM-DDThh:nn:ss", and the same followed by an offset text.
QString DATETIMETODH(TDateTime dataHora);
QString DATETIMETODHUTC(TDateTime dataHora, const QString &tzd);

// The date-time unchanged, with the offset GETUTC gives for the state and moment.
TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, const QString &uf, QString &tzd);
TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, const QString &uf);
TDateTime AJUSTARDATAHORAPARAUF(TDateTime dataHora, int cuf);
// DATETIMETODHUTC with the offset GETUTC gives for the state.
QString DATETIMEWITHTIMEZONE(TDateTime dataHora, int cuf);
QString DATETIMEWITHTIMEZONE(TDateTime dataHora, const QString &uf);

// The current date-time at the offset a fiscal component is configured for (its web-service
// time-zone setting and state). Outside tzSistema the setting is copied into TIMEZONECONF().
TDateTime DATAHORATIMEZONEMODODETECCAO(const TTimeZoneConf &conf, const QString &uf);
