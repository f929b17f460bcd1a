#pragma once
// Base of a fiscal-document component: owns the signing and transport facade and the settings.
// The settings are made on first use through CREATECONFIGURACOES, so a derived component gets
// its own kind of settings.
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"
#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>

class QIODevice;
class TConfiguracoes;
class TQzMailLink;

class TQzDFe : public TDonoConfiguracoes {
public:
    TQzDFe();
    virtual ~TQzDFe();
    TQzDFe(const TQzDFe &) = delete;
    TQzDFe &operator=(const TQzDFe &) = delete;

    TDFeSSL &SSL() override { return m_ssl; }
    TConfiguracoes &Configuracoes();

    // Receives each log line; returns true when it handled the line (a handled error is not raised).
    std::function<bool(const QString &linha)> OnGerarLog;
    std::function<void()> OnStatusChange;
    // Shows a web service's outcome in a modal box (when WebServices.Visualizar is on and the
    // service asks to show it); the application sets it, the fiscal stack has no windows.
    std::function<void(const QString &mensagem)> OnExibirMensagem;

    TSTATUSQZNFE Status() const { return m_status; }
    // Raises OnStatusChange only when the value really changes.
    void SETSTATUS(TSTATUSQZNFE value);

    // The mail component used by ENVIAREMAIL (not owned); cleared by its owner when it goes.
    TQzMailLink *Mail() const { return m_mail; }
    void SETMAIL(TQzMailLink *AValue) { m_mail = AValue; }
    // Mails the message (HTML lines, with the same text without markup as the plain body), the
    // stream's content under NomeArq and the files; Status is stNFeEmail meanwhile. Raises
    // "Componente QzMail não associado" without a mail component.
    virtual void ENVIAREMAIL(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                             const QStringList &sCC = {}, const QStringList &Anexos = {},
                             QIODevice *StreamNFe = nullptr, const QString &NomeArq = {},
                             const QStringList &sReplyTo = {}, const QStringList &sBCC = {});

    // Name of the document model the component issues ("NFe", "NFCe"); empty in the base.
    QString GETNOMEMODELODFE() override;
    virtual QString GETNAMESPACEURI();
    virtual QString NOMESERVICOTONOMESCHEMA(const QString &servico);

    // Writes the text as UTF-8 (declaration added when missing) into the name's folder, else
    // the given folder, else the save folder; folders are created. Raises on failure.
    // Not durable: a log copy whose loss loses no document is not synced to the disk.
    bool GRAVAR(const QString &nomeArquivo, const QString &conteudoXML, const QString &path = {},
                bool conteudoEhUTF8 = true, bool duravel = true);
    // True when GRAVAR writes this text as it is (UTF-8 of the same characters, nothing added).
    static bool GRAVADOCOMOESTA(const QString &conteudoXML);
    // Offers a non-empty line to OnGerarLog; true when the handler took it.
    bool FAZERLOG(const QString &linha);
    // Logs "ERRO: " + the message (and the cause's text on a new line) and raises it unless handled.
    void GERAREXCEPTION(const QString &mensagem, const std::exception *erro = nullptr);

    // Schema file of a schema name at a version (0 = no version); the version becomes the one
    // found. Empty when none fits.
    void ACHAARQUIVOSCHEMA(const QString &nomeSchema, double &versao, QString &arqSchema);
    virtual QString EXTRAIRVERSAONOMEARQUIVOSCHEMA(const QString &nomeArquivo);
    virtual QString VERSAOSCHEMADOUBLETOSTRING(double versao);
    virtual double VERSAOSCHEMASTRINGTODOUBLE(const QString &versao);

    // Loads the services table (the settings' services file or the built-in one); with the flag,
    // only when not loaded yet.
    void LERPARAMSINI(bool apenasSeNaoLido = true);
    // Address, service name and action of a service stem in the section of model prefix,
    // authority and environment (following "Usar"); the version goes in as the wanted one and
    // comes out as the one found.
    void LERSERVICODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                            const QString &servico, double &versao, QString &url, QString &nomeServico,
                            QString &soapAction);
    void LERSERVICODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                            const QString &servico, double &versao, QString &url);
    QString LERURLDEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                           const QString &servico, double versaoBase);
    double LERVERSAODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                             const QString &servico, double versaoBase);

protected:
    virtual std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES();

private:
    TDFeSSL m_ssl;
    TSTATUSQZNFE m_status = STIDLE;
    TQzMailLink *m_mail = nullptr;
    std::unique_ptr<TConfiguracoes> m_configuracoes;
    QStringList m_listaSchemas;
    QString m_pathSchemas;
    bool m_pathSchemasLido = false;

    using Secao = std::map<QString, QString>; // upper-case key -> value
    void lerServicoChave(const QString &secao, const QString &servico, double &versao, QString &url);
    QString lerChave(const QString &secao, const QString &chave);
    std::map<QString, Secao> m_servicos; // upper-case section name -> keys
    bool m_servicosLidos = false;
};
