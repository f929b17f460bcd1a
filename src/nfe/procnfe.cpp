/*
 * Creates the protocol's field writer and deletes it on destruction.
 */
#include "nfe/procnfe.h"

#include "nfe/gerador.h"

TProcNFe::TProcNFe() : Gerador(new TGerador) { nProt.clear(); }

TProcNFe::~TProcNFe() { delete Gerador; }
