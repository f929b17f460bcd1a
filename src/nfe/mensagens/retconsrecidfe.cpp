/*
 * Reads the result of a submitted batch from the text in Leitor. LERXML first takes the state of
 * the batch itself and, when that is 104, adds one ProtDFe item for each document protocol. The
 * tag given to the constructor completes the element names, so the same code serves more than one
 * kind of document.
 */
#include "nfe/mensagens/retconsrecidfe.h"

#include <exception>

#include "nfe/xml/leitor.h"

TRetConsReciDFe::TRetConsReciDFe(const QString &ATagGrupoMsg) : Leitor(new TLeitor), TagGrupoMsg(ATagGrupoMsg) {}

TRetConsReciDFe::~TRetConsReciDFe() { delete Leitor; }

bool TRetConsReciDFe::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        // With the tag NFe the root is retConsReciNFe, the protocols are protNFe and the key field
        // is chNFe.
        const QString raiz = QStringLiteral("retConsReci") + TagGrupoMsg;
        if (L.REXTRAI(1, raiz).isEmpty())
            return false;
        versao = L.RATRIBUTO(QStringLiteral("versao"), raiz).toString();
        bool ok = false;
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        nRec = L.RCAMPO(TCSTR, QStringLiteral("nRec")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        cMsg = L.RCAMPO(TCINT, QStringLiteral("cMsg")).toInt();
        xMsg = L.RCAMPO(TCSTR, QStringLiteral("xMsg")).toString();

        // This is the status of the batch, not of its documents. A processed batch may hold
        // rejected documents, so callers must also look at cStat in each item.
        if (cStat == 104) {
            const QString prot = QStringLiteral("prot") + TagGrupoMsg;
            for (int n = 1;; ++n) {
                const QString xmlProt = L.REXTRAI(1, prot, QString(), n);
                if (xmlProt.isEmpty())
                    break;
                TProtDFeCollectionItem *item = ProtDFe.New();
                // The element's text is stored before its fields are read, so an item without
                // infProt stays in the list with its XML and default values.
                item->XMLprotDFe = xmlProt;
                // Level 2 searches inside the protocol just found. The next turn goes back to
                // level 1 with a higher n.
                if (L.REXTRAI(2, QStringLiteral("infProt")).isEmpty())
                    continue;
                item->Id = L.RATRIBUTO(QStringLiteral("Id"), QStringLiteral("infProt")).toString();
                item->tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
                item->verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
                item->chDFe = L.RCAMPO(TCSTR, QStringLiteral("ch") + TagGrupoMsg).toString();
                item->dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
                item->nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
                item->digVal = L.RCAMPO(TCSTR, QStringLiteral("digVal")).toString();
                item->cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
                item->xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
                item->cMsg = L.RCAMPO(TCINT, QStringLiteral("cMsg")).toInt();
                item->xMsg = L.RCAMPO(TCSTR, QStringLiteral("xMsg")).toString();
            }
        }
        return true;
    } catch (const std::exception &) {
        // Items and fields stored before the exception remain, so the contents are not complete
        // after false.
        return false;
    }
}
