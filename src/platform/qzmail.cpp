/*
 * Composes a MIME e-mail and delivers it by SMTP through libcurl. The Add methods and the public
 * settings collect the content, BuildMessage turns it into bytes, and Send validates the settings,
 * builds the message once and tries delivery up to Attempts times with a new curl handle per try.
 * Bcc recipients go to the server but not into the headers. Failures are raised as EQzMail.
 * Content stays in the object after sending, so Clear is needed before composing an unrelated
 * message.
 */
#include "platform/qzmail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace {

// Header values never carry line breaks (no header injection through a subject or name).
QString umaLinha(const QString &s)
{
    QString r = s;
    r.replace(u'\r', u' ').replace(u'\n', u' ');
    return r;
}

// Accepts printable ASCII without spaces, up to 254 characters, with a single @ that is neither
// first nor last: "a@b" passes, "@b", "a@" and "a@b@c" do not. The refused punctuation would end
// or split the "<address>" form the text is later placed in.
bool enderecoValido(const QString &a)
{
    if (a.isEmpty() || a.size() > 254)
        return false;
    for (QChar c : a)
        if (c.unicode() <= 32 || c == u'<' || c == u'>' || c == u',' || c == u'"' || c.unicode() > 126)
            return false;
    const int at = a.indexOf(u'@');
    return at > 0 && at == a.lastIndexOf(u'@') && at < a.size() - 1;
}

