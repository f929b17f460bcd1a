#pragma once
// The table of the general PDV dialog's pages: page number -> the class that builds it.
#include "pdv/dialogs/frmdlgpdv_geral.h"

#include <map>

std::map<int, Tfrmdlgpdv_geral::TFabricaPagina> PAGINASPDVGERAL();
