/*
 * Parses XML into libxml2 trees and reads or edits a signed document held in one. lerDocumento
 * gives a tree or null, with the messages left in Erros. Small helpers find elements by local
 * name, with or without the signature namespace, and accept null so that they can be chained.
 * Documento uses them to answer about m_assinatura, a pointer into the tree that m_doc owns, and
 * has to keep that tree and m_texto in step when a fragment goes in.
 */
#include "dfe/ssl/libxml2arvore.h"

#include "nfe/comum/eqzdfeexception.h"

#include <libxml/parser.h>

namespace libxml2arvore {

const char *const kDSigNs = "http://www.w3.org/2000/09/xmldsig#";

void Erros::coletar(void *ctx, xmlErrorPtr e)
{
    // ctx is the Erros object that ColetorDeErros registered, so it must outlive the collector.
    auto *self = static_cast<Erros *>(ctx);
    if (!e || !e->message)
        return;
    QString msg = QString::fromUtf8(e->message).trimmed();
    if (e->line > 0)
        msg = QStringLiteral("Linha %1: %2").arg(e->line).arg(msg);
    self->linhas << msg;
}

DocPtr lerDocumento(const QByteArray &utf8, Erros &erros)
{
    ColetorDeErros coletor(erros);
    // Own parser context, freed on every path. Forced UTF-8 (the text came from a Unicode string);
    // no network, no entity expansion.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctx(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!ctx)
        return nullptr;
    // Recovery is not asked for, so a text that is not well-formed gives null instead of a partial
    // tree.
    DocPtr doc(xmlCtxtReadMemory(ctx.get(), utf8.constData(), int(utf8.size()), "documento.xml", "UTF-8",
                                 XML_PARSE_NONET | XML_PARSE_NOWARNING));
    // The fiscal layouts never declare a document type: one could only bring entities, whose
    // references neither the schema check nor the signature may meet.
    if (doc && (doc->intSubset || doc->extSubset)) {
        erros.linhas << QStringLiteral("Documento com declaração de tipo (DOCTYPE/ENTITY) não é aceito");
        doc.reset();
    }
    return doc;
}

// Looks at the local name alone, so prefix and namespace make no difference; null gives false.
bool nomeIgual(const xmlNode *n, const char *nome)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0;
}

bool dsig(const xmlNode *n, const char *nome)
{
    return nomeIgual(n, nome) && n->ns && xmlStrcmp(n->ns->href, BAD_CAST kDSigNs) == 0;
}

// Searches direct children, not deeper levels. A null parent gives null, which lets URIAssinatura
// chain calls without checks in between.
xmlNode *filho(xmlNode *pai, const char *nome)
{
    for (xmlNode *c = pai ? pai->children : nullptr; c; c = c->next)
        if (dsig(c, nome))
            return c;
    return nullptr;
}

QString texto(xmlNode *n)
{
    if (!n)
        return {};
    // The content is a new copy, with the text of the descendants joined, and has to be released
    // with xmlFree.
    xmlChar *c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

QString atributo(xmlNode *n, const char *nome)
{
    if (!n)
        return {};
    // A missing attribute comes back as null and ends as an empty string, the same as an attribute
    // with no value.
    xmlChar *c = xmlGetProp(n, BAD_CAST nome);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

QString Documento::Raiz() const
{
    const xmlNode *raiz = xmlDocGetRootElement(m_doc.get());
    return raiz ? QString::fromUtf8(reinterpret_cast<const char *>(raiz->name)) : QString();
}

QString Documento::URIAssinatura() const
{
    return atributo(filho(filho(m_assinatura, "SignedInfo"), "Reference"), "URI");
}

QString Documento::ValorAssinatura(const QString &elemento) const
{
    const QByteArray nome = elemento.toUtf8();
    xmlNode *achado = nullptr;
    // The walk starts at the children because percorrer also follows siblings: from the signature
    // itself it would run on into what comes after it. The walk cannot be stopped, so the test on
    // achado keeps the first match in document order.
    percorrer(m_assinatura ? m_assinatura->children : nullptr, [&](xmlNode *n) {
        if (!achado && dsig(n, nome.constData()))
            achado = n;
    });
    return texto(achado);
}

// Both places are found and the fragment is parsed before the old content is removed, so the two
// throws come before text or tree is edited.
void Documento::InserirAntesDaAssinatura(const QString &depoisDe, const QString &fragmento)
{
    xmlNode *pai = m_assinatura ? m_assinatura->parent : nullptr;
    const QByteArray nome = depoisDe.toUtf8();
    xmlNode *anterior = nullptr;
    // Goes backwards from the signature, so the nearest preceding sibling of that name is taken.
    for (xmlNode *c = m_assinatura ? m_assinatura->prev : nullptr; c && !anterior; c = c->prev)
        if (nomeIgual(c, nome.constData()))
            anterior = c;
    // The text is searched literally: the closing tag must have no prefix and no inner space. The
    // last one counts, and the signature is the first one after it.
    const QString fim = QStringLiteral("</") + depoisDe + QLatin1Char('>');
    const qsizetype posFim = m_texto.lastIndexOf(fim);
    const qsizetype posAssinatura = posFim < 0 ? -1 : m_texto.indexOf(QLatin1String("<Signature"), posFim);
    if (!pai || !anterior || posAssinatura < 0)
        throw EQzDFeException(QStringLiteral("Elemento %1 não encontrado antes da assinatura").arg(depoisDe));

    Erros erros;
    xmlNode *lista = nullptr;
    const QByteArray dados = fragmento.toUtf8();
    xmlParserErrors r;
    {
        ColetorDeErros coletor(erros);
        // Parsed where it goes, so its elements take the namespace in force there.
        r = xmlParseInNodeContext(pai, dados.constData(), int(dados.size()), XML_PARSE_NONET | XML_PARSE_NOWARNING,
                                  &lista);
    }
    if (r != XML_ERR_OK) {
        xmlFreeNodeList(lista);
        throw EQzDFeException(QStringLiteral("XML inválido\n") + erros.linhas.join(QStringLiteral("\n")));
    }
    // Clears all nodes in between, text nodes included, so a second call replaces the earlier
    // fragment instead of adding to it. Unlinking comes first because xmlFreeNode does not mend
    // the links of the neighbours.
    while (anterior->next && anterior->next != m_assinatura) {
        xmlNode *sobra = anterior->next;
        xmlUnlinkNode(sobra);
        xmlFreeNode(sobra);
    }
    while (lista) {
        // Read before unlinking, which resets the next pointer. Adding each node right before the
        // signature keeps the fragment's order: A, then B, then the signature.
        xmlNode *proximo = lista->next;
        xmlUnlinkNode(lista);
        xmlAddPrevSibling(m_assinatura, lista);
        lista = proximo;
    }
    // With a closing tag of 4 characters at 10 and the signature at 20, the 6 characters from 14
    // on are replaced.
    const qsizetype depois = posFim + fim.size();
    m_texto.replace(depois, posAssinatura - depois, fragmento);
}

} // namespace libxml2arvore
