/*
 * Sets the sale module's report callback, which forwards each print job to the reports engine.
 */
#include "pdv/relatoriospdv.h"

#include "core/dm_reports.h"
#include "pdv/dm_pdv.h"

void LIGARRELATORIOSPDV(Tdm_pdv *pdv)
{
    pdv->frxReport1 = [](const Tdm_pdv::TImpressao &imp) {
        Tdm_reports::IMPRIMIRMODELO(imp.arquivo, imp.datasets, imp.variaveis, imp.bandas, imp.visualizar);
    };
}
