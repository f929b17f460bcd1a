/*
 * Signs XML, checks signatures and validates against schemas, with libxml2 for trees and canonical
 * text and OpenSSL for checking. Signing keeps two forms of one document: the tree yields the
 * digest and signature, and the text receives the same values, so both must start from identical
 * content. The order is fixed: the digest of the referenced element goes into SignedInfo before
 * SignedInfo itself is signed. Checking parses the received text afresh and recomputes both
 * values. Parsed schemas sit in a process-wide cache behind a mutex, shared by all objects of the
 * class.
 */
#include "dfe/ssl/dfesslxmlsignlibxml2.h"

#include "dfe/ssl/dfesslcryptclass.h"
#include "dfe/ssl/libxml2arvore.h"
#include "nfe/comum/eqzdfeexception.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

using namespace libxml2arvore;

namespace {

// The element carrying the Id; *duplicado is set when another element carries the same value
// (a reference to it would be ambiguous: which one was signed?).
xmlNode *elementoPorId(xmlDoc *doc, const QString &id, const QString &idAttr, bool *duplicado = nullptr)
{
    const QByteArray attr = (idAttr.isEmpty() ? QStringLiteral("Id") : idAttr).toUtf8();
    const QByteArray valor = id.toUtf8();
    xmlNode *achado = nullptr;
    int vezes = 0;
    percorrer(xmlDocGetRootElement(doc), [&](xmlNode *n) {
        xmlChar *v = xmlGetProp(n, BAD_CAST attr.constData());
        // The counter moves only on an equal value, so the first match is kept while the walk goes
        // on to find out whether there is another.
        if (v && xmlStrcmp(v, BAD_CAST valor.constData()) == 0 && ++vezes == 1)
            achado = n;
        xmlFree(v);
    });
    if (duplicado)
        *duplicado = vezes > 1;
    return achado;
}

// The first Id value carried by two elements, or empty.
QString idRepetido(xmlDoc *doc, const QString &idAttr)
{
    const QByteArray attr = (idAttr.isEmpty() ? QStringLiteral("Id") : idAttr).toUtf8();
    QSet<QString> vistos;
    QString repetido;
    percorrer(xmlDocGetRootElement(doc), [&](xmlNode *n) {
        // The walk has no early exit, so the remaining nodes are skipped here once a repeat is
        // known.
        if (!repetido.isEmpty())
            return;
        xmlChar *v = xmlGetProp(n, BAD_CAST attr.constData());
        if (v) {
            const QString id = QString::fromUtf8(reinterpret_cast<const char *>(v));
            if (vistos.contains(id))
                repetido = id;
            vistos.insert(id);
        }
        xmlFree(v);
    });
    return repetido;
}

// A node counts as inside itself, which lets the root of a subset and the excluded element match
// directly. A null node is inside nothing.
bool dentroDe(const xmlNode *n, const xmlNode *ancestral)
{
    for (; n; n = n->parent)
        if (n == ancestral)
            return true;
    return false;
}

// The node set of a same-document reference: the subtree of `raiz` without `excluir`.
struct Subconjunto {
    xmlNode *raiz;
    xmlNode *excluir;
};

// Callback for the canonicaliser: 1 keeps a node, 0 leaves it out. Exclusion wins over inclusion,
// so a signature inside the signed element disappears with its whole subtree.
int visivel(void *dados, xmlNodePtr node, xmlNodePtr parent)
{
    const auto *s = static_cast<const Subconjunto *>(dados);
    const xmlNode *alvo = node;
    if (!node)
        return 0;
    // Attributes and namespaces share the fate of their element. A namespace declaration is really
    // an xmlNs, which has no parent field to follow, so the parent passed by libxml2 is used for
    // it.
    if (node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE)
        alvo = node->type == XML_NAMESPACE_DECL ? parent : node->parent;
    if (!alvo)
        return 0;
    if (!dentroDe(alvo, s->raiz))
        return 0;
    return (s->excluir && dentroDe(alvo, s->excluir)) ? 0 : 1;
}

// Produces the inclusive C14N 1.0 bytes of raiz without excluir, which may be null. The walk
// covers the whole document and asks visivel about its nodes, so namespaces declared on ancestors
// still reach raiz. Throws if libxml2 fails.
QByteArray canonizar(xmlDoc *doc, xmlNode *raiz, xmlNode *excluir, bool comComentarios)
{
    Subconjunto s{raiz, excluir};
    xmlOutputBuffer *buf = xmlAllocOutputBuffer(nullptr);
    if (!buf)
        throw EQzDFeException(QStringLiteral("Erro ao canonizar o XML"));
    const int r = xmlC14NExecute(doc, &visivel, &s, XML_C14N_1_0, nullptr, comComentarios ? 1 : 0, buf);
    QByteArray out;
    // The bytes are copied out before the buffer is closed, since closing frees them; the throw
    // waits until after that so the buffer is released on failure too.
    if (r >= 0)
        out = QByteArray(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buf)),
                         int(xmlOutputBufferGetSize(buf)));
    xmlOutputBufferClose(buf);
    if (r < 0)
        throw EQzDFeException(QStringLiteral("Erro ao canonizar o XML"));
    return out;
}

