#pragma once
// Plugs the DANFE module's NFC-e printers into the fiscal data module: the roll report and the
// receipt printer's receipt (printing through the terminal's receipt printer), with their design
// values. The set-up of the fiscal component then links the one the terminal's settings choose.
class Tdm_fiscal;

void LIGARDANFESPDV(Tdm_fiscal *fiscal);
