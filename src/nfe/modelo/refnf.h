#pragma once
// Referenced paper invoice, model 1 or 2 (refNF).
#include <QString>

class TRefNF {
public:
    int cUF = 0;
    QString AAMM;                                // year and month "YYMM"
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};
