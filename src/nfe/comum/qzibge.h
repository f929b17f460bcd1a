#pragma once
// Directory of municipalities by IBGE code, read from its cache file: one municipality per
// line, "code;name;state" (UTF-8). A missing file leaves the directory empty.
#include <QList>
#include <QString>

struct TQzIBGECidade {
    int Codigo = 0;
    QString Municipio;
    QString UF;
};

class TQzIBGE {
public:
    // The cache file name inside the folder; "QzIBGE.txt" when set empty.
    QString CacheArquivo() const { return m_cacheArquivo; }
    void SetCacheArquivo(const QString &nome);

    // Loads the cache file of the folder once per folder; later calls reuse it.
    void Carregar(const QString &pasta);
    // Municipalities with the code / with the name (blanks, case and accents ignored) in the state.
    QList<TQzIBGECidade> BuscarPorCodigo(int codigo) const;
    QList<TQzIBGECidade> BuscarPorNome(const QString &nome, const QString &uf) const;

private:
    QString m_cacheArquivo = QStringLiteral("QzIBGE.txt");
    QString m_carregado;
    QList<TQzIBGECidade> m_cidades;
};

// The process-wide directory, created on first use.
TQzIBGE &QZIBGE();
