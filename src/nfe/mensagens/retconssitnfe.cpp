/*
 * Reads the authority's answer about one document from the text in Leitor. LERXML takes the
 * general fields first, because the status among them decides whether a protocol and a
 * cancellation are looked for. The events are gathered last, whatever the status, and each is
 * handed to its own reader. A missing root or a standard exception gives false.
 */
#include "nfe/mensagens/retconssitnfe.h"

#include <exception>

#include "nfe/xml/leitor.h"
#include "nfe/modelo/procnfe.h"

namespace {

// Tells whether a status of the answer comes with a protNFe element to read. For the remaining
// codes protNFe and XMLprotNFe are left as they were.
bool ComProtocolo(int cStat)
{
    switch (cStat) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

// These three codes are also in ComProtocolo, so for a cancelled document both the protocol and
// the cancellation are read.
bool ComCancelamento(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }

} // namespace

TRetConsSitNFe::TRetConsSitNFe() : Leitor(new TLeitor), protNFe(new TProcNFe) {}

TRetConsSitNFe::~TRetConsSitNFe()
{
    delete protNFe;
    delete Leitor;
}

bool TRetConsSitNFe::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        if (L.REXTRAI(1, QStringLiteral("retConsSitNFe")).isEmpty())
            return false;
        bool ok = false;
        versao = L.RATRIBUTO(QStringLiteral("versao")).toString();
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        nRec = L.RCAMPO(TCSTR, QStringLiteral("nRec")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
        chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();

        if (ComProtocolo(cStat)) {
            const QString prot = L.REXTRAI(1, QStringLiteral("protNFe"));
            if (!prot.isEmpty()) {
                // The text is kept even if infProt is missing inside it. In that case the fields
                // of protNFe stay untouched.
                XMLprotNFe = prot;
                if (!L.REXTRAI(2, QStringLiteral("infProt")).isEmpty()) {
                    TProcNFe &p = *protNFe;
                    p.tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
                    p.verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
                    p.chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();
                    p.dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
                    p.nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
                    p.digVal = L.RCAMPO(TCSTR, QStringLiteral("digVal")).toString();
                    // The protocol has its own status, separate from the cStat of the answer that
                    // chose this branch.
                    p.cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
                    p.xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
                    p.cMsg = L.RCAMPO(TCINT, QStringLiteral("cMsg")).toInt();
                    p.xMsg = L.RCAMPO(TCSTR, QStringLiteral("xMsg")).toString();
                }
            }
        }

        // Zero means that this answer brought no cancellation. Without the reset, the status of an
        // earlier read would remain; the other fields are not cleared, so test cStat before using
        // them.
        retCancNFe.cStat = 0;
        if (ComCancelamento(cStat) && !L.REXTRAI(1, QStringLiteral("infCanc")).isEmpty()) {
            TRetCancNFe &c = retCancNFe;
            c.tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
            c.verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
            c.cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
            c.xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
            c.cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
            c.chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();
            c.dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
            c.nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
        }

        // Emptied first so that reading again with the same object does not add the events of the
        // last answer to the new ones.
        procEventoNFe.Clear();
        for (int n = 1;; ++n) {
            const QString proc = L.REXTRAI(1, QStringLiteral("procEventoNFe"), QString(), n);
            if (proc.isEmpty())
                break;
            // The event has a Leitor of its own, loaded with just its element, so reading it does
            // not disturb the position of L in this loop.
            TRetEventoNFe &ev = procEventoNFe.New()->RetEventoNFe;
            ev.Leitor->Arquivo = proc;
            ev.XML = proc;
            // The result is not used: an event that returns false still stays in the list, with
            // its text in XML.
            ev.LERXML();
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
