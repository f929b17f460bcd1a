/*
 * Holds one trailer's identification as text; every field starts empty.
 */
#pragma once
// Trailer (reboque).
#include <QString>

class TReboqueCollectionItem {
public:
    QString placa;
    QString UF;
    QString RNTC;
};
