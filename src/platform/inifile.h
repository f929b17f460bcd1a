#pragma once
// Settings file with the usual INI semantics:
// - "[section]" lines open sections; "key=value" lines inside them; other lines (comments,
//   blank lines) are kept as they are.
// - Section and key names are compared without regard to letter case.
// - A missing key gives the caller's default; ReadInteger gives the default for a text that is
//   not an integer (decimal, or hexadecimal as "$1F"/"0x1F"); ReadBool is ReadInteger <> 0.
// - Every write is on disk when the call returns (the whole file is rewritten atomically);
//   other sections, keys, comments and their order are kept. Every call reads the file again,
//   so two objects on one file see each other's writes.
// - Values are trimmed; a value wrapped in double quotes loses them. UTF-8 text.
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);
    virtual ~TIniFile();

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteFloat(const QString &section, const QString &key, double value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const; // key names of a section
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // Writes the file now (a TIniFile already writes on every change).
    void UpdateFile();

    // Integer parsing of the file: optional sign and decimal digits, or "$"/"0x" hexadecimal.
    static bool ParseInteger(const QString &text, int *value);

protected:
    bool m_autoFlush = true;
    QStringList m_lines;
    void Changed();
    void ReloadIfChanged() const;

private:
    int FindSection(const QString &section) const; // line index of the header, or -1
    int SectionEnd(int header) const;               // index after the last line of the section
    int FindKey(int header, const QString &key, QString *value) const;

    QString m_fileName;
    mutable qint64 m_loadedSize = -1;
    bool m_crlf = false;
    friend class TMemIniFile;
};
