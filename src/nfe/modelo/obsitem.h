#pragma once
// Observation of an item (obsCont, obsFisco of det).
#include <QString>

class TObsItem {
public:
    QString xCampo;                              // field identification
    QString xTexto;                              // field content
};
