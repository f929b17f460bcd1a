/*
 * Reads the answer to a taxpayer register query from the text in Leitor. LERXML takes the version
 * from the outer element, the query's own data from infCons, and then one InfCad item for each
 * infCad group inside it. CNPJ and CPF values pass through Completar, so they regain their full
 * length before being stored.
 */
#include "nfe/mensagens/retconscad.h"

#include <exception>

#include "nfe/xml/leitor.h"

namespace {

// Authorities drop leading zeros of documents now and then.
QString Completar(const QString &doc, int tamanho)
{
    // Pads on the left up to the given length: 1234567890 with length 11 becomes 01234567890. An
    // empty value stays empty, so an absent document does not turn into a row of zeros, and a
    // longer one is not cut.
    return !doc.isEmpty() && doc.size() < tamanho ? doc.rightJustified(tamanho, QLatin1Char('0')) : doc;
}

} // namespace

TRetConsCad::TRetConsCad() : Leitor(new TLeitor) {}

TRetConsCad::~TRetConsCad() { delete Leitor; }

bool TRetConsCad::LERXML()
{
    TLeitor &L = *Leitor;
    try {
        L.Grupo = L.Arquivo;
        // The version belongs to the element around infCons, so it is read before REXTRAI narrows
        // the reader to that group. It is therefore set even when infCons is missing and the
        // method returns false.
        versao = L.RATRIBUTO(QStringLiteral("versao")).toString();
        if (L.REXTRAI(1, QStringLiteral("infCons")).isEmpty())
            return false;

        CNPJ = Completar(L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString(), 14);
        CPF = Completar(L.RCAMPO(TCSTR, QStringLiteral("CPF")).toString(), 11);
        verAplic = L.RCAMPO(TCSTR, QStringLiteral("verAplic")).toString();
        cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
        xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
        UF = L.RCAMPO(TCSTR, QStringLiteral("UF")).toString();
        IE = L.RCAMPO(TCSTR, QStringLiteral("IE")).toString();
        dhCons = L.RCAMPO(TCDATHOR, QStringLiteral("dhCons")).toDouble();
        cUF = L.RCAMPO(TCINT, QStringLiteral("cUF")).toInt();

        int n = 1;
        // The level 2 search looks inside infCons, with n choosing the occurrence. The fields
        // below then come from that one infCad and not from the query data that uses the same
        // names.
        for (;; ++n) {
            if (L.REXTRAI(2, QStringLiteral("infCad"), QString(), n).isEmpty())
                break;
            TInfCadCollectionItem *c = InfCad.New();
            c->CNPJ = Completar(L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString(), 14);
            c->CPF = Completar(L.RCAMPO(TCSTR, QStringLiteral("CPF")).toString(), 11);
            c->IE = L.RCAMPO(TCSTR, QStringLiteral("IE")).toString();
            c->UF = L.RCAMPO(TCSTR, QStringLiteral("UF")).toString();
            c->cSit = L.RCAMPO(TCINT, QStringLiteral("cSit")).toInt();
            c->indCredNFe = L.RCAMPO(TCINT, QStringLiteral("indCredNFe")).toInt();
            c->indCredCTe = L.RCAMPO(TCINT, QStringLiteral("indCredCTe")).toInt();
            c->xNome = L.RCAMPO(TCSTR, QStringLiteral("xNome")).toString();
            c->xFant = L.RCAMPO(TCSTR, QStringLiteral("xFant")).toString();
            c->xRegApur = L.RCAMPO(TCSTR, QStringLiteral("xRegApur")).toString();
            c->CNAE = L.RCAMPO(TCINT, QStringLiteral("CNAE")).toInt();
            // TCDAT is used for the fields with a date alone, TCDATHOR for those with a time as
            // well, such as dhCons above.
            c->dIniAtiv = L.RCAMPO(TCDAT, QStringLiteral("dIniAtiv")).toDouble();
            c->dUltSit = L.RCAMPO(TCDAT, QStringLiteral("dUltSit")).toDouble();
            c->dBaixa = L.RCAMPO(TCDAT, QStringLiteral("dBaixa")).toDouble();
            c->IEUnica = L.RCAMPO(TCSTR, QStringLiteral("IEUnica")).toString();
            c->IEAtual = L.RCAMPO(TCSTR, QStringLiteral("IEAtual")).toString();
            c->xLgr = L.RCAMPO(TCSTR, QStringLiteral("xLgr")).toString();
            c->nro = L.RCAMPO(TCSTR, QStringLiteral("nro")).toString();
            c->xCpl = L.RCAMPO(TCSTR, QStringLiteral("xCpl")).toString();
            c->xBairro = L.RCAMPO(TCSTR, QStringLiteral("xBairro")).toString();
            c->cMun = L.RCAMPO(TCINT, QStringLiteral("cMun")).toInt();
            c->xMun = L.RCAMPO(TCSTR, QStringLiteral("xMun")).toString();
            c->CEP = L.RCAMPO(TCINT, QStringLiteral("CEP")).toInt();
        }
        // Without any infCad group a blank item is added, so the first item can be read after each
        // successful call.
        if (n == 1)
            InfCad.New();
        return true;
    } catch (const std::exception &) {
        // Fields assigned before the exception keep their new values, so after false the object
        // may be partly filled.
        return false;
    }
}
