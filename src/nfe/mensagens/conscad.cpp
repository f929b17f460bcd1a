/*
 * Builds the ConsCad register query for one state in a writer that the object owns. The caller
 * sets the version, the state and an identifier before GERARXML, which clears the earlier text and
 * writes the groups from the outside in, closing them in reverse order.
 */
#include "nfe/mensagens/conscad.h"

#include "nfe/xml/gerador.h"

namespace {
const QString NFE_NAMESPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

TConsCad::TConsCad() : Gerador(new TGerador) {}

TConsCad::~TConsCad() { delete Gerador; }

bool TConsCad::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    g.WGRUPO(QStringLiteral("ConsCad xmlns=\"") + NFE_NAMESPACE + QStringLiteral("\" versao=\"") + Versao
             + QLatin1Char('"'));
    g.WGRUPO(QStringLiteral("infCons"));
    g.WCAMPO(TCSTR, QStringLiteral("GP04"), QStringLiteral("xServ"), 8, 8, 1, QStringLiteral("CONS-CAD"),
             QStringLiteral("Descrição do serviço"));
    g.WCAMPO(TCSTR, QStringLiteral("GP05"), QStringLiteral("UF"), 2, 2, 1, UF, QStringLiteral("Sigla da UF"));
    // Just one identifier is written: IE wins over CNPJ, and CPF comes last. With all three blank,
    // none is written.
    if (!IE.trimmed().isEmpty())
        g.WCAMPO(TCSTR, QStringLiteral("GP06"), QStringLiteral("IE"), 2, 14, 1, IE,
                 QStringLiteral("Inscrição Estadual"));
    else if (!CNPJ.trimmed().isEmpty())
        g.WCAMPOCNPJCPF(QStringLiteral("GP07"), QStringLiteral("GP07"), CNPJ);
    else if (!CPF.trimmed().isEmpty())
        g.WCAMPOCNPJCPF(QStringLiteral("GP08"), QStringLiteral("GP08"), CPF);
    g.WGRUPO(QStringLiteral("/infCons"));
    g.WGRUPO(QStringLiteral("/ConsCad"));
    return g.ListaDeAlertas.isEmpty();
}
