/*
 * Builds the admCscNFCe request in a writer that the object creates and deletes itself. The caller
 * fills the public fields first; GERARXML then resets the writer, writes the groups and fields in
 * order, and returns whether the alert list is still empty.
 */
#include "nfe/mensagens/admcscnfce.h"

#include "nfe/xml/gerador.h"

TAdmCSCNFCe::TAdmCSCNFCe() : Gerador(new TGerador) {}

TAdmCSCNFCe::~TAdmCSCNFCe() { delete Gerador; }

bool TAdmCSCNFCe::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();
    g.WGRUPO(QStringLiteral("admCscNFCe versao=\"") + Versao
             + QStringLiteral("\" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.WCAMPO(TCSTR, QStringLiteral("AP03"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.WCAMPO(TCSTR, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1, INDOPERACAOTOSTR(indOp),
             QStringLiteral("Indicador de Operação"));
    g.WCAMPO(TCSTR, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ, QStringLiteral("Raiz do CNPJ"));
    // Only a revocation names an existing code; for other operations idCsc and codigoCsc are
    // ignored.
    if (indOp == IOREVOGACSC) {
        g.WGRUPO(QStringLiteral("dadosCsc"));
        // Padding gives the fixed six digits, so 7 becomes "000007"; a longer number is not cut.
        g.WCAMPO(TCSTR, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1,
                 QString::number(idCsc).rightJustified(6, QLatin1Char('0')), QStringLiteral("Identificador do CSC"));
        g.WCAMPO(TCSTR, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc,
                 QStringLiteral("Código do CSC"));
        g.WGRUPO(QStringLiteral("/dadosCsc"));
    }
    g.WGRUPO(QStringLiteral("/admCscNFCe"));
    return g.ListaDeAlertas.isEmpty();
}
