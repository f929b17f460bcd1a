#pragma once
// Typed reads and writes of the settings' INI persistence: a key that is missing, or whose text
// is not of the asked type, gives the caller's default.
#include <QSettings>
#include <QString>

inline QString IniChave(const QString &secao, const QString &chave) { return secao + QLatin1Char('/') + chave; }

inline QString IniLerTexto(const QSettings &ini, const QString &secao, const QString &chave, const QString &padrao)
{
    const QVariant v = ini.value(IniChave(secao, chave));
    return v.isValid() ? v.toString() : padrao;
}

inline int IniLerInteiro(const QSettings &ini, const QString &secao, const QString &chave, int padrao)
{
    const QVariant v = ini.value(IniChave(secao, chave));
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return v.isValid() && ok ? n : padrao;
}

inline bool IniLerBool(const QSettings &ini, const QString &secao, const QString &chave, bool padrao)
{
    const QVariant v = ini.value(IniChave(secao, chave));
    if (!v.isValid())
        return padrao;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : padrao;
}

inline void IniGravar(QSettings &ini, const QString &secao, const QString &chave, const QVariant &valor)
{
    ini.setValue(IniChave(secao, chave), valor);
}

// An enumeration's ordinal; a number outside 0..maximo gives the default.
inline int IniLerOrdinal(const QSettings &ini, const QString &secao, const QString &chave, int padrao, int maximo)
{
    const int n = IniLerInteiro(ini, secao, chave, padrao);
    return n >= 0 && n <= maximo ? n : padrao;
}
