#pragma once
// One party allowed to download the document's XML (autXML).
#include <QString>

class TautXMLCollectionItem {
public:
    QString CNPJCPF;
};
