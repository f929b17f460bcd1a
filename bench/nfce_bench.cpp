// NFC-e of 50 items as the fiscal stack builds it today: XML generation, signing with
// validation, reading the signed text back, and the whole round trip; each beside libxml2 and
// OpenSSL doing the same work on the same text.
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/timezoneconf.h"
#include "nfe/nfefixtures.h"
#include "support/testcerts.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <stdexcept>

namespace {

constexpr int kItens = 50;

class QzNFeBench : public TQzNFe {
public:
    // Fixed answers replace the address lookup. In the QR code text only chave varies; the rest is
    // constant, so no hash is computed here.
    QString GETURLQRCODE(int, TqzTipoAmbiente, const QString &chave, const QString &, TDateTime, double, double,
                         const QString &, double) override
    {
        return QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + chave
               + QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    }
    QString GETURLCONSULTANFCE(int, TqzTipoAmbiente, double) override { return QStringLiteral("https://consulta.teste/nfce"); }
};

// The component with one NFC-e of 50 items, configured as the tests do.
struct Documento {
    // dir is declared before qz and so destroyed after it: the folder set as the save path
    // outlives the component using it.
    QTemporaryDir dir;
    QzNFeBench qz;
    // Points to the note inside the collection of qz, which owns it.
    NotaFiscal *nota = nullptr;

    Documento()
    {
        // A manual -03:00 keeps the offset independent of the machine's zone. The global setting
        // is filled first because the component's configuration is assigned from it below.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
        auto &conf = qz.Configuracoes();
        conf.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
        // QZ_SOURCE_DIR is a string literal joined at compile time, so the schemas are found from
        // whatever directory the program is started in.
        conf.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        conf.Arquivos().SETPATHSALVAR(dir.path());
        conf.Geral().SETMODELODF(moNFCe);
        TDFeSSL &ssl = qz.SSL();
        // The component is put on OpenSSL and libxml2, the libraries the reference functions call
        // directly.
        ssl.SETSSLCRYPTLIB(cryOpenSSL);
        ssl.SETSSLXMLSIGNLIB(xsLibXml2);
        ssl.SETSENHA(TestCertPassword());
        ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        nota = &qz.NotasFiscais().ADD();
        TNFe &nfe = nota->NFe();
        nfeteste::PreencherIde(nfe, 65);
        nfeteste::PreencherEmitente(nfe);
        // Item numbers start at 1. Each line is 2 x 8.99 = 17.98.
        for (int i = 1; i <= kItens; ++i)
            nfeteste::AdicionarItem(nfe, i, "1001", "Refrigerante Cola 2L", "2", 8.99, "17.98");
        // Totals are computed after the last item and before the payment, because vPag is copied
        // from vNF.
        nfeteste::Totalizar(nfe);
        nfe.Transp->modFrete = MFSEMFRETE;
        auto *dinheiro = nfe.pag->NEW();
        dinheiro->indPag = IPVISTA;
        dinheiro->tPag = FPDINHEIRO;
        dinheiro->vPag = nfe.Total->ICMSTot->vNF;
    }
};

// Built on first use and shared by the benchmarks of this group, so changes persist: the number
// that nfce_sign raises stays raised for whatever runs next.
Documento &Doc()
{
    static Documento d;
    return d;
}

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Parses without network access and hands back an owned tree that xmlFreeDoc releases. A failed
// parse throws, so callers never get an empty pointer.
XmlDoc Ler(const QByteArray &texto)
{
    XmlDoc d(xmlReadMemory(texto.constData(), int(texto.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!d)
        throw std::runtime_error("not XML");
    return d;
}

// libxml2 allocates the output, so it is copied into the byte array and then given back with
// xmlFree.
QByteArray Escrever(xmlDoc *doc)
{
    xmlChar *out = nullptr;
    int n = 0;
    xmlDocDumpMemoryEnc(doc, &out, &n, "UTF-8");
    QByteArray r(reinterpret_cast<const char *>(out), n);
    xmlFree(out);
    return r;
}

// Inclusive C14N of the first element named `nome` (in namespace `ns`) and everything under it.
struct Subarvore {
    xmlNodePtr raiz;
};

// Called by the canonicaliser for each node, it climbs the parents and answers 1 when it meets
// raiz, 0 when it runs past the root. A namespace node is really an xmlNs without a parent field,
// so for it the climb starts at pai, the element it is asked about.
int Visivel(void *dados, xmlNodePtr no, xmlNodePtr pai)
{
    const xmlNodePtr raiz = static_cast<Subarvore *>(dados)->raiz;
    for (xmlNodePtr n = (no && no->type != XML_NAMESPACE_DECL) ? no : pai; n; n = n->parent)
        if (n == raiz)
            return 1;
    return 0;
}

// Searches depth first in document order, siblings by the loop and children by recursion, and
// returns the first hit or null. The local name alone is compared; prefix and namespace play no
// part.
xmlNodePtr Achar(xmlNodePtr n, const char *nome)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome))
            return n;
        if (xmlNodePtr f = Achar(n->children, nome))
            return f;
    }
    return nullptr;
}

