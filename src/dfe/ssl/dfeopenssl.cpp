/*
 * Implements the crypto back-end on OpenSSL: it opens a PKCS#12 certificate in memory, describes
 * it, and computes or checks digests and signatures. A load goes through abrirPFX, which leaves
 * the certificate, private key, chain and original bytes in members that liberar() releases
 * together. Signing needs the private key, checking a signature needs just the certificate, and a
 * plain digest needs neither. Failed OpenSSL calls clear the library's error queue, so old entries
 * do not surface in a later, unrelated call.
 */
#include "dfe/ssl/dfeopenssl.h"

#include "nfe/comum/eqzdfeexception.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <QTimeZone>

#include <cstdlib>
#include <mutex>

namespace {

const EVP_MD *digestPorTipo(TSSLDgst digest)
{
    // A digest outside the switch leaves the name null. That case and a name OpenSSL does not know
    // both end in the same exception, so callers never receive a null pointer.
    const char *nome = nullptr;
    switch (digest) {
    case dgstMD2: nome = "MD2"; break;
    case dgstMD4: nome = "MD4"; break;
    case dgstMD5: nome = "MD5"; break;
    case dgstRMD160: nome = "RIPEMD160"; break;
    case dgstSHA:
    case dgstSHA1: nome = "SHA1"; break;
    case dgstSHA256: nome = "SHA256"; break;
    case dgstSHA512: nome = "SHA512"; break;
    }
    const EVP_MD *md = nome ? EVP_get_digestbyname(nome) : nullptr;
    if (!md)
        throw EQzDFeException(QStringLiteral("Digest não suportado: %1").arg(int(digest)));
    return md;
}

QDateTime asn1ParaDataHora(const ASN1_TIME *t)
{
    // A null or unreadable time gives an invalid QDateTime rather than an exception. struct tm
    // counts years from 1900 and months from zero, so tm_year 125 with tm_mon 0 becomes January
    // 2025.
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                        QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

// "CN=..., OU=..., O=..., C=BR": most specific first, as certificate names are usually shown.
QString nomeParaTexto(const X509_NAME *nome)
{
    QStringList partes;
    const int n = X509_NAME_entry_count(nome);
    // Entries are walked backwards because certificates usually encode the country first: C=BR,
    // O=X, CN=Y comes out as "CN=Y, O=X, C=BR".
    for (int i = n - 1; i >= 0; --i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(nome, i);
        const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(e));
        QString chave;
        if (nid == NID_pkcs9_emailAddress)
            chave = QStringLiteral("E");
        else if (nid == NID_undef)
            chave = QStringLiteral("OID");
        else
            chave = QString::fromLatin1(OBJ_nid2sn(nid));
        unsigned char *utf8 = nullptr;
        // OpenSSL allocates the UTF-8 buffer, so it is freed on each pass. A negative length means
        // the conversion failed; the entry is still listed, with an empty value.
        const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
        const QString valor = len >= 0 ? QString::fromUtf8(reinterpret_cast<const char *>(utf8), len) : QString();
        OPENSSL_free(utf8);
        partes << chave + QLatin1Char('=') + valor;
    }
    return partes.join(QStringLiteral(", "));
}

bool macConfere(PKCS12 *p12, const QByteArray &senha)
{
    // Without a MAC there is nothing to test the password against, so the decision is left to
    // PKCS12_parse.
    if (!PKCS12_mac_present(p12))
        return true;
    // PKCS#12 derives different keys from a missing password and from an empty one, and files of
    // both kinds exist, so both forms are tried.
    if (senha.isEmpty())
        return PKCS12_verify_mac(p12, nullptr, 0) || PKCS12_verify_mac(p12, "", 0);
    return PKCS12_verify_mac(p12, senha.constData(), int(senha.size()));
}

} // namespace

void TDFeOpenSSL::IniciarProvedores()
{
    // Providers are global to the process, so they are loaded once however many back-ends are
    // created, even from several threads.
    static std::once_flag uma;
    std::call_once(uma, [] {
        // Once a provider is loaded explicitly the default one is no longer implicit.
        static OSSL_PROVIDER *padrao = OSSL_PROVIDER_load(nullptr, "default");
        // The legacy module may not be installed. Its pointer is then null, the load error is
        // discarded, and just the files that need the old algorithms fail to open.
        static OSSL_PROVIDER *legado = OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        std::atexit([] {
            if (legado)
                OSSL_PROVIDER_unload(legado);
            if (padrao)
                OSSL_PROVIDER_unload(padrao);
        });
    });
}

