#pragma once
// Reader of the NF-e TXT file (layouts 1.10, 2.00, 3.10, 4.00) into one document. Columns are
// never fixed in code: each field is found by its name in the record's layout entry.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "nfe/xml/gerador.h"

class TNFe;

class TNFeRTXT {
public:
    explicit TNFeRTXT(TNFe *AOwner);

    // False when no file of that name exists; otherwise the lines of the (Windows-1252) file.
    bool CARREGARARQUIVO(const QString &path);
    // Recognises ConteudoArquivo as an NF-e TXT and reads every record into NFe. False (nothing
    // changed) when the text is not one of a known version; a field that does not convert raises
    // "Erro ao ler o campo ...", a record outside its parent group raises an index error.
    bool LERTXT();
    void LERREGISTRO(const QString &linha);
    QVariant LERCAMPO(TQZTIPOCAMPO kind, const QString &tag);
    QString RETORNARCONTEUDOTAG(const QString &tag);
    static int LOCALIZARPOSICAOTAG(const QString &tag, const QString &entrada);

    TNFe *NFe;
    QStringList ConteudoArquivo;
    QStringList LayoutArquivoTXT;
    QString Registro;
    QString ID;
};
