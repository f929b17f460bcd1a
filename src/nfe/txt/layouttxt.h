#pragma once
// Layout table of the NF-e TXT file: per layout version, the records and the fields each
// carries in column order. Each entry is "<group id> record|field¨|field¨...", stored upper
// case and followed by LF CR; "¨" (U+00A8) ends a field name.
#include <QString>

// The table of "1.10", "2.00", "3.10" or "4.00" (exact); any other text gives an empty text.
QString CARREGARLAYOUTTXT(const QString &versao);
