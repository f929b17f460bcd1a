#include "pdv/dialogs/paginaspdvgeral.h"

#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dialogs/paginamoeda.h"
#include "pdv/dialogs/paginaoperador.h"

namespace {

template <class T>
TPaginaPdvGeral *Criar(Tfrmdlgpdv_geral *dialogo)
{
    return new T(dialogo);
}

} // namespace

std::map<int, Tfrmdlgpdv_geral::TFabricaPagina> PAGINASPDVGERAL()
{
    return {
        {1, Criar<TPaginaDescAcresc>},
        {25, Criar<TPaginaMoeda>},
        {26, Criar<TPaginaOperador>},
    };
}
