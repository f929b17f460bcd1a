/*
 * Presets a new document with Brazil as both parties' country.
 */
#include "nfe/modelo/nfe.h"

TNFe::TNFe()
{
    // At 0, GETVERSAO answers 2.00 until a version is set.
    infNFe->Versao = 0;
    Emit->EnderEmit->xPais = QStringLiteral("BRASIL");
    Emit->EnderEmit->cPais = 1058;
    Dest->EnderDest->xPais = QStringLiteral("BRASIL");
    Dest->EnderDest->cPais = 1058;
}
