/*
 * Runs three static hooks, two REGISTRAR and one LIGAR, and holds no state itself.
 */
#include "financeiro/janelasfinanceiro.h"

#include "financeiro/frmcaixa_fin.h"
#include "financeiro/frmdlgpdv_geral_2.h"
#include "financeiro/frmlancamento_fin.h"

void REGISTRARJANELASFINANCEIRO()
{
    Tfrmlancamento_fin::REGISTRAR();
    Tfrmcaixa_fin::REGISTRAR();
    Tfrmdlgpdv_geral_2::LIGAR();
}
