/*
 * Converts between Unicode text and single-byte printer pages whose lower half is ASCII and whose
 * upper half comes from a 128-entry table. Encoding looks each other character up in a reversed
 * table cached per page and falls back to a plain form; decoding indexes the table directly. UTF-8
 * bypasses both, and accent removal applies the same fallback to the whole text.
 */
#include "platform/posprinter/qzpospaginacodigo.h"

#include <QHash>

namespace {

#include "platform/posprinter/qzpaginacodigo_tabelas.inc"

const char16_t *tabela(TQzPosPaginaCodigo pagina)
{
    switch (pagina) {
    case pc437: return k_cp437;
    case pc850: return k_cp850;
    case pc852: return k_cp852;
    case pc860: return k_cp860;
    case pc1252: return k_cp1252;
    default: return nullptr;
    }
}

// Reverse lookup built once per page.
const QHash<char16_t, char> &inversa(TQzPosPaginaCodigo pagina)
{
    static QHash<char16_t, char> mapas[7];
    static bool prontos[7] = {};
    auto &m = mapas[pagina];
    // The flag marks a page as done, not the state of its map, because a page without a table,
    // such as pcNone, keeps an empty one. Zero entries have no character and are left out.
    if (!prontos[pagina]) {
        if (const char16_t *t = tabela(pagina))
            for (int i = 0; i < 128; ++i)
                if (t[i])
                    m.insert(t[i], char(128 + i));
        prontos[pagina] = true;
    }
    return m;
}

// Symbols without a decomposition that still have a plain stand-in.
QString substituto(QChar c)
{
    switch (c.unicode()) {
    case 0x2013: case 0x2014: case 0x2212: return QStringLiteral("-");
    case 0x2018: case 0x2019: case 0x00B4: return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x00AB: case 0x00BB: return QStringLiteral("\"");
    case 0x2026: return QStringLiteral("...");
    case 0x20AC: return QStringLiteral("EUR");
    case 0x00BA: return QStringLiteral("o");
    case 0x00AA: return QStringLiteral("a");
    case 0x00B0: return QStringLiteral("o");
    case 0x00DF: return QStringLiteral("ss");
    case 0x00C6: return QStringLiteral("AE");
    case 0x00E6: return QStringLiteral("ae");
    case 0x00D8: return QStringLiteral("O");
    case 0x00F8: return QStringLiteral("o");
    case 0x0141: return QStringLiteral("L");
    case 0x0142: return QStringLiteral("l");
    case 0x00A0: return QStringLiteral(" ");
    default: return {};
    }
}

// The plain form of one character: its base letter, or a stand-in, or a blank.
QString simples(QChar c)
{
    if (c.unicode() < 128)
        return QString(c);
    const QString s = substituto(c);
    if (!s.isEmpty())
        return s;
    // Form KD splits é into e and a combining accent, and the ASCII filter keeps the e. A
    // character that leaves nothing becomes one blank.
    QString base;
    for (QChar d : QString(c).normalized(QString::NormalizationForm_KD))
        if (d.unicode() < 128)
            base += d;
    return base.isEmpty() ? QStringLiteral(" ") : base;
}

} // namespace

QString QzRemoverAcentos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        r += simples(c);
    return r;
}

QByteArray QzCodificarPaginaCodigo(const QString &texto, TQzPosPaginaCodigo pagina)
{
    if (pagina == pcUTF8)
        return texto.toUtf8();
    const auto &mapa = inversa(pagina);
    QByteArray r;
    // Only a first guess: an ellipsis the page lacks grows to three bytes.
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            r += char(c.unicode());
            continue;
        }
        auto it = mapa.constFind(c.unicode());
        if (it != mapa.constEnd())
            r += *it;
        else
            r += simples(c).toLatin1();
    }
    return r;
}

QString QzDecodificarPaginaCodigo(const QByteArray &bytes, TQzPosPaginaCodigo pagina)
{
    if (pagina == pcUTF8)
        return QString::fromUtf8(bytes);
    const char16_t *t = tabela(pagina);
    QString r;
    r.reserve(bytes.size());
    for (char b : bytes) {
        // char may be signed, so the byte is made unsigned before it is compared and used as an
        // index: byte 200 reads entry 72.
        const auto u = uchar(b);
        if (u < 128 || !t)
            r += QChar(u);
        else
            r += t[u - 128] ? QChar(t[u - 128]) : QChar(u'?');
    }
    return r;
}
