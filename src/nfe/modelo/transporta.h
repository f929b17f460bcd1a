/*
 * Plain text record of the carrier; every field starts empty.
 */
#pragma once
// Carrier (transporta).
#include <QString>

class TTransporta {
public:
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};