TDFeOpenSSL::TDFeOpenSSL(TDFeSSLFonteCertificado *fonte) : TDFeSSLCryptClass(fonte) { IniciarProvedores(); }

TDFeOpenSSL::~TDFeOpenSSL() { liberar(); }

void TDFeOpenSSL::liberar()
{
    // The OpenSSL free functions accept null, and each pointer is reset afterwards, so this can
    // run at any time and repeatedly. Pointers obtained earlier from Certificado(), ChavePrivada()
    // or Cadeia() hold no reference of their own and must not be used after it.
    X509_free(m_cert);
    m_cert = nullptr;
    EVP_PKEY_free(m_pkey);
    m_pkey = nullptr;
    sk_X509_pop_free(m_cadeia, X509_free);
    m_cadeia = nullptr;
    m_pfx.fill('\0');
    m_pfx.clear();
}

void *TDFeOpenSSL::GetCertContextWinApi() { return m_cert; }

// The bytes kept by the last successful abrirPFX win; the source is asked only when none are held,
// for example after a public certificate was loaded.
QByteArray TDFeOpenSSL::GetCertPFXData() { return m_pfx.isEmpty() ? fonte()->DadosPFX() : m_pfx; }

bool TDFeOpenSSL::abrirPFX(const QByteArray &pfx, const QString &senha, QString *erro)
{
    // The previous certificate goes first, so a failed open leaves nothing loaded instead of the
    // old one. It also leaves m_cadeia null, which makes PKCS12_parse build a new chain rather
    // than append to an existing one.
    liberar();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pfx.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(pfx.size()));
    if (!p12) {
        ERR_clear_error();
        if (erro)
            *erro = QStringLiteral("Dados do certificado PFX inválidos");
        return false;
    }
    QByteArray s = senha.toUtf8();
    // The MAC is checked before parsing so that a wrong password gets its own message, distinct
    // from an unsupported format or cipher.
    bool ok = macConfere(p12, s);
    if (!ok) {
        if (erro)
            *erro = QStringLiteral("Senha do certificado inválida");
    } else {
        const char *pass = s.isEmpty() ? nullptr : s.constData();
        // With an empty password the null form is tried first and then the empty string, matching
        // the two forms macConfere accepts.
        ok = PKCS12_parse(p12, pass, &m_pkey, &m_cert, &m_cadeia) == 1
             || (s.isEmpty() && PKCS12_parse(p12, "", &m_pkey, &m_cert, &m_cadeia) == 1);
        if (!ok && erro)
            *erro = QStringLiteral("Erro ao ler o certificado PFX (formato ou criptografia não suportados)");
    }
    s.fill('\0');
    PKCS12_free(p12);
    ERR_clear_error();
    // Parsing can succeed on a file that holds no certificate, so m_cert is tested separately. A
    // missing private key is not an error here; CarregarCertificadoDeDadosPFX rejects that case.
    if (!ok || !m_cert) {
        if (ok && erro)
            *erro = QStringLiteral("Certificado não encontrado nos dados PFX");
        liberar();
        return false;
    }
    m_pfx = pfx;
    return true;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    QString erro;
    if (!abrirPFX(fonte()->DadosPFX(), fonte()->GETSENHA(), &erro))
        throw EQzDFeException(erro);
    // The certificate is released before raising, so a caller that catches the exception is not
    // left with one that cannot sign.
    if (!m_pkey) {
        liberar();
        throw EQzDFeExceptionNoPrivateKey(QStringLiteral("Certificado sem chave privada"));
    }
}

void TDFeOpenSSL::LerDadosCertificado(X509 *cert, TDadosCertificado &dados)
{
    // The description is emptied first, so a null certificate yields blank data and not that of
    // the previous one.
    dados.Clear();
    if (!cert)
        return;
    // The serial number is written as upper-case hexadecimal, so 4660 becomes "1234" and 255
    // becomes "FF". TDFeSSL::SETNUMEROSERIE brings its input to the same upper-case form.
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
    if (bn) {
        char *hex = BN_bn2hex(bn);
        dados.NumeroSerie = QString::fromLatin1(hex).toUpper();
        OPENSSL_free(hex);
        BN_free(bn);
    }
    dados.SetSubjectName(nomeParaTexto(X509_get_subject_name(cert)));
    dados.SetIssuerName(nomeParaTexto(X509_get_issuer_name(cert)));
    dados.DataVenc = asn1ParaDataHora(X509_get0_notAfter(cert));
    dados.DataInicioValidade = asn1ParaDataHora(X509_get0_notBefore(cert));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    if (X509_digest(cert, EVP_sha1(), md, &mdLen) == 1)
        dados.ThumbPrint = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(md), int(mdLen)).toHex().toUpper());
    // Given a null pointer, i2d_X509 allocates the output itself, which is why OPENSSL_free
    // releases it.
    unsigned char *der = nullptr;
    const int derLen = i2d_X509(cert, &der);
    if (derLen > 0)
        dados.DER64base = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(der), derLen).toBase64());
    OPENSSL_free(der);
    dados.Tipo = tpcA1;
}

