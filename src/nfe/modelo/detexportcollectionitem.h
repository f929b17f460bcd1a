#pragma once
// Export detail of an item (detExport).
#include "platform/base/currency.h"

#include <QString>

class TdetExportCollectionItem {
public:
    QString nDraw;                               // drawback act
    QString nRE;                                 // export registration
    QString chNFe;                               // access key of the export NF-e
    Currency qExport;                            // quantity exported
};
