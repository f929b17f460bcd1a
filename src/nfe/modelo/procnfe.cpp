/*
 * Joins an NF-e and its protocol into one nfeProc document. GERARXML is the entry: when both XML
 * texts are empty it calls MontarTextos, which reads the NF-e from disk and takes the protocol
 * from a receipt answer, from a status answer or from the object's own fields. Problems are
 * gathered as alerts in the shared generator, and output is written only when that list is empty
 * and both texts are present.
 */
#include "nfe/modelo/procnfe.h"

#include <QFile>

#include "nfe/comum/auxiliar.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/comum/timezoneconf.h"

namespace {

const QString NFE_NAMESPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Gives an empty text for an unreadable file as well as for an empty one, so callers cannot tell
// the two apart.
QString LerArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Text between the first occurrence of ini and the following fim; empty when either is missing.
QString Entre(const QString &texto, const QString &ini, const QString &fim)
{
    const qsizetype a = texto.indexOf(ini);
    if (a < 0)
        return QString();
    // The search starts behind ini, so an earlier fim is not matched.
    const qsizetype b = texto.indexOf(fim, a + ini.size());
    if (b < 0)
        return QString();
    // With a 7-character ini at a = 0 and fim at b = 10, this is mid(7, 3), the three characters
    // between them.
    return texto.mid(a + ini.size(), b - a - ini.size());
}

// Unlike TagOpcional, keeps the element when the value is missing and then returns it empty. The
// value is copied as it stood in the source markup, without escaping it again.
QString PREENCHERTAG(const QString &Tag, const QString &Texto)
{
    const QString abre = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + Tag + QLatin1Char('>');
    return abre + Entre(Texto, abre, fecha) + fecha;
}

// An optional tag of the answer: left out when missing or empty (the schema refuses an empty one).
QString TagOpcional(const QString &Tag, const QString &Texto)
{
    const QString abre = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString valor = Entre(Texto, abre, QStringLiteral("</") + Tag + QLatin1Char('>'));
    // Blanks count as empty for the test, but a value that is kept goes out untrimmed.
    return valor.trimmed().isEmpty() ? QString() : abre + valor + QStringLiteral("</") + Tag + QLatin1Char('>');
}

// Answer texts go into markup; escape them so an odd reason text cannot break the document.
QString Esc(const QString &s) { return FILTRARTEXTOXML(false, s, false, false); }

} // namespace

// The generator belongs to this object and is released in the destructor.
TProcNFe::TProcNFe() : Gerador(new TGerador) {}

TProcNFe::~TProcNFe() { delete Gerador; }

