#pragma once
// libxml2 helpers of the XML-signature back-end: parsing under our rules, walking the tree, and
// the parsed document the facade hands out between signing and validation.
#include "dfe/ssl/dfexmldocumento.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace libxml2arvore {

extern const char *const kDSigNs;

// Collects libxml2's messages of one operation instead of letting them reach stderr.
struct Erros {
    QStringList linhas;
    static void coletar(void *ctx, xmlErrorPtr e);
};

class ColetorDeErros {
public:
    explicit ColetorDeErros(Erros &erros) { xmlSetStructuredErrorFunc(&erros, &Erros::coletar); }
    ~ColetorDeErros() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    ColetorDeErros(const ColetorDeErros &) = delete;
    ColetorDeErros &operator=(const ColetorDeErros &) = delete;
};

struct DocDeleter {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Parses UTF-8 text: no network, no entities, no document type.
DocPtr lerDocumento(const QByteArray &utf8, Erros &erros);

bool nomeIgual(const xmlNode *n, const char *nome);
bool dsig(const xmlNode *n, const char *nome);
// The first child `nome` in the signature namespace.
xmlNode *filho(xmlNode *pai, const char *nome);
QString texto(xmlNode *n);
QString atributo(xmlNode *n, const char *nome);

template <typename F>
void percorrer(xmlNode *n, F &&f)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        f(n);
        percorrer(n->children, f);
    }
}

// A signed tree with the signature just added to it.
class Documento : public TDFeXmlDocumento {
public:
    Documento(DocPtr doc, xmlNode *assinatura, QString texto)
        : m_doc(std::move(doc)), m_assinatura(assinatura), m_texto(std::move(texto))
    {
    }

    const QString &Texto() const override { return m_texto; }
    QString Raiz() const override;
    QString URIAssinatura() const override;
    QString ValorAssinatura(const QString &elemento) const override;
    void InserirAntesDaAssinatura(const QString &depoisDe, const QString &fragmento) override;

    xmlDoc *doc() const { return m_doc.get(); }

private:
    DocPtr m_doc;
    xmlNode *m_assinatura;
    QString m_texto;
};

} // namespace libxml2arvore
