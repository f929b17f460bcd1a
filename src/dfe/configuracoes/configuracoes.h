#pragma once
// Settings of a fiscal-document component, in five groups. Setters that concern the signing and
// transport facade forward their values to the owner's facade at once; without an owner nothing
// is forwarded and no default that needs the component is applied.
#include "dfe/configuracoes/arquivosconf.h"
#include "dfe/configuracoes/certificadosconf.h"
#include "dfe/configuracoes/geralconf.h"
#include "dfe/configuracoes/resptecconf.h"
#include "dfe/configuracoes/webservicesconf.h"

#include <QString>

#include <memory>

class QSettings;
class TDonoConfiguracoes;

class TConfiguracoes {
public:
    explicit TConfiguracoes(TDonoConfiguracoes *owner = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes &) = delete;
    TConfiguracoes &operator=(const TConfiguracoes &) = delete;

    TDonoConfiguracoes *Owner() const { return m_owner; }

    TGeralConf &Geral() { return *m_geral; }
    TWebServicesConf &WebServices() { return *m_webServices; }
    TCertificadosConf &Certificados() { return *m_certificados; }
    TArquivosConf &Arquivos() { return *m_arquivos; }
    TRespTecConf &RespTec() { return *m_respTec; }

    QString SessaoIni;
    // Key with which a settings file keeps passwords scrambled.
    QString ChaveCryptINI;

    virtual void GravarIni(QSettings &AIni);
    virtual void LerIni(QSettings &AIni);
    virtual void Assign(TConfiguracoes &source);

protected:
    // Groups are made by the constructor of the most derived settings class.
    void CriarGrupos();
    virtual std::unique_ptr<TGeralConf> CreateGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CreateWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CreateCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CreateArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CreateRespTecConf();

    struct SemGrupos {};
    TConfiguracoes(TDonoConfiguracoes *owner, SemGrupos);

private:
    TDonoConfiguracoes *m_owner;
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};
