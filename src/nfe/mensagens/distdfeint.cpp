/*
 * Builds the distDFeInt request in an owned Gerador. The constructor fixes the names that vary by
 * document type, and the caller fills in the party and the search values. Exactly one of three
 * search groups is written, chosen by which field holds text.
 */
#include "nfe/mensagens/distdfeint.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/xml/gerador.h"

namespace {

// Both NSU values travel as 15 digits; a text that is not a number counts as 0.
QString Nsu(const QString &valor)
{
    // "123" becomes "000000000000123"; an empty text or "abc" becomes fifteen zeros. Padding never
    // shortens, so a longer number keeps its digits.
    bool ok = false;
    const qint64 n = valor.trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0).rightJustified(15, QLatin1Char('0'));
}

} // namespace

TDistDFeInt::TDistDFeInt(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg,
                         const QString &ATagconsChDFe, const QString &ATagchDFe, bool AGerarcUFAutor)
    : Gerador(new TGerador)
    , Versao(AVersao)
    , Namespace(ANamespace)
    , TagGrupoMsg(ATagGrupoMsg)
    , TagconsChDFe(ATagconsChDFe)
    , TagchDFe(ATagchDFe)
    , GerarcUFAutor(AGerarcUFAutor)
{
}

TDistDFeInt::~TDistDFeInt() { delete Gerador; }

bool TDistDFeInt::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    // Emptied along with the text, so the result speaks for this call only.
    g.ListaDeAlertas.clear();
    // The optional wrapper opens before distDFeInt and so has to close after it.
    if (!TagGrupoMsg.isEmpty())
        g.WGRUPO(TagGrupoMsg);
    g.WGRUPO(QStringLiteral("distDFeInt ") + Namespace + QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    g.WCAMPO(TCSTR, QStringLiteral("A03"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    if (GerarcUFAutor)
        g.WCAMPO(TCINT, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor, QStringLiteral("Sigla da UF"));
    g.WCAMPOCNPJCPF(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF);
    // Precedence is NSU, then chave, then ultNSU: a filled NSU hides the other two, and ultNSU is
    // sent, even when empty, if both others are blank.
    if (!NSU.trimmed().isEmpty()) {
        g.WGRUPO(QStringLiteral("consNSU"));
        g.WCAMPO(TCSTR, QStringLiteral("A10"), QStringLiteral("NSU"), 1, 15, 1, Nsu(NSU), QStringLiteral("NSU específico"));
        g.WGRUPO(QStringLiteral("/consNSU"));
    } else if (!chave.trimmed().isEmpty()) {
        g.WGRUPO(TagconsChDFe);
        g.WCAMPO(TCSTR, QStringLiteral("A12"), TagchDFe, 44, 44, 1, chave.trimmed(), QStringLiteral("Chave do DFe"));
        // An invalid key only raises an alert; the message is still completed, and the caller
        // learns of it from the false result.
        if (!VALIDARCHAVE(chave.trimmed()))
            g.WALERTA(QStringLiteral("A12"), TagchDFe, QStringLiteral("Chave do DFe"), QStringLiteral("Chave do DFe inválida"));
        g.WGRUPO(QLatin1Char('/') + TagconsChDFe);
    } else {
        g.WGRUPO(QStringLiteral("distNSU"));
        g.WCAMPO(TCSTR, QStringLiteral("A08"), QStringLiteral("ultNSU"), 1, 15, 1, Nsu(ultNSU),
                 QStringLiteral("Último NSU recebido pela Empresa"));
        g.WGRUPO(QStringLiteral("/distNSU"));
    }
    g.WGRUPO(QStringLiteral("/distDFeInt"));
    if (!TagGrupoMsg.isEmpty())
        g.WGRUPO(QLatin1Char('/') + TagGrupoMsg);
    return g.ListaDeAlertas.isEmpty();
}
