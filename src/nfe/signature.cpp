/*
 * Creates the signature's field writer and deletes it on destruction.
 */
#include "nfe/signature.h"

#include "nfe/gerador.h"

TSignature::TSignature() : Gerador(new TGerador) {}

TSignature::~TSignature() { delete Gerador; }
