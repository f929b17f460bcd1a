/*
 * Joins certificate handling, XML signing and HTTP behind one object that keeps the settings and
 * passes the work to three replaceable back-ends. Changing the certificate source or the password
 * unloads the current certificate, and the next operation that needs one loads it again. Direct
 * sends share one HTTP back-end under a mutex, while sends with a deadline get a back-end of their
 * own inside TDFeSendThread. Selecting a library replaces the matching back-end, so references
 * taken from the old one stop being valid.
 */
#include "dfe/ssl/dfessl.h"

#include "dfe/ssl/dfehttpopenssl.h"
#include "dfe/ssl/dfeopenssl.h"
#include "dfe/ssl/dfesendthread.h"
#include "dfe/ssl/dfesslxmlsignlibxml2.h"
#include "dfe/ssl/dfewincrypt.h"
#include "dfe/ssl/strcrypt.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"

#include <QBuffer>
#include <QFileInfo>
#include <QThread>
#include <QTime>

namespace {

QString chaveDoRelogio() { return QTime::currentTime().toString(QStringLiteral("hhmmsszzz")); }

// Returns the XML declaration exactly as written, but only if it mentions UTF-8 in either letter
// case. Text with no declaration, an unterminated one or another encoding gives an empty string,
// which ASSINAR takes as nothing to restore.
QString declaracaoUTF8(const QString &xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<?xml"));
    if (start < 0)
        return {};
    const qsizetype end = xml.indexOf(QLatin1String("?>"), start);
    if (end < 0)
        return {};
    const QString decl = xml.mid(start, end + 2 - start);
    return decl.contains(QLatin1String("UTF-8"), Qt::CaseInsensitive) ? decl : QString();
}

// Being noreturn, it lets the switch cases that call it do without a break.
[[noreturn]] void suporteIndisponivel(const QString &biblioteca)
{
    throw EQzDFeException(QStringLiteral("Suporte a %1 não disponível").arg(biblioteca));
}

} // namespace

// Each back-end starts as the base class and is replaced when a library is selected. All of them
// receive this object as their source of settings, so they must not outlive it.
TDFeSSL::TDFeSSL()
    : m_sslCryptClass(std::make_unique<TDFeSSLCryptClass>(this)),
      m_sslHttpClass(std::make_unique<TDFeSSLHttpClass>(this)),
      m_sslXmlSignClass(std::make_unique<TDFeSSLXmlSignClass>(this)),
      m_httpSendCriticalSection(std::make_shared<std::mutex>())
{
}

TDFeSSL::~TDFeSSL()
{
    // The certificate is unloaded while the facade's members still exist, and nothing may escape,
    // because an exception leaving a destructor ends the process.
    try {
        m_sslCryptClass->DescarregarCertificado();
    } catch (...) {
    }
}

// ---- certificate sources -------------------------------------------------------------------

void TDFeSSL::descarregarSeLido()
{
    if (m_sslCryptClass->CertificadoLido())
        DESCARREGARCERTIFICADO();
}

