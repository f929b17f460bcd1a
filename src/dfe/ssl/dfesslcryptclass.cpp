/*
 * Loads the certificate from the source its owner has set and leaves the real cryptography to
 * derived back-ends. File and URL sources are both turned into PFX bytes, stored in the owner and
 * opened through the virtual CarregarCertificadoDeDadosPFX, which here only throws.
 * CarregarCertificado drives the order: unload, load, read the description, mark as loaded. The
 * URL path also needs that description midway, to judge whether its cached copy still serves.
 */
#include "dfe/ssl/dfesslcryptclass.h"

#include "nfe/comum/eqzdfeexception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSLFonteCertificado *fonte) : m_fonte(fonte) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// Being [[noreturn]], it lets the value-returning stubs below end without a return; the virtual
// ClassName puts the concrete back-end in the message.
void TDFeSSLCryptClass::naoSuportado(const QString &operacao) const
{
    throw EQzDFeException(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

void *TDFeSSLCryptClass::GetCertContextWinApi() { return nullptr; }

QByteArray TDFeSSLCryptClass::GetCertPFXData() { return m_fonte->DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const QString arquivo = m_fonte->ArquivoPFX();
    QFile f(arquivo);
    if (!QFileInfo::exists(arquivo) || !f.open(QIODevice::ReadOnly))
        throw EQzDFeException(QStringLiteral("Arquivo: %1 não encontrado").arg(arquivo));
    const QByteArray dados = f.readAll();
    f.close();
    // The bytes go to the owner first because the loader takes no argument and reads them from
    // there.
    m_fonte->SETDADOSPFX(dados);
    CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    const QString arquivoCache = m_fonte->ArquivoPFX();
    const QString url = m_fonte->URLPFX();

    bool copiaBoa = false;
    QString cnpjAnterior;
    if (!arquivoCache.isEmpty() && QFileInfo::exists(arquivoCache)) {
        CarregarCertificadoDeArquivoPFX();
        LerInfoCertificadoCarregado();
        const qint64 diasRestantes = QDate::currentDate().daysTo(m_dadosCertificado.DataVenc.date());
        cnpjAnterior = m_dadosCertificado.CNPJ();
        // With 16 days left the copy is used as it is; with 15 or fewer it is used only if the
        // file was written today, so a renewed download that is itself near expiry is not fetched
        // again at every load that day. An unread expiry date counts as 0 days.
        copiaBoa = diasRestantes > 15
                   || QFileInfo(arquivoCache).lastModified().date() >= QDate::currentDate();
    }
    if (copiaBoa)
        return;

    // A certificate is fetched only over verified https.
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EQzDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    int codigo = 0;
    const QByteArray corpo = m_fonte->baixarSemCertificado(url, codigo);
    if (codigo < 200 || codigo > 202)
        throw EQzDFeException(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(codigo).arg(url));
    if (corpo.isEmpty())
        throw EQzDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    m_fonte->SETDADOSPFX(corpo);
    try {
        // The cached certificate may still be loaded at this point; its CNPJ was copied out
        // earlier because unloading clears the description.
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
        LerInfoCertificadoCarregado();
    } catch (const std::exception &) {
        throw EQzDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    }
    // Checked before the cache is written, so another holder's certificate cannot replace the copy
    // on disk. Without an earlier copy there is nothing to compare.
    if (!cnpjAnterior.isEmpty() && m_dadosCertificado.CNPJ() != cnpjAnterior)
        throw EQzDFeException(QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));

    if (!arquivoCache.isEmpty()) {
        // The copy holds a private key: readable by the owner only.
        QFile::remove(arquivoCache);
        QSaveFile f(arquivoCache);
        if (f.open(QIODevice::WriteOnly)) {
            // Set before the write, so the key never sits in a file with wider access. A failed
            // save raises no error, as the certificate is already loaded.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.write(corpo);
            if (f.commit())
                QFile::setPermissions(arquivoCache, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    throw EQzDFeException(QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: %1").arg(ClassName()));
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    naoSuportado(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

void TDFeSSLCryptClass::LerInfoCertificadoCarregado() {}

void TDFeSSLCryptClass::Clear()
{
    m_dadosCertificado.Clear();
    m_listaCertificados.Clear();
}

QString TDFeSSLCryptClass::Versao() { return {}; }

QByteArray TDFeSSLCryptClass::CalcHash(const QByteArray &, TSSLDgst, bool)
{
    naoSuportado(QStringLiteral("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(const QByteArray &, TSSLDgst, const QByteArray &, bool)
{
    naoSuportado(QStringLiteral("ValidarHash"));
}

void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    m_certificadoLido = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    naoSuportado(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    naoSuportado(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString &)
{
    naoSuportado(QStringLiteral("CarregarCertificadoPublico"));
}

void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    // The URL must come before the data: a download leaves its bytes in the owner, and testing
    // those first would skip the expiry check on the next load.
    if (!m_fonte->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!m_fonte->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!m_fonte->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!m_fonte->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EQzDFeException(QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    LerInfoCertificadoCarregado();
    // Set last, so a load that throws leaves the flag false, as the unload above set it.
    m_certificadoLido = true;
}
