#pragma once
// An INI file read once into memory: changes stay in memory until UpdateFile().
#include "platform/inifile.h"

class TMemIniFile : public TIniFile {
public:
    explicit TMemIniFile(const QString &fileName);
    // Drops every section and key (in memory).
    void Clear();
};
