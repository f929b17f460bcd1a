/*
 * Reads the authority's answer about whether its service is running. LERXML finds the root in the
 * text held by Leitor and copies its fields; a missing root or a standard exception gives false.
 */
#include "nfe/mensagens/retconsstatserv.h"

#include <exception>

#include "nfe/xml/leitor.h"

TRetConsStatServ::TRetConsStatServ(const QString &ATagGrupoMsg) : Leitor(new TLeitor), TagGrupoMsg(ATagGrupoMsg) {}

TRetConsStatServ::~TRetConsStatServ() { delete Leitor; }

bool TRetConsStatServ::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        // The constructor's tag completes the root name: NFe gives retConsStatServNFe.
        const QString raiz = QStringLiteral("retConsStatServ") + TagGrupoMsg;
        if (L.REXTRAI(1, raiz).isEmpty())
            return false;
        bool ok = false;
        versao = L.RATRIBUTO(QStringLiteral("versao"), raiz).toString();
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();
        dhRecbto = L.RCAMPO(TCDATHOR, QStringLiteral("dhRecbto")).toDouble();
        tMed = L.RCAMPO(TCINT, QStringLiteral("tMed")).toInt();
        dhRetorno = L.RCAMPO(TCDATHOR, QStringLiteral("dhRetorno")).toDouble();
        xObs = L.RCAMPO(TCSTR, QStringLiteral("xObs")).toString();
        // True means that the answer was read, not that the service is up; that is for cStat to
        // tell.
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
