/*
 * Supplies the default behaviour of a signing back-end and the string work around a signature. The
 * virtual operations throw, return null or pass a tree on as text, so a derived class overrides
 * those it supports. The helpers use plain searches, without a parser: the empty template is
 * inserted before signing, the output is tidied afterwards, and the digest is read from the
 * signature method when a signature is checked. The configuration is held by pointer and is not
 * deleted here, so it must outlive the object.
 */
#include "dfe/ssl/dfesslxmlsignclass.h"

#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"

namespace {
const QString kDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString kDSigMore = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#");

// The XML declaration at the start of the text, or empty.
QString declaracao(const QString &xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<?xml"));
    if (start < 0)
        return {};
    // Only white space may stand before the declaration; with other text in front, the match is
    // not taken as one.
    for (qsizetype i = 0; i < start; ++i)
        if (!xml.at(i).isSpace())
            return {};
    const qsizetype end = xml.indexOf(QLatin1String("?>"), start);
    // The 2 takes in the closing "?>": in <?xml version="1.0"?> the end is found at 19, so 21
    // characters are returned. An unclosed declaration counts as none.
    return end < 0 ? QString() : xml.mid(start, end + 2 - start);
}
} // namespace

TDFeSSLXmlSignClass::TDFeSSLXmlSignClass(TDFeSSLConfigAssinatura *config) : m_config(config) {}

TDFeSSLXmlSignClass::~TDFeSSLXmlSignClass() = default;

