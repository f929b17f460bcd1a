/*
 * Gives a fiscal-document component its settings, file saving, status and log events, and schema
 * lookup. Settings are created on demand and supply the default folders for saving and for
 * schemas. Errors found here go through GERAREXCEPTION, which offers the text to the log handler
 * before it throws. Schema lookup caches the folder's file list and can settle for an older
 * version than the one asked for.
 */
#include "dfe/qzdfe.h"

#include "dfe/configuracoes.h"
#include "nfe/eqzdfeexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TQzDFe::TQzDFe() = default;
TQzDFe::~TQzDFe() = default;

TConfiguracoes &TQzDFe::Configuracoes()
{
    // Created here and not in the constructor, where the virtual call would reach only the base
    // CREATECONFIGURACOES.
    if (!m_configuracoes)
        m_configuracoes = CREATECONFIGURACOES();
    return *m_configuracoes;
}

QString TQzDFe::GETNOMEMODELODFE() { return {}; }
QString TQzDFe::GETNAMESPACEURI() { return {}; }
QString TQzDFe::NOMESERVICOTONOMESCHEMA(const QString &) { return {}; }

std::unique_ptr<TConfiguracoes> TQzDFe::CREATECONFIGURACOES()
{
    return std::make_unique<TConfiguracoes>(this);
}

namespace {

QString comBarra(const QString &pasta)
{
    // An empty folder stays empty, which means the current directory; adding a slash would turn it
    // into the root.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator()))
        return pasta;
    return pasta + QLatin1Char('/');
}

bool declaraUTF8(const QString &xml)
{
    if (!xml.startsWith(QLatin1String("<?xml")))
        return false;
    // Only the declaration is searched, in lower case, so "UTF-8" matches and the same words in
    // the document body do not.
    const QString decl = xml.left(xml.indexOf(QLatin1String("?>")) + 2).toLower();
    return decl.contains(QLatin1String("utf-8"));
}

} // namespace

bool TQzDFe::GRAVAR(const QString &nomeArquivo, const QString &conteudoXML, const QString &path, bool conteudoEhUTF8)
{
    const QFileInfo info(nomeArquivo);
    if (info.fileName().isEmpty())
        GERAREXCEPTION(QStringLiteral("Nome de arquivo não informado"));

    QString pasta;
    // A folder inside the file name wins over the path argument, and that one wins over the
    // configured save folder.
    if (nomeArquivo.contains(QLatin1Char('/')) || nomeArquivo.contains(QLatin1Char('\\')))
        pasta = info.path();
    else if (!path.isEmpty())
        pasta = path;
    else
        pasta = Configuracoes().Arquivos().PathSalvar();
    pasta = comBarra(pasta);

    QString texto = conteudoXML;
    texto.remove(QStringLiteral("<-><->"));
    // The text is held as Unicode; it is always written out as UTF-8, so only a missing
    // UTF-8 declaration needs adding.
    if (conteudoEhUTF8 && !declaraUTF8(texto))
        texto.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const QString destino = pasta + info.fileName();
    QString erro;
    if (!pasta.isEmpty() && !QDir().mkpath(pasta)) {
        erro = QStringLiteral("Não foi possível criar a pasta ") + pasta;
    } else {
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves an earlier file of that name intact.
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
            erro = f.errorString();
    }
    if (!erro.isEmpty())
        GERAREXCEPTION(QStringLiteral("Erro ao salvar.\r\n") + erro);
    return true;
}

void TQzDFe::SETSTATUS(TSTATUSQZNFE value)
{
    if (value == m_status)
        return;
    // The new status is stored before the event fires, so a handler that reads it sees the new
    // value.
    m_status = value;
    if (OnStatusChange)
        OnStatusChange();
}

// The result is the handler's own answer, and false when there is no handler or no text.
// GERAREXCEPTION relies on it to decide whether to throw.
bool TQzDFe::FAZERLOG(const QString &linha)
{
    if (linha.isEmpty() || !OnGerarLog)
        return false;
    return OnGerarLog(linha);
}

