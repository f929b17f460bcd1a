/*
 * Writes the consSitNFe request into a Gerador the object owns; set Versao, tpAmb and chNFe before
 * calling GERARXML, whose result reports whether the alert list is empty.
 */
#include "nfe/mensagens/conssitnfe.h"

#include "nfe/xml/gerador.h"

namespace {
const QString NFE_NAMESPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

TConsSitNFe::TConsSitNFe() : Gerador(new TGerador) {}

TConsSitNFe::~TConsSitNFe() { delete Gerador; }

bool TConsSitNFe::GERARXML()
{
    TGerador &g = *Gerador;
    // Only the text is emptied, so a repeated call replaces the previous message instead of
    // appending a second root to it.
    g.ArquivoFormatoXML.clear();
    g.WGRUPO(QStringLiteral("consSitNFe xmlns=\"") + NFE_NAMESPACE + QStringLiteral("\" versao=\"") + Versao
             + QLatin1Char('"'));
    g.WCAMPO(TCSTR, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.WCAMPO(TCSTR, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1, QStringLiteral("CONSULTAR"),
             QStringLiteral("Descrição do serviço"));
    g.WCAMPO(TCESP, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe,
             QStringLiteral("Chave da NFe"));
    g.WGRUPO(QStringLiteral("/consSitNFe"));
    return g.ListaDeAlertas.isEmpty();
}
