/*
 * Encrypts and decrypts short texts for the settings files with one key per installation.
 * cifrarSegredo and decifrarSegredo both get the key from chaveDaInstalacao, which reads the file
 * named by arquivoChaveSegredos, creates it if it cannot be opened, and remembers the key for the
 * process. The encrypted value is a prefix and the Base64 of nonce, cipher text and tag, in that
 * order, so both functions must agree on this layout. Failures are raised as ESegredo.
 */
#include "platform/base/segredos.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

namespace {

constexpr int kTamanhoChave = 32;
constexpr int kTamanhoNonce = 12;
constexpr int kTamanhoTag = 16;
// Marks the format of the stored value; changing it would make decifrarSegredo refuse what is
// already saved.
const QString kPrefixo = QStringLiteral("qz1:");

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Contexto novoContexto()
{
    // The deleter frees the context on the paths that throw as well.
    Contexto c(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!c)
        throw ESegredo(QStringLiteral("Não foi possível iniciar a cifra dos segredos."));
    return c;
}

// An empty result means the file could not be opened, which callers tell apart from a file of the
// wrong length, for which it throws.
QByteArray lerChave(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Asks for one byte more than a key, so that a file that is too long is noticed and not
    // silently cut.
    const QByteArray chave = f.read(kTamanhoChave + 1);
    if (chave.size() != kTamanhoChave)
        throw ESegredo(QStringLiteral("Arquivo de chave dos segredos inválido: ") + caminho);
    // Only the owner may read it; a copy that others can read is closed again when it is ours.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    if (f.permissions() & outros)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return chave;
}

// Made once per installation: written to a private temporary file, then linked into place, so
// two programs starting together end up with the same key.
QByteArray criarChave(const QString &caminho)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QByteArray chave(kTamanhoChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(chave.data()), kTamanhoChave) != 1)
        throw ESegredo(QStringLiteral("Não foi possível gerar a chave dos segredos."));
    const QString temporario = caminho + QStringLiteral(".%1.tmp").arg(::getpid());
    {
        QFile f(temporario);
        // NewOnly refuses a temporary file that already exists, and the permissions are narrowed
        // before the key bytes are written. The block closes the file before it is linked.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(chave) != kTamanhoChave
            || !f.flush())
            throw ESegredo(QStringLiteral("Não foi possível gravar a chave dos segredos em ") + caminho);
    }
    // link fails when the target exists, where a rename would replace it; a key already in use is
    // therefore not overwritten, and the loser of the race takes the existing one below.
    const int r = ::link(QFile::encodeName(temporario).constData(), QFile::encodeName(caminho).constData());
    QFile::remove(temporario);
    if (r != 0) {
        const QByteArray existente = lerChave(caminho); // another program made it first
        if (existente.isEmpty())
            throw ESegredo(QStringLiteral("Não foi possível gravar a chave dos segredos em ") + caminho);
        return existente;
    }
    return chave;
}

QByteArray chaveDaInstalacao()
{
    static std::mutex trava;
    static std::map<QString, QByteArray> chaves;
    const QString caminho = arquivoChaveSegredos();
    // Held while the file is read or made, because the temporary name depends only on the process
    // id and two threads would collide on it.
    std::lock_guard<std::mutex> guarda(trava);
    auto it = chaves.find(caminho);
    if (it != chaves.end())
        return it->second;
    QByteArray chave = lerChave(caminho);
    if (chave.isEmpty())
        chave = criarChave(caminho);
    // Stored only after success, so a failed attempt is tried again at the next call. The path is
    // the map key, so a changed QZ_KEYFILE leads to its own key, but a file replaced under the
    // same path is not read again.
    chaves[caminho] = chave;
    return chave;
}

} // namespace

QString arquivoChaveSegredos()
{
    const QString configurado = qEnvironmentVariable("QZ_KEYFILE").trimmed();
    // A QZ_KEYFILE of blanks counts as not set.
    if (!configurado.isEmpty())
        return configurado;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/QuenzaPDV/segredos.key");
}

// Looks at the prefix alone; a value that passes can still be refused by decifrarSegredo.
bool segredoCifrado(const QString &valor) { return valor.startsWith(kPrefixo); }

QString cifrarSegredo(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    const QByteArray chave = chaveDaInstalacao();
    const QByteArray claro = texto.toUtf8();
    // GCM does not pad, so the cipher text is as long as the UTF-8 text: "abc" takes 12 + 3 + 16 =
    // 31 bytes, which is 44 Base64 characters after the prefix.
    QByteArray saida(kTamanhoNonce + claro.size() + kTamanhoTag, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(saida.data());
    if (RAND_bytes(nonce, kTamanhoNonce) != 1)
        throw ESegredo(QStringLiteral("Não foi possível cifrar o segredo."));
    Contexto ctx = novoContexto();
    int n = 0;
    int fim = 0;
    // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
    // set. The tag exists only after the final step, and it goes right behind the cipher text.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamanhoNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(chave.constData()),
                              nonce) != 1
        || EVP_EncryptUpdate(ctx.get(), nonce + kTamanhoNonce, &n,
                             reinterpret_cast<const unsigned char *>(claro.constData()), int(claro.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), nonce + kTamanhoNonce + n, &fim) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoTag, nonce + kTamanhoNonce + claro.size()) != 1)
        throw ESegredo(QStringLiteral("Não foi possível cifrar o segredo."));
    return kPrefixo + QString::fromLatin1(saida.toBase64());
}

QString decifrarSegredo(const QString &valor)
{
    if (valor.isEmpty())
        return {};
    // One message serves all the refusals below, so the caller learns of a wrong key or an altered
    // value but not which check failed.
    const QString aviso = QStringLiteral("Não foi possível decifrar um segredo das configurações: ele foi gravado "
                                         "com outra chave (arquivo %1) ou foi alterado.")
                              .arg(arquivoChaveSegredos());
    if (!segredoCifrado(valor))
        throw ESegredo(aviso);
    const auto decodificado = QByteArray::fromBase64Encoding(valor.mid(kPrefixo.size()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 28 bytes cannot hold a nonce and a tag, and the length computed below would be
    // negative.
    if (!decodificado || decodificado.decoded.size() < kTamanhoNonce + kTamanhoTag)
        throw ESegredo(aviso);
    const QByteArray &dados = decodificado.decoded;
    const QByteArray chave = chaveDaInstalacao();
    const int tamanho = int(dados.size()) - kTamanhoNonce - kTamanhoTag;
    const auto *nonce = reinterpret_cast<const unsigned char *>(dados.constData());
    // At least one byte, so that OpenSSL gets a real output buffer even when the cipher text is
    // empty.
    QByteArray claro(qMax(tamanho, 1), '\0');
    QByteArray tag = dados.right(kTamanhoTag);
    Contexto ctx = novoContexto();
    int n = 0;
    int fim = 0;
    // The tag must be set before the final step, which is where it is compared. Until that step
    // succeeds the bytes in claro are unverified, so they are turned into text only afterwards.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamanhoNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(chave.constData()),
                              nonce) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()), &n, nonce + kTamanhoNonce,
                             tamanho) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoTag, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()) + n, &fim) != 1)
        throw ESegredo(aviso);
    claro.truncate(n + fim);
    return QString::fromUtf8(claro);
}