QByteArray Canonico(xmlDoc *doc, const char *nome)
{
    // If the name is not found, raiz is null, Visivel accepts no node and the result is an empty
    // array.
    Subarvore s{Achar(xmlDocGetRootElement(doc), nome)};
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    // The zero leaves comments out. The mode is inclusive, so a namespace declared on an ancestor
    // is still written on the subtree's first element, as the digest of a signed part needs.
    xmlC14NExecute(doc, Visivel, &s, XML_C14N_1_0, nullptr, 0, buf);
    // The bytes are copied out before the close, which frees the buffer they lie in.
    QByteArray c(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buf)), int(xmlOutputBufferGetSize(buf)));
    xmlOutputBufferClose(buf);
    return c;
}

// Returns the raw digest, not hex: md has room for the largest digest OpenSSL offers, and n comes
// back as 20 for SHA-1.
QByteArray Sha1(const QByteArray &d)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(d.constData(), size_t(d.size()), md, &n, EVP_sha1(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(md), int(n));
}

EVP_PKEY *Chave()
{
    // The file is read and decoded on the first call only; later calls return the same key. It
    // stays owned here, so callers must not free it.
    static EVP_PKEY *chave = [] {
        QFile f(TestCert(QStringLiteral("empresa.pfx")));
        f.open(QIODevice::ReadOnly);
        const QByteArray der = f.readAll();
        // d2i_PKCS12 moves the pointer it is given, so it gets p rather than the start of der, and
        // der must live until the decoding is done.
        const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
        PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(der.size()));
        EVP_PKEY *k = nullptr;
        X509 *cert = nullptr;
        // The parse hands over both the key and the certificate; only the key is kept, so the
        // certificate is freed at once.
        PKCS12_parse(p12, TestCertPassword().toUtf8().constData(), &k, &cert, nullptr);
        X509_free(cert);
        PKCS12_free(p12);
        return k;
    }();
    return chave;
}

xmlSchemaPtr Schema()
{
    // The schema is compiled once and shared. It does not depend on its parser context, which can
    // be freed straight after the parse.
    static xmlSchemaPtr s = [] {
        xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(QZ_SOURCE_DIR "/Schemas/nfe_v4.00.xsd");
        xmlSchemaPtr r = xmlSchemaParse(p);
        xmlSchemaFreeParserCtxt(p);
        return r;
    }();
    return s;
}

void nfce_generate(benchmark::State &st)
{
    Documento &d = Doc();
    for (auto _ : st)
        benchmark::DoNotOptimize(d.nota->GERARXML());
}

void nfce_generate_reference(benchmark::State &st)
{
    Documento &d = Doc();
    // The text is parsed before the loop, so only writing the tree out is measured.
    XmlDoc doc = Ler(d.nota->GERARXML().toUtf8());
    for (auto _ : st)
        benchmark::DoNotOptimize(Escrever(doc.get()));
}

// Each turn signs another number: a document signed again unchanged keeps its signature.
void nfce_sign(benchmark::State &st)
{
    Documento &d = Doc();
    for (auto _ : st) {
        ++d.nota->NFe().Ide->nNF;
        d.nota->ASSINAR();
        d.nota->VALIDAR();
    }
}

