/*
 * Converts, checks and protects values for the other areas, mostly through functions that keep no
 * state between calls. Recoverable secrets exist in two forms: segredoCifrado recognises the newer
 * one, which goes to decifrarSegredo, while the older one goes through DECRYPT with index 0. User
 * passwords instead become one-way PBKDF2 hashes that only CONFERESENHA can compare. The rest are
 * text, document-number and date helpers, plus access to the host name and to external files.
 */
#include "core/funcoes.h"

#include "nfe/comum/auxiliar.h"
#include "platform/base/segredos.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

// Built-in key phrases; a store replaces them through the environment (see CHAVECRIPTO).
constexpr const char *kFrasesPadrao[4] = {
    "Qz#Pdv7",          // 7 characters: the phrase of every stored secret
    "QzPdv-Chave1#a7K", // 16 characters each
    "QzPdv-Chave2#b8L",
    "QzPdv-Chave3#c9M",
};

// Encrypts and decrypts with the same steps, because the key stream is combined by XOR; the output
// is as long as the input. The 8-bit casts keep every index within the 256 entries. The key must
// not be empty, since its length is the divisor in i % n.
QByteArray rc4(const QByteArray &chave, const QByteArray &dados)
{
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    const int n = chave.size();
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + s[i] + static_cast<std::uint8_t>(chave[i % n]));
        std::swap(s[i], s[j]);
    }
    QByteArray saida(dados.size(), Qt::Uninitialized);
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (int k = 0; k < dados.size(); ++k) {
        a = static_cast<std::uint8_t>(a + 1);
        b = static_cast<std::uint8_t>(b + s[a]);
        std::swap(s[a], s[b]);
        const std::uint8_t ks = s[static_cast<std::uint8_t>(s[a] + s[b])];
        saida[k] = static_cast<char>(static_cast<std::uint8_t>(dados[k]) ^ ks);
    }
    return saida;
}

// The digest has 20 bytes whatever the phrase, even the empty phrase of an index outside 0 to 3,
// so rc4 never gets an empty key.
QByteArray chaveRc4(int indice)
{
    return QCryptographicHash::hash(CHAVECRIPTO(indice).toUtf8(), QCryptographicHash::Sha1);
}

constexpr const char *kPrefixoHash = "pbkdf2-sha256$";
// Written into each new hash. Changing it leaves stored hashes valid, because CONFERESENHA uses
// the count found in the value.
constexpr int kIteracoes = 310000;
constexpr int kTamSal = 16;
// Also the length CONFERESENHA demands of a stored hash, so changing it would make it refuse all
// hashes already stored.
constexpr int kTamHash = 32;

