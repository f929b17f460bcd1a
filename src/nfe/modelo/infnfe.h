#pragma once
// Identifier and layout version of the document (infNFe).
#include <QString>

class TInfNFe {
public:
    QString ID;                                  // "NFe" + the 44-digit access key; set by the writer
    double Versao = 0;                           // layout version (4.00 here); read through GETVERSAO

    // Versao when above 0, else 2.00.
    double GETVERSAO() const;
    // The version attribute as written into XML headers: versao="4.00".
    QString GETVERSAOSTR() const;
};
