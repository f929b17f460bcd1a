/*
 * Builds the consReci request text in Gerador, which the object creates and deletes itself;
 * versao, namespace and root suffix come from the constructor, while tpAmb and nRec must be set
 * before GERARXML.
 */
#include "nfe/mensagens/consrecidfe.h"

#include "nfe/xml/gerador.h"

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg)
    : Gerador(new TGerador), Versao(AVersao), Namespace(ANamespace), TagGrupoMsg(ATagGrupoMsg)
{
}

TConsReciDFe::~TConsReciDFe() { delete Gerador; }

bool TConsReciDFe::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    // The closing tag reuses this bare name; namespace and versao go on the opening tag only.
    const QString raiz = QStringLiteral("consReci") + TagGrupoMsg;
    g.WGRUPO(raiz + QLatin1Char(' ') + Namespace + QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    g.WCAMPO(TCSTR, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.WCAMPO(TCESP, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
             QStringLiteral("Numero do recibo"));
    g.WGRUPO(QLatin1Char('/') + raiz);
    return g.ListaDeAlertas.isEmpty();
}
