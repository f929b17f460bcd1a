#pragma once
// Test helper: validates an XML text against one of the official schemas of the Schemas folder.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace xsdteste {

inline void ColetarErro(void *ctx, const xmlError *erro)
{
    auto *lista = static_cast<QStringList *>(ctx);
    lista->append(QStringLiteral("linha %1: %2").arg(erro->line).arg(QString::fromUtf8(erro->message).trimmed()));
}

// Parsed schemas are kept for the whole test run; parsing the layout takes a while.
struct CacheEsquemas {
    QMap<QString, xmlSchemaPtr> mapa;
    ~CacheEsquemas()
    {
        for (xmlSchemaPtr e : std::as_const(mapa))
            if (e)
                xmlSchemaFree(e);
    }
};

inline xmlSchemaPtr Esquema(const QString &arquivo)
{
    static CacheEsquemas cacheEsquemas;
    auto &cache = cacheEsquemas.mapa;
    auto it = cache.find(arquivo);
    if (it != cache.end())
        return it.value();
    const QByteArray caminho = (QStringLiteral(QZ_SOURCE_DIR "/Schemas/") + arquivo).toLocal8Bit();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaPtr esquema = pctx ? xmlSchemaParse(pctx) : nullptr;
    if (pctx)
        xmlSchemaFreeParserCtxt(pctx);
    cache.insert(arquivo, esquema);
    return esquema;
}

// Empty list when the document is valid; otherwise the validator's messages.
inline QStringList Validar(const QString &xml, const QString &arquivoXsd)
{
    QStringList erros;
    xmlSchemaPtr esquema = Esquema(arquivoXsd);
    if (!esquema)
        return {QStringLiteral("esquema não carregado: ") + arquivoXsd};
    const QByteArray dados = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(dados.constData(), int(dados.size()), "doc.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("XML mal formado")};
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(vctx, reinterpret_cast<xmlStructuredErrorFunc>(&ColetarErro), &erros);
    const int r = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    if (r != 0 && erros.isEmpty())
        erros.append(QStringLiteral("inválido (código %1)").arg(r));
    return erros;
}

// True when the text is well-formed XML.
inline bool BemFormado(const QString &xml)
{
    const QByteArray dados = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(dados.constData(), int(dados.size()), "doc.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return false;
    xmlFreeDoc(doc);
    return true;
}

} // namespace xsdteste
