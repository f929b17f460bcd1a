/*
 * Reads and edits a settings file as a list of raw text lines, so whatever is not touched keeps
 * its place. Public calls first go through ReloadIfChanged, then find a section header and a key
 * line by index in m_lines. Those indexes hold only until the list is next changed or reloaded.
 * Writers alter m_lines and end in Changed, which saves the whole file when m_autoFlush is on;
 * with it off, edits stay in memory until UpdateFile is called.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line with no '='
    // or starting with one is not a key line.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // Only one pair of quotes is removed, after trimming, so quotes protect spaces at the ends
        // of a value. The size test leaves a lone quote as it is.
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}
} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) { ReloadIfChanged(); }

TIniFile::~TIniFile() = default;

void TIniFile::ReloadIfChanged() const
{
    // m_loadedSize serves only as a "loaded" mark: -1 before the first load, 0 after it. Without
    // auto-flush, a second load would throw away edits not yet written.
    if (!m_autoFlush && m_loadedSize >= 0)
        return; // in-memory copy: read once
    // the file is small: read it on every call, so writes by others are always seen
    auto *self = const_cast<TIniFile *>(this);
    self->m_lines.clear();
    QFile f(m_fileName);
    // A file that cannot be opened leaves the list empty, so reads give their defaults.
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        self->m_crlf = data.contains("\r\n");
        QString text = QString::fromUtf8(data);
        // A leading byte order mark would keep a header on the first line from being recognised.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        self->m_lines = text.split(QLatin1Char('\n'));
        // The final line break yields an empty last element: "a\nb\n" splits into "a", "b" and "".
        // It is dropped because UpdateFile ends each line with a break, and the file would
        // otherwise grow by a blank line on each save.
        if (!self->m_lines.isEmpty() && self->m_lines.last().isEmpty())
            self->m_lines.removeLast();
    }
    m_loadedSize = 0;
}

int TIniFile::FindSection(const QString &section) const
{
    QString name;
    // With duplicate headers the first one wins, and keys under the later ones are not found.
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i], nullptr))
        ++i;
    return i;
}

int TIniFile::FindKey(int header, const QString &key, QString *value) const
{
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i)
        if (isKeyLine(m_lines[i], &k, value) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    ReloadIfChanged();
    QString value;
    if (FindKey(FindSection(section), key, &value) < 0)
        return defaultValue;
    return value;
}

bool TIniFile::ParseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (t.isEmpty() || t.at(0).isSpace())
        return false;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else {
        // The sign is already gone, so a second one is refused here, as are inner spaces and
        // decimal points: "--5" and "1.5" both fail.
        for (const QChar c : t)
            if (!c.isDigit())
                return false;
        v = t.toInt(&ok, 10);
    }
    if (!ok)
        return false;
    if (value)
        *value = negative ? -v : v;
    return true;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    int v = 0;
    // A missing key reads as empty text, which ParseInteger refuses, so it takes the same path to
    // the default as text that is not a number.
    return ParseInteger(ReadString(section, key, QString()), &v) ? v : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default travels as 1 or 0. Text such as "yes" is not an integer and so gives the
    // default, while "2" gives true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    QString t = ReadString(section, key, QString()).trimmed();
    // Accepts a decimal comma: "1,5" reads as 1.5. With a grouping point as well, "1.234,5"
    // becomes "1.234.5", which fails to parse and gives the default.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    ReloadIfChanged();
    QString clean = value;
    // A line break inside the value would split the entry into several lines on the next load.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int header = FindSection(section);
    if (header < 0) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']');
        m_lines << key + QLatin1Char('=') + clean;
    } else {
        QString k;
        const int at = FindKey(header, key, nullptr);
        if (at >= 0) {
            // Takes the key as spelled in the file, so writing "PORT" over "Port=1" keeps "Port".
            isKeyLine(m_lines[at], &k, nullptr);
            m_lines[at] = k + QLatin1Char('=') + clean;
        } else {
            // after the section's last key line (blank lines and comments before the next
            // section stay where they are)
            int insertAt = header + 1;
            const int end = SectionEnd(header);
            // For a header at 0, "a=1" at 1 and a blank line at 2, insertAt ends as 2 and the new
            // key goes before the blank line. In a section without keys it goes right below the
            // header.
            for (int i = header + 1; i < end; ++i)
                if (isKeyLine(m_lines[i], nullptr, nullptr))
                    insertAt = i + 1;
            m_lines.insert(insertAt, key + QLatin1Char('=') + clean);
        }
    }
    Changed();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString &section) const
{
    ReloadIfChanged();
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    ReloadIfChanged();
    return FindKey(FindSection(section), key, nullptr) >= 0;
}

QStringList TIniFile::ReadSections() const
{
    ReloadIfChanged();
    QStringList out;
    QString name;
    for (const QString &l : m_lines)
        if (isSectionLine(l, &name))
            out << name;
    return out;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    ReloadIfChanged();
    QStringList out;
    const int header = FindSection(section);
    if (header < 0)
        return out;
    QString k;
    for (int i = header + 1; i < SectionEnd(header); ++i)
        if (isKeyLine(m_lines[i], &k, nullptr))
            out << k;
    return out;
}

void TIniFile::EraseSection(const QString &section)
{
    ReloadIfChanged();
    const int header = FindSection(section);
    if (header < 0)
        return;
    const int end = SectionEnd(header);
    // Removes from the end backwards so that the remaining indexes stay valid. Comments and blank
    // lines up to the next header go with the section.
    for (int i = end - 1; i >= header; --i)
        m_lines.removeAt(i);
    Changed();
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    ReloadIfChanged();
    const int at = FindKey(FindSection(section), key, nullptr);
    if (at < 0)
        return;
    m_lines.removeAt(at);
    Changed();
}

void TIniFile::Changed()
{
    if (m_autoFlush)
        UpdateFile();
}

void TIniFile::UpdateFile()
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString &l : m_lines)
        text += l + eol;
    QSaveFile f(m_fileName);
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failure
    // before that leaves the old contents in place. The exception reaches the caller of the write
    // method, with the edit still in m_lines.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error(("cannot write settings file " + m_fileName + ": " + f.errorString()).toStdString());
}
