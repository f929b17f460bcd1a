#pragma once
// One NVE code: two letters and four digits.
#include <QString>

class TNVECollectionItem {
public:
    QString NVE;
};