// The same canonical text for an element whose only namespace in scope is its own default one
// and whose ancestors carry no xml:* attribute (a signature's SignedInfo): the element copied
// alone into a small document, canonicalised whole, instead of walking the whole document.
QByteArray canonizarSozinho(xmlDoc *doc, xmlNode *raiz)
{
    bool sozinho = raiz->ns && !raiz->ns->prefix;
    if (sozinho) {
        xmlNs **emEscopo = xmlGetNsList(doc, raiz);
        // The list ends in a null pointer, so this asks for exactly one namespace in scope,
        // without prefix and equal to the element's own. A second one, such as an xsi prefix
        // declared on the root, would appear in the inclusive canonical text but be lost in the
        // copy.
        sozinho = emEscopo && emEscopo[0] && !emEscopo[1] && !emEscopo[0]->prefix
                  && xmlStrEqual(emEscopo[0]->href, raiz->ns->href);
        // Frees the array alone; the namespaces in it still belong to the document.
        xmlFree(emEscopo);
    }
    // Inclusive canonicalisation hands xml:lang and similar attributes of ancestors down to the
    // top element, and a copy would lose them. One such attribute sends the work to the full walk.
    for (xmlNode *a = raiz->parent; sozinho && a && a->type == XML_ELEMENT_NODE; a = a->parent)
        for (xmlAttr *at = a->properties; at && sozinho; at = at->next)
            sozinho = !(at->ns && at->ns->prefix && xmlStrEqual(at->ns->prefix, BAD_CAST "xml"));
    if (!sozinho)
        return canonizar(doc, raiz, nullptr, false);
    DocPtr copia(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode *no = copia ? xmlDocCopyNode(raiz, copia.get(), 1) : nullptr;
    if (!no)
        return canonizar(doc, raiz, nullptr, false);
    // From here the copied element belongs to copia and is freed with it.
    xmlDocSetRootElement(copia.get(), no);
    // The declaration may stand on an ancestor in the original. The copy needs its own, because
    // the canonical text has to show xmlns on its first tag.
    if (!no->nsDef)
        xmlSetNs(no, xmlNewNs(no, raiz->ns->href, nullptr));
    return canonizar(copia.get(), no, nullptr, false);
}

// Goes by the end of the identifier, so xmldsig#sha1 gives SHA-1 and xmlenc#sha256 gives SHA-256.
// On false, dgst is left unset.
bool digestPorAlgoritmo(const QString &alg, TSSLDgst &dgst)
{
    if (alg.endsWith(QLatin1String("#sha1")))
        dgst = dgstSHA1;
    else if (alg.endsWith(QLatin1String("#sha256")))
        dgst = dgstSHA256;
    else if (alg.endsWith(QLatin1String("#sha512")))
        dgst = dgstSHA512;
    else
        return false;
    return true;
}

// Accepts inclusive C14N 1.0 with or without comments; the exclusive form is refused. The flag is
// written on each call, and is false for a refused algorithm.
bool canonicoSuportado(const QString &alg, bool &comComentarios)
{
    comComentarios = alg == QLatin1String("http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments");
    return comComentarios || alg == QLatin1String("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
}

// Parsed schemas are kept for the life of the process: the fiscal schemas are large. Callers
// share ownership, so a schema replaced in the cache (its file changed) lives on while in use.
using SchemaPtr = std::shared_ptr<xmlSchema>;

// Returns the parsed schema, or null with erro filled. The absolute path is the key, so two
// relative spellings of one file share an entry as long as they resolve to the same text.
SchemaPtr schemaDoArquivo(const QString &arquivo, QString &erro)
{
    static std::mutex trava;
    static std::map<QString, std::pair<QDateTime, SchemaPtr>> cache;
    const QFileInfo info(arquivo);
    const QString chave = info.absoluteFilePath();
    // The lock is held during parsing as well, so threads that ask for the same new schema wait
    // for one parse instead of each doing their own.
    std::lock_guard<std::mutex> guard(trava);
    auto it = cache.find(chave);
    // A changed modification time makes the entry stale and leads to a new parse, so an updated
    // file is picked up without a restart.
    if (it != cache.end() && it->second.first == info.lastModified())
        return it->second.second;
    Erros erros;
    SchemaPtr schema;
    {
        ColetorDeErros coletor(erros);
        const QByteArray caminho = QFile::encodeName(chave);
        xmlSchemaParserCtxt *pctx = xmlSchemaNewParserCtxt(caminho.constData());
        if (pctx) {
            xmlSchemaSetParserStructuredErrors(pctx, &Erros::coletar, &erros);
            if (xmlSchema *s = xmlSchemaParse(pctx))
                schema = SchemaPtr(s, &xmlSchemaFree);
            xmlSchemaFreeParserCtxt(pctx);
        }
    }
    // A failed parse is not cached, so the next call tries the file again.
    if (!schema) {
        erro = QStringLiteral("Erro ao ler o schema %1: %2").arg(arquivo, erros.linhas.join(QStringLiteral("\n")));
        return nullptr;
    }
    cache[chave] = {info.lastModified(), schema};
    return schema;
}

// Removes an earlier signature of docElement, so that signing again replaces it.
QString semAssinaturaAnterior(const QString &xml, const QString &docElement)
{
    // Works on the text and recognises a signature only when it ends right before the last end tag
    // of docElement. Line breaks must therefore be gone already, or the text is returned
    // unchanged.
    const QString fim = QStringLiteral("</") + docElement + QLatin1Char('>');
    const qsizetype posFim = xml.lastIndexOf(fim);
    if (posFim < 0)
        return xml;
    const QString fimSig = QStringLiteral("</Signature>");
    if (posFim < fimSig.size() || xml.mid(posFim - fimSig.size(), fimSig.size()) != fimSig)
        return xml;
    // The blank or '>' after the name keeps SignatureValue and SignatureMethod from matching. The
    // larger position is the nearest opening: in <a><b/><Signature x="1"></Signature></a> it is 7
    // and the end tag is at 36, so 29 characters go and <a><b/></a> remains.
    const qsizetype ini = std::max(xml.lastIndexOf(QLatin1String("<Signature "), posFim - fimSig.size()),
                                   xml.lastIndexOf(QLatin1String("<Signature>"), posFim - fimSig.size()));
    if (ini < 0)
        return xml;
    QString out = xml;
    out.remove(ini, posFim - ini);
    return out;
}

// Replaces the first empty element `nome` at or after `desde` with the value.
void preencher(QString &xml, qsizetype desde, const QString &nome, const QString &valor)
{
    // Matches the element only as an open and close pair with nothing between. A self-closed or
    // already filled one is passed over, and without a match the text stays unchanged.
    const QString vazio = QLatin1Char('<') + nome + QStringLiteral("></") + nome + QLatin1Char('>');
    const qsizetype p = xml.indexOf(vazio, desde);
    if (p >= 0)
        xml.replace(p, vazio.size(), QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome + QLatin1Char('>'));
}

// Runs a parsed schema over a tree. The caller must hold its SchemaPtr until this returns, because
// the validation context works from the schema itself.
bool validarArvore(xmlDoc *doc, xmlSchema &schema, QString &msgErro)
{
    xmlSchemaValidCtxt *vctx = xmlSchemaNewValidCtxt(&schema);
    if (!vctx) {
        msgErro = QStringLiteral("Erro ao criar o validador do schema");
        return false;
    }
    Erros erros;
    int r;
    {
        ColetorDeErros coletor(erros);
        xmlSchemaSetValidStructuredErrors(vctx, &Erros::coletar, &erros);
        r = xmlSchemaValidateDoc(vctx, doc);
    }
    xmlSchemaFreeValidCtxt(vctx);
    // Zero means valid; a positive code is a schema error and a negative one an internal failure.
    // Both are reported as invalid, with a general message if no error lines were collected.
    if (r != 0) {
        msgErro = erros.linhas.isEmpty() ? QStringLiteral("XML não confere com o schema") : erros.linhas.join(QStringLiteral("\n"));
        return false;
    }
    return true;
}

} // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSLConfigAssinatura *config) : TDFeSSLXmlSignClass(config)
{
    // Sets up libxml2's global state before use; repeated calls do nothing more.
    xmlInitParser();
}

// The text with its signature template, parsed and signed in the tree; the values go back into
// the text or stay in the tree, as the caller wants.
struct TDFeSSLXmlSignLibXml2::Assinatura {
    QString xml;
    // Start of the template inside xml. Values are filled in from here, so empty elements of the
    // same name earlier in the document are not touched.
    qsizetype posTemplate = -1;
    DocPtr doc;
    // Points into doc and is valid only while that tree lives. Moving the owner keeps the address,
    // so the two can travel together.
    xmlNode *sig = nullptr;
    QString digestValue;
    QString signatureValue;
    QString certificado;
};

// Does the whole signing and leaves the values in the result. On return the tree holds the
// DigestValue but not yet the signature or certificate, and the text still has an empty template.
TDFeSSLXmlSignLibXml2::Assinatura TDFeSSLXmlSignLibXml2::assinar(const QString &conteudoXML, const QString &docElement,
                                                                 const QString &idSignature, const QString &idAttr)
{
    TDFeSSLCryptClass *crypt = &config()->cryptComCertificado();

    // Line breaks are dropped from the final text, so they are dropped before signing too:
    // otherwise the signed content would differ from the content sent.
    Assinatura a;
    QString &xml = a.xml;
    xml = conteudoXML;
    xml.remove(QLatin1Char('\r'));
    xml.remove(QLatin1Char('\n'));
    // Has to come after the line breaks are removed and before the new template goes in, because
    // it looks for a signature directly in front of the end tag.
    xml = semAssinaturaAnterior(xml, docElement);

    const QString fimDoc = QStringLiteral("</") + docElement + QLatin1Char('>');
    xml = ADICIONARSIGNATUREELEMENT(xml, true, docElement, idSignature, idAttr);
    // Searching back from the end tag finds the template just inserted, not a signature that
    // stands earlier in the document.
    a.posTemplate = xml.lastIndexOf(QLatin1String("<Signature xmlns="), xml.lastIndexOf(fimDoc));

    Erros erros;
    a.doc = lerDocumento(xml.toUtf8(), erros);
    xmlDoc *doc = a.doc.get();
    if (!doc)
        throw EQzDFeException(QStringLiteral("Erro ao assinar: XML inválido\n") + erros.linhas.join(QStringLiteral("\n")));

    // The template just added is the last child Signature of the last docElement.
    const QByteArray nomeDoc = docElement.toUtf8();
    xmlNode *elemDoc = nullptr;
    percorrer(xmlDocGetRootElement(doc), [&](xmlNode *n) {
        if (nomeIgual(n, nomeDoc.constData()))
            elemDoc = n;
    });
    xmlNode *&sig = a.sig;
    for (xmlNode *c = elemDoc ? elemDoc->children : nullptr; c; c = c->next)
        if (dsig(c, "Signature"))
            sig = c;
    // The chain runs before the test below, which then covers a missing element at any step; it
    // relies on filho accepting a null parent.
    xmlNode *signedInfo = filho(sig, "SignedInfo");
    xmlNode *reference = filho(signedInfo, "Reference");
    xmlNode *digestValue = filho(reference, "DigestValue");
    if (!sig || !signedInfo || !reference || !digestValue)
        throw EQzDFeException(QStringLiteral("Erro ao assinar: elemento Signature não encontrado"));

    const QString uri = atributo(reference, "URI");
    bool duplicado = false;
    // An empty URI refers to the whole document, so its root is signed. Otherwise the first
    // character, the '#', is dropped: "#X1" looks for the Id X1.
    xmlNode *alvo = uri.isEmpty() ? xmlDocGetRootElement(doc) : elementoPorId(doc, uri.mid(1), idAttr, &duplicado);
    if (!alvo)
        throw EQzDFeException(QStringLiteral("Erro ao assinar: elemento com Id \"%1\" não encontrado").arg(uri.mid(1)));
    if (duplicado)
        throw EQzDFeException(QStringLiteral("Erro ao assinar: Id \"%1\" repetido no documento").arg(uri.mid(1)));

    const TSSLDgst pedido = config()->digestAssinatura();
    // SHA-256 and SHA-512 are taken as configured; every other setting is signed with SHA-1.
    const TSSLDgst dgst = pedido == dgstSHA256 || pedido == dgstSHA512 ? pedido : dgstSHA1;
    // The template already sits in the tree, so it is left out of the digest, as the
    // enveloped-signature transform will do at checking. The Base64 text is 28 characters for
    // SHA-1 (20 bytes) and 44 for SHA-256 (32 bytes).
    const QByteArray digestB64 = crypt->CalcHash(canonizar(doc, alvo, sig, false), dgst, false).toBase64();
    // Must precede the signing of SignedInfo, whose canonical text contains this value; otherwise
    // the signature would cover an empty DigestValue.
    xmlNodeSetContent(digestValue, BAD_CAST digestB64.constData());

    a.digestValue = QString::fromLatin1(digestB64);
    // With true the call yields the signature of the canonical SignedInfo; with false, above, it
    // gave the plain digest. The same dgst serves both.
    a.signatureValue = QString::fromLatin1(crypt->CalcHash(canonizarSozinho(doc, signedInfo), dgst, true).toBase64());
    a.certificado = crypt->DadosCertificado().DER64base;
    return a;
}

QString TDFeSSLXmlSignLibXml2::Assinar(const QString &conteudoXML, const QString &docElement,
                                       const QString &, const QString &, const QString &,
                                       const QString &idSignature, const QString &idAttr)
{
    // Only the text is wanted here, so the tree is freed when a goes out of scope.
    Assinatura a = assinar(conteudoXML, docElement, idSignature, idAttr);
    return textoAssinado(a);
}

// Fills the template in a.xml and returns the tidied text. It changes a, and a second call would
// find no empty elements left to fill.
QString TDFeSSLXmlSignLibXml2::textoAssinado(Assinatura &a)
{
    preencher(a.xml, a.posTemplate, QStringLiteral("DigestValue"), a.digestValue);
    preencher(a.xml, a.posTemplate, QStringLiteral("SignatureValue"), a.signatureValue);
    preencher(a.xml, a.posTemplate, QStringLiteral("X509Certificate"), a.certificado);
    return AJUSTARXMLASSINADO(a.xml);
}

std::unique_ptr<TDFeXmlDocumento> TDFeSSLXmlSignLibXml2::AssinarDocumento(const QString &conteudoXML,
                                                                         const QString &docElement,
                                                                         const QString &idSignature,
                                                                         const QString &idAttr)
{
    Assinatura a = assinar(conteudoXML, docElement, idSignature, idAttr);
    // The tree gets the values the text gets, so both stay the same document.
    const QByteArray valor = a.signatureValue.toLatin1();
    // The DigestValue is already in the tree from assinar, so only the signature and the
    // certificate remain to be set.
    xmlNodeSetContent(filho(a.sig, "SignatureValue"), BAD_CAST valor.constData());
    const QByteArray cert = a.certificado.toLatin1();
    xmlNodeSetContent(filho(filho(filho(a.sig, "KeyInfo"), "X509Data"), "X509Certificate"), BAD_CAST cert.constData());
    // The tree is moved when the Documento is built, after the arguments are evaluated, and
    // textoAssinado reads none of the tree. The raw pointer to the signature stays valid because
    // the nodes do not move.
    return std::make_unique<Documento>(std::move(a.doc), a.sig, textoAssinado(a));
}

bool TDFeSSLXmlSignLibXml2::Validar(const QString &conteudoXML, const QString &arqSchema, QString &msgErro)
{
    QString erroSchema;
    // The local pointer keeps the schema alive through the validation even if another thread
    // replaces the cache entry meanwhile.
    const SchemaPtr schema = schemaDoArquivo(arqSchema, erroSchema);
    if (!schema) {
        msgErro = erroSchema;
        return false;
    }
    Erros erros;
    DocPtr doc = lerDocumento(conteudoXML.toUtf8(), erros);
    if (!doc) {
        msgErro = QStringLiteral("XML inválido\n") + erros.linhas.join(QStringLiteral("\n"));
        return false;
    }
    return validarArvore(doc.get(), *schema, msgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarDocumento(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro)
{
    // A tree made by this back-end is checked directly, without parsing again. Another kind of
    // document goes to the base, which comes back to Validar with its text.
    auto *doc = dynamic_cast<Documento *>(&documento);
    if (!doc)
        return TDFeSSLXmlSignClass::ValidarDocumento(documento, arqSchema, msgErro);
    QString erroSchema;
    const SchemaPtr schema = schemaDoArquivo(arqSchema, erroSchema);
    if (!schema) {
        msgErro = erroSchema;
        return false;
    }
    return validarArvore(doc->doc(), *schema, msgErro);
}

// Checks in order the structure, the algorithms, the digest of the referenced content and then the
// signature over SignedInfo. A failed check returns false with msgErro set, but a failure inside
// canonizar still comes out as an exception.
bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QString &conteudoXML, QString &msgErro,
                                                const QString &infElement, const QString &, const QString &,
                                                const QString &, const QString &idAttr)
{
    Erros erros;
    DocPtr doc = lerDocumento(conteudoXML.toUtf8(), erros);
    if (!doc) {
        msgErro = QStringLiteral("XML inválido\n") + erros.linhas.join(QStringLiteral("\n"));
        return false;
    }
    // Done before a reference is resolved, so the lookups below can go without the duplicate flag.
    const QString repetido = idRepetido(doc.get(), idAttr);
    if (!repetido.isEmpty()) {
        msgErro = QStringLiteral("Assinatura inválida: Id \"%1\" repetido no documento").arg(repetido);
        return false;
    }

    // The signature whose reference points at infElement (when named), else the last one.
    xmlNode *sig = nullptr;
    xmlNode *alvo = nullptr;
    const QByteArray nomeInf = infElement.toUtf8();
    percorrer(xmlDocGetRootElement(doc.get()), [&](xmlNode *n) {
        if (!dsig(n, "Signature"))
            return;
        const QString uri = atributo(filho(filho(n, "SignedInfo"), "Reference"), "URI");
        // An empty URI means the root and "#id" an element of this document. Another form, such as
        // an external address, gives null and is not fetched.
        xmlNode *ref = uri.isEmpty() ? xmlDocGetRootElement(doc.get())
                       : uri.startsWith(QLatin1Char('#')) ? elementoPorId(doc.get(), uri.mid(1), idAttr)
                                                          : nullptr;
        // Both pointers are set together and later matches overwrite earlier ones. With no
        // infElement given, a signature whose target is not found is still chosen, so that the
        // error below can name its URI.
        if (infElement.isEmpty() || (ref && nomeIgual(ref, nomeInf.constData()))) {
            sig = n;
            alvo = ref;
        }
    });
    if (!sig) {
        msgErro = QStringLiteral("Assinatura não encontrada");
        return false;
    }
    xmlNode *signedInfo = filho(sig, "SignedInfo");
    xmlNode *reference = filho(signedInfo, "Reference");
    if (!alvo) {
        msgErro = QStringLiteral("Elemento referenciado pela assinatura não encontrado: %1").arg(atributo(reference, "URI"));
        return false;
    }

    bool comComentarios = false;
    if (!canonicoSuportado(atributo(filho(signedInfo, "CanonicalizationMethod"), "Algorithm"), comComentarios)) {
        msgErro = QStringLiteral("Método de canonicalização não suportado");
        return false;
    }
    bool envelopada = false;
    bool refComComentarios = false;
    // Walks the siblings from the first Transform and skips other nodes, such as white space. An
    // unknown transform ends the check, since the digest could not be reproduced. If several
    // canonical methods are listed, the last one decides about comments.
    for (xmlNode *t = filho(filho(reference, "Transforms"), "Transform"); t; t = t->next) {
        if (!dsig(t, "Transform"))
            continue;
        const QString alg = atributo(t, "Algorithm");
        if (alg == QLatin1String("http://www.w3.org/2000/09/xmldsig#enveloped-signature"))
            envelopada = true;
        else if (!canonicoSuportado(alg, refComComentarios)) {
            msgErro = QStringLiteral("Transformação não suportada: %1").arg(alg);
            return false;
        }
    }
    TSSLDgst dgstRef;
    if (!digestPorAlgoritmo(atributo(filho(reference, "DigestMethod"), "Algorithm"), dgstRef)) {
        msgErro = QStringLiteral("Método de digest não suportado");
        return false;
    }
    TSSLDgst dgstSig;
    try {
        // Wraps the attribute of the chosen signature in a small tag so that the shared text
        // helper can read it; given the whole document, the helper would take the first signature.
        // A missing or unknown algorithm makes it throw, which becomes a message here.
        dgstSig = GETSIGNDIGESTALGORITHM(QStringLiteral("<SignatureMethod Algorithm=\"%1\"/>")
                                             .arg(atributo(filho(signedInfo, "SignatureMethod"), "Algorithm")));
    } catch (const EQzDFeException &e) {
        msgErro = e.Message();
        return false;
    }

    // Digests are computed here so that no certificate needs to be loaded to check a document.
    auto calcular = [](const QByteArray &dados, TSSLDgst d) {
        const EVP_MD *md = d == dgstSHA256 ? EVP_sha256() : d == dgstSHA512 ? EVP_sha512() : EVP_sha1();
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_Digest(dados.constData(), size_t(dados.size()), out, &len, md, nullptr);
        return QByteArray(reinterpret_cast<const char *>(out), int(len));
    };
    // The signature is cut out only if the enveloped transform was listed; without it, a signature
    // inside the element is part of the digested content.
    const QByteArray canonRef = canonizar(doc.get(), alvo, envelopada ? sig : nullptr, refComComentarios);
    // Decoded before comparing, so the bytes are compared and not the way the Base64 was written.
    const QByteArray digestInformado = QByteArray::fromBase64(texto(filho(reference, "DigestValue")).trimmed().toLatin1());
    if (calcular(canonRef, dgstRef) != digestInformado) {
        msgErro = QStringLiteral("Assinatura inválida: o DigestValue não confere com o conteúdo assinado");
        return false;
    }

    // Taken as received, with the DigestValue just checked, which ties the signature to the
    // content. The full walk is used because the method may ask for comments, which
    // canonizarSozinho leaves out.
    const QByteArray canonInfo = canonizar(doc.get(), signedInfo, nullptr, comComentarios);
    // Base64 may arrive wrapped in lines; simplified turns breaks into blanks, which are then
    // removed.
    const QByteArray valor = QByteArray::fromBase64(texto(filho(sig, "SignatureValue")).simplified().remove(' ').toLatin1());
    const QString certB64 = texto(filho(filho(filho(sig, "KeyInfo"), "X509Data"), "X509Certificate")).simplified().remove(QLatin1Char(' '));

    bool ok = false;
    if (!certB64.isEmpty()) {
        const QByteArray der = QByteArray::fromBase64(certB64.toLatin1());
        // d2i_X509 advances the pointer it is given, so it gets one of its own.
        const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
        X509 *cert = d2i_X509(nullptr, &p, long(der.size()));
        if (!cert) {
            // OpenSSL's error queue belongs to the thread, so it is emptied to keep this failure
            // from showing up in a later, unrelated call.
            ERR_clear_error();
            msgErro = QStringLiteral("Certificado da assinatura inválido");
            return false;
        }
        const EVP_MD *md = dgstSig == dgstSHA256 ? EVP_sha256() : dgstSig == dgstSHA512 ? EVP_sha512() : EVP_sha1();
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // The public key is borrowed from cert, so it is not freed and cert must live until the
        // check is done. Only 1 means a match; 0 and negative results both leave ok false.
        ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, X509_get0_pubkey(cert)) == 1
             && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(valor.constData()), size_t(valor.size()),
                                 reinterpret_cast<const unsigned char *>(canonInfo.constData()),
                                 size_t(canonInfo.size())) == 1;
        EVP_MD_CTX_free(ctx);
        X509_free(cert);
        ERR_clear_error();
    } else {
        try {
            // With no certificate in the signature, the configured one does the check. This is the
            // one path that asks the configuration for a certificate, and its exceptions are
            // turned into a message.
            ok = config()->cryptComCertificado().ValidarHash(canonInfo, dgstSig, valor, true);
        } catch (const EQzDFeException &e) {
            msgErro = e.Message();
            return false;
        }
    }
    if (!ok) {
        msgErro = QStringLiteral("Assinatura inválida: o SignatureValue não confere");
        return false;
    }
    return true;
}