// The file and the URL are both places to read the PFX from; setting one keeps the other.
void TDFeSSL::trocarCaminhoPFX(QString &caminho, const QString &value)
{
    if (value == caminho)
        return;
    caminho = value;
    // Clearing a path changes just that path: the other sources and the loaded certificate stay. A
    // new non-empty one discards the serial number and the PFX bytes, so they cannot compete with
    // it.
    if (!value.isEmpty()) {
        m_numeroSerie.clear();
        m_dadosPFX.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::SETURLPFX(const QString &value) { trocarCaminhoPFX(m_urlPFX, value); }

void TDFeSSL::SETARQUIVOPFX(const QString &value) { trocarCaminhoPFX(m_arquivoPFX, value); }

void TDFeSSL::SETDADOSPFX(const QByteArray &value)
{
    if (value == m_dadosPFX)
        return;
    m_dadosPFX = value;
    // New bytes replace all the other sources. Empty bytes only clear this one and leave a loaded
    // certificate in use.
    if (!value.isEmpty()) {
        m_arquivoPFX.clear();
        m_urlPFX.clear();
        m_numeroSerie.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::SETNUMEROSERIE(const QString &value)
{
    QString serie = value;
    // Serial numbers are often copied in spaced groups, so "1a 2b" is stored as "1A2B". Comparing
    // after this step means that the same number typed differently does not unload the
    // certificate.
    serie.remove(QLatin1Char(' '));
    serie = serie.toUpper().trimmed();
    if (serie == m_numeroSerie)
        return;
    m_numeroSerie = serie;
    if (!serie.isEmpty()) {
        m_arquivoPFX.clear();
        m_dadosPFX.clear();
        m_urlPFX.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::SETSENHA(const QString &value)
{
    // The new value is encoded with the current key and compared with the stored form, so setting
    // the same password again keeps the certificate loaded. Before the first call the key is empty
    // and the test is skipped, so even an empty password gets stored.
    if (!m_k.isEmpty() && StrCrypt(value, m_k) == m_senha)
        return;
    // The key and the encoded password must change together, since GETSENHA recovers the text by
    // applying StrCrypt again with the same key.
    m_k = chaveDoRelogio();
    m_senha = StrCrypt(value, m_k);
    descarregarSeLido();
}

QString TDFeSSL::GETSENHA() const { return StrCrypt(m_senha, m_k); }

// ---- back-ends ---------------------------------------------------------------------------

void TDFeSSL::SETSSLCRYPTLIB(TSSLCryptLib value)
{
    if (value == m_sslCryptLib)
        return;
    // The replacement is built before the current back-end is touched, so an unavailable library
    // raises and leaves the previous choice working.
    std::unique_ptr<TDFeSSLCryptClass> novo;
    switch (value) {
    case cryOpenSSL: novo = std::make_unique<TDFeOpenSSL>(this); break;
    case cryWinCrypt: novo = std::make_unique<TDFeWinCrypt>(this); break;
    case cryCapicom: suporteIndisponivel(QStringLiteral("Capicom"));
    default: novo = std::make_unique<TDFeSSLCryptClass>(this); break;
    }
    try {
        // A failure while unloading the old certificate must not prevent the switch, as that
        // back-end is about to be destroyed.
        m_sslCryptClass->DescarregarCertificado();
    } catch (...) {
    }
    m_sslCryptClass = std::move(novo);
    m_sslCryptLib = value;
}

// WinINet, WinHttp and OpenSSL all lead to the same libcurl back-end. Each call creates a new
// object, which lets a threaded send work apart from m_sslHttpClass.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::NovoSSLHttpClass()
{
    switch (m_sslHttpLib) {
    case httpWinINet:
    case httpWinHttp:
    case httpOpenSSL: return std::make_unique<TDFeHttpOpenSSL>(this);
    default: return std::make_unique<TDFeSSLHttpClass>(this);
    }
}

void TDFeSSL::SETSSLHTTPLIB(TSSLHttpLib value)
{
    if (value == m_sslHttpLib)
        return;
    if (value == httpIndy)
        suporteIndisponivel(QStringLiteral("Indy"));
    const TSSLHttpLib antigo = m_sslHttpLib;
    // NovoSSLHttpClass reads this member, so it has to change before the call and is put back if
    // the creation fails.
    m_sslHttpLib = value;
    try {
        m_sslHttpClass = NovoSSLHttpClass();
    } catch (...) {
        m_sslHttpLib = antigo;
        throw;
    }
}

void TDFeSSL::SETSSLXMLSIGNLIB(TSSLXmlSignLib value)
{
    if (value == m_sslXmlSignLib)
        return;
    // The choice is recorded only after the switch, so an unsupported library raises with both the
    // old back-end and the old setting intact. MsXml and LibXml2 share one implementation.
    switch (value) {
    case xsXmlSec: suporteIndisponivel(QStringLiteral("XMLSec"));
    case xsMsXmlCapicom: suporteIndisponivel(QStringLiteral("MsXmlCapicom"));
    case xsMsXml:
    case xsLibXml2: m_sslXmlSignClass = std::make_unique<TDFeSSLXmlSignLibXml2>(this); break;
    default: m_sslXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this); break;
    }
    m_sslXmlSignLib = value;
}

// ---- signing and validation ----------------------------------------------------------------

QString TDFeSSL::ASSINAR(const QString &conteudoXML, const QString &docElement, const QString &infElement,
                         const QString &signatureNode, const QString &selectionNamespaces,
                         const QString &idSignature, const QString &idAttr)
{
    // Taken before signing because the signer may drop or rewrite the declaration.
    const QString declaracao = declaracaoUTF8(conteudoXML);
    if (AntesDeAssinar) {
        // The handler works on a copy. If it changes the text, that text is returned as the final
        // result and the built-in signer does not run; if it leaves it alone, signing goes on as
        // usual.
        QString copia = conteudoXML;
        AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
        if (copia != conteudoXML)
            return copia;
    }
    QString resultado = m_sslXmlSignClass->Assinar(conteudoXML, docElement, infElement, signatureNode,
                                                   selectionNamespaces, idSignature, idAttr);
    if (!declaracao.isEmpty()) {
        // Looks for the declaration the signer left. With none, the original is put in front; with
        // a different one, such as a version with no encoding, the original takes its place; an
        // identical one is left alone.
        const QString outra = [&] {
            const qsizetype s = resultado.indexOf(QLatin1String("<?xml"));
            const qsizetype e = s < 0 ? -1 : resultado.indexOf(QLatin1String("?>"), s);
            return e < 0 ? QString() : resultado.mid(s, e + 2 - s);
        }();
        if (outra.isEmpty())
            resultado.prepend(declaracao);
        else if (outra != declaracao)
            resultado.replace(resultado.indexOf(outra), outra.size(), declaracao);
    }
    return resultado;
}

std::unique_ptr<TDFeXmlDocumento> TDFeSSL::ASSINARDOCUMENTO(const QString &conteudoXML, const QString &docElement,
                                                            const QString &idSignature, const QString &idAttr)
{
    // The handler deals in text and cannot act on a parsed document, so null is returned while one
    // is set and the caller has to go through ASSINAR.
    if (AntesDeAssinar)
        return nullptr;
    return m_sslXmlSignClass->AssinarDocumento(conteudoXML, docElement, idSignature, idAttr);
}

void TDFeSSL::verificarSchema(const QString &arqSchema) const
{
    // An empty path and a file that does not exist are reported separately, before any validation
    // work begins.
    if (arqSchema.isEmpty())
        throw EQzDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(arqSchema))
        throw EQzDFeException(QStringLiteral("Arquivo \r\n") + arqSchema + QStringLiteral("\r\nNão encontrado"));
}

bool TDFeSSL::VALIDAR(const QString &conteudoXML, const QString &arqSchema, QString &msgErro)
{
    verificarSchema(arqSchema);
    // The caller's message is emptied so that text from an earlier validation is not taken for a
    // result of this one.
    msgErro.clear();
    return m_sslXmlSignClass->Validar(conteudoXML, arqSchema, msgErro);
}

bool TDFeSSL::VALIDARDOCUMENTO(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro)
{
    verificarSchema(arqSchema);
    msgErro.clear();
    return m_sslXmlSignClass->ValidarDocumento(documento, arqSchema, msgErro);
}

bool TDFeSSL::VERIFICARASSINATURA(const QString &conteudoXML, QString &msgErro, const QString &infElement,
                                  const QString &signatureNode, const QString &selectionNamespaces,
                                  const QString &idSignature, const QString &idAttr)
{
    msgErro.clear();
    return m_sslXmlSignClass->VerificarAssinatura(conteudoXML, msgErro, infElement, signatureNode,
                                                  selectionNamespaces, idSignature, idAttr);
}

// ---- HTTP ----------------------------------------------------------------------------------

QByteArray TDFeSSL::ENVIAR(QString &conteudoXML, const QString &url, const QString &soapAction,
                           const QString &mimeType, const QString &authorizationHeader, bool checkResult)
{
    // Loaded here, on the calling thread and before either path, so that the certificate is ready
    // when a threaded send fixes its configuration.
    if (UseCertificateHTTP)
        CARREGARCERTIFICADOSENECESSARIO();
    const QString tipo = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;

    if (!TimeOutPorThread) {
        // The common HTTP back-end keeps the state of its current request, so direct sends take
        // turns. This path passes the caller's own string, while the threaded one works on a copy.
        std::lock_guard<std::mutex> trava(*m_httpSendCriticalSection);
        return m_sslHttpClass->ENVIAR(conteudoXML, url, soapAction, tipo, authorizationHeader, checkResult);
    }

    // The limit is counted in whole seconds, so 5500 ms gives 5 s. It starts before the thread
    // does, so time spent waiting for another send to release the mutex counts too.
    const QDateTime prazo = QDateTime::currentDateTime().addSecs(TimeOut / 1000);
    auto thread = std::make_unique<TDFeSendThread>(this, conteudoXML, url, soapAction, tipo);
    while (!thread->HTTPDone() && QDateTime::currentDateTime() < prazo)
        QThread::msleep(50);
    const QByteArray resposta = thread->Response();
    const QString erro = thread->ExceptMessage();
    // A post still running at the deadline is told to stop. That also marks it for detaching, so
    // the reset below returns at once instead of waiting for the network.
    if (!thread->HTTPDone())
        thread->Abortar();
    thread.reset();
    // A failure reported by the thread is raised ahead of the timeout message, which would hide
    // the real cause.
    if (!erro.isEmpty())
        throw EQzDFeException(QStringLiteral("Erro na thread de envio: ") + erro);
    if (resposta.isEmpty())
        throw EQzDFeException(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return resposta;
}

QByteArray TDFeSSL::HTTPGET(const QString &url)
{
    m_sslHttpClass->Clear();
    m_sslHttpClass->Method = QStringLiteral("GET");
    m_sslHttpClass->URL = url;
    // A GET carries no body, so the content type and the SOAP action are blanked before Execute.
    // The status code stays in the back-end for GETHTTPRESULTCODE.
    m_sslHttpClass->MimeType.clear();
    m_sslHttpClass->SoapAction.clear();
    m_sslHttpClass->Execute();
    return m_sslHttpClass->DataResp;
}

QByteArray TDFeSSL::baixarSemCertificado(const QString &url, int &httpResultCode)
{
    // The flag is turned off only for this download and restored on success and on failure alike;
    // otherwise later sends would go out without the certificate. httpResultCode is written only
    // when the download does not throw.
    const bool usarCertificado = UseCertificateHTTP;
    UseCertificateHTTP = false;
    QByteArray corpo;
    try {
        corpo = HTTPGET(url);
    } catch (...) {
        UseCertificateHTTP = usarCertificado;
        throw;
    }
    UseCertificateHTTP = usarCertificado;
    httpResultCode = GETHTTPRESULTCODE();
    return corpo;
}

// Returns the HTTP settings by value, so the receiver is unaffected by later changes to the
// facade.
TDFeSSLConfigHttp TDFeSSL::configHttp() const
{
    TDFeSSLConfigHttp c;
    c.timeOut = TimeOut;
    c.sslType = SSLType;
    c.arquivoCA = ArquivoCA;
    c.proxyHost = ProxyHost;
    c.proxyPort = ProxyPort;
    c.proxyUser = ProxyUser;
    c.proxyPass = ProxyPass;
    c.usarCertificado = UseCertificateHTTP;
    return c;
}

int TDFeSSL::GETHTTPRESULTCODE() const { return m_sslHttpClass->HTTPResultCode; }

int TDFeSSL::GETINTERNALERRORCODE() const { return m_sslHttpClass->InternalErrorCode; }

// ---- digests -------------------------------------------------------------------------------

QString TDFeSSL::CALCHASH(QIODevice *stream, TSSLDgst digest, TSSLHashOutput saida, bool assinar)
{
    if (!stream)
        throw EQzDFeException(QStringLiteral("Stream inválido"));
    // A closed stream is opened here and left open, and reading starts from the beginning whatever
    // its position was. The whole content is held in memory.
    if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly))
        throw EQzDFeException(QStringLiteral("Stream inválido"));
    stream->seek(0);
    const QByteArray dados = stream->readAll();
    if (dados.isEmpty())
        throw EQzDFeException(QStringLiteral("Stream vazio"));
    // The certificate is not loaded at this point, so with the OpenSSL back-end a request to sign
    // raises unless one was loaded earlier.
    const QByteArray hash = m_sslCryptClass->CalcHash(dados, digest, assinar);
    // A SHA-1 digest gives 40 characters in hexadecimal and 28 in Base64. The remaining case maps
    // each byte to one Latin-1 character, so the result is binary data in a string and not
    // readable text.
    switch (saida) {
    case outHexa: return QString::fromLatin1(hash.toHex().toUpper());
    case outBase64: return QString::fromLatin1(hash.toBase64()).trimmed();
    default: return QString::fromLatin1(hash);
    }
}

QString TDFeSSL::CALCHASH(const QByteArray &texto, TSSLDgst digest, TSSLHashOutput saida, bool assinar)
{
    // QBuffer needs a pointer to a modifiable array, hence the local copy; the work is then the
    // same as for a stream.
    QByteArray copia = texto;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return CALCHASH(&buffer, digest, saida, assinar);
}

bool TDFeSSL::VALIDARHASH(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (!stream)
        throw EQzDFeException(QStringLiteral("Stream inválido"));
    if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly))
        throw EQzDFeException(QStringLiteral("Stream inválido"));
    stream->seek(0);
    const QByteArray dados = stream->readAll();
    if (dados.isEmpty())
        throw EQzDFeException(QStringLiteral("Stream vazio"));
    // An empty hash is reported as an error, so that false is kept for a value that was compared
    // and did not match.
    if (hash.isEmpty())
        throw EQzDFeException(QStringLiteral("Hash vazio"));
    return m_sslCryptClass->ValidarHash(dados, digest, hash, assinado);
}

bool TDFeSSL::VALIDARHASH(const QByteArray &texto, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    QByteArray copia = texto;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return VALIDARHASH(&buffer, digest, hash, assinado);
}

// ---- certificate ---------------------------------------------------------------------------

void TDFeSSL::CARREGARCERTIFICADO() { m_sslCryptClass->CarregarCertificado(); }

void TDFeSSL::CARREGARCERTIFICADOSENECESSARIO()
{
    if (!m_sslCryptClass->CertificadoLido())
        CARREGARCERTIFICADO();
}

// Gives the crypto back-end with a certificate already loaded. The reference lasts until
// SETSSLCRYPTLIB installs another one.
TDFeSSLCryptClass &TDFeSSL::cryptComCertificado()
{
    CARREGARCERTIFICADOSENECESSARIO();
    return *m_sslCryptClass;
}

void TDFeSSL::DESCARREGARCERTIFICADO() { m_sslCryptClass->DescarregarCertificado(); }

void TDFeSSL::LERCERTIFICADOSSTORE() { m_sslCryptClass->LerCertificadosStore(); }

QString TDFeSSL::SELECIONARCERTIFICADO()
{
    const QString serie = m_sslCryptClass->SelecionarCertificado();
    // An empty serial number means that nothing was chosen, so no load is attempted and the empty
    // value goes back to the caller.
    if (!serie.isEmpty())
        CARREGARCERTIFICADO();
    return serie;
}

bool TDFeSSL::CARREGARCERTIFICADOPUBLICO(const QString &dadosX509Base64)
{
    // The current certificate is dropped even when the text is empty, so an empty argument works
    // as an unload that returns false.
    DESCARREGARCERTIFICADO();
    if (dadosX509Base64.isEmpty())
        return false;
    return m_sslCryptClass->CarregarCertificadoPublico(dadosX509Base64);
}

void TDFeSSL::VALIDARCNPJCERTIFICADO(const QString &cnpjDocumento)
{
    const QString doc = QzSoNumeros(cnpjDocumento);
    // Only 14-digit numbers are compared. An 11-digit CPF, or a certificate with no CNPJ, passes
    // without an error. A document of another length returns here, before GETCERTCNPJ could cause
    // a certificate to be loaded.
    if (doc.size() != 14)
        return;
    const QString cert = QzSoNumeros(GETCERTCNPJ());
    if (cert.size() != 14)
        return;
    if (!VALIDARCNPJ(doc))
        throw EQzDFeException(QStringLiteral("Erro CNPJ Documento: CNPJ inválido"));
    // The first eight digits identify the company and the rest the branch and check digits. A
    // document from 11222333000262 is therefore accepted with a certificate for 11222333000181, as
    // both begin with 11222333.
    if (doc.left(8) != cert.left(8))
        throw EQzDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

TDadosCertificado &TDFeSSL::dadosCarregados()
{
    TDadosCertificado &dados = m_sslCryptClass->DadosCertificado();
    // A description that already has a serial number is used as it is; loading happens only when
    // it is blank and no certificate has been read. The getters below can therefore trigger a load
    // and raise its errors.
    if (dados.NumeroSerie.isEmpty() && !m_sslCryptClass->CertificadoLido())
        CARREGARCERTIFICADO();
    return m_sslCryptClass->DadosCertificado();
}

QString TDFeSSL::GETCERTCNPJ() { return dadosCarregados().CNPJ(); }
QString TDFeSSL::GETCERTNUMEROSERIE() { return dadosCarregados().NumeroSerie; }
QString TDFeSSL::GETCERTRAZAOSOCIAL() { return dadosCarregados().RazaoSocial(); }
QDateTime TDFeSSL::GETCERTDATAVENC() { return dadosCarregados().DataVenc; }
QString TDFeSSL::GETCERTISSUERNAME() { return dadosCarregados().IssuerName(); }
QString TDFeSSL::GETCERTSUBJECTNAME() { return dadosCarregados().SubjectName(); }
QString TDFeSSL::GETCERTCERTIFICADORA() { return dadosCarregados().Certificadora(); }

void *TDFeSSL::GETCERTCONTEXTWINAPI()
{
    // Despite the name, the OpenSSL back-end returns its X509 pointer here. The back-end keeps
    // ownership, so the caller must not free it or use it after an unload.
    CARREGARCERTIFICADOSENECESSARIO();
    return m_sslCryptClass->GetCertContextWinApi();
}

bool TDFeSSL::GETCERTIFICADOLIDO() const { return m_sslCryptClass->CertificadoLido(); }
TDadosCertificado &TDFeSSL::GETDADOSCERTIFICADO() { return m_sslCryptClass->DadosCertificado(); }
TListaCertificados &TDFeSSL::GETLISTACERTIFICADOS() { return m_sslCryptClass->ListaCertificados(); }
