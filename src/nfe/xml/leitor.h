#pragma once
// Reader under every fiscal XML reader. Works on the text itself: a group is cut out of the text
// of the level above and kept per level; fields and attributes are read from the current group.
// Nothing is parsed, so no entity or external reference is ever resolved.
#include "nfe/xml/gerador.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TLeitor {
public:
    TLeitor();

    QString Arquivo;            // the whole text being read
    QString Grupo;              // the group extracted last
    QStringList Nivel;          // group text per level 0..10; level 0 is Arquivo
    bool FloatIsIntString = false; // decimals written without separator, places implied

    // Loads a file (UTF-8) into Arquivo, lines joined with CR LF; raises when it cannot be read.
    bool CARREGARARQUIVO(const QString &CaminhoArquivo);
    QString REXTRAI(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);
    // Texts as QString, integers as int or qint64, decimals as double, dates and times as
    // day counts since 1899-12-30 (double; 0 when empty).
    QVariant RCAMPO(TQZTIPOCAMPO Tipo, const QString &TAG, const QString &TagParada = QString());
    QString RCAMPOCNPJCPF(const QString &TagParada = QString());
    QVariant RATRIBUTO(const QString &Atributo, const QString &TagGrupo = QString());
    // 1-based position of the last occurrence; 0 when none.
    static int POSLAST(const QString &SubStr, const QString &S);

private:
    // Where the last group read at a level ended, to resume the next item from there.
    struct Posicao {
        QString fonte; // the level's text it was found in (kept shared, so it cannot change)
        QString fecha;
        int item = 0;
        qsizetype depois = 0;
    };
    Posicao m_posicoes[11];
    // Where each "<name>" and "</name>" first occurs in a text (the name is what lies between a
    // '<' and the next '>'), so a tag costs a look-up instead of a scan of the text.
    struct Marcas {
        QString texto; // kept shared, so it cannot change while indexed
        QHash<QStringView, qsizetype> primeira;
        void indexar(const QString &t);
        qsizetype achar(QStringView nome) const; // as indexOf("<" + nome + ">") would
    };
    struct Maiusculo {
        QString fonte; // the group it was made of (kept shared, so it cannot change)
        Marcas marcas; // of the group in upper case
    } m_grupoMaiusculo;

    qsizetype POSATRIBUTO(const QString &Atributo, const QString &TagGrupo) const;
};
