/*
 * Turns an event, an event answer, or a stored file holding both into fields. LERXML runs
 * LerEvento for the signed event, then selects the answer's root and lets LerRetorno read it. All
 * of them share Leitor, whose current group is changed by each successful REXTRAI and is what
 * RCAMPO and RATRIBUTO read from, so the order of the calls matters.
 */
#include "nfe/mensagens/reteventonfe.h"

#include <exception>

#include "nfe/xml/leitor.h"
#include "nfe/modelo/signature.h"

// Both objects are owned through raw pointers and freed in the destructor; copying is deleted in
// the class, so they cannot be freed twice.
TRetEventoNFe::TRetEventoNFe() : Leitor(new TLeitor), signature(new TSignature) {}

TRetEventoNFe::~TRetEventoNFe()
{
    delete signature;
    delete Leitor;
}

bool TRetEventoNFe::LERXML()
{
    bool result = false;
    try {
        // Kept apart from the answer's outcome: a text with only a signed evento ends at the
        // return below with true, one with neither part with false.
        result = LerEvento();

        TLeitor &L = *Leitor;
        // The outer retEnvEvento is tried first, since it can wrap several results; retEvento is
        // searched only when it is absent. For a procEventoNFe the first search is empty and the
        // second selects the result. Whichever matches stays the current group, which LerRetorno
        // relies on.
        if (L.REXTRAI(1, QStringLiteral("retEnvEvento")).isEmpty()
            && L.REXTRAI(1, QStringLiteral("retEvento")).isEmpty())
            return result;
        LerRetorno();
        return true;
    } catch (const std::exception &) {
        // An exception in the answer part gives false even when the event was read completely;
        // whatever was stored before it stays.
        return false;
    }
}

