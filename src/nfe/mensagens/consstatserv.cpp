/*
 * Writes the service status request into a Gerador the object owns, with the root name and its
 * attributes assembled from the constructor's texts. The caller sets tpAmb, and cUF when GerarcUF
 * is on, before GERARXML.
 */
#include "nfe/mensagens/consstatserv.h"

#include "nfe/xml/gerador.h"

TConsStatServ::TConsStatServ(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg,
                             bool AGerarcUF)
    : Gerador(new TGerador), Versao(AVersao), Namespace(ANamespace), TagGrupoMsg(ATagGrupoMsg), GerarcUF(AGerarcUF)
{
}

TConsStatServ::~TConsStatServ() { delete Gerador; }

bool TConsStatServ::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    // Kept apart from the attributes because the closing tag needs the bare name; a suffix of "X"
    // gives consStatServX.
    const QString raiz = QStringLiteral("consStatServ") + TagGrupoMsg;
    g.WGRUPO(raiz + QLatin1Char(' ') + Namespace + QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    g.WCAMPO(TCSTR, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    // With GerarcUF off the element is left out entirely and cUF is ignored.
    if (GerarcUF)
        g.WCAMPO(TCINT, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                 QStringLiteral("Código do UF (Unidade da Federação)"));
    g.WCAMPO(TCSTR, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1, QStringLiteral("STATUS"),
             QStringLiteral("Descrição do serviço"));
    g.WGRUPO(QLatin1Char('/') + raiz);
    return g.ListaDeAlertas.isEmpty();
}
