#pragma once
// Options of the XML field writer.
#include <QChar>
#include <QString>

class TGeradorOpcoes {
public:
    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false;          // check and alert only, write nothing
    bool IdentarXML = false;              // one element per line, indented
    bool RetirarEspacos = true;           // collapse runs of blanks in text content
    bool RetirarAcentos = true;           // strip accents from text content
    int TamanhoIdentacao = 3;             // blanks per nesting level
    bool SuprimirDecimais = false;        // integral decimals written as integers
    bool TagVaziaNoFormatoResumido = true; // empty mandatory element as "<tag/>"
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha;                  // replaces line breaks inside text content

    int NivelIdentacao = 0;               // current nesting level, kept by the group writer
};
