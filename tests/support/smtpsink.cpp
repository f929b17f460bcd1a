/*
 * Takes in mail over a loopback socket and hands the stored messages to the test. run() waits for
 * clients on m_thread and passes each to session(), which answers command by command through
 * readLine() and sendAll(); these two hide whether the connection is encrypted yet. The list of
 * messages is shared with the test's thread and guarded by m_mutex, while the flags and the AUTH
 * counter are atomic. Header(), DecodedBody() and Parts() work on the raw bytes of one message.
 */
#include "support/smtpsink.h"
#include "support/testcerts.h"

#include <QRegularExpression>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

// One client connection, plain or (after STARTTLS) encrypted.
struct Conexao {
    int fd;
    SSL *ssl = nullptr;
};

bool sendAll(Conexao &c, const QByteArray &s)
{
    if (c.ssl)
        return SSL_write(c.ssl, s.constData(), int(s.size())) == int(s.size());
    qsizetype off = 0;
    while (off < s.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return; without it SIGPIPE would end the test
        // program.
        const ssize_t n = ::send(c.fd, s.constData() + off, size_t(s.size() - off), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        off += n;
    }
    return true;
}

// Reads one CRLF-terminated line; false on close, error or a 10 s silence.
bool readLine(Conexao &c, QByteArray &buf, QByteArray &line, const std::atomic<bool> &stop)
{
    for (;;) {
        // buf outlives the call and keeps what came after the line: from "NOOP\r\nQUIT\r\n" the
        // first call returns NOOP and the next one finds QUIT without reading the socket.
        const qsizetype p = buf.indexOf("\r\n");
        if (p >= 0) {
            line = buf.left(p);
            buf.remove(0, p + 2);
            return true;
        }
        if (stop)
            return false;
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for
        // them could wait the full 10 s in vain.
        if (!c.ssl || SSL_pending(c.ssl) == 0) {
            pollfd pfd{c.fd, POLLIN, 0};
            if (::poll(&pfd, 1, 10000) <= 0)
                return false;
        }
        char tmp[4096];
        const ssize_t n = c.ssl ? SSL_read(c.ssl, tmp, sizeof tmp) : ::recv(c.fd, tmp, sizeof tmp, 0);
        if (n <= 0) {
            if (c.ssl && SSL_get_error(c.ssl, int(n)) == SSL_ERROR_WANT_READ)
                continue;
            return false;
        }
        buf.append(tmp, n);
    }
}

SSL_CTX *contextoServidor()
{
    // Built at the first STARTTLS and then shared by every session until the process ends. If the
    // certificate cannot be loaded the exception leaves ctx unset, and the next call tries again.
    static SSL_CTX *ctx = [] {
        SSL_CTX *c = SSL_CTX_new(TLS_server_method());
        const QByteArray cert = TestCert(QStringLiteral("server.crt")).toLocal8Bit();
        const QByteArray chave = TestCert(QStringLiteral("server.key")).toLocal8Bit();
        if (!c || SSL_CTX_use_certificate_chain_file(c, cert.constData()) != 1
            || SSL_CTX_use_PrivateKey_file(c, chave.constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("smtp sink: server certificate");
        return c;
    }();
    return ctx;
}

} // namespace

QString SmtpSink::Message::Header(const QString &name) const
{
    const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
    for (const QByteArray &l : head.split('\n')) {
        const QByteArray t = l.trimmed();
        // The colon is part of the comparison, so asking for "To" does not match "To-Something:".
        // The first matching line wins, and only that line is returned, without the continuation
        // lines of a folded header.
        if (t.toLower().startsWith(name.toLower().toLatin1() + ":"))
            return QString::fromUtf8(t.mid(name.size() + 1).trimmed());
    }
    return {};
}

QString SmtpSink::Message::DecodedBody() const
{
    const qsizetype p = data.indexOf("\r\n\r\n");
    QByteArray body = data.mid(p + 4);
    body.replace("\r\n", "");
    return QString::fromUtf8(QByteArray::fromBase64(body));
}

std::vector<SmtpSink::Message::Part> SmtpSink::Message::Parts() const
{
    std::vector<Part> parts;
    static const QRegularExpression boundaryRe(QStringLiteral("boundary=\"([^\"]+)\""));
    static const QRegularExpression fileRe(QStringLiteral("filename=\"([^\"]*)\""));
    const QString text = QString::fromLatin1(data);
    // Each boundary declared anywhere in the message is walked on its own, which reaches nested
    // multiparts without recursion.
    for (auto it = boundaryRe.globalMatch(text); it.hasNext();) {
        const QByteArray marker = "--" + it.next().captured(1).toLatin1();
        qsizetype at = data.indexOf(marker);
        while (at >= 0) {
            const qsizetype start = at + marker.size();
            // A marker followed by "--" closes the multipart, so no part starts there.
            if (data.mid(start, 2) == "--")
                break;
            const qsizetype next = data.indexOf(marker, start);
            const QByteArray chunk = data.mid(start, next < 0 ? -1 : next - start).trimmed();
            at = next;
            const qsizetype sep = chunk.indexOf("\r\n\r\n");
            const QString headers = QString::fromLatin1(chunk.left(sep));
            // A part that is itself a multipart is only a container; its leaves are found through
            // its own boundary.
            if (headers.contains(QLatin1String("multipart/"), Qt::CaseInsensitive))
                continue;
            Part p;
            p.offset = start;
            const qsizetype ct = headers.indexOf(QLatin1String("Content-Type:"), 0, Qt::CaseInsensitive);
            if (ct >= 0)
                p.contentType = headers.mid(ct + 13).section(QLatin1Char(';'), 0, 0).section(QLatin1Char('\r'), 0, 0).trimmed();
            const auto f = fileRe.match(headers);
            if (f.hasMatch()) {
                p.fileName = f.captured(1);
                // The prefix "=?UTF-8?B?" has 10 characters and the closing "?=" has 2, hence size
                // - 12: "=?UTF-8?B?YQ==?=" has 16, leaving the 4 of "YQ==", which decode to "a".
                if (p.fileName.startsWith(QLatin1String("=?UTF-8?B?")))
                    p.fileName = QString::fromUtf8(QByteArray::fromBase64(p.fileName.mid(10, p.fileName.size() - 12).toLatin1()));
            }
            QByteArray body = sep < 0 ? QByteArray() : chunk.mid(sep + 4);
            body.replace("\r\n", "");
            p.content = QByteArray::fromBase64(body);
            parts.push_back(p);
        }
    }
    // The outer boundary is walked first, so an attachment there is collected before the texts of
    // a nested multipart that precedes it; sorting by offset restores the order.
    std::sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) { return a.offset < b.offset; });
    return parts;
}