// Throws when OpenSSL reports failure, so the uninitialised buffer is never returned as if it were
// a hash.
QByteArray pbkdf2(const QByteArray &senha, const QByteArray &sal, int iteracoes)
{
    QByteArray saida(kTamHash, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(senha.constData(), static_cast<int>(senha.size()),
                          reinterpret_cast<const unsigned char *>(sal.constData()),
                          static_cast<int>(sal.size()), iteracoes, EVP_sha256(), kTamHash,
                          reinterpret_cast<unsigned char *>(saida.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return saida;
}

} // namespace

QString CHAVECRIPTO(int indice)
{
    if (indice < 0 || indice > 3)
        return QString();
    const QByteArray nome = "QZ_KEYPHRASE" + QByteArray::number(indice);
    // A variable that is set but empty still counts as set and gives an empty phrase. Values
    // encrypted under one phrase do not read back under another, so changing it affects everything
    // stored with ENCRYPT.
    if (qEnvironmentVariableIsSet(nome.constData()))
        return qEnvironmentVariable(nome.constData());
    return QString::fromLatin1(kFrasesPadrao[indice]);
}

QString ENCRYPT(const QString &texto, int indice)
{
    if (texto.isEmpty())
        return QString();
    return QString::fromLatin1(rc4(chaveRc4(indice), texto.toUtf8()).toBase64());
}

QString DECRYPT(const QString &texto, int indice)
{
    if (texto.isEmpty())
        return QString();
    // Text that is not valid Base64 gives an empty result, the same as an empty input; callers
    // cannot tell the two apart.
    const auto dec = QByteArray::fromBase64Encoding(texto.toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!dec)
        return QString();
    return QString::fromUtf8(rc4(chaveRc4(indice), dec.decoded));
}

QString LERSEGREDO(const QString &valor)
{
    return segredoCifrado(valor) ? decifrarSegredo(valor) : DECRYPT(valor, 0);
}

QString LERSEGREDOCOLUNA(const QString &valor)
{
    return segredoCifrado(valor) ? decifrarSegredo(valor) : valor;
}

// Reading may write: a value in the old form is stored again through GRAVARSEGREDOINI before its
// text is returned. An empty value takes the first branch and leaves the file unchanged.
QString LERSEGREDOINI(TIniFile &ini, const QString &secao, const QString &chave)
{
    const QString valor = ini.ReadString(secao, chave, QString());
    if (valor.isEmpty() || segredoCifrado(valor))
        return decifrarSegredo(valor);
    const QString texto = DECRYPT(valor, 0);
    GRAVARSEGREDOINI(ini, secao, chave, texto);
    return texto;
}

void GRAVARSEGREDOINI(TIniFile &ini, const QString &secao, const QString &chave, const QString &texto)
{
    ini.WriteString(secao, chave, cifrarSegredo(texto));
}

void REGRAVARSEGREDOSINI(TIniFile &ini)
{
    // Section and key of each secret in the settings file. A new secret needs a row here to be
    // included in the rewrite.
    static const char *const chaves[][2] = {{"database", "password"}, {"Certificado", "SenhaLocal"}, {"Proxy", "Pass"}};
    for (const auto &c : chaves) {
        const QString secao = QString::fromLatin1(c[0]);
        const QString chave = QString::fromLatin1(c[1]);
        const QString valor = ini.ReadString(secao, chave, QString());
        // LERSEGREDOINI is called for its rewriting alone; the text it returns is dropped.
        if (!valor.isEmpty() && !segredoCifrado(valor))
            LERSEGREDOINI(ini, secao, chave);
    }
}

// Each call draws a new salt, so the same password gives a different text every time and two
// hashes cannot be compared as strings. The "$" separator does not occur in Base64, which lets
// CONFERESENHA split the value again.
QString HASHSENHA(const QString &senha)
{
    QByteArray sal(kTamSal, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), kTamSal) != 1)
        throw std::runtime_error("no random source");
    const QByteArray hash = pbkdf2(senha.toUtf8(), sal, kIteracoes);
    return QString::fromLatin1(kPrefixoHash) + QString::number(kIteracoes) + u'$'
           + QString::fromLatin1(sal.toBase64()) + u'$' + QString::fromLatin1(hash.toBase64());
}

bool SENHAEHASH(const QString &armazenada)
{
    return armazenada.startsWith(QLatin1String(kPrefixoHash));
}

