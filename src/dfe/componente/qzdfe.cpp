/*
 * Gives a fiscal document component its common services: settings, writing XML files, mail, status
 * and log, finding schema files and looking up web service addresses. Failures go through
 * GERAREXCEPTION, which throws unless the log handler takes the message, so code after such a call
 * can still run. Schema names and the services INI are read when first needed and then kept. A
 * service lookup goes from section to section until it finds an address, and an installed schema
 * may then settle the version.
 */
#include "dfe/componente/qzdfe.h"

#include "dfe/componente/qzmaillink.h"
#include "dfe/configuracoes/configuracoes.h"
#include "nfe/comum/eqzdfeexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cstdio>

TQzDFe::TQzDFe() = default;
TQzDFe::~TQzDFe() = default;

TConfiguracoes &TQzDFe::Configuracoes()
{
    // Built on the first call and kept. The CA file is copied to m_ssl only at that moment, so a
    // later change of the setting is not carried over here.
    if (!m_configuracoes) {
        m_configuracoes = CREATECONFIGURACOES();
        // The facade starts from the settings' trust (the ICP-Brasil bundle by default).
        m_ssl.ArquivoCA = m_configuracoes->Certificados().ArquivoCA();
    }
    return *m_configuracoes;
}

QString TQzDFe::GETNOMEMODELODFE() { return {}; }
QString TQzDFe::GETNAMESPACEURI() { return {}; }
// The empty answer makes LERSERVICODEPARAMS skip the schema step and keep the version found with
// the address.
QString TQzDFe::NOMESERVICOTONOMESCHEMA(const QString &) { return {}; }

std::unique_ptr<TConfiguracoes> TQzDFe::CREATECONFIGURACOES()
{
    return std::make_unique<TConfiguracoes>(this);
}

namespace {

QString comBarra(const QString &pasta)
{
    // An empty folder stays empty, because a slash added to it would point at the root.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator()))
        return pasta;
    return pasta + QLatin1Char('/');
}

bool declaraUTF8(const QString &xml)
{
    if (!xml.startsWith(QLatin1String("<?xml")))
        return false;
    // Without the closing mark indexOf gives -1, so only one character is left and the answer is
    // false.
    const QString decl = xml.left(xml.indexOf(QLatin1String("?>")) + 2).toLower();
    return decl.contains(QLatin1String("utf-8"));
}

} // namespace

bool TQzDFe::GRAVAR(const QString &nomeArquivo, const QString &conteudoXML, const QString &path, bool conteudoEhUTF8,
                    bool duravel)
{
    const QFileInfo info(nomeArquivo);
    if (info.fileName().isEmpty())
        GERAREXCEPTION(QStringLiteral("Nome de arquivo não informado"));

    QString pasta;
    // A folder inside the file name wins over path, and path wins over the configured PathSalvar.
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
    // mkpath also succeeds when the folder already exists.
    if (!pasta.isEmpty() && !QDir().mkpath(pasta)) {
        erro = QStringLiteral("Não foi possível criar a pasta ") + pasta;
    } else if (duravel) {
        // QSaveFile writes beside the target and replaces it at commit, so a failed write leaves
        // the former file as it was.
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
            erro = f.errorString();
    } else {
        // Still replaced whole, so a reader never meets half a file; only the sync is left out.
        QTemporaryFile f(destino + QStringLiteral(".XXXXXX"));
        f.setAutoRemove(true);
        // A QTemporaryFile starts out readable by its owner only, so the usual file permissions
        // are set before the rename. The flush must also come first, or the renamed file could
        // still lack text held in the buffer. std::rename is used because QFile's own rename
        // refuses a target that exists.
        if (!f.open()
            || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther) || f.write(texto.toUtf8()) < 0 || !f.flush()
            || std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(destino).constData()) != 0)
            erro = f.errorString().isEmpty() ? QStringLiteral("Não foi possível gravar ") + destino : f.errorString();
        else
            f.setAutoRemove(false);
    }
    if (!erro.isEmpty())
        GERAREXCEPTION(QStringLiteral("Erro ao salvar.\r\n") + erro);
    return true;
}

