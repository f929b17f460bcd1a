#pragma once
// Plugs the reports module's engine into the sale module's report component, so that the sale
// receipt and the cash-session prints go through the templates of the Reports folder.
class Tdm_pdv;

void LIGARRELATORIOSPDV(Tdm_pdv *pdv);
