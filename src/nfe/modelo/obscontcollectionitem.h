#pragma once
// Taxpayer observation (obsCont).
#include <QString>

class TobsContCollectionItem {
public:
    QString xCampo;
    QString xTexto;
};