// Tells, without touching the disk, whether GRAVAR would write this text unchanged: no declaration
// to add, no marker to remove, and nothing lost on the way through UTF-8. A lone surrogate, for
// example, comes back as a replacement character and gives false.
bool TQzDFe::GRAVADOCOMOESTA(const QString &conteudoXML)
{
    return declaraUTF8(conteudoXML) && !conteudoXML.contains(QLatin1String("<-><->"))
           && QString::fromUtf8(conteudoXML.toUtf8()) == conteudoXML;
}

namespace {

// The plain alternative of an HTML line: tags dropped, the usual entities read.
QString semMarcacao(const QString &linha)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString s = linha;
    // Tags go before the entities are read, so an escaped &lt;b&gt; survives as visible text
    // instead of being dropped as a tag.
    s.remove(tag);
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last: &amp;lt; must end as &lt;, and reading it earlier would turn it
    // into a bare less-than sign.
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

} // namespace

void TQzDFe::ENVIAREMAIL(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                         const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamNFe,
                         const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    if (!m_mail) {
        GERAREXCEPTION(QStringLiteral("Componente QzMail não associado"));
        return; // the log handler took the failure
    }
    TQzMensagemDFe m;
    m.Para = sPara;
    m.Assunto = sAssunto;
    m.Corpo = sMensagem;
    for (const QString &linha : sMensagem)
        m.CorpoTexto << semMarcacao(linha);
    m.CC = sCC;
    m.CCO = sBCC;
    m.ResponderPara = sReplyTo;
    m.Anexos = Anexos;
    if (StreamNFe) {
        if (!StreamNFe->isOpen())
            StreamNFe->open(QIODevice::ReadOnly);
        // A stream that was just written stands at its end, where readAll would return nothing.
        StreamNFe->seek(0);
        m.DadosAnexo = StreamNFe->readAll();
        m.NomeAnexo = NomeArq;
    }
    SETSTATUS(STNFEEMAIL);
    // Brings the status back to idle on leaving, also when ENVIAR throws.
    const auto ocioso = qScopeGuard([this] { SETSTATUS(STIDLE); });
    m_mail->ENVIAR(m);
}

void TQzDFe::SETSTATUS(TSTATUSQZNFE value)
{
    if (value == m_status)
        return;
    // Stored before the handler runs, so a handler that asks for the status sees the new one.
    m_status = value;
    if (OnStatusChange)
        OnStatusChange();
}

bool TQzDFe::FAZERLOG(const QString &linha)
{
    // False means nobody took the line, and GERAREXCEPTION then throws.
    if (linha.isEmpty() || !OnGerarLog)
        return false;
    return OnGerarLog(linha);
}

void TQzDFe::GERAREXCEPTION(const QString &mensagem, const std::exception *erro)
{
    QString texto = mensagem;
    if (erro) {
        const auto *qz = dynamic_cast<const EQzException *>(erro);
        texto += QStringLiteral("\r\n") + (qz ? qz->Message() : QString::fromUtf8(erro->what()));
    }
    // A handler that returns true replaces the exception, and control goes back to the caller.
    // Callers that cannot go on need their own return, as ENVIAREMAIL has.
    if (!FAZERLOG(QStringLiteral("ERRO: ") + texto))
        throw EQzDFeException(texto);
}

QString TQzDFe::EXTRAIRVERSAONOMEARQUIVOSCHEMA(const QString &nomeArquivo)
{
    // For nfe_v4.00.xsd this gives 4.00; a name without the version mark gives an empty text.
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
    // Two decimals, as in the file names: 4 becomes 4.00. Zero or less means no version and gives
    // an empty text.
    return versao > 0 ? QString::number(versao, 'f', 2) : QString();
}

double TQzDFe::VERSAOSCHEMASTRINGTODOUBLE(const QString &versao)
{
    bool ok = false;
    const double v = versao.trimmed().toDouble(&ok);
    // Text that is not a number gives 0, which the schema search skips.
    return ok ? v : 0;
}

