/*
 * Turns the answer to a CSC administration request into fields and a list of codes. LERXML takes
 * the text from Leitor, reads the general fields of the root group and then walks the dadosCsc
 * groups inside it. A missing root or a standard exception gives false.
 */
#include "nfe/mensagens/retadmcscnfce.h"

#include "nfe/xml/leitor.h"

#include <exception>

TRetAdmCSCNFCe::TRetAdmCSCNFCe() : Leitor(new TLeitor) {}

TRetAdmCSCNFCe::~TRetAdmCSCNFCe() { delete Leitor; }

bool TRetAdmCSCNFCe::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        L.Grupo = L.Arquivo;
        if (L.REXTRAI(1, QStringLiteral("retAdmCscNFCe")).isEmpty())
            return false;
        bool ok = false;
        versao = L.RATRIBUTO(QStringLiteral("versao"), QStringLiteral("retAdmCscNFCe")).toString();
        tpAmb = STRTOTPAMB(ok, L.RCAMPO(TCSTR, QStringLiteral("tpAmb")).toString());
        indOp = STRTOINDOPERACAO(ok, L.RCAMPO(TCSTR, QStringLiteral("indOp")).toString());
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        int n = 1;
        // Groups are numbered from 1, and the first number that yields nothing ends the loop.
        for (;; ++n) {
            if (L.REXTRAI(2, QStringLiteral("dadosCsc"), QString(), n).isEmpty())
                break;
            TRetdadosCscCollectionItem *c = dadosCsc.New();
            c->idCsc = L.RCAMPO(TCINT, QStringLiteral("idCsc")).toInt();
            c->codigoCsc = L.RCAMPO(TCSTR, QStringLiteral("codigoCsc")).toString();
        }
        // n is still 1 only when no group was found. The blank entry added here lets callers read
        // the first item without testing for an empty list.
        if (n == 1)
            dadosCsc.New();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
