#include "dfe/qzdfe.h"

#include "dfe/configuracoes.h"

TQzDFe::TQzDFe() = default;
TQzDFe::~TQzDFe() = default;

TConfiguracoes &TQzDFe::Configuracoes()
{
    if (!m_configuracoes)
        m_configuracoes = CREATECONFIGURACOES();
    return *m_configuracoes;
}

QString TQzDFe::GETNOMEMODELODFE() { return {}; }

std::unique_ptr<TConfiguracoes> TQzDFe::CREATECONFIGURACOES()
{
    return std::make_unique<TConfiguracoes>(this);
}
