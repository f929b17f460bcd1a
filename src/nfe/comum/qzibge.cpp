/*
 * Keeps the municipalities of one cache file in memory and searches them in file order. Carregar
 * has to run before a search, because the searches do not load anything themselves. QZIBGE shares
 * one instance, so loading another folder replaces the list for all its users.
 */
#include "nfe/comum/qzibge.h"

#include "nfe/comum/auxiliar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// Comparison form of a name: accents removed, upper case, single blanks.
QString chave(const QString &nome)
{
    return FILTRARTEXTOXML(true, nome, true, false).toUpper();
}
} // namespace

void TQzIBGE::SetCacheArquivo(const QString &nome)
{
    m_cacheArquivo = nome.isEmpty() ? QStringLiteral("QzIBGE.txt") : nome;
}

void TQzIBGE::Carregar(const QString &pasta)
{
    const QString dir = pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
    const QString arquivo = QDir(dir).filePath(m_cacheArquivo);
    // The full path is compared, so a changed file name also causes a reload.
    if (arquivo == m_carregado)
        return;
    // Recorded before opening, so a file that fails to open is not tried again until the path
    // changes.
    m_carregado = arquivo;
    m_cidades.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!f.atEnd()) {
        const QStringList campos = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(';'));
        if (campos.size() < 3)
            continue;
        bool ok = false;
        const int codigo = campos[0].trimmed().toInt(&ok);
        // Lines without a numeric code, such as a heading, are skipped.
        if (ok)
            m_cidades.append({codigo, campos[1].trimmed(), campos[2].trimmed().toUpper()});
    }
}

QList<TQzIBGECidade> TQzIBGE::BuscarPorCodigo(int codigo) const
{
    QList<TQzIBGECidade> out;
    for (const TQzIBGECidade &c : m_cidades)
        if (c.Codigo == codigo)
            out.append(c);
    return out;
}

QList<TQzIBGECidade> TQzIBGE::BuscarPorNome(const QString &nome, const QString &uf) const
{
    QList<TQzIBGECidade> out;
    const QString k = chave(nome);
    const QString u = uf.trimmed().toUpper();
    // The cheap state test comes first and spares normalising names of other states.
    for (const TQzIBGECidade &c : m_cidades)
        if ((u.isEmpty() || c.UF == u) && chave(c.Municipio) == k)
            out.append(c);
    return out;
}

TQzIBGE &QZIBGE()
{
    static TQzIBGE instance;
    return instance;
}
