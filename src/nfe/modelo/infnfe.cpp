#include "nfe/modelo/infnfe.h"

double TInfNFe::GETVERSAO() const { return Versao > 0 ? Versao : 2.00; }

QString TInfNFe::GETVERSAOSTR() const
{
    // Always "." and two decimals, whatever the system locale.
    return QStringLiteral("versao=\"") + QString::number(GETVERSAO(), 'f', 2) + QLatin1Char('"');
}
