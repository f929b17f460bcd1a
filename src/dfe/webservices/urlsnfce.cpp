/*
 * Looks up a service address in INI text by section, key and version. The text is the built-in
 * resource or, when a file is named, that file alone, and it is parsed again on each LERURL call,
 * since nothing is cached. The search starts at the section of the state and environment and
 * follows USAR links from section to section until one yields a non-empty address. A dead end, a
 * missing section or a loop raises EQzDFeException.
 */
#include "dfe/webservices/urlsnfce.h"

#include "dfe/configuracoes/webservicesconf.h"
#include "nfe/comum/eqzdfeexception.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

namespace {

using Secoes = QMap<QString, QMap<QString, QString>>;

// Keys are compared without regard to case: they are kept upper-cased.
Secoes lerIni(const QString &texto)
{
    Secoes secoes;
    QString atual;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            atual = linha.mid(1, linha.size() - 2).trimmed();
            // Registers the section even if no key follows, so that LERURL reports a missing key
            // rather than a missing section. Section names keep their case, unlike keys.
            secoes[atual];
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0 || atual.isEmpty())
            continue;
        // The split is at the first '=', so an address with its own '=' in the query string stays
        // whole. A repeated key keeps its last value.
        secoes[atual][linha.left(igual).trimmed().toUpper()] = linha.mid(igual + 1).trimmed();
    }
    return secoes;
}

QString lerChave(const QMap<QString, QString> &secao, const QString &chave, double versao)
{
    const QString base = chave.toUpper();
    const QString exata = base + QLatin1Char('_') + QString::number(versao, 'f', 2);
    if (!secao.value(exata).isEmpty())
        return secao.value(exata);
    // For version 4.00 with keys _3.10 and _5.00, 3.10 wins. If the winning key has an empty
    // value, the bare key is used, not a lower version.
    double melhor = 0;
    QString url;
    for (auto it = secao.cbegin(); it != secao.cend(); ++it) {
        if (!it.key().startsWith(base + QLatin1Char('_')))
            continue;
        bool ok = false;
        const double v = it.key().mid(base.size() + 1).toDouble(&ok);
        if (ok && v > 0 && v > melhor && v <= versao) {
            melhor = v;
            url = it.value();
        }
    }
    if (url.isEmpty())
        url = secao.value(base);
    return url;
}

} // namespace

QString TUrlsNFCe::INISERVICOS() { return TWebServicesConf::LerRecurso(NOMERECURSO()); }

QString TUrlsNFCe::LERURL(const QString &uf, TqzTipoAmbiente ambiente, const QString &chave,
                          double versao, const QString &arquivoIni)
{
    if (uf.isEmpty())
        throw EQzDFeException(QStringLiteral("UF não pode ser vazia"));
    QString texto = INISERVICOS();
    QString recurso = NOMERECURSO();
    if (!arquivoIni.isEmpty()) {
        QFile f(arquivoIni);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw EQzDFeException(QStringLiteral("Arquivo \"%1\" não encontrado").arg(arquivoIni));
        texto = QString::fromUtf8(f.readAll());
        recurso = arquivoIni;
    }
    const Secoes secoes = lerIni(texto);
    QString secao = QStringLiteral("NFCe_%1_%2").arg(uf, ambiente == taProducao ? QStringLiteral("P")
                                                                                  : QStringLiteral("H"));
    QStringList visitadas;
    for (;;) {
        if (visitadas.contains(secao))
            throw EQzDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                                      .arg(secao, recurso));
        visitadas << secao;
        if (!secoes.contains(secao))
            throw EQzDFeException(QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, recurso));
        const auto &s = secoes[secao];
        const QString url = lerChave(s, chave, versao);
        if (!url.isEmpty())
            return url;
        // A section's own key comes before its link. The value must match the next section's name
        // exactly, including case.
        const QString usar = s.value(QStringLiteral("USAR"));
        if (usar.isEmpty())
            throw EQzDFeException(QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                                      .arg(chave, secao, recurso));
        secao = usar;
    }
}
