/*
 * Narrows the general and file groups to their NF-e types, which the overridden factories create.
 */
#pragma once
// Settings of the NF-e/NFC-e component.
#include "dfe/configuracoes/arquivosconfnfe.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/geralconfnfe.h"

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TDonoConfiguracoes *owner = nullptr);

    // Hides the base accessor, which is not virtual; the cast holds only while CreateGeralConf
    // returns a TGeralConfNFe.
    TGeralConfNFe &Geral() { return static_cast<TGeralConfNFe &>(TConfiguracoes::Geral()); }
    TArquivosConfNFe &Arquivos() { return static_cast<TArquivosConfNFe &>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CreateGeralConf() override;
    std::unique_ptr<TArquivosConf> CreateArquivosConf() override;
};