void TDFeOpenSSL::LerInfoCertificadoCarregado() { LerDadosCertificado(m_cert, DadosCertificado()); }

void TDFeOpenSSL::Clear() { TDFeSSLCryptClass::Clear(); }

QString TDFeOpenSSL::Versao() { return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)); }

QByteArray TDFeOpenSSL::CalcHash(const QByteArray &dados, TSSLDgst digest, bool assinar)
{
    // When signing, dados must be the message itself and not its digest, because EVP_DigestSign
    // hashes it as part of the operation.
    const EVP_MD *md = digestPorTipo(digest);
    if (!assinar) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_Digest(dados.constData(), size_t(dados.size()), out, &len, md, nullptr) != 1) {
            ERR_clear_error();
            throw EQzDFeException(QStringLiteral("Erro ao calcular o digest"));
        }
        return QByteArray(reinterpret_cast<const char *>(out), int(len));
    }
    if (!m_pkey)
        throw EQzDFeException(QStringLiteral("Certificado não carregado ou sem chave privada"));
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    QByteArray assinatura;
    size_t len = 0;
    // The first EVP_DigestSign call has no output buffer and only reports the largest size the
    // signature can take.
    bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, md, nullptr, m_pkey) == 1
              && EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(dados.constData()),
                                size_t(dados.size())) == 1;
    if (ok) {
        assinatura.resize(qsizetype(len));
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(assinatura.data()), &len,
                            reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) == 1;
        // The second call stores the real length, which can be below the maximum with
        // elliptic-curve keys, so the array is trimmed. A 2048-bit RSA key gives 256 bytes both
        // times.
        assinatura.resize(qsizetype(len));
    }
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    if (!ok)
        throw EQzDFeException(QStringLiteral("Erro ao assinar com a chave do certificado"));
    return assinatura;
}

bool TDFeOpenSSL::ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    // A plain digest may arrive as raw bytes, hexadecimal or Base64, and is tried in that order.
    // For SHA-1 that means 20 bytes, 40 characters or 28 characters.
    if (!assinado) {
        const QByteArray calculado = CalcHash(dados, digest, false);
        if (hash == calculado)
            return true;
        const QByteArray texto = hash.trimmed();
        // fromHex skips characters that are not hexadecimal, so the length test is what rejects
        // text with extra characters in it.
        if (QByteArray::fromHex(texto) == calculado && texto.size() == calculado.size() * 2)
            return true;
        return QByteArray::fromBase64(texto) == calculado;
    }
    if (!m_cert)
        throw EQzDFeException(QStringLiteral("Certificado não carregado"));
    // The key comes from the certificate, so signatures can be checked after
    // CarregarCertificadoPublico, when there is no private key. The key still belongs to the
    // certificate and is not freed here.
    EVP_PKEY *pub = X509_get0_pubkey(m_cert);
    const EVP_MD *md = digestPorTipo(digest);
    auto confere = [&](const QByteArray &sig) {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, pub) == 1
                        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(sig.constData()),
                                            size_t(sig.size()),
                                            reinterpret_cast<const unsigned char *>(dados.constData()),
                                            size_t(dados.size())) == 1;
        EVP_MD_CTX_free(ctx);
        ERR_clear_error();
        return ok;
    };
    // The signature is tried as raw bytes and then as Base64 text, with a new context for each
    // attempt.
    return confere(hash) || confere(QByteArray::fromBase64(hash.trimmed()));
}

void TDFeOpenSSL::DescarregarCertificado()
{
    liberar();
    TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QString &dadosX509Base64)
{
    // Whatever was loaded is dropped before decoding, so false means that no certificate is held.
    // On success m_pkey stays null: ValidarHash works with signatures, while CalcHash raises if
    // asked to sign.
    liberar();
    const QByteArray der = QByteArray::fromBase64(dadosX509Base64.trimmed().toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    m_cert = d2i_X509(nullptr, &p, long(der.size()));
    ERR_clear_error();
    if (!m_cert)
        return false;
    LerInfoCertificadoCarregado();
    // Marking the certificate as read keeps the facade's load-if-needed calls from replacing it
    // with the configured PFX.
    m_certificadoLido = true;
    return true;
}