bool CONFERESENHA(const QString &digitada, const QString &armazenada)
{
    // The test for an empty stored value matters: DECRYPT turns it into an empty text, which would
    // otherwise equal an empty typed password.
    if (!SENHAEHASH(armazenada))
        return !armazenada.isEmpty() && DECRYPT(armazenada, 0) == digitada;
    // With the prefix removed, exactly three parts remain: iterations, salt and hash.
    const QStringList partes = armazenada.mid(int(qstrlen(kPrefixoHash))).split(u'$');
    if (partes.size() != 3)
        return false;
    bool ok = false;
    const int iteracoes = partes[0].toInt(&ok);
    // A stored count outside these bounds is not ours: refuse rather than spin for minutes.
    if (!ok || iteracoes < 1000 || iteracoes > 5000000)
        return false;
    const auto sal = QByteArray::fromBase64Encoding(partes[1].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const auto esperado = QByteArray::fromBase64Encoding(partes[2].toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    // The length must be checked before the comparison below, which reads kTamHash bytes from both
    // buffers.
    if (!sal || !esperado || sal.decoded.isEmpty() || esperado.decoded.size() != kTamHash)
        return false;
    const QByteArray calculado = pbkdf2(digitada.toUtf8(), sal.decoded, iteracoes);
    return CRYPTO_memcmp(calculado.constData(), esperado.decoded.constData(), kTamHash) == 0;
}

void LIMPARPARAMETROSQUERY(TDataSet *dataset)
{
    // The cast gives null for other dataset types and for a null pointer, so both are accepted and
    // nothing happens.
    if (auto *q = dynamic_cast<TQuery *>(dataset))
        q->Params().ClearValues();
}

QString APENASNUMEROSSTR(const QString &texto)
{
    return QzSoNumeros(texto);
}

QString SONUMERO(const QString &texto)
{
    return APENASNUMEROSSTR(texto).trimmed();
}

// Keeps digits and commas only: "R$ 1.234,56" becomes "1234,56".
QString SONUMEROEVIRGULA(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == u',')
            r += c;
    return r;
}

// Changes only the first point into a comma: "1.234.5" becomes "1,234.5".
QString VIRGPORPONTO(const QString &texto)
{
    QString r = texto;
    const int p = r.indexOf(u'.');
    if (p >= 0)
        r[p] = u',';
    return r;
}

// Recomputes both check digits and compares them with the last two. Weights rise from 2, starting
// at the right; for a CNPJ they return to 2 after 9. For 123.456.789-09 the first sum is 210,
// remainder 1, giving 10 and so 0; with that 0 appended the sum is 255, remainder 2, giving 9.
// Zeros alone, in either length, are accepted at once.
bool FVALIDACPFCNPJ(const QString &numero)
{
    if (numero == QLatin1String("00000000000") || numero == QLatin1String("00000000000000"))
        return true;
    const QString d = APENASNUMEROSSTR(numero);
    const bool cnpj = d.size() == 14;
    if (d.size() != 11 && !cnpj)
        return false;
    const QString base = d.left(d.size() - 2);
    auto digito = [cnpj](const QString &s) {
        int soma = 0;
        int peso = 2;
        for (int i = s.size() - 1; i >= 0; --i) {
            soma += s[i].digitValue() * peso;
            ++peso;
            if (cnpj && peso > 9)
                peso = 2;
        }
        // Remainders 0 and 1 give 11 and 10, which do not fit in one digit and become 0.
        const int dv = 11 - soma % 11;
        return dv >= 10 ? 0 : dv;
    };
    const int dv1 = digito(base);
    const int dv2 = digito(base + QString::number(dv1));
    return d[d.size() - 2].digitValue() == dv1 && d[d.size() - 1].digitValue() == dv2;
}

QString PRIMEIROULTIMONOME(const QString &nome)
{
    const int primeiro = nome.indexOf(u' ');
    const int ultimo = nome.lastIndexOf(u' ');
    const QString inicio = primeiro < 0 ? QString() : nome.left(primeiro);
    // The last name keeps the space before it, so "Maria da Silva" is joined with two spaces,
    // which the replace below reduces to one: "Maria Silva".
    const QString fim = ultimo < 0 ? nome : nome.mid(ultimo);
    QString r = inicio + u' ' + fim;
    r.replace(QLatin1String("  "), QLatin1String(" "));
    return r;
}

QDateTime FORMATODATAHORAQUERY(int hora, int minuto, int segundo, const QDateTime &dataHora)
{
    return QDateTime(dataHora.date(), QTime(hora, minuto, segundo, 0), dataHora.timeZone());
}

// Replaces only the seconds and clears the milliseconds: 14:35:20 with 59 becomes 14:35:59.000, in
// the same time zone.
QDateTime FORMATODATAHORAQUERY(int segundo, const QDateTime &dataHora)
{
    const QTime t = dataHora.time();
    return QDateTime(dataHora.date(), QTime(t.hour(), t.minute(), segundo, 0),
                     dataHora.timeZone());
}

QStringList STR2TSTRING(const QString &texto)
{
    // The pair comes first in the pattern so that a Windows line break counts as one break and not
    // two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(quebra);
    // A final line break ends the last line; it does not open an empty one.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Works on UTF-8 bytes, each followed by a space. Quotes, the backtick, control characters and
// bytes above 126 appear as "#" and their number: "A1" gives "A 1 " and "é" gives "#195 #169 ".
QString CONVERTE(const QString &texto)
{
    QString r;
    for (char ch : texto.toUtf8()) {
        const int c = static_cast<unsigned char>(ch);
        const bool visivel = (c >= 32 && c <= 33) || (c >= 35 && c <= 38) || (c >= 40 && c <= 95)
                             || (c >= 97 && c <= 126);
        if (visivel)
            r += QChar(c) + QLatin1String(" ");
        else
            r += u'#' + QString::number(c) + u' ';
    }
    return r;
}

QString GETHOSTNAME()
{
    // The zeroed buffer and the byte held back in the call keep the name terminated even if it is
    // cut short.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(buf);
}

bool EXECWIN(const QString &arquivo, int modo)
{
    Q_UNUSED(modo);
    const QFileInfo info(arquivo);
    if (!info.exists()) {
        ShowMessage(QStringLiteral("Não foi possível locallizar o arquivo: \n") + arquivo);
        return false;
    }
    // Folders also report themselves as executable, so isFile sends them to the desktop instead. A
    // program starts with its own folder as the working directory.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