// versao goes in as the version wanted and comes out as the version found. An exact match leaves
// it alone, and so does an empty nomeSchema.
void TQzDFe::ACHAARQUIVOSCHEMA(const QString &nomeSchema, double &versao, QString &arqSchema)
{
    arqSchema.clear();
    if (nomeSchema.isEmpty())
        return;

    const QString pasta = comBarra(Configuracoes().Arquivos().PathSchemas());
    // The file list is kept per folder, so a schema added later to the same folder is not seen
    // while the list has entries. An empty list is read again on the next call.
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
    // Falls back to the highest version not above the one wanted: asked for 4.00 with 2.00, 3.10
    // and 5.00 installed, it takes 3.10. A name whose version part is not a plain number counts as
    // 0 and is passed over.
    if (achado.isEmpty() && versao > 0) {
        const QString prefixo = nomeSchema + QStringLiteral("_v");
        double melhor = 0;
        for (const QString &arq : std::as_const(m_listaSchemas)) {
            if (!arq.startsWith(prefixo, Qt::CaseInsensitive))
                continue;
            const double v = VERSAOSCHEMASTRINGTODOUBLE(EXTRAIRVERSAONOMEARQUIVOSCHEMA(arq));
            if (v > 0 && v > melhor && v <= versao) {
                melhor = v;
                achado = arq;
            }
        }
        // Stays 0 when no file fits, which tells the caller that no schema decides the version.
        versao = melhor;
    }
    if (!achado.isEmpty())
        arqSchema = pasta + achado;
}

void TQzDFe::LERPARAMSINI(bool apenasSeNaoLido)
{
    if (apenasSeNaoLido && m_servicosLidos)
        return;
    TWebServicesConf &ws = Configuracoes().WebServices();
    // Params is loaded only when empty, so a forced run parses the lines already in memory again.
    if (ws.Params.isEmpty())
        ws.LerParams();
    m_servicos.clear();
    Secao *atual = nullptr;
    for (const QString &bruta : ws.Params) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // Names are stored in upper case, and the lookups convert theirs the same way. A
            // section that appears twice is merged, and a repeated key keeps its last value.
            atual = &m_servicos[linha.mid(1, linha.size() - 2).trimmed().toUpper()];
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so an address with further ones in its query stays
        // whole. Lines before the first section or without a key name are ignored.
        if (atual && igual > 0)
            (*atual)[linha.left(igual).trimmed().toUpper()] = linha.mid(igual + 1).trimmed();
    }
    m_servicosLidos = true;
}

QString TQzDFe::lerChave(const QString &secao, const QString &chave)
{
    // Does not load the INI itself, so LERPARAMSINI must have run. It uses find and not the index
    // operator, which would add the section asked for and spoil the missing-section test in
    // LERSERVICODEPARAMS.
    const auto s = m_servicos.find(secao.toUpper());
    if (s == m_servicos.end())
        return {};
    const auto k = s->second.find(chave.toUpper());
    return k == s->second.end() ? QString() : k->second;
}

void TQzDFe::lerServicoChave(const QString &secao, const QString &servico, double &versao, QString &url)
{
    url.clear();
    double achada = 0;
    LERPARAMSINI(true);
    const auto s = m_servicos.find(secao.toUpper());
    if (s != m_servicos.end()) {
        // Tries the exact version first, for instance servico_4.00, then the highest version not
        // above it, and last the key without a version. That last case reports version 0, as does
        // finding nothing.
        url = lerChave(secao, servico + QLatin1Char('_') + QString::number(versao, 'f', 2));
        if (!url.isEmpty()) {
            achada = versao;
        } else {
            const QString prefixo = servico.toUpper() + QLatin1Char('_');
            for (const auto &[chave, valor] : s->second) {
                if (!chave.startsWith(prefixo))
                    continue;
                bool ok = false;
                // A longer service name with the same beginning leaves more than a number here, so
                // the conversion fails and the key is skipped.
                const double v = chave.mid(prefixo.size()).toDouble(&ok);
                if (ok && v > 0 && v > achada && v <= versao) {
                    achada = v;
                    url = valor;
                }
            }
            if (achada == 0)
                url = lerChave(secao, servico);
        }
    }
    versao = achada;
}