void TProcNFe::MontarTextos()
{
    TGerador &g = *Gerador;
    QString textoNFe;
    QString protocolo;
    // Set when the protocol is to be built from this object's fields instead of an answer file.
    bool protLido = false;

    if (!PathNFe.isEmpty() && QFile::exists(PathNFe))
        textoNFe = LerArquivo(PathNFe);
    else
        g.WALERTA(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                  QStringLiteral("Arquivo não encontrado"));

    // The key is what follows NFe in the Id attribute, up to the next quote. It replaces any chNFe
    // set before, even with an empty text.
    chNFe = Entre(textoNFe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
    if (chNFe.trimmed().isEmpty())
        g.WALERTA(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                  QStringLiteral("Nenhum valor informado"));

    const bool temRecibo = !PathRetConsReciNFe.isEmpty();
    const bool temSituacao = !PathRetConsSitNFe.isEmpty();

    if (!temRecibo && !temSituacao) {
        // Without an answer file, either a key or a protocol number is enough to go on.
        if (!chNFe.isEmpty() || !nProt.isEmpty())
            protLido = true;
        else
            g.WALERTA(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                      QStringLiteral("Arquivo não encontrado"));
    } else if (temRecibo && !temSituacao) {
        if (!QFile::exists(PathRetConsReciNFe)) {
            g.WALERTA(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                      QStringLiteral("Arquivo não encontrado"));
        } else {
            TLeitor leitor;
            leitor.Arquivo = LerArquivo(PathRetConsReciNFe);
            // Walks the protNFe groups by number from 1 until none comes back, since one receipt
            // answer can cover several documents.
            for (int i = 1; !leitor.REXTRAI(1, QStringLiteral("protNFe"), QString(), i).isEmpty(); ++i) {
                if (leitor.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString() == chNFe)
                    nProt = leitor.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
                if (!nProt.trimmed().isEmpty()) {
                    protocolo = leitor.Grupo;
                    // Each group passed over has added an alert; left in the list, they would make
                    // GERARXML refuse a protocol found in a later group.
                    g.ListaDeAlertas.clear();
                    break;
                }
                g.WALERTA(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), QStringLiteral("Numero do protocolo"),
                          QStringLiteral("Nenhum valor informado"));
            }
        }
    } else if (temSituacao && !temRecibo) {
        if (!QFile::exists(PathRetConsSitNFe)) {
            g.WALERTA(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                      QStringLiteral("Arquivo não encontrado"));
        } else {
            const QString resposta = LerArquivo(PathRetConsSitNFe);
            const QString status = Entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
            // These three codes count as cancelled: the protocol number and receipt date are then
            // cut from infCanc instead of infProt.
            const bool cancelada = status == QLatin1String("101") || status == QLatin1String("151")
                                   || status == QLatin1String("155");
            const QString extraido = cancelada
                ? Entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                : Entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
            // Number and date come from the chosen block, the other values from their first
            // occurrence in the whole answer. Text cut from the answer is already in markup form,
            // so Esc is not applied to it.
            protocolo = QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\">")
                + QStringLiteral("<infProt Id=\"ID") + Entre(extraido, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"))
                + QStringLiteral("\">")
                + PREENCHERTAG(QStringLiteral("tpAmb"), resposta)
                + PREENCHERTAG(QStringLiteral("verAplic"), resposta)
                + PREENCHERTAG(QStringLiteral("chNFe"), resposta)
                + PREENCHERTAG(QStringLiteral("dhRecbto"), extraido)
                + PREENCHERTAG(QStringLiteral("nProt"), extraido)
                + TagOpcional(QStringLiteral("digVal"), resposta)
                + PREENCHERTAG(QStringLiteral("cStat"), resposta)
                + PREENCHERTAG(QStringLiteral("xMotivo"), resposta)
                + TagOpcional(QStringLiteral("cMsg"), resposta)
                + TagOpcional(QStringLiteral("xMsg"), resposta)
                + QStringLiteral("</infProt></protNFe>");
        }
    }

    if (protLido) {
        // The state is needed for the UTC offset. It is the first two characters of verAplic,
        // unless these are SV; then the key's first two digits decide, so a key starting with 35
        // passes 35 to CODIGOPARAUF.
        QString uf = verAplic.left(2);
        if (uf == QLatin1String("SV"))
            uf = CODIGOPARAUF(chNFe.left(2).toInt());
        QString dh = DATETIMETODH(dhRecbto);
        // Compared as text, not as a number: 4.00 and 3.10 get the offset, 2.00 does not.
        if (Versao >= QLatin1String("3.10"))
            dh += GETUTC(uf, dhRecbto);
        // Avoids a doubled prefix: 135 becomes ID135, while ID135 stays as it is.
        const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
        // These values are plain field contents, not cut from markup, so the free texts need Esc.
        // digVal, cMsg and xMsg are left out when unset.
        protocolo = QStringLiteral("<protNFe versao=\"") + Esc(Versao) + QStringLiteral("\">")
            + QStringLiteral("<infProt Id=\"") + Esc(id) + QStringLiteral("\">")
            + QStringLiteral("<tpAmb>") + TPAMBTOSTR(tpAmb) + QStringLiteral("</tpAmb>")
            + QStringLiteral("<verAplic>") + Esc(verAplic) + QStringLiteral("</verAplic>")
            + QStringLiteral("<chNFe>") + Esc(chNFe) + QStringLiteral("</chNFe>")
            + QStringLiteral("<dhRecbto>") + dh + QStringLiteral("</dhRecbto>")
            + QStringLiteral("<nProt>") + Esc(nProt) + QStringLiteral("</nProt>")
            + (digVal.isEmpty() ? QString() : QStringLiteral("<digVal>") + Esc(digVal) + QStringLiteral("</digVal>"))
            + QStringLiteral("<cStat>") + QString::number(cStat) + QStringLiteral("</cStat>")
            + QStringLiteral("<xMotivo>") + Esc(xMotivo) + QStringLiteral("</xMotivo>")
            + (cMsg > 0 ? QStringLiteral("<cMsg>") + QString::number(cMsg) + QStringLiteral("</cMsg>") : QString())
            + (xMsg.isEmpty() ? QString() : QStringLiteral("<xMsg>") + Esc(xMsg) + QStringLiteral("</xMsg>"))
            + QStringLiteral("</infProt></protNFe>");
    }

    // Once either text is filled, later GERARXML calls reuse them and read no files; both must be
    // empty again for a reload.
    XML_NFe = textoNFe;
    XML_Prot = protocolo;
}

bool TProcNFe::GERARXML()
{
    TGerador &g = *Gerador;
    // Alerts of an earlier call would otherwise block this one.
    g.ListaDeAlertas.clear();

    if (XML_NFe.isEmpty() && XML_Prot.isEmpty())
        MontarTextos();

    if (g.ListaDeAlertas.isEmpty() && !XML_NFe.isEmpty() && !XML_Prot.isEmpty()) {
        g.ArquivoFormatoXML.clear();
        g.WGRUPO(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
        g.WGRUPO(QStringLiteral("nfeProc versao=\"") + Versao + QStringLiteral("\" xmlns=\"") + NFE_NAMESPACE
                 + QStringLiteral("\""));
        // Cutting from here drops whatever precedes the NFe element, such as an XML declaration,
        // which may stand only at the start of a document. The namespace value and the content are
        // carried over unchanged.
        const QString abre = QStringLiteral("<NFe xmlns");
        const qsizetype a = XML_NFe.indexOf(abre);
        const qsizetype inicio = a < 0 ? 0 : a + abre.size();
        const qsizetype b = XML_NFe.indexOf(QStringLiteral("</NFe>"), inicio);
        // When the closing tag is missing, the length -1 makes mid take everything to the end.
        const QString miolo = XML_NFe.mid(inicio, b < 0 ? -1 : b - inicio);
        g.WTEXTO(abre + miolo + QStringLiteral("</NFe>"));
        g.WTEXTO(XML_Prot);
        g.WGRUPO(QStringLiteral("/nfeProc"));
    }

    return g.ListaDeAlertas.isEmpty();
}
