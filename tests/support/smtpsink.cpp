#include "support/smtpsink.h"


#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

bool sendAll(int fd, const QByteArray &s)
{
    qsizetype off = 0;
    while (off < s.size()) {
        const ssize_t n = ::send(fd, s.constData() + off, size_t(s.size() - off), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        off += n;
    }
    return true;
}

// Reads one CRLF-terminated line; false on close, error or a 10 s silence.
bool readLine(int fd, QByteArray &buf, QByteArray &line, const std::atomic<bool> &stop)
{
    for (;;) {
        const qsizetype p = buf.indexOf("\r\n");
        if (p >= 0) {
            line = buf.left(p);
            buf.remove(0, p + 2);
            return true;
        }
        if (stop)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, 10000);
        if (r <= 0)
            return false;
        char tmp[4096];
        const ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
        if (n <= 0)
            return false;
        buf.append(tmp, n);
    }
}

} // namespace

QString SmtpSink::Message::Header(const QString &name) const
{
    const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
    for (const QByteArray &l : head.split('\n')) {
        const QByteArray t = l.trimmed();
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

SmtpSink::SmtpSink()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        throw std::runtime_error("smtp sink: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

std::vector<SmtpSink::Message> SmtpSink::messages() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_messages;
}

void SmtpSink::run()
{
    while (!m_stop) {
        pollfd pfd{m_listen, POLLIN, 0};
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
    QByteArray buf, line;
    Message msg;
    sendAll(fd, "220 sink ESMTP\r\n");
    while (readLine(fd, buf, line, m_stop)) {
        const QByteArray up = line.toUpper();
        if (up.startsWith("EHLO")) {
            sendAll(fd, "250-sink\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        } else if (up.startsWith("HELO")) {
            sendAll(fd, "250 sink\r\n");
        } else if (up.startsWith("AUTH PLAIN")) {
            QByteArray cred = line.mid(11).trimmed();
            if (cred.isEmpty()) {
                sendAll(fd, "334 \r\n");
                if (!readLine(fd, buf, cred, m_stop))
                    return;
            }
            const QList<QByteArray> parts = QByteArray::fromBase64(cred).split('\0');
            msg.authUser = parts.size() >= 2 ? QString::fromUtf8(parts[1]) : QString();
            sendAll(fd, "235 ok\r\n");
        } else if (up.startsWith("AUTH LOGIN")) {
            QByteArray u, p;
            sendAll(fd, "334 VXNlcm5hbWU6\r\n");
            if (!readLine(fd, buf, u, m_stop))
                return;
            sendAll(fd, "334 UGFzc3dvcmQ6\r\n");
            if (!readLine(fd, buf, p, m_stop))
                return;
            msg.authUser = QString::fromUtf8(QByteArray::fromBase64(u));
            sendAll(fd, "235 ok\r\n");
        } else if (up.startsWith("MAIL FROM:")) {
            msg.from = QString::fromUtf8(line.mid(10).trimmed()).remove(u'<').remove(u'>');
            msg.recipients.clear();
            sendAll(fd, "250 ok\r\n");
        } else if (up.startsWith("RCPT TO:")) {
            if (RejectRecipients) {
                sendAll(fd, "550 no such user\r\n");
                continue;
            }
            msg.recipients << QString::fromUtf8(line.mid(8).trimmed()).remove(u'<').remove(u'>');
            sendAll(fd, "250 ok\r\n");
        } else if (up == "DATA") {
            sendAll(fd, "354 go on\r\n");
            QByteArray data;
            for (;;) {
                if (!readLine(fd, buf, line, m_stop))
                    return;
                if (line == ".")
                    break;
                if (line.startsWith(".."))
                    line.remove(0, 1);
                data += line + "\r\n";
            }
            msg.data = data;
            {
                std::lock_guard<std::mutex> g(m_mutex);
                m_messages.push_back(msg);
            }
            sendAll(fd, "250 queued\r\n");
        } else if (up == "QUIT") {
            sendAll(fd, "221 bye\r\n");
            return;
        } else if (up == "RSET" || up == "NOOP") {
            sendAll(fd, "250 ok\r\n");
        } else {
            sendAll(fd, "502 not implemented\r\n");
        }
    }
}
