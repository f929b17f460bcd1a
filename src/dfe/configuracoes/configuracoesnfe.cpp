/*
 * Builds the NF-e settings by having the base skip its groups and calling CriarGrupos here, where
 * the factories overridden below already take effect.
 */
#include "dfe/configuracoes/configuracoesnfe.h"

TConfiguracoesNFe::TConfiguracoesNFe(TDonoConfiguracoes *owner) : TConfiguracoes(owner, SemGrupos{})
{
    CriarGrupos();
    SessaoIni = QStringLiteral("NFe");
    WebServices().ResourceName = QStringLiteral("QzNFeServicos");
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeralConf() { return std::make_unique<TGeralConfNFe>(this); }

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivosConf()
{
    return std::make_unique<TArquivosConfNFe>(this);
}
