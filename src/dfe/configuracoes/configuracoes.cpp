/*
 * Builds the five settings groups and passes copying, saving and loading to them in one fixed
 * order. Each group gets a pointer back to this object, through which it finds the owner and the
 * INI section name. The accessors dereference the group pointers, which are null until CriarGrupos
 * has run, so it must run before any of them is used.
 */
#include "dfe/configuracoes/configuracoes.h"

// Virtual calls made in a constructor stop at the class under construction, so this one makes the
// base groups. A derived class with its own factories starts from the SemGrupos constructor and
// calls CriarGrupos itself.
TConfiguracoes::TConfiguracoes(TDonoConfiguracoes *owner) : m_owner(owner) { CriarGrupos(); }

TConfiguracoes::TConfiguracoes(TDonoConfiguracoes *owner, SemGrupos) : m_owner(owner) {}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::CriarGrupos()
{
    m_geral = CreateGeralConf();
    m_webServices = CreateWebServicesConf();
    m_certificados = CreateCertificadosConf();
    m_arquivos = CreateArquivosConf();
    m_respTec = CreateRespTecConf();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeralConf() { return std::make_unique<TGeralConf>(this); }

std::unique_ptr<TWebServicesConf> TConfiguracoes::CreateWebServicesConf()
{
    return std::make_unique<TWebServicesConf>(this);
}

std::unique_ptr<TCertificadosConf> TConfiguracoes::CreateCertificadosConf()
{
    return std::make_unique<TCertificadosConf>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivosConf()
{
    return std::make_unique<TArquivosConf>(this);
}

std::unique_ptr<TRespTecConf> TConfiguracoes::CreateRespTecConf() { return std::make_unique<TRespTecConf>(this); }

void TConfiguracoes::Assign(TConfiguracoes &source)
{
    if (&source == this)
        return;
    Geral().Assign(source.Geral());
    WebServices().Assign(source.WebServices());
    Certificados().Assign(source.Certificados());
    Arquivos().Assign(source.Arquivos());
    RespTec().Assign(source.RespTec());
}

void TConfiguracoes::GravarIni(QSettings &AIni)
{
    Geral().GravarIni(AIni);
    WebServices().GravarIni(AIni);
    Certificados().GravarIni(AIni);
    Arquivos().GravarIni(AIni);
    RespTec().GravarIni(AIni);
}

void TConfiguracoes::LerIni(QSettings &AIni)
{
    Geral().LerIni(AIni);
    WebServices().LerIni(AIni);
    Certificados().LerIni(AIni);
    Arquivos().LerIni(AIni);
    RespTec().LerIni(AIni);
}
