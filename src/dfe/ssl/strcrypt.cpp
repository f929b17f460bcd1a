#include "dfe/ssl/strcrypt.h"

QString StrCrypt(const QString &texto, const QString &chave)
{
    if (chave.isEmpty())
        return texto;
    QString out = texto;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t k = chave.at(i % chave.size()).unicode();
        // Mix the position in so that repeated characters do not repeat in the output.
        const char16_t m = char16_t((k ^ char16_t(i * 31 + 7)) & 0x7F);
        out[i] = QChar(char16_t(out.at(i).unicode() ^ m));
    }
    return out;
}
