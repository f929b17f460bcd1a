#pragma once
// The NF-e/NFC-e component: the document collection and the operations callers use to sign, validate and send documents.
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qrcodenfce.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"

#include <QString>

#include <functional>
#include <memory>

class TEventoNFe;
class TNFe;
class TNotasFiscais;
class TQzDANFeLink;
class TinutNFe;
class TWebServices;

class TQzNFe : public TQzDFe {
public:
    TQzNFe();
    ~TQzNFe() override;

    TConfiguracoesNFe &Configuracoes() { return static_cast<TConfiguracoesNFe &>(TQzDFe::Configuracoes()); }
    TNotasFiscais &NotasFiscais() { return *m_notasFiscais; }
    TEventoNFe &EventoNFe() { return *m_eventoNFe; }
    TinutNFe &InutNFe() { return *m_inutNFe; }
    TWebServices &WebServices() { return *m_webServices; }

    // The linked DANFE printer (not owned); linking tells the printer its component.
    TQzDANFeLink *DANFE() const { return m_danfe; }
    void SETDANFE(TQzDANFeLink *AValue);

    QString GETNOMEMODELODFE() override;
    QString GETNAMESPACEURI() override;
    QString NOMESERVICOTONOMESCHEMA(const QString &servico) override;

    static bool CSTATCONFIRMADA(int AValue);
    static bool CSTATPROCESSADO(int AValue);
    static bool CSTATCANCELADA(int AValue);
    static bool EHAUTORIZACAO(TqzVersaoDF AVersao, TqzModeloDF AModelo, int AUFCodigo);

    // Schema file for the service kind at the version; empty when none fits.
    QString GERARNOMEARQSCHEMA(TLAYOUT layOut, double versaoServico);
    // Schema file of an event's detail; empty for version 0.
    QString GERARNOMEARQSCHEMAEVENTO(TSchemaNFe ASchemaEventoNFe, double AVersao);
    // The 36-digit key of a paper contingency form.
    QString GERARCHAVECONTINGENCIA(TNFe &FNFe);

    // NFC-e QR-code text and consumer query address, from the NFC-e addresses of the services table.
    virtual QString GETURLQRCODE(int CUF, TqzTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                                 const QString &Destinatario, TDateTime DataHoraEmissao, double ValorTotalNF,
                                 double ValorTotalICMS, const QString &DigestValue, double VersaoNFe);
    virtual QString GETURLCONSULTANFCE(int CUF, TqzTipoAmbiente TipoAmbiente, double VersaoNFe);

    // Checks the batch size, signs and validates every document, then hands the batch to the
    // web services.
    bool ENVIAR(const QString &ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool ENVIAR(qint64 ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    // Consults the key (the collection is emptied first), or each loaded document without a key.
    bool CONSULTAR(const QString &AChave = {}, bool AExtrairEventos = false);
    // Sends the event list as one batch; raises unless the batch is processed.
    bool ENVIAREVENTO(qint64 idLote);
    // A state's taxpayer register, by state registration when one is given, else by the CPF
    // (11 digits) or CNPJ; raises with the authority's reason unless registrations were found.
    bool CONSULTACADASTRO(const QString &AUF, const QString &ACNPJCPF, const QString &AIE = {});
    // Documents and events addressed to the party at the national distribution service, from
    // the last NSU received, for one NSU or for one key; raises unless the answer is 137 or 138.
    bool DISTRIBUICAO(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                      const QString &AchNFe);
    bool DISTRIBUICAODFEPORULTNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DISTRIBUICAODFEPORNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU);
    bool DISTRIBUICAODFEPORCHAVENFE(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe);
    // The company's NFC-e security codes: consult them, ask for a new one or revoke one; raises
    // with the authority's reason when it refuses.
    bool ADMINISTRARCSC(TQZINDOPERACAO AIndOp, const QString &ARaizCNPJ, int AIdCSC = 0,
                        const QString &ACodigoCSC = {});

    void IMPRIMIREVENTO();
    void IMPRIMIREVENTOPDF();
    void IMPRIMIRINUTILIZACAO();
    // Mails the loaded event (generated first when it was not) as the digits of the first
    // event's Id + "-procEventoNFe.xml", with its print as PDF.
    void ENVIAREMAILEVENTO(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                           const QStringList &sCC = {}, const QStringList &Anexos = {},
                           const QStringList &sReplyTo = {});

protected:
    std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES() override;

private:
    TQRCodeNFCe::TLerUrl lerUrlNFCe();
    TQzDANFeLink &danfeObrigatorio();

    std::unique_ptr<TNotasFiscais> m_notasFiscais;
    std::unique_ptr<TEventoNFe> m_eventoNFe;
    std::unique_ptr<TinutNFe> m_inutNFe;
    std::unique_ptr<TWebServices> m_webServices;
    TQzDANFeLink *m_danfe = nullptr;
};
