#pragma once
// Responsible technician (infRespTec).
#include <QString>

class TinfRespTec {
public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;                              // identifier of the technician's security code
    QString hashCSRT;
};
