#pragma once
// Referenced rural-producer invoice (refNFP).
#include <QString>

class TRefNFP {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;                             // CNPJ or CPF of the producer
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
};