QString TDFeSSLXmlSignClass::Assinar(const QString &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const QString &)
{
    throw EQzDFeException(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

std::unique_ptr<TDFeXmlDocumento> TDFeSSLXmlSignClass::AssinarDocumento(const QString &, const QString &,
                                                                       const QString &, const QString &)
{
    // Null tells the caller that there is no tree to keep, whereas the text operations of this
    // class throw when they are not overridden.
    return nullptr;
}

bool TDFeSSLXmlSignClass::ValidarDocumento(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro)
{
    // Goes through the virtual Validar, so a back-end that overrides only the text check can still
    // take a document.
    return Validar(documento.Texto(), arqSchema, msgErro);
}

bool TDFeSSLXmlSignClass::Validar(const QString &, const QString &, QString &)
{
    throw EQzDFeException(QStringLiteral("\"Validar\" não suportado em: ") + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QString &, QString &, const QString &, const QString &,
                                              const QString &, const QString &, const QString &)
{
    throw EQzDFeException(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + ClassName());
}

QString TDFeSSLXmlSignClass::ADICIONARSIGNATUREELEMENT(const QString &conteudoXML, bool addX509Data,
                                                       const QString &docElement, const QString &idSignature,
                                                       const QString &idAttr)
{
    const QString uri = ENCONTRARURI(conteudoXML, docElement, idAttr.isEmpty() ? QStringLiteral("Id") : idAttr);
    const QString tag = QStringLiteral("</") + docElement + QLatin1Char('>');
    // The last end tag is used, so the signature becomes the last child of the outermost
    // docElement when elements of that name are nested. In <NFe><infNFe Id="X"/></NFe> the
    // template goes in at 21, right before </NFe>.
    const qsizetype pos = conteudoXML.lastIndexOf(tag);
    if (pos < 0)
        throw EQzDFeException(QStringLiteral("Não encontrei final do elemento: ") + tag);
    QString out = conteudoXML;
    out.insert(pos, SIGNATUREELEMENT(uri, addX509Data, idSignature, m_config->digestAssinatura()));
    return out;
}

QString TDFeSSLXmlSignClass::AJUSTARXMLASSINADO(const QString &conteudoXML, const QString &x509DER)
{
    QString xml = conteudoXML;
    const QString decl = declaracao(xml);
    // A declaration that does not name UTF-8 is dropped, including one with no encoding at all.
    if (!decl.isEmpty() && !decl.contains(QLatin1String("UTF-8"), Qt::CaseInsensitive))
        xml.remove(xml.indexOf(decl), decl.size());
    // Breaks go from the whole text, signed content included, so a back-end has to sign text that
    // already has none, or the digest would no longer match.
    xml.remove(QLatin1Char('\n'));
    xml.remove(QLatin1Char('\r'));

    const qsizetype posSig = xml.lastIndexOf(QLatin1String("<SignatureValue>"));
    if (posSig >= 0) {
        if (x509DER.isEmpty()) {
            const QString abre = QStringLiteral("<X509Certificate>");
            const qsizetype primeiro = xml.indexOf(abre, posSig);
            // Without a certificate from the caller, the last one in the text is kept: cutting
            // from the first opening tag to the last turns certificates A, B, C into C alone.
            const qsizetype ultimo = xml.lastIndexOf(abre);
            if (primeiro >= 0 && ultimo > primeiro)
                xml.remove(primeiro, ultimo - primeiro);
        } else {
            const QString novoCert = QStringLiteral("<X509Certificate>") + x509DER + QStringLiteral("</X509Certificate>");
            const qsizetype abreData = xml.indexOf(QLatin1String("<X509Data>"), posSig);
            const qsizetype fechaData = abreData >= 0 ? xml.lastIndexOf(QLatin1String("</X509Data>")) : -1;
            if (abreData >= 0 && fechaData > abreData) {
                // 10 is the length of <X509Data>, so the tags stay and their whole content gives
                // way to the single new certificate.
                const qsizetype ini = abreData + 10;
                xml.replace(ini, fechaData - ini, novoCert);
            } else {
                // With no usable X509Data, the content of KeyInfo is replaced by a new one; 9 is
                // the length of <KeyInfo>. If that is absent too, the text stays as it is.
                const qsizetype abreKey = xml.indexOf(QLatin1String("<KeyInfo>"), posSig);
                const qsizetype fechaKey = abreKey >= 0 ? xml.lastIndexOf(QLatin1String("</KeyInfo>")) : -1;
                if (abreKey >= 0 && fechaKey > abreKey) {
                    const qsizetype ini = abreKey + 9;
                    xml.replace(ini, fechaKey - ini,
                                QStringLiteral("<X509Data>") + novoCert + QStringLiteral("</X509Data>"));
                }
            }
        }
    }

    const qsizetype ini = xml.lastIndexOf(QLatin1String("<SignatureValue>"));
    // Searched again because the replacement above may have moved </KeyInfo>.
    const qsizetype fim = ini >= 0 ? xml.indexOf(QLatin1String("</KeyInfo>"), ini) : -1;
    if (ini >= 0 && fim > ini) {
        QString meio = xml.mid(ini, fim - ini);
        // Blanks go from tags as well as values, so this span relies on tags without attributes.
        // It starts at SignatureValue, after SignedInfo, and so leaves the signed bytes alone.
        meio.remove(QLatin1Char(' '));
        xml.replace(ini, fim - ini, meio);
    }
    return xml;
}

TSSLDgst TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(const QString &conteudoXML)
{
    // Returns what follows ns inside the first SignatureMethod tag, in lower case:
    // xmldsig#rsa-sha1 gives rsa-sha1. A match beyond the closing '>' belongs to another element
    // and is refused.
    auto nomeApos = [&](const QString &ns) -> QString {
        const qsizetype sm = conteudoXML.indexOf(QLatin1String("<SignatureMethod"));
        if (sm < 0)
            return {};
        const qsizetype fimTag = conteudoXML.indexOf(QLatin1Char('>'), sm);
        const qsizetype at = conteudoXML.indexOf(ns, sm);
        if (at < 0 || (fimTag >= 0 && at > fimTag))
            return {};
        const qsizetype ini = at + ns.size();
        qsizetype fim = conteudoXML.indexOf(QLatin1Char('"'), ini);
        const qsizetype fimAspa = conteudoXML.indexOf(QLatin1Char('\''), ini);
        // The attribute may be in double or single quotes; the nearer one ends the name.
        if (fim < 0 || (fimAspa >= 0 && fimAspa < fim))
            fim = fimAspa;
        return fim < 0 ? QString() : conteudoXML.mid(ini, fim - ini).toLower();
    };
    // Both namespaces are tried because the SHA-1 method is defined in the first and the SHA-256
    // and SHA-512 methods in the second. The name alone then picks the digest.
    QString nome = nomeApos(kDSig);
    if (nome.isEmpty())
        nome = nomeApos(kDSigMore);
    if (nome.isEmpty())
        throw EQzDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (nome == QLatin1String("rsa-sha1"))
        return dgstSHA1;
    if (nome == QLatin1String("rsa-sha256"))
        return dgstSHA256;
    if (nome == QLatin1String("rsa-sha512"))
        return dgstSHA512;
    throw EQzDFeException(QStringLiteral("Digest Algorithm, \"%1\" não suportado").arg(nome));
}
