/*
 * Finds the address of an NFC-e service for a state and an environment, from the built-in table or
 * from an INI file that replaces it. The table is first written out as INI text, so that both
 * sources pass through the same reader, lerIni. LERURL then picks the section and lerChave the key
 * that suits the layout version best. A section without a usable key can name another one under
 * USAR, and LERURL follows that chain until it has an address or must throw. Nothing is kept
 * between calls: the text is built or read and parsed afresh.
 */
#include "dfe/urlsnfce.h"

#include "nfe/eqzdfeexception.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

namespace {

// One row is one state in one environment. INISERVICOS turns it into a section of its own, so a
// pair that appeared twice would be merged by lerIni, with the later row winning.
struct UrlNFCe {
    const char *uf;
    // "P" or "H", the same letters that LERURL puts at the end of the section name.
    const char *ambiente;
    const char *qrCode;
    // Many rows carry no scheme in front. Nothing here adds one, so the caller gets the value just
    // as it is written in the table.
    const char *consulta;
};

// Where sources disagree, the address most of them agree on (see the deployment notes).
const UrlNFCe kUrls[] = {
    {"AC", "P", "http://www.sefaznet.ac.gov.br/nfce/qrcode", "www.sefaznet.ac.gov.br/nfce/consulta"},
    {"AC", "H", "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode", "www.sefaznet.ac.gov.br/nfce/consulta"},
    {"AL", "P", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"},
    {"AL", "H", "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"},
    {"AM", "P", "https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta"},
    {"AM", "H", "https://sistemas.sefaz.am.gov.br/nfceweb-hom/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta"},
    {"AP", "P", "https://www.sefaz.ap.gov.br/nfce/nfcep.php", "www.sefaz.ap.gov.br/nfce/consulta"},
    {"AP", "H", "https://www.sefaz.ap.gov.br/nfcehml/nfce.php", "www.sefaz.ap.gov.br/nfce/consulta"},
    {"BA", "P", "http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx", "www.sefaz.ba.gov.br/nfce/consulta"},
    {"BA", "H", "http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx", "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
    {"CE", "P", "http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta"},
    {"CE", "H", "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta"},
    {"DF", "P", "http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta"},
    {"DF", "H", "http://dec.fazenda.df.gov.br/ConsultarNFCe.aspx", "www.fazenda.df.gov.br/nfce/consulta"},
    {"ES", "P", "http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta"},
    {"ES", "H", "http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta"},
    {"GO", "P", "https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta"},
    {"GO", "H", "https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe"},
    {"MA", "P", "http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta"},
    {"MA", "H", "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta"},
    {"MG", "P", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://portalsped.fazenda.mg.gov.br/portalnfce"},
    {"MG", "H", "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://hportalsped.fazenda.mg.gov.br/portalnfce"},
    {"MS", "P", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce"},
    {"MS", "H", "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce"},
    {"MT", "P", "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://www.sefaz.mt.gov.br/nfce/consultanfce"},
    {"MT", "H", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"},
    {"PA", "P", "https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta"},
    {"PA", "H", "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta"},
    {"PB", "P", "http://www.sefaz.pb.gov.br/nfce", "www.sefaz.pb.gov.br/nfce/consulta"},
    {"PB", "H", "http://www.sefaz.pb.gov.br/nfcehom", "www.sefaz.pb.gov.br/nfcehom"},
    {"PE", "P", "http://nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"},
    {"PE", "H", "http://nfcehomolog.sefaz.pe.gov.br/nfce-web/consultarNFCe", "nfce.sefaz.pe.gov.br/nfce/consulta"},
    {"PI", "P", "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta"},
    {"PI", "H", "http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta"},
    {"PR", "P", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
    {"PR", "H", "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
    {"RJ", "P", "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta"},
    {"RJ", "H", "http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta"},
    {"RN", "P", "http://nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta"},
    {"RN", "H", "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta"},
    {"RO", "P", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta"},
    {"RO", "H", "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta"},
    {"RR", "P", "https://www.sefaz.rr.gov.br/nfce/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta"},
    {"RR", "H", "http://200.174.88.103:8080/nfce/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta"},
    {"RS", "P", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"RS", "H", "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"SC", "P", "https://sat.sef.sc.gov.br/nfce/consulta", "https://sat.sef.sc.gov.br/nfce/consulta"},
    {"SC", "H", "https://hom.sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
    {"SE", "P", "http://www.nfce.se.gov.br/nfce/qrcode", "http://www.nfce.se.gov.br/nfce/consulta"},
    {"SE", "H", "http://www.hom.nfe.se.gov.br/nfce/qrcode", "http://www.hom.nfe.se.gov.br/nfce/consulta"},
    {"SP", "P", "https://www.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"SP", "H", "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"TO", "P", "http://www.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta"},
    {"TO", "H", "http://homologacao.sefaz.to.gov.br/nfce/qrcode", "http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf"},
};

using Secoes = QMap<QString, QMap<QString, QString>>;

// Keys are compared without regard to case: they are kept upper-cased.
Secoes lerIni(const QString &texto)
{
    Secoes secoes;
    // Empty until the first section header, and lines with a key before that point are dropped.
    QString atual;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        // Also removes the carriage return that stays behind when a text with CRLF line ends is
        // split at the line feed.
        linha = linha.trimmed();
        // A semicolon or hash sign marks a comment at the start of a line only; further on it is
        // part of the value, so an address may contain one.
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // "[ NFCe_SP_P ]" gives "NFCe_SP_P". Section names keep their case, unlike keys.
            atual = linha.mid(1, linha.size() - 2).trimmed();
            // The bare access creates the section even if no key follows, which lets LERURL tell
            // an empty section from a missing one. A header that comes again goes on filling the
            // same section.
            secoes[atual];
            continue;
        }
        // The first equals sign divides the line, so "a=b=c" gives key "A" and value "b=c".
        // Position 0 would mean an empty key and -1 no sign at all; both are skipped.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0 || atual.isEmpty())
            continue;
        // A key that is repeated within a section takes its last value.
        secoes[atual][linha.left(igual).trimmed().toUpper()] = linha.mid(igual + 1).trimmed();
    }
    return secoes;
}

// Tries the exact version, then the highest version below it, then the key without a version. With
// versao 4 and the suffixes _3.10 and _5.00 present, _4.00 is missing, 5.00 is too new and 3.10 is
// chosen. An empty result means that the section has no address for the key.
QString lerChave(const QMap<QString, QString> &secao, const QString &chave, double versao)
{
    const QString base = chave.toUpper();
    // Two decimals are always written, so version 4 looks for "_4.00". A suffix written as "_4"
    // misses this test but is still found by the loop, as 4 is not above 4.
    const QString exata = base + QLatin1Char('_') + QString::number(versao, 'f', 2);
    // A key with an empty value counts as absent.
    if (!secao.value(exata).isEmpty())
        return secao.value(exata);
    double melhor = 0;
    QString url;
    for (auto it = secao.cbegin(); it != secao.cend(); ++it) {
        if (!it.key().startsWith(base + QLatin1Char('_')))
            continue;
        bool ok = false;
        const double v = it.key().mid(base.size() + 1).toDouble(&ok);
        // Keeps the highest version not above the one asked for. The comparison is strict, so of
        // "_3.1" and "_3.10", which are equal as numbers, the first in key order stays.
        if (ok && v > 0 && v > melhor && v <= versao) {
            melhor = v;
            url = it.value();
        }
    }
    // Reached when no versioned key fits and also when the one chosen has an empty value.
    if (url.isEmpty())
        url = secao.value(base);
    return url;
}

} // namespace

// Writes the two addresses of each row under unversioned keys and adds no USAR. A lookup in the
// built-in table therefore ends in its first section, with an address or an exception.
QString TUrlsNFCe::INISERVICOS()
{
    QString texto;
    for (const UrlNFCe &u : kUrls) {
        texto += QStringLiteral("[NFCe_%1_%2]\n").arg(QLatin1String(u.uf), QLatin1String(u.ambiente));
        texto += QStringLiteral("URL-QRCode=%1\n").arg(QLatin1String(u.qrCode));
        texto += QStringLiteral("URL-ConsultaNFCe=%1\n\n").arg(QLatin1String(u.consulta));
    }
    return texto;
}

// Case matters differently for the two names: chave may be written in any case, but uf goes into
// the section name as given, so "sp" does not find "NFCe_SP_P".
QString TUrlsNFCe::LERURL(const QString &uf, TqzTipoAmbiente ambiente, const QString &chave,
                          double versao, const QString &arquivoIni)
{
    if (uf.isEmpty())
        throw EQzDFeException(QStringLiteral("UF não pode ser vazia"));
    QString texto = INISERVICOS();
    // Serves the error messages alone, to tell which source was searched.
    QString recurso = NOMERECURSO();
    if (!arquivoIni.isEmpty()) {
        QFile f(arquivoIni);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw EQzDFeException(QStringLiteral("Arquivo \"%1\" não encontrado").arg(arquivoIni));
        // The file takes the place of the built-in text and is not merged with it. A state that
        // the file leaves out is an error even if the table knows it.
        texto = QString::fromUtf8(f.readAll());
        recurso = arquivoIni;
    }
    const Secoes secoes = lerIni(texto);
    // Any environment other than taProducao leads to "H". For "SP" in production the name is
    // "NFCe_SP_P".
    QString secao = QStringLiteral("NFCe_%1_%2").arg(uf, ambiente == taProducao ? QStringLiteral("P")
                                                                                  : QStringLiteral("H"));
    QStringList visitadas;
    for (;;) {
        // Without this test two sections that name each other would loop forever. If A uses B and
        // B uses A, the third pass meets A again and throws.
        if (visitadas.contains(secao))
            throw EQzDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                                      .arg(secao, recurso));
        visitadas << secao;
        if (!secoes.contains(secao))
            throw EQzDFeException(QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, recurso));
        // On a const map the operator returns the section by value; binding it to the const
        // reference keeps that copy alive for this pass.
        const auto &s = secoes[secao];
        const QString url = lerChave(s, chave, versao);
        // The section's own address comes first, and USAR is looked at when there is none.
        if (!url.isEmpty())
            return url;
        // Written in capitals because lerIni stores the keys that way; in the file any case will
        // do.
        const QString usar = s.value(QStringLiteral("USAR"));
        if (usar.isEmpty())
            throw EQzDFeException(QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                                      .arg(chave, secao, recurso));
        // The value must be a full section name without brackets, such as "NFCe_SP_P". The
        // environment letter is part of it, so a redirect can also lead to the other environment.
        // The same key and version are then looked up there.
        secao = usar;
    }
}
