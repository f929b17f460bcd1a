#pragma once
// Base of a fiscal-document component: owns the signing and transport facade and the settings.
// The settings are made on first use through CREATECONFIGURACOES, so a derived component gets
// its own kind of settings.
#include "dfe/dfessl.h"

#include <QString>

#include <memory>

class TConfiguracoes;

class TQzDFe {
public:
    TQzDFe();
    virtual ~TQzDFe();
    TQzDFe(const TQzDFe &) = delete;
    TQzDFe &operator=(const TQzDFe &) = delete;

    TDFeSSL &SSL() { return m_ssl; }
    TConfiguracoes &Configuracoes();

    // Name of the document model the component issues ("NFe", "NFCe"); empty in the base.
    virtual QString GETNOMEMODELODFE();

protected:
    virtual std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES();

private:
    TDFeSSL m_ssl;
    std::unique_ptr<TConfiguracoes> m_configuracoes;
};
