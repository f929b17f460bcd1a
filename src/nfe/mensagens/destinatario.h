#pragma once
// Recipient of a prior-issue contingency event (EPEC).
#include <QString>

class TDestinatario {
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};
