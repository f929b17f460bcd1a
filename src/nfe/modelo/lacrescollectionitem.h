#pragma once
// Seal of a volume (lacres).
#include <QString>

class TLacresCollectionItem {
public:
    QString nLacre;
};
