#pragma once
// One document of the component's collection: its model with writer and reader, and the XML
// texts it goes through (generated, signed, loaded, saved).
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class TDFeXmlDocumento;
class TConfiguracoesNFe;
class TNFe;
class TNFeR;
class TNFeW;
class TNotasFiscais;
class TQzNFe;

class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais *AOwner);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFe &NFe() { return *m_nfe; }
    TNFeW &NFeW() { return *m_nfeW; }
    TNFeR &NFeR() { return *m_nfeR; }
    TConfiguracoesNFe &Configuracoes() { return *m_configuracoes; }

    // Reading signs the document first when it is not signed yet.
    QString XMLAssinado();
    const QString &XMLOriginal() const { return m_xmlOriginal; }
    // Keeps the text; it counts as signed when it holds a signature element.
    void SETXMLORIGINAL(const QString &AValue);

    QString Alertas;
    QString ErroValidacao;
    QString ErroValidacaoCompleto;
    QString ErroRegrasdeNegocios;
    QString NomeArq;

    bool Confirmada() const;
    bool Processada() const;
    int cStat() const;
    QString Msg() const;
    QString NumID() const;

    QString GERARXML();
    void ASSINAR();
    void VALIDAR();
    bool VERIFICARASSINATURA();
    // Business rules; ErroRegrasdeNegocios is rewritten by every run.
    bool VALIDARREGRASDENEGOCIOS();
    bool LERXML(const QString &AXML);
    bool GRAVARXML(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    bool GRAVARSTREAM(QIODevice &AStream);

    QString CALCULARNOMEARQUIVO();
    QString CALCULARPATHARQUIVO();
    QString CALCULARNOMEARQUIVOCOMPLETO(const QString &NomeArquivo = {}, const QString &PathArquivo = {});
    bool VALIDARCONCATCHAVE();
    // Prints this document through the component's DANFE.
    void IMPRIMIR();
    // Mails the XML as NumID + "-nfe.xml", with the DANFE as PDF when asked and a DANFE is linked.
    void ENVIAREMAIL(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                     bool EnviaPDF = true, const QStringList &sCC = {}, const QStringList &Anexos = {},
                     const QStringList &sReplyTo = {});

private:
    QString xmlNFe(); // the NFe element alone, in the NF-e namespace
    void lerAssinatura(const QString &uri, const QString &digestValue, const QString &signatureValue,
                       const QString &x509Certificate);
    void gerarQRCode();
    bool mesmoSuplemento();
    void assinarTexto(const QString &xml);
    TQzNFe &qzNFe();

    TNotasFiscais *m_owner;
    std::unique_ptr<TNFe> m_nfe;
    std::unique_ptr<TNFeW> m_nfeW;
    std::unique_ptr<TNFeR> m_nfeR;
    TConfiguracoesNFe *m_configuracoes;
    QString m_xmlAssinado;
    QString m_xmlOriginal;
    // The signed tree behind m_xmlAssinado, while that text is unchanged: the schema check uses it.
    std::unique_ptr<TDFeXmlDocumento> m_documento;
    // The unsigned text m_documento was signed from, and the alerts of that signing: the same
    // text signed again with the same certificate gives the same bytes, so it is not signed twice.
    QString m_textoAssinado;
    QString m_suplAssinatura;
    QString m_alertasAssinatura;
};
