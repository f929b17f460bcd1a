#pragma once
// Key of a document still pending, returned with an event result.
#include <QString>

class TRetchNFePendCollectionItem {
public:
    QString ChavePend;
};