// Throws only when the log handler did not accept the message. With a handler that returns true,
// control comes back to the caller, so code after a call to this method can run.
void TQzDFe::GERAREXCEPTION(const QString &mensagem, const std::exception *erro)
{
    QString texto = mensagem;
    if (erro) {
        const auto *qz = dynamic_cast<const EQzException *>(erro);
        texto += QStringLiteral("\r\n") + (qz ? qz->Message() : QString::fromUtf8(erro->what()));
    }
    if (!FAZERLOG(QStringLiteral("ERRO: ") + texto))
        throw EQzDFeException(texto);
}

// Takes what lies between the first "_v" and ".xsd": "nfe_v4.00.xsd" gives "4.00". A name without
// "_v" gives an empty text.
QString TQzDFe::EXTRAIRVERSAONOMEARQUIVOSCHEMA(const QString &nomeArquivo)
{
    const int p = nomeArquivo.indexOf(QLatin1String("_v"));
    if (p < 0)
        return {};
    QString resto = nomeArquivo.mid(p + 2);
    const int fim = resto.indexOf(QLatin1String(".xsd"), 0, Qt::CaseInsensitive);
    if (fim >= 0)
        resto.truncate(fim);
    return resto;
}

QString TQzDFe::VERSAOSCHEMADOUBLETOSTRING(double versao)
{
    // Two decimals, as in the schema file names: 4 becomes "4.00". Zero and negative versions mean
    // no version and give an empty text.
    return versao > 0 ? QString::number(versao, 'f', 2) : QString();
}

double TQzDFe::VERSAOSCHEMASTRINGTODOUBLE(const QString &versao)
{
    bool ok = false;
    const double v = versao.trimmed().toDouble(&ok);
    // Text that is not a number gives 0, which ACHAARQUIVOSCHEMA skips as a file without a usable
    // version.
    return ok ? v : 0;
}

// Looks for the exact version first and then for the nearest older one. versao is both input and
// output: after a fallback it holds the version found. arqSchema stays empty when nothing fits.
void TQzDFe::ACHAARQUIVOSCHEMA(const QString &nomeSchema, double &versao, QString &arqSchema)
{
    arqSchema.clear();
    if (nomeSchema.isEmpty())
        return;

    const QString pasta = comBarra(Configuracoes().Arquivos().PathSchemas());
    // The cached list belongs to one folder and is dropped when the configured folder changes. A
    // file added later to the same folder is not seen while the list is filled.
    if (!m_pathSchemasLido || pasta != m_pathSchemas) {
        m_listaSchemas.clear();
        m_pathSchemas = pasta;
        m_pathSchemasLido = true;
    }
    if (m_listaSchemas.isEmpty()) {
        m_listaSchemas = QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name);
        if (m_listaSchemas.isEmpty())
            GERAREXCEPTION(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + pasta);
    }

    const QString procurado = versao != 0
        ? nomeSchema + QStringLiteral("_v") + VERSAOSCHEMADOUBLETOSTRING(versao) + QStringLiteral(".xsd")
        : nomeSchema + QStringLiteral(".xsd");
    // Schema names are matched without regard to case ("Nfe" names nfe_v4.00.xsd).
    QString achado;
    for (const QString &arq : std::as_const(m_listaSchemas))
        if (arq.compare(procurado, Qt::CaseInsensitive) == 0)
            achado = arq;
    if (achado.isEmpty() && versao > 0) {
        const QString prefixo = nomeSchema + QStringLiteral("_v");
        double melhor = 0;
        for (const QString &arq : std::as_const(m_listaSchemas)) {
            if (!arq.startsWith(prefixo, Qt::CaseInsensitive))
                continue;
            const double v = VERSAOSCHEMASTRINGTODOUBLE(EXTRAIRVERSAONOMEARQUIVOSCHEMA(arq));
            // Keeps the highest version not above the one asked for: with 3.10 and 4.00 on disk, a
            // request for 4.10 settles on 4.00.
            if (v > 0 && v > melhor && v <= versao) {
                melhor = v;
                achado = arq;
            }
        }
        // Becomes 0 when no older version exists either.
        versao = melhor;
    }
    if (!achado.isEmpty())
        arqSchema = pasta + achado;
}
