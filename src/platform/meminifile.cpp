/*
 * Switches m_autoFlush off once the base constructor has run, so edits stay in memory.
 */
#include "platform/meminifile.h"

TMemIniFile::TMemIniFile(const QString &fileName) : TIniFile(fileName) { m_autoFlush = false; }

void TMemIniFile::Clear() { m_lines.clear(); }