// RFC 2047 encoded word when the text is not plain printable ASCII.
QByteArray palavraCodificada(const QString &s)
{
    const QString t = umaLinha(s);
    bool ascii = true;
    for (QChar c : t)
        if (c.unicode() < 32 || c.unicode() > 126)
            ascii = false;
    if (ascii)
        return t.toLatin1();
    // "Olá" becomes "=?UTF-8?B?T2zDoQ==?=".
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

QByteArray entreAspas(const QByteArray &s)
{
    // Backslashes are escaped first; in the other order the ones added before quotes would be
    // doubled in turn.
    return "\"" + QByteArray(s).replace('\\', "\\\\").replace('"', "\\\"") + "\"";
}

QByteArray cabecalhoEndereco(const QString &address, const QString &name)
{
    if (name.isEmpty())
        return "<" + address.toLatin1() + ">";
    QByteArray n = palavraCodificada(name);
    // An encoded word must stay outside quotes, where mail readers would show it literally. A
    // plain name is quoted, so the comma in "Sales, North" does not split the address list.
    if (!n.startsWith("=?"))
        n = entreAspas(n);
    return n + " <" + address.toLatin1() + ">";
}

QByteArray base64Linhas(const QByteArray &dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray r;
    // MIME limits encoded lines to 76 characters: 100 characters give a line of 76 and one of 24.
    // Empty data gives no line.
    for (int i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

QByteArray tipoDoAnexo(const QString &nome)
{
    const QString n = nome.toLower();
    if (n.endsWith(QLatin1String(".xml")))
        return "application/xml";
    if (n.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    return "application/octet-stream";
}

// Reading position over the message for curl's callback. pos stays at or below the size of dados,
// so the remainder computed in lerDados cannot wrap around.
struct Leitor {
    QByteArray dados;
    qsizetype pos = 0;
};

// Curl calls this repeatedly, and a return of 0 means the end of the data. With a 65536-byte
// buffer, a message of 100000 bytes is handed over as 65536, then 34464, then 0.
size_t lerDados(char *buf, size_t size, size_t nitems, void *userp)
{
    auto *l = static_cast<Leitor *>(userp);
    const size_t max = size * nitems;
    const size_t resta = static_cast<size_t>(l->dados.size() - l->pos);
    const size_t n = std::min(max, resta);
    if (n > 0) {
        std::memcpy(buf, l->dados.constData() + l->pos, n);
        l->pos += static_cast<qsizetype>(n);
    }
    return n;
}

// Adds the configured authorities to the system's for this connection.
CURLcode acrescentarCA(CURL *, void *sslctx, void *arquivo)
{
    // Loading into the context's existing store adds to the certificates already there. Returning
    // an error makes the connection fail instead of going on without the configured file.
    const auto *caminho = static_cast<const QByteArray *>(arquivo);
    return X509_STORE_load_file(SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(sslctx)), caminho->constData()) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

// Curl takes these constants as the lowest version allowed, so 5 means TLS 1.2 or later and 4 also
// admits 1.1.
long versaoTls(int sslType)
{
    switch (sslType) {
    case 6:
        return CURL_SSLVERSION_TLSv1_3;
    case 5:
        return CURL_SSLVERSION_TLSv1_2;
    case 4:
        return CURL_SSLVERSION_TLSv1_1;
    default:
        return CURL_SSLVERSION_TLSv1_2; // older protocols are not offered
    }
}

} // namespace

// Empties recipients, texts and attachments. Sender, server and login settings stay, so the same
// object can send the next message.
void TQzMail::Clear()
{
    m_to.clear();
    m_cc.clear();
    m_bcc.clear();
    m_replyTo.clear();
    Subject.clear();
    Body.clear();
    AltBody.clear();
    IsHTML = false;
    m_anexos.clear();
}

void TQzMail::ClearAttachments() { m_anexos.clear(); }

// The empty file name marks an attachment whose bytes are held in memory; BuildMessage tells the
// two kinds apart by it.
void TQzMail::AddAttachment(const QByteArray &data, const QString &name) { m_anexos.append({name, QString(), data}); }

void TQzMail::AddAttachmentFile(const QString &fileName)
{
    // Records just the path. The content is read when the message is built, so the file must still
    // exist then, and a missing one shows up at that point.
    m_anexos.append({QFileInfo(fileName).fileName(), fileName, QByteArray()});
}

void TQzMail::AddAddress(const QString &address, const QString &name)
{
    // Trimming matters because the later check refuses spaces. The address itself is not validated
    // until Send.
    m_to.append({address.trimmed(), name});
}

void TQzMail::AddCC(const QString &address, const QString &name)
{
    m_cc.append({address.trimmed(), name});
}

void TQzMail::AddBCC(const QString &address)
{
    m_bcc.append(address.trimmed());
}

void TQzMail::AddReplyTo(const QString &address, const QString &name)
{
    m_replyTo.append({address.trimmed(), name});
}

QByteArray TQzMail::BuildMessage() const
{
    QByteArray m;
    // The C locale gives the English day and month names that mail headers require, whatever the
    // language of the system.
    const QLocale c = QLocale::c();
    m += "Date: " + c.toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1()
         + "\r\n";
    m += "From: " + cabecalhoEndereco(From.trimmed(), FromName) + "\r\n";
    auto lista = [](const QList<Addr> &l) {
        QByteArrayList partes;
        for (const auto &a : l)
            partes << cabecalhoEndereco(a.address, a.name);
        return partes.join(", ");
    };
    if (!m_to.isEmpty())
        m += "To: " + lista(m_to) + "\r\n";
    if (!m_cc.isEmpty())
        m += "Cc: " + lista(m_cc) + "\r\n";
    if (!m_replyTo.isEmpty())
        m += "Reply-To: " + lista(m_replyTo) + "\r\n";
    if (ReadingConfirmation)
        m += "Disposition-Notification-To: <" + From.trimmed().toLatin1() + ">\r\n";
    m += "Subject: " + palavraCodificada(Subject) + "\r\n";
    // Takes what follows the @. Without one, indexOf gives -1 and the whole sender text is used;
    // an empty result becomes "localhost" below.
    const QString dominio = From.mid(From.indexOf(u'@') + 1).trimmed();
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
         + (dominio.isEmpty() ? QByteArray("localhost") : dominio.toLatin1()) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    const QByteArray charset = DefaultCharset.isEmpty() ? QByteArray("UTF-8") : DefaultCharset.toLatin1();
    auto parte = [&](const QByteArray &tipo, const QStringList &linhas) {
        return "Content-Type: " + tipo + "; charset=" + charset
               + "\r\nContent-Transfer-Encoding: base64\r\n\r\n"
               + base64Linhas(linhas.join(QStringLiteral("\r\n")).toUtf8());
    };
    // Base64 text cannot contain "=_", so an encoded body cannot be mistaken for a boundary. The
    // UUID keeps nested boundaries distinct.
    auto novaFronteira = [] { return "=_qz_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1(); };
    QByteArray texto;
    // The plain version goes first because readers prefer the last alternative they can display.
    if (IsHTML && !AltBody.isEmpty()) {
        const QByteArray fronteira = novaFronteira();
        texto += "Content-Type: multipart/alternative; boundary=\"" + fronteira + "\"\r\n\r\n";
        texto += "--" + fronteira + "\r\n" + parte("text/plain", AltBody);
        texto += "--" + fronteira + "\r\n" + parte("text/html", Body);
        texto += "--" + fronteira + "--\r\n";
    } else {
        texto += parte(IsHTML ? "text/html" : "text/plain", Body);
    }
    // texto begins with its own Content-Type line and m has no blank line yet, so joining them
    // completes the headers. With attachments the same text becomes the first part of a
    // multipart/mixed body instead.
    if (m_anexos.isEmpty())
        return m + texto;

    const QByteArray fronteira = novaFronteira();
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\n" + texto;
    for (const Anexo &a : m_anexos) {
        QByteArray dados = a.dados;
        if (!a.arquivo.isEmpty()) {
            QFile f(a.arquivo);
            // One unreadable file stops the whole message, so it is not sent with an attachment
            // missing.
            if (!f.open(QIODevice::ReadOnly))
                throw EQzMail(QStringLiteral("Anexo não encontrado: ") + umaLinha(a.arquivo));
            dados = f.readAll();
        }
        const QByteArray nomeCitado = entreAspas(palavraCodificada(a.nome.isEmpty() ? QStringLiteral("anexo") : a.nome));
        m += "--" + fronteira + "\r\n";
        m += "Content-Type: " + tipoDoAnexo(a.nome) + "; name=" + nomeCitado + "\r\n";
        m += "Content-Disposition: attachment; filename=" + nomeCitado + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n" + base64Linhas(dados);
    }
    m += "--" + fronteira + "--\r\n";
    return m;
}

void TQzMail::Send()
{
    if (Host.trimmed().isEmpty())
        throw EQzMail(QStringLiteral("Servidor de e-mail (SMTP) não configurado."));
    if (!enderecoValido(From.trimmed()))
        throw EQzMail(QStringLiteral("Endereço do remetente inválido: ") + umaLinha(From));
    // To, Cc and Bcc are merged into one delivery list. One invalid entry stops the sending before
    // the server is contacted.
    QStringList destinos;
    for (const auto &a : m_to)
        destinos << a.address;
    for (const auto &a : m_cc)
        destinos << a.address;
    destinos << m_bcc;
    if (destinos.isEmpty())
        throw EQzMail(QStringLiteral("Nenhum destinatário informado."));
    for (const QString &d : destinos)
        if (!enderecoValido(d))
            throw EQzMail(QStringLiteral("Endereço de e-mail inválido: ") + umaLinha(d));

    bool portaOk = false;
    int porta = Port.trimmed().toInt(&portaOk);
    // An empty port, "abc" or 70000 falls back to 465 for implicit TLS and 25 otherwise.
    if (!portaOk || porta <= 0 || porta > 65535)
        porta = SetSSL ? 465 : 25;
    // toAce converts an international host name to its ASCII form.
    const QByteArray url = (SetSSL ? QByteArray("smtps://") : QByteArray("smtp://"))
                           + QUrl::toAce(Host.trimmed()) + ":" + QByteArray::number(porta);

    // Built outside the loop, so repeated attempts carry the same Message-ID and date.
    const QByteArray corpo = BuildMessage();
    const bool comCredenciais = !Username.isEmpty();
    // Curl's callback receives a pointer to this array, so it has to outlive the transfers; it is
    // declared outside the loop for that.
    const QByteArray arquivoCA = QFile::encodeName(ArquivoCA);
    QString ultimoErro;
    // Zero or negative Attempts still gives one try.
    for (int tentativa = 0; tentativa < qMax(1, Attempts); ++tentativa) {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
        if (!h)
            throw EQzMail(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
        char erro[CURL_ERROR_SIZE] = {};
        curl_slist *rcpt = nullptr;
        for (const QString &d : destinos)
            rcpt = curl_slist_append(rcpt, ("<" + d.toLatin1() + ">").constData());
        // Curl does not copy the recipient list. The guard keeps it alive during the transfer and
        // frees it on return, retry or throw.
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptGuard(rcpt, curl_slist_free_all);
        const QByteArray from = "<" + From.trimmed().toLatin1() + ">";
        const QByteArray user = Username.toUtf8();
        const QByteArray pass = Password.toUtf8();
        // A new reader starts at position 0; one left over from a failed attempt would send just
        // the remaining bytes.
        Leitor leitor{corpo, 0};

        // A refused option raises instead of being passed over, so a transfer does not start with
        // part of its TLS settings missing.
        auto opcao = [&](CURLoption o, auto valor) {
            if (curl_easy_setopt(h.get(), o, valor) != CURLE_OK)
                throw EQzMail(QStringLiteral("Não foi possível configurar o envio de e-mail."));
        };
        opcao(CURLOPT_URL, url.constData());
        opcao(CURLOPT_ERRORBUFFER, erro);
        opcao(CURLOPT_MAIL_FROM, from.constData());
        opcao(CURLOPT_MAIL_RCPT, rcpt);
        opcao(CURLOPT_UPLOAD, 1L);
        opcao(CURLOPT_READFUNCTION, lerDados);
        opcao(CURLOPT_READDATA, static_cast<void *>(&leitor));
        opcao(CURLOPT_CONNECTTIMEOUT, 15L);
        opcao(CURLOPT_TIMEOUT, static_cast<long>(qMax(5, TimeOutSeconds)));
        // Keeps curl from using signals for time-outs, which do not mix well with threads.
        opcao(CURLOPT_NOSIGNAL, 1L);
        opcao(CURLOPT_SSLVERSION, versaoTls(SSLType));
        opcao(CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 requires the certificate to carry the name of the host, in addition to the chain check
        // above.
        opcao(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ArquivoCA.isEmpty()) {
            opcao(CURLOPT_SSL_CTX_FUNCTION, &acrescentarCA);
            opcao(CURLOPT_SSL_CTX_DATA, const_cast<void *>(static_cast<const void *>(&arquivoCA)));
        }
        // Credentials never travel in clear: without implicit TLS the server must take STARTTLS.
        if (!SetSSL && (SetTLS || comCredenciais))
            opcao(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (comCredenciais) {
            opcao(CURLOPT_USERNAME, user.constData());
            opcao(CURLOPT_PASSWORD, pass.constData());
        }
        const CURLcode rc = curl_easy_perform(h.get());
        if (rc == CURLE_OK)
            return;
        // Raised at once without using up the remaining attempts, with a message that depends on
        // whether a login was configured.
        if (rc == CURLE_USE_SSL_FAILED)
            throw EQzMail(comCredenciais
                              ? QStringLiteral("O servidor de e-mail não oferece conexão segura (TLS): usuário e senha "
                                               "não são enviados sem ela. Ative SSL/TLS ou use outro servidor.")
                              : QStringLiteral("O servidor de e-mail não oferece a conexão segura (TLS) exigida."));
        // Stays 0 when the server gave no reply, which counts as worth retrying. A reply of 451 is
        // tried again, 550 ends the loop.
        long resposta = 0;
        curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &resposta);
        // The error buffer holds the more specific text; when curl left it empty, the general
        // description of the code is used.
        ultimoErro = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc));
        if (resposta >= 500)
            break; // a permanent refusal does not change with another attempt
    }
    // Reached after the last attempt or a permanent refusal, with the text of the most recent
    // error.
    throw EQzMail(QStringLiteral("Falha ao enviar o e-mail: ") + ultimoErro);
}