bool TRetEventoNFe::LerEvento()
{
    TLeitor &L = *Leitor;
    if (L.REXTRAI(1, QStringLiteral("evento")).isEmpty())
        return false;

    bool ok = false;
    if (!L.REXTRAI(2, QStringLiteral("infEvento")).isEmpty()) {
        TInfEvento &ev = InfEvento;
        ev.Id = L.RATRIBUTO(QStringLiteral("Id")).toString();
        ev.cOrgao = L.RCAMPO(TCINT, QStringLiteral("cOrgao")).toInt();
        ev.tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        // The author's document sits before detEvento; a party's or recipient's inside it must not count.
        const QString grupo = L.Grupo;
        // With detEvento starting at offset 400, for example, the group is cut to its first 400
        // characters while the author is read. An indexOf of -1 means there is no detEvento, and
        // the whole group is used.
        const qsizetype det = grupo.indexOf(QStringLiteral("<detEvento"));
        if (det >= 0)
            L.Grupo = grupo.left(det);
        ev.CNPJ = L.RCAMPOCNPJCPF();
        // The full group must come back before the next reads, which would otherwise see only the
        // shortened text.
        L.Grupo = grupo;
        ev.chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();
        ev.dhEvento = L.RCAMPO(TCDATHOR, QStringLiteral("dhEvento")).toDouble();
        ev.tpEvento = STRTOTPEVENTONFE(ok, L.RCAMPO(TCSTR, QStringLiteral("tpEvento")).toString());
        ev.nSeqEvento = L.RCAMPO(TCINT, QStringLiteral("nSeqEvento")).toInt();
        // Passing through a number normalises the text: "1.00" is stored as "1".
        ev.versaoEvento = QString::number(L.RCAMPO(TCDE2, QStringLiteral("verEvento")).toDouble());
    }

    if (!L.REXTRAI(3, QStringLiteral("detEvento")).isEmpty()) {
        TDetEvento &d = InfEvento.detEvento;
        // Fields of the different event kinds are read in one pass, without branching on tpEvento,
        // so a new kind's fields can simply be added here.
        d.descEvento = L.RCAMPO(TCSTR, QStringLiteral("descEvento")).toString();
        d.xCorrecao = L.RCAMPO(TCSTR, QStringLiteral("xCorrecao")).toString();
        d.SETXCONDUSO(L.RCAMPO(TCSTR, QStringLiteral("xCondUso")).toString());
        d.nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
        d.xJust = L.RCAMPO(TCSTR, QStringLiteral("xJust")).toString();
        d.cOrgaoAutor = L.RCAMPO(TCINT, QStringLiteral("cOrgaoAutor")).toInt();
        d.tpAutor = STRTOTIPOAUTOR(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAutor")).toString());
        d.verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        d.dhEmi = L.RCAMPO(TCDATHOR, QStringLiteral("dhEmi")).toDouble();
        d.tpNF = STRTOTPNF(ok, L.RCAMPO(TCSTR, QStringLiteral("tpNF")).toString());
        d.IE = L.RCAMPO(TCSTR, QStringLiteral("IE")).toString();
        d.dhEntrega = L.RCAMPO(TCDATHOR, QStringLiteral("dhEntrega")).toDouble();
        d.nDoc = L.RCAMPO(TCSTR, QStringLiteral("nDoc")).toString();
        d.xNome = L.RCAMPO(TCSTR, QStringLiteral("xNome")).toString();
        d.latGPS = L.RCAMPO(TCDE6, QStringLiteral("latGPS")).toDouble();
        d.longGPS = L.RCAMPO(TCDE6, QStringLiteral("longGPS")).toDouble();
        d.hashComprovante = L.RCAMPO(TCSTR, QStringLiteral("hashComprovante")).toString();
        d.dhHashComprovante = L.RCAMPO(TCDATHOR, QStringLiteral("dhHashComprovante")).toDouble();
        d.nProtEvento = L.RCAMPO(TCSTR, QStringLiteral("nProtEvento")).toString();
        d.tpAutorizacao = STRTOAUTORIZACAO(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAutorizacao")).toString());
        // An NFC-e EPEC carries its values directly in detEvento; NF-e ones inside dest.
        d.vNF = Currency::FromDouble(L.RCAMPO(TCDE2, QStringLiteral("vNF")).toDouble());
        d.vICMS = Currency::FromDouble(L.RCAMPO(TCDE2, QStringLiteral("vICMS")).toDouble());
        d.vST = Currency::FromDouble(L.RCAMPO(TCDE2, QStringLiteral("vST")).toDouble());

        // From here on the current group is dest and then autXML, so detEvento's own fields have
        // to be read above this point.
        if (!L.REXTRAI(4, QStringLiteral("dest")).isEmpty()) {
            d.dest.UF = L.RCAMPO(TCSTR, QStringLiteral("UF")).toString();
            d.dest.CNPJCPF = L.RCAMPOCNPJCPF();
            d.dest.idEstrangeiro = L.RCAMPO(TCSTR, QStringLiteral("idEstrangeiro")).toString();
            d.dest.IE = L.RCAMPO(TCSTR, QStringLiteral("IE")).toString();
        }

        // Occurrences count from 1 and the first empty one ends the loop: with two autXML
        // elements, n = 3 stops it after two items were added.
        for (int n = 1;; ++n) {
            if (L.REXTRAI(4, QStringLiteral("autXML"), QString(), n).isEmpty())
                break;
            d.autXML.New()->CNPJCPF = L.RCAMPOCNPJCPF();
        }
    }

    // The signature is optional. The URI is an attribute of the inner Reference element, so that
    // tag is named explicitly.
    if (!L.REXTRAI(2, QStringLiteral("Signature")).isEmpty()) {
        signature->URI = L.RATRIBUTO(QStringLiteral("URI"), QStringLiteral("Reference")).toString();
        signature->DigestValue = L.RCAMPO(TCSTR, QStringLiteral("DigestValue")).toString();
        signature->SignatureValue = L.RCAMPO(TCSTR, QStringLiteral("SignatureValue")).toString();
        signature->X509Certificate = L.RCAMPO(TCSTR, QStringLiteral("X509Certificate")).toString();
    }
    // Finding evento alone decides the result; a missing infEvento, detEvento or Signature just
    // leaves its fields untouched.
    return true;
}

// Expects LERXML to have selected the answer's root as the current group. The header fields are
// read before the loop, because selecting an infEvento moves the group away from the root.
void TRetEventoNFe::LerRetorno()
{
    TLeitor &L = *Leitor;
    bool ok = false;
    versao = L.RATRIBUTO(QStringLiteral("versao")).toString();
    idLote = L.RCAMPO(TCINT64, QStringLiteral("idLote")).toLongLong();
    tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
    verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
    cOrgao = L.RCAMPO(TCINT, QStringLiteral("cOrgao")).toInt();
    cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
    xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();

    for (int n = 1;; ++n) {
        // One item is added for each infEvento found, in text order, until the first empty
        // occurrence. An answer without any leaves retEvento as it was.
        const QString inf = L.REXTRAI(2, QStringLiteral("infEvento"), QString(), n);
        if (inf.isEmpty())
            break;
        TRetInfEvento &r = retEvento.New()->RetInfEvento;
        r.XML = inf;
        r.Id = L.RATRIBUTO(QStringLiteral("Id")).toString();
        r.tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        r.verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        r.cOrgao = L.RCAMPO(TCINT, QStringLiteral("cOrgao")).toInt();
        r.cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        r.xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        r.chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();
        r.tpEvento = STRTOTPEVENTONFE(ok, L.RCAMPO(TCSTR, QStringLiteral("tpEvento")).toString());
        r.xEvento = L.RCAMPO(TCSTR, QStringLiteral("xEvento")).toString();
        r.nSeqEvento = L.RCAMPO(TCINT, QStringLiteral("nSeqEvento")).toInt();
        r.CNPJDest = L.RCAMPO(TCSTR, QStringLiteral("CNPJDest")).toString();
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = L.RCAMPO(TCSTR, QStringLiteral("CPFDest")).toString();
        r.emailDest = L.RCAMPO(TCSTR, QStringLiteral("emailDest")).toString();
        r.cOrgaoAutor = L.RCAMPO(TCINT, QStringLiteral("cOrgaoAutor")).toInt();
        r.dhRegEvento = L.RCAMPO(TCDATHOR, QStringLiteral("dhRegEvento")).toDouble();
        r.nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
        // This runs last for each result, since selecting a chNFePend replaces the infEvento group
        // that the reads above need.
        for (int m = 1;; ++m) {
            const QString pend = L.REXTRAI(3, QStringLiteral("chNFePend"), QString(), m);
            if (pend.isEmpty())
                break;
            // The selected group is the chNFePend element itself, so the key is read by that same
            // tag name.
            r.chNFePend.New()->ChavePend = L.RCAMPO(TCSTR, QStringLiteral("chNFePend")).toString();
        }
    }
}