void TQzDFe::LERSERVICODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                                const QString &servico, double &versao, QString &url, QString &nomeServico,
                                QString &soapAction)
{
    if (modeloDFe.isEmpty())
        GERAREXCEPTION(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty())
        GERAREXCEPTION(QStringLiteral("UF não pode ser vazia"));
    const QString recurso = Configuracoes().WebServices().ResourceName;
    // For modeloDFe NFe and uf SP this gives NFe_SP_P in production and NFe_SP_H in any other
    // environment.
    QString secao = modeloDFe + QLatin1Char('_') + uf + QLatin1Char('_')
                    + (ambiente == taProducao ? QStringLiteral("P") : QStringLiteral("H"));
    const double pedida = versao;
    QStringList visitadas;
    for (;;) {
        // Each section starts again from the version asked for, since lerServicoChave overwrites
        // its argument, with 0 when it finds nothing.
        double v = pedida;
        lerServicoChave(secao, servico, v, url);
        nomeServico.clear();
        soapAction.clear();
        // WSDL and SoapAction do not hold the values themselves: each names another section, where
        // the service is looked up. The INI is loaded by now, through lerServicoChave above.
        const QString wsdl = lerChave(secao, QStringLiteral("WSDL"));
        if (!wsdl.isEmpty())
            nomeServico = lerChave(wsdl, servico);
        const QString acao = lerChave(secao, QStringLiteral("SoapAction"));
        if (!acao.isEmpty())
            soapAction = lerChave(acao, servico);
        if (!url.isEmpty()) {
            versao = v;
            break;
        }
        // Sections already searched are remembered, so a chain of Usar entries that leads back to
        // one of them is reported.
        if (visitadas.contains(secao, Qt::CaseInsensitive))
            GERAREXCEPTION(QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                               .arg(secao, recurso));
        visitadas << secao;
        if (m_servicos.find(secao.toUpper()) == m_servicos.end())
            GERAREXCEPTION(QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, recurso));
        const QString usar = lerChave(secao, QStringLiteral("Usar"));
        if (usar.isEmpty())
            GERAREXCEPTION(QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                               .arg(servico, secao, recurso));
        // Usar holds a full section name, environment letter included, so nothing is added to it.
        secao = usar;
    }
    // The installed schema of the service decides the version when there is one.
    const QString schema = NOMESERVICOTONOMESCHEMA(servico);
    if (!schema.isEmpty()) {
        // The search starts from the version asked for, not the one the address was found under.
        // With 4.00 asked, an address found at 3.10 and a 4.00 schema installed, versao ends as
        // 4.00 and the address stays.
        double versaoSchema = pedida;
        QString arquivo;
        ACHAARQUIVOSCHEMA(schema, versaoSchema, arquivo);
        if (versaoSchema > 0)
            versao = versaoSchema;
    }
}

void TQzDFe::LERSERVICODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                                const QString &servico, double &versao, QString &url)
{
    QString nome, acao;
    LERSERVICODEPARAMS(modeloDFe, uf, ambiente, servico, versao, url, nome, acao);
}

QString TQzDFe::LERURLDEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                               const QString &servico, double versaoBase)
{
    QString url;
    LERSERVICODEPARAMS(modeloDFe, uf, ambiente, servico, versaoBase, url);
    return url;
}

double TQzDFe::LERVERSAODEPARAMS(const QString &modeloDFe, const QString &uf, TqzTipoAmbiente ambiente,
                                 const QString &servico, double versaoBase)
{
    QString url;
    LERSERVICODEPARAMS(modeloDFe, uf, ambiente, servico, versaoBase, url);
    // versaoBase is this method's own copy, overwritten by the lookup, so the caller's variable
    // keeps its value.
    return versaoBase;
}
