#pragma once
// Tax-authority observation (obsFisco).
#include <QString>

class TobsFiscoCollectionItem {
public:
    QString xCampo;
    QString xTexto;
};