SmtpSink::SmtpSink()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        throw std::runtime_error("smtp sink: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname() then reports. The socket already
    // listens before the thread starts, so a client can connect as soon as the constructor
    // returns.
    a.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0)
        throw std::runtime_error("smtp sink: bind");
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

SmtpSink::~SmtpSink()
{
    // The flag is set before the thread is joined, and the socket is closed only after that, so
    // run() never polls a closed descriptor. A session waiting for input sees the flag only when
    // its poll ends, which can take up to 10 s.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

std::vector<SmtpSink::Message> SmtpSink::messages() const
{
    // Returns a copy, because the server thread may append while the caller looks at the result.
    std::lock_guard<std::mutex> g(m_mutex);
    return m_messages;
}

void SmtpSink::run()
{
    while (!m_stop) {
        pollfd pfd{m_listen, POLLIN, 0};
        // The 200 ms limit brings the loop back to m_stop even when no client comes.
        if (::poll(&pfd, 1, 200) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        session(fd);
        ::close(fd);
    }
}

void SmtpSink::session(int fd)
{
    Conexao con{fd};
    // Frees the TLS state on every way out of session(), before run() closes the descriptor.
    // OpenSSL's error queue belongs to the thread, so leftovers would disturb SSL_get_error() in
    // the next session.
    struct Fim {
        Conexao &c;
        ~Fim()
        {
            if (c.ssl) {
                SSL_shutdown(c.ssl);
                SSL_free(c.ssl);
            }
            ERR_clear_error();
        }
    } fim{con};
    QByteArray buf, line;
    Message msg;
    sendAll(con, "220 sink ESMTP\r\n");
    while (readLine(con, buf, line, m_stop)) {
        const QByteArray up = line.toUpper();
        if (up.startsWith("AUTH") && !con.ssl)
            ++m_plainAuth;
        if (up.startsWith("EHLO")) {
            // In a multi-line reply "250-" marks lines that have more to follow and "250 " the
            // last one. STARTTLS is no longer offered once the connection is encrypted.
            const bool oferece = OfferStartTls && !con.ssl;
            sendAll(con, QByteArray("250-sink\r\n") + (oferece ? "250-STARTTLS\r\n" : "")
                             + "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        } else if (up == "STARTTLS" && OfferStartTls && !con.ssl) {
            sendAll(con, "220 go ahead\r\n");
            // Input sent in the clear after STARTTLS is dropped so that it cannot pass for
            // encrypted commands; the message state is also reset once the handshake is done.
            buf.clear();
            con.ssl = SSL_new(contextoServidor());
            SSL_set_fd(con.ssl, fd);
            if (SSL_accept(con.ssl) != 1)
                return;
            msg = Message();
        } else if (up.startsWith("HELO")) {
            sendAll(con, "250 sink\r\n");
        } else if (up.startsWith("AUTH PLAIN")) {
            QByteArray cred = line.mid(11).trimmed();
            // The client may send its credentials with the command or wait for the empty 334
            // challenge; both ways end in cred.
            if (cred.isEmpty()) {
                sendAll(con, "334 \r\n");
                if (!readLine(con, buf, cred, m_stop))
                    return;
            }
            // The decoded value is three fields parted by NUL bytes, with the user in the middle:
            // "\0ana\0x" splits into "", "ana" and "x". The password is not checked.
            const QList<QByteArray> parts = QByteArray::fromBase64(cred).split('\0');
            msg.authUser = parts.size() >= 2 ? QString::fromUtf8(parts[1]) : QString();
            sendAll(con, "235 ok\r\n");
        } else if (up.startsWith("AUTH LOGIN")) {
            QByteArray u, p;
            sendAll(con, "334 VXNlcm5hbWU6\r\n");
            if (!readLine(con, buf, u, m_stop))
                return;
            sendAll(con, "334 UGFzc3dvcmQ6\r\n");
            if (!readLine(con, buf, p, m_stop))
                return;
            msg.authUser = QString::fromUtf8(QByteArray::fromBase64(u));
            sendAll(con, "235 ok\r\n");
        } else if (up.startsWith("MAIL FROM:")) {
            msg.from = QString::fromUtf8(line.mid(10).trimmed()).remove(u'<').remove(u'>');
            // A new sender starts a new envelope, while authUser stays for further messages of the
            // same session.
            msg.recipients.clear();
            sendAll(con, "250 ok\r\n");
        } else if (up.startsWith("RCPT TO:")) {
            if (RejectRecipients) {
                sendAll(con, "550 no such user\r\n");
                continue;
            }
            msg.recipients << QString::fromUtf8(line.mid(8).trimmed()).remove(u'<').remove(u'>');
            sendAll(con, "250 ok\r\n");
        } else if (up == "DATA") {
            sendAll(con, "354 go on\r\n");
            QByteArray data;
            for (;;) {
                if (!readLine(con, buf, line, m_stop))
                    return;
                if (line == ".")
                    break;
                // Undoes the client's dot-stuffing: "..x" is stored as ".x", while a lone "." has
                // already ended the data above.
                if (line.startsWith(".."))
                    line.remove(0, 1);
                data += line + "\r\n";
            }
            msg.data = data;
            msg.tls = con.ssl != nullptr;
            {
                // Stored before the reply goes out, so a client that has seen "250 queued" finds
                // the message in messages().
                std::lock_guard<std::mutex> g(m_mutex);
                m_messages.push_back(msg);
            }
            sendAll(con, "250 queued\r\n");
        } else if (up == "QUIT") {
            sendAll(con, "221 bye\r\n");
            return;
        } else if (up == "RSET" || up == "NOOP") {
            sendAll(con, "250 ok\r\n");
        } else {
            sendAll(con, "502 not implemented\r\n");
        }
    }
}
