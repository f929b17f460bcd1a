/*
 * Maps the page numbers of the general PDV dialog to functions that create the pages. A function
 * takes the dialog and returns a new page as a TPaginaPdvGeral pointer, so no page exists until
 * its function is called. Page classes that need just the dialog share one template; the others go
 * through a lambda that adds a flag.
 */
#include "pdv/dialogs/paginaspdvgeral.h"

#include "pdv/dialogs/paginaajusteestoque.h"
#include "pdv/dialogs/paginaalteraunidade.h"
#include "pdv/dialogs/paginacadastrolocalizado.h"
#include "pdv/dialogs/paginacartao.h"
#include "pdv/dialogs/paginacancelanf.h"
#include "pdv/dialogs/paginacontabancaria.h"
#include "pdv/dialogs/paginadelivery.h"
#include "pdv/dialogs/paginadeposito_material.h"
#include "pdv/dialogs/paginaentradanf.h"
#include "pdv/dialogs/paginaetiquetas.h"
#include "pdv/dialogs/paginafiltrocaixa.h"
#include "pdv/dialogs/paginafiltrodiversos.h"
#include "pdv/dialogs/paginafiltrolancamento.h"
#include "pdv/dialogs/paginaselpedido.h"
#include "pdv/dialogs/paginacartaoloja.h"
#include "pdv/dialogs/paginacertificado.h"
#include "pdv/dialogs/paginacheque.h"
#include "pdv/dialogs/paginaconfirmapagto.h"
#include "pdv/dialogs/paginacontacredito.h"
#include "pdv/dialogs/paginacpf.h"
#include "pdv/dialogs/paginadeposito.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dialogs/paginainutilizacao.h"
#include "pdv/dialogs/paginamoeda.h"
#include "pdv/dialogs/paginaoperador.h"
#include "pdv/dialogs/paginapagamento.h"
#include "pdv/dialogs/paginaquantidade.h"
#include "pdv/dialogs/paginarelfaturamento.h"
#include "pdv/dialogs/paginarelproduto.h"
#include "pdv/dialogs/paginareservamesa.h"
#include "pdv/dialogs/paginasessao.h"
#include "pdv/dialogs/paginaxml.h"

namespace {

// T must derive from TPaginaPdvGeral and be constructible from the dialog alone; a page with a
// further argument needs a lambda in the table instead.
template <class T>
TPaginaPdvGeral *Criar(Tfrmdlgpdv_geral *dialogo)
{
    return new T(dialogo);
}

} // namespace

// The map is built anew at each call. Numbers 7, 24, 35 and 36 have no entry, so a lookup must
// cope with a number that is not found.
std::map<int, Tfrmdlgpdv_geral::TFabricaPagina> PAGINASPDVGERAL()
{
    // The numbers are a contract with the callers: the payment questions fetch pages 2 to 6, 8, 9
    // and 37 by number and by class, so both sides must change together. Pages 10 and 11 share one
    // class, as do 14 and 20, and differ only in the flag.
    return {
        {0, Criar<TPaginaQuantidade>},
        {1, Criar<TPaginaDescAcresc>},
        {2, Criar<TPaginaPagamento>},
        {3, Criar<TPaginaCartao>},
        {4, Criar<TPaginaCheque>},
        {5, Criar<TPaginaDeposito>},
        {6, Criar<TPaginaContaCredito>},
        {8, Criar<TPaginaConfirmaPagto>},
        {9, Criar<TPaginaCpf>},
        {10, [](Tfrmdlgpdv_geral *d) -> TPaginaPdvGeral * { return new TPaginaCertificado(d, false); }},
        {11, [](Tfrmdlgpdv_geral *d) -> TPaginaPdvGeral * { return new TPaginaCertificado(d, true); }},
        {12, Criar<TPaginaSessao>},
        {13, Criar<TPaginaContaBancaria>},
        {14, [](Tfrmdlgpdv_geral *d) -> TPaginaPdvGeral * { return new TPaginaCadastroLocalizado(d, false); }},
        {15, Criar<TPaginaDepositoMaterial>},
        {16, Criar<TPaginaAjusteEstoque>},
        {17, Criar<TPaginaAlteraUnidade>},
        {18, Criar<TPaginaFiltroDiversos>},
        {19, Criar<TPaginaEntradaNf>},
        {20, [](Tfrmdlgpdv_geral *d) -> TPaginaPdvGeral * { return new TPaginaCadastroLocalizado(d, true); }},
        {21, Criar<TPaginaFiltroLancamento>},
        {22, Criar<TPaginaFiltroCaixa>},
        {23, Criar<TPaginaSelPedido>},
        {25, Criar<TPaginaMoeda>},
        {26, Criar<TPaginaOperador>},
        {27, Criar<TPaginaDelivery>},
        {28, Criar<TPaginaReservaMesa>},
        {29, Criar<TPaginaRelFaturamento>},
        {30, Criar<TPaginaRelProduto>},
        {31, Criar<TPaginaEtiquetas>},
        {32, Criar<TPaginaInutilizacao>},
        {33, Criar<TPaginaCancelaNF>},
        {34, Criar<TPaginaXml>},
        {37, Criar<TPaginaCartaoLoja>},
    };
}
