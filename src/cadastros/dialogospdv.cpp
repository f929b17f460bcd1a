/*
 * Passes four kinds of question to dialog pages that are plugged in at run time. Each public
 * method gives its own slot to Perguntar together with the caller's struct by reference, so
 * whatever the page fills in is there when the call returns.
 */
#include "cadastros/dialogospdv.h"

#include "core/dm_controle.h"

std::function<bool(QWidget *, TDialogosPdv::TPercentual &)> TDialogosPdv::PERCENTUAL;
std::function<bool(QWidget *, TDialogosPdv::TContaBancaria &)> TDialogosPdv::CONTABANCARIA;
std::function<bool(QWidget *, TDialogosPdv::TAjusteEstoque &)> TDialogosPdv::AJUSTEESTOQUE;
std::function<bool(QWidget *, TDialogosPdv::TConversao &)> TDialogosPdv::CONVERSAO;

namespace {

template <class T>
bool Perguntar(const std::function<bool(QWidget *, T &)> &pagina, QWidget *dono, T &dados)
{
    // Calling an empty std::function throws, so an unplugged slot is caught here; the caller's
    // data then stays as it was.
    if (pagina)
        return pagina(dono, dados);
    Tdm_controle::NAODISPONIVEL();
    return false;
}

} // namespace

bool TDialogosPdv::Percentual(QWidget *dono, TPercentual &p) { return Perguntar(PERCENTUAL, dono, p); }
bool TDialogosPdv::ContaBancaria(QWidget *dono, TContaBancaria &c) { return Perguntar(CONTABANCARIA, dono, c); }
bool TDialogosPdv::AjusteEstoque(QWidget *dono, TAjusteEstoque &a) { return Perguntar(AJUSTEESTOQUE, dono, a); }
bool TDialogosPdv::Conversao(QWidget *dono, TConversao &c) { return Perguntar(CONVERSAO, dono, c); }
