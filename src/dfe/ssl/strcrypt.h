#pragma once
// Reversible scrambling of a text by a key: applying it twice with the same key gives the text back.
// It only keeps secrets out of plain sight in memory; it is not encryption.
#include <QString>

QString StrCrypt(const QString &texto, const QString &chave);
