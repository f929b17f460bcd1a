/*
 * Reads a number-voiding answer, a stored request with its answer, or a bare request into one set
 * of fields. LERXML visits the text in three steps, request Id, main fields, justification, and
 * each step selects its own group in Leitor before reading.
 */
#include "nfe/mensagens/retinutnfe.h"

#include <exception>

#include "nfe/xml/leitor.h"

TRetInutNFe::TRetInutNFe() : Leitor(new TLeitor) {}

TRetInutNFe::~TRetInutNFe() { delete Leitor; }

bool TRetInutNFe::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        // Done before the answer is selected, because that replaces the current group. Without an
        // inutNFe element Id keeps its previous value.
        if (!L.REXTRAI(1, QStringLiteral("inutNFe")).isEmpty())
            Id = L.RATRIBUTO(QStringLiteral("Id")).toString();

        // The answer wins when both parts are present; infInut is searched only if retInutNFe is
        // absent, so a bare request still fills the fields below.
        if (L.REXTRAI(1, QStringLiteral("retInutNFe")).isEmpty() && L.REXTRAI(1, QStringLiteral("infInut")).isEmpty())
            return false;

        versao = L.RATRIBUTO(QStringLiteral("versao")).toString();
        bool ok = false;
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        ano = L.RCAMPO(TCINT, QStringLiteral("ano")).toInt();
        // Only the state 51 lets a person (CPF) void numbers.
        CNPJ = cUF == 51 ? L.RCAMPOCNPJCPF() : L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString();
        Modelo = L.RCAMPO(TCINT, QStringLiteral("mod")).toInt();
        Serie = L.RCAMPO(TCINT, QStringLiteral("serie")).toInt();
        nNFIni = L.RCAMPO(TCINT, QStringLiteral("nNFIni")).toInt();
        nNFFin = L.RCAMPO(TCINT, QStringLiteral("nNFFin")).toInt();
        dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
        nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();

        // The justification is the request's: the first infInut of the text.
        if (!L.REXTRAI(1, QStringLiteral("infInut")).isEmpty())
            xJust = L.RCAMPO(TCSTR, QStringLiteral("xJust")).toString();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
