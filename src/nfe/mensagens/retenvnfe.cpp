/*
 * Parses the batch submission answer from the text held by Leitor into plain fields. LERXML
 * selects the root element first, because the attribute and field reads after it work on the group
 * that REXTRAI selected. The object owns its reader from construction to destruction.
 */
#include "nfe/mensagens/retenvnfe.h"

#include <exception>

#include "nfe/xml/leitor.h"

TretEnvNFe::TretEnvNFe() : Leitor(new TLeitor) {}

TretEnvNFe::~TretEnvNFe() { delete Leitor; }

bool TretEnvNFe::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        if (L.REXTRAI(1, QStringLiteral("retEnviNFe")).isEmpty())
            return false;
        versao = L.RATRIBUTO(QStringLiteral("versao")).toString();
        bool ok = false;
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        // The receipt's fields are found wherever they sit inside the root.
        infRec.nRec = L.RCAMPO(TCSTR, QStringLiteral("nRec")).toString();
        infRec.dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
        infRec.tMed = L.RCAMPO(TCINT, QStringLiteral("tMed")).toInt();
        return true;
    } catch (const std::exception &) {
        // Fields assigned before the exception keep their new values, so after false the object
        // may be half filled.
        return false;
    }
}
