/*
 * Finds certificates in a folder of PKCS#12 files, either to load the one with the serial number
 * given by the source or to list them. Both ways go through the files in name order and try the
 * configured password first, then an empty one, passing over a file that opens with neither.
 * Loading leaves the match open in this object, while listing fills ListaCertificados.
 */
#include "dfe/ssl/dfewincrypt.h"

#include "nfe/comum/eqzdfeexception.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QStringList arquivosDoStore(const QString &pasta)
{
    QDir dir(pasta);
    QStringList out;
    // A missing folder gives an empty list, so it looks like an empty store. QDir matches these
    // patterns without regard to case, so ".PFX" is found too.
    const QStringList nomes =
        dir.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &n : nomes)
        out << dir.absoluteFilePath(n);
    return out;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TDFeWinCrypt::TDFeWinCrypt(TDFeSSLFonteCertificado *fonte) : TDFeOpenSSL(fonte) {}

QString TDFeWinCrypt::PastaStore() const
{
    // An empty store name falls back to "My", so the path then ends in "/My".
    const QString nome = fonte()->nomeStore().isEmpty() ? QStringLiteral("My") : fonte()->nomeStore();
    QString base;
    if (fonte()->localStore() == slLocalMachine)
        base = QStringLiteral("/var/lib/quenzapdv/certificados");
    else
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/QuenzaPDV/certificados");
    return base + QLatin1Char('/') + nome;
}

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie()
{
    const QString serie = fonte()->NumeroSerie();
    const QString senha = fonte()->GETSENHA();
    for (const QString &arquivo : arquivosDoStore(PastaStore())) {
        const QByteArray dados = lerArquivo(arquivo);
        if (!abrirPFX(dados, senha, nullptr) && !abrirPFX(dados, QString(), nullptr))
            continue;
        TDadosCertificado d;
        LerDadosCertificado(Certificado(), d);
        // Compared as text, so the configured serial must be written just as LerDadosCertificado
        // writes it.
        if (d.NumeroSerie == serie) {
            if (!ChavePrivada()) {
                // Let go before the throw, so that a certificate without its key does not stay
                // loaded.
                liberar();
                throw EQzDFeExceptionNoPrivateKey(QStringLiteral("Certificado sem chave privada"));
            }
            return;
        }
        // Not the one sought: released before the next file is tried, and also before the final
        // throw.
        liberar();
    }
    throw EQzDFeException(QStringLiteral("Certificado com número de série %1 não encontrado").arg(serie));
}

void TDFeWinCrypt::LerCertificadosStore()
{
    // Clear destroys the entries, so pointers taken earlier from New or GETOBJECT dangle after
    // this.
    ListaCertificados().Clear();
    const QString senha = fonte()->GETSENHA();
    // The list is read with separate handles so that a loaded certificate stays as it is.
    TDFeOpenSSL leitor(fonte());
    for (const QString &arquivo : arquivosDoStore(PastaStore())) {
        const QByteArray dados = lerArquivo(arquivo);
        if (!leitor.abrirPFX(dados, senha, nullptr) && !leitor.abrirPFX(dados, QString(), nullptr))
            continue;
        LerDadosCertificado(leitor.Certificado(), *ListaCertificados().New());
    }
}