// The digest of infNFe, the signature of SignedInfo and the schema check of the signed text.
void nfce_sign_reference(benchmark::State &st)
{
    Documento &d = Doc();
    // Signed once beforehand; the loop then repeats the parsing, hashing, signing and checking on
    // the same text.
    d.nota->ASSINAR();
    const QByteArray assinado = d.nota->XMLAssinado().toUtf8();
    for (auto _ : st) {
        XmlDoc doc = Ler(assinado);
        benchmark::DoNotOptimize(Sha1(Canonico(doc.get(), "infNFe")));
        const QByteArray info = Canonico(doc.get(), "SignedInfo");
        EVP_MD_CTX *md = EVP_MD_CTX_new();
        size_t n = 0;
        unsigned char sig[1024];
        EVP_DigestSignInit(md, nullptr, EVP_sha1(), nullptr, Chave());
        // On entry n is the room in sig, on return the length written, so it is set again for each
        // signature. 1024 bytes hold the signature of an RSA key of up to 8192 bits.
        n = sizeof sig;
        EVP_DigestSign(md, sig, &n, reinterpret_cast<const unsigned char *>(info.constData()), size_t(info.size()));
        EVP_MD_CTX_free(md);
        // A validation context carries the state of one check, so it is made per document while
        // the compiled schema is reused.
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(Schema());
        benchmark::DoNotOptimize(xmlSchemaValidateDoc(v, doc.get()));
        xmlSchemaFreeValidCtxt(v);
    }
}

void nfce_read(benchmark::State &st)
{
    Documento &d = Doc();
    d.nota->ASSINAR();
    const QString assinado = d.nota->XMLAssinado();
    // A second component does the reading, which leaves the shared note untouched.
    QzNFeBench leitor;
    for (auto _ : st) {
        // Emptied first so that notes from earlier turns do not pile up in the collection.
        leitor.NotasFiscais().Clear();
        benchmark::DoNotOptimize(leitor.NotasFiscais().LOADFROMSTRING(assinado));
    }
}

void nfce_read_reference(benchmark::State &st)
{
    Documento &d = Doc();
    d.nota->ASSINAR();
    const QByteArray assinado = d.nota->XMLAssinado().toUtf8();
    // The tree returned by Ler is a temporary, so freeing it is part of the measured time.
    for (auto _ : st)
        benchmark::DoNotOptimize(Ler(assinado));
}

void nfce_round_trip(benchmark::State &st)
{
    Documento &d = Doc();
    // The text is generated once and not signed again here; a turn loads it and generates XML from
    // the loaded note.
    const QString texto = d.nota->GERARXML();
    QzNFeBench leitor;
    leitor.Configuracoes().Geral().SETMODELODF(moNFCe);
    for (auto _ : st) {
        leitor.NotasFiscais().Clear();
        leitor.NotasFiscais().LOADFROMSTRING(texto);
        // Item 0 is the note just loaded, because the collection was cleared at the start of the
        // turn.
        benchmark::DoNotOptimize(leitor.NotasFiscais().GETITEM(0).GERARXML());
    }
}

void nfce_round_trip_reference(benchmark::State &st)
{
    Documento &d = Doc();
    const QByteArray texto = d.nota->GERARXML().toUtf8();
    for (auto _ : st) {
        XmlDoc doc = Ler(texto);
        benchmark::DoNotOptimize(Escrever(doc.get()));
    }
}

} // namespace

BENCHMARK(nfce_generate)->Name("NFC-e XML generation, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_generate_reference)->Name("NFC-e XML generation, 50 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_sign)->Name("NFC-e sign + validate, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_sign_reference)->Name("NFC-e sign + validate, 50 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_read)->Name("NFC-e read back, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_read_reference)->Name("NFC-e read back, 50 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_round_trip)->Name("NFC-e round trip, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_round_trip_reference)->Name("NFC-e round trip, 50 items/reference")->Unit(benchmark::kMillisecond);
