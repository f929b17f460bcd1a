/*
 * Reads the answer of the document distribution service and unpacks the documents in it. LERXML
 * takes the general fields and then, for each docZip, decodes the Base64 text, inflates the gzip
 * data and passes the XML to lerDocumento. That method finds out which form the document has
 * (summary, event summary, processed document or processed event) and fills the matching part of
 * the item. Unlike a missing root, which gives false, damaged content raises an exception that is
 * not caught here.
 */
#include "nfe/mensagens/retdistdfeint.h"

#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/leitor.h"

#include <QRegularExpression>

#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace {

const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Inflates a gzip block of unknown final size through a 16384-byte buffer. A document of 40000
// bytes is appended in pieces of 16384, 16384 and 7232. Empty input raises as well, because
// inflate cannot make progress and returns an error code.
QByteArray Descompactar(const QByteArray &gz)
{
    z_stream z{};
    // 16 + MAX_WBITS: the gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("Falha ao descompactar o documento.");
    QByteArray saida;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.constData()));
    z.avail_in = uInt(gz.size());
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            // The zlib state is not freed by leaving the scope, so it has to be released before
            // the exception.
            inflateEnd(&z);
            throw std::runtime_error("Falha ao descompactar o documento.");
        }
        // avail_out is the unused part of the buffer, so the difference is what this round
        // produced.
        saida.append(buffer, int(sizeof buffer - z.avail_out));
    } while (r != Z_STREAM_END && z.avail_in > 0);
    inflateEnd(&z);
    // Input that runs out before the end of the stream is a truncated document. It is refused
    // instead of being returned in part.
    if (r != Z_STREAM_END)
        throw std::runtime_error("Falha ao descompactar o documento.");
    return saida;
}

QString ComDeclaracao(const QString &elemento)
{
    return elemento.startsWith(QStringLiteral("<?xml")) ? elemento : kDeclaracao + elemento;
}

// The whole element (tags included) of the first `tag` in the text; empty when absent.
QString Elemento(const QString &texto, const QString &tag)
{
    // The character after the name must be a space, a closing bracket or a slash. Searching for
    // resNFe therefore does not stop at a longer name that begins the same way.
    const QRegularExpression inicio(QStringLiteral("<%1[\\s>/]").arg(tag));
    const auto m = inicio.match(texto);
    if (!m.hasMatch())
        return {};
    const QString fim = QStringLiteral("</%1>").arg(tag);
    const qsizetype f = texto.indexOf(fim, m.capturedStart());
    // Cuts from the opening tag through the closing one. With the start at 10 and the 9-character
    // closing tag of resNFe at 50, the length is 50 + 9 - 10 = 49. Without a closing tag the
    // result is empty.
    return f < 0 ? QString() : texto.mid(m.capturedStart(), f + fim.size() - m.capturedStart());
}

QString Texto(TLeitor &L, const char *tag) { return L.RCAMPO(TCSTR, QString::fromLatin1(tag)).toString(); }
int Inteiro(TLeitor &L, const char *tag) { return L.RCAMPO(TCINT, QString::fromLatin1(tag)).toInt(); }
TDateTime DataHora(TLeitor &L, const char *tag) { return L.RCAMPO(TCDATHOR, QString::fromLatin1(tag)).toDouble(); }

// The CPF is read only when the CNPJ is empty, so one field serves companies and individuals.
QString CnpjCpf(TLeitor &L)
{
    const QString cnpj = Texto(L, "CNPJ");
    return cnpj.isEmpty() ? Texto(L, "CPF") : cnpj;
}

// The event code is converted together with the document type, and the conversion flag is dropped.
TQZTPEVENTO TipoEvento(TLeitor &L, const QString &tpDFe)
{
    bool ok = false;
    return STRTOTPEVENTODFE(ok, Texto(L, "tpEvento"), tpDFe);
}

} // namespace

TRetDistDFeInt::TRetDistDFeInt(const QString &AtpDFe)
    : Leitor(new TLeitor)
    , tpDFe(AtpDFe)
{
}

TRetDistDFeInt::~TRetDistDFeInt() { delete Leitor; }

bool TRetDistDFeInt::LERXML()
{
    TLeitor &L = *Leitor;
    // Stored before any check, so the raw answer is available even when the method returns false.
    XML = L.Arquivo;
    L.Grupo = L.Arquivo;
    if (L.REXTRAI(1, QStringLiteral("retDistDFeInt")).isEmpty())
        return false;
    versao = L.RATRIBUTO(QStringLiteral("versao"), QStringLiteral("retDistDFeInt")).toString();
    bool ok = false;
    tpAmb = STRTOTPAMB(ok, Texto(L, "tpAmb"));
    verAplic = Texto(L, "verAplic");
    cStat = Inteiro(L, "cStat");
    xMotivo = Texto(L, "xMotivo");
    dhResp = DataHora(L, "dhResp");
    ultNSU = Texto(L, "ultNSU");
    maxNSU = Texto(L, "maxNSU");
    // Items are added in document order. When one fails, the exception leaves the earlier items in
    // docZip, along with the one being read.
    for (int n = 1;; ++n) {
        const QString doc = L.REXTRAI(2, QStringLiteral("docZip"), QString(), n);
        if (doc.isEmpty())
            break;
        TdocZipCollectionItem &item = *docZip.New();
        item.NSU = L.RATRIBUTO(QStringLiteral("NSU"), QStringLiteral("docZip")).toString();
        item.schema = STRTOSCHEMADFE(L.RATRIBUTO(QStringLiteral("schema"), QStringLiteral("docZip")).toString());
        // REXTRAI returns the element with its tags, so the payload lies between the first closing
        // bracket and the end tag. With these at 15 and 20, it is the 4 characters starting at 16.
        const qsizetype ini = doc.indexOf(QLatin1Char('>'));
        const qsizetype fim = doc.indexOf(QStringLiteral("</docZip"));
        item.InfZip = ini >= 0 && fim > ini ? doc.mid(ini + 1, fim - ini - 1) : QString();
        // By default Qt skips invalid Base64 characters, which would hand altered bytes to the
        // inflater. This option reports them instead, and the trim keeps surrounding line breaks
        // from counting as errors.
        const auto b64 = QByteArray::fromBase64Encoding(item.InfZip.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        if (!b64)
            throw std::runtime_error("Conteúdo do documento em Base64 inválido.");
        lerDocumento(item, QString::fromUtf8(Descompactar(*b64)));
    }
    return true;
}

// Tests the text for each form in turn and fills the item's matching part. The tests are
// independent, not alternatives, and a later match replaces item.XML. Before each new search Grupo
// goes back to the whole text, since the previous one may have narrowed it.
void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem &item, const QString &documento)
{
    // A separate reader is needed because LERXML is still stepping through the docZip elements
    // with Leitor.
    auto leitor = std::make_unique<TLeitor>();
    TLeitor &D = *leitor;
    D.Arquivo = documento;
    D.Grupo = documento;
    bool ok = false;

    // Summary of a document.
    const QString res = QStringLiteral("res") + tpDFe;
    // For the type NFe this is resNFe, with the key in chNFe and the situation in cSitNFe.
    if (!D.REXTRAI(1, res).isEmpty()) {
        item.XML = ComDeclaracao(Elemento(documento, res));
        TresDFe &r = item.resDFe;
        r.chDFe = D.RCAMPO(TCSTR, QStringLiteral("ch") + tpDFe).toString();
        r.CNPJCPF = CnpjCpf(D);
        r.xNome = Texto(D, "xNome");
        r.IE = Texto(D, "IE");
        r.dhEmi = DataHora(D, "dhEmi");
        r.tpNF = STRTOTPNF(ok, Texto(D, "tpNF"));
        // The amount is read as text and converted directly to Currency, so it does not pass
        // through a double.
        r.vNF = Currency::FromString(D.RCAMPO(TCSTR, QStringLiteral("vNF")).toString());
        r.digVal = Texto(D, "digVal");
        r.dhRecbto = DataHora(D, "dhRecbto");
        r.nProt = Texto(D, "nProt");
        r.cSitDFe = STRTOSITUACAODFE(ok, D.RCAMPO(TCSTR, QStringLiteral("cSit") + tpDFe).toString());
    }

    // Summary of an event.
    D.Grupo = documento;
    // The element name is the same for all document types; the type still matters for the key
    // field and the event code.
    if (!D.REXTRAI(1, QStringLiteral("resEvento")).isEmpty()) {
        item.XML = ComDeclaracao(Elemento(documento, QStringLiteral("resEvento")));
        TresEvento &r = item.resEvento;
        r.cOrgao = Inteiro(D, "cOrgao");
        r.CNPJCPF = CnpjCpf(D);
        r.chDFe = D.RCAMPO(TCSTR, QStringLiteral("ch") + tpDFe).toString();
        r.dhEvento = DataHora(D, "dhEvento");
        r.tpEvento = TipoEvento(D, tpDFe);
        r.nSeqEvento = Inteiro(D, "nSeqEvento");
        r.xEvento = Texto(D, "xEvento");
        r.dhRecbto = DataHora(D, "dhRecbto");
        r.nProt = Texto(D, "nProt");
    }

    // The whole processed document.
    D.Grupo = documento;
    // Tries up to three root names. For CTe these are cteProc, cteOSProc and GTVeProc; proc keeps
    // the one that matched and ends empty when none did.
    QString proc = tpDFe.toLower() + QStringLiteral("Proc");
    if (D.REXTRAI(1, proc).isEmpty()) {
        proc = tpDFe.toLower() + QStringLiteral("OSProc");
        D.Grupo = documento;
        if (D.REXTRAI(1, proc).isEmpty()) {
            proc = QStringLiteral("GTVeProc");
            D.Grupo = documento;
            if (D.REXTRAI(1, proc).isEmpty())
                proc.clear();
        }
    }
    if (!proc.isEmpty()) {
        item.XML = ComDeclaracao(Elemento(documento, proc));
        // Fills the same resDFe as the summary, so callers find key, issuer, amount and situation
        // in one place for both forms.
        TresDFe &r = item.resDFe;
        // The group name for CTe is written infCte, with a small t and e, so it cannot be built
        // from the type as infNFe can.
        const QString inf = tpDFe == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + tpDFe;
        D.Grupo = documento;
        const QString grupo = D.REXTRAI(1, inf);
        const QString marca = QStringLiteral("Id=\"") + tpDFe;
        const qsizetype p = grupo.indexOf(marca);
        // The key is the 44 characters that follow the type in the Id attribute. For NFe the
        // marker has 7 characters, so a match at 20 puts the key at 27. Without a match chDFe is
        // not changed.
        if (p >= 0)
            r.chDFe = grupo.mid(p + marca.size(), 44);
        D.Grupo = documento;
        // Restricting the reader to emit keeps the name and documents of other parties out of
        // these fields.
        if (!D.REXTRAI(1, QStringLiteral("emit")).isEmpty()) {
            r.CNPJCPF = CnpjCpf(D);
            r.xNome = Texto(D, "xNome");
            r.IE = Texto(D, "IE");
        }
        D.Grupo = documento;
        if (!D.REXTRAI(1, QStringLiteral("ide")).isEmpty()) {
            r.dhEmi = DataHora(D, "dhEmi");
            // A zero date means that dhEmi was not found or not readable; dEmi then supplies the
            // date without a time.
            if (r.dhEmi == 0)
                r.dhEmi = D.RCAMPO(TCDAT, QStringLiteral("dEmi")).toDouble();
            r.tpNF = STRTOTPNF(ok, Texto(D, "tpNF"));
        }
        D.Grupo = documento;
        if (!D.REXTRAI(1, QStringLiteral("total")).isEmpty()) {
            r.vNF = Currency::FromString(Texto(D, "vNF"));
            // Totals without vNF give zero, and the amount is then taken from vTPrest.
            if (r.vNF == Currency())
                r.vNF = Currency::FromString(Texto(D, "vTPrest"));
        }
        D.Grupo = documento;
        if (!D.REXTRAI(1, QStringLiteral("infProt")).isEmpty()) {
            r.digVal = Texto(D, "digVal");
            r.dhRecbto = DataHora(D, "dhRecbto");
            r.nProt = Texto(D, "nProt");
            // The situation is derived from the protocol status. A code outside these four leaves
            // cSitDFe as it was.
            switch (Inteiro(D, "cStat")) {
            case 100: r.cSitDFe = SNAUTORIZADO; break;
            case 101: r.cSitDFe = SNCANCELADO; break;
            case 110: r.cSitDFe = SNDENEGADO; break;
            case 132: r.cSitDFe = SNENCERRADO; break;
            default: break;
            }
        }
    }

    // A processed event.
    D.Grupo = documento;
    const QString procEvento = QStringLiteral("procEvento") + tpDFe;
    // For NFe this is procEventoNFe, which holds both the event and the authority's result. The
    // first fields belong to the event; the result is read further down.
    if (!D.REXTRAI(1, procEvento).isEmpty()) {
        item.XML = ComDeclaracao(Elemento(documento, procEvento));
        TprocEvento &e = item.procEvento;
        e.Id = D.RATRIBUTO(QStringLiteral("Id")).toString();
        e.cOrgao = Inteiro(D, "cOrgao");
        e.tpAmb = STRTOTPAMB(ok, Texto(D, "tpAmb"));
        e.CNPJ = Texto(D, "CNPJ");
        e.chDFe = D.RCAMPO(TCSTR, QStringLiteral("ch") + tpDFe).toString();
        e.dhEvento = DataHora(D, "dhEvento");
        e.tpEvento = TipoEvento(D, tpDFe);
        e.nSeqEvento = Inteiro(D, "nSeqEvento");
        e.verEvento = Texto(D, "verEvento");
        if (!D.REXTRAI(2, QStringLiteral("detEvento")).isEmpty()) {
            TprocEvento_DetEvento &d = e.detEvento;
            // These fields must be read before the level 3 searches below, which move the reader
            // into smaller groups. Afterwards nProt, for example, would come from the CTe group.
            d.versao = D.RATRIBUTO(QStringLiteral("versao"), QStringLiteral("detEvento")).toString();
            d.nProt = Texto(D, "nProt");
            d.xJust = Texto(D, "xJust");
            d.xCorrecao = Texto(D, "xCorrecao");
            d.descEvento = Texto(D, "descEvento");
            d.tpAutor = Inteiro(D, "tpAutor");
            d.verAplic = Texto(D, "verAplic");
            if (!D.REXTRAI(3, QStringLiteral("CTe")).isEmpty()) {
                d.CTe.chCTe = Texto(D, "chCTe");
                d.CTe.modal = STRTOTPMODAL(ok, Texto(D, "modal"));
                d.CTe.dhEmi = DataHora(D, "dhEmi");
                d.CTe.nProt = Texto(D, "nProt");
                d.CTe.dhRecbto = DataHora(D, "dhRecbto");
            }
            // Level 3 searches inside detEvento, so this is the issuer named in the event's
            // details.
            if (!D.REXTRAI(3, QStringLiteral("emit")).isEmpty()) {
                d.Emit.CNPJ = Texto(D, "CNPJ");
                d.Emit.IE = Texto(D, "IE");
                d.Emit.xNome = Texto(D, "xNome");
            }
            // m counts the occurrences from 1, and the first empty result ends the loop; an event
            // without such items adds nothing.
            for (int m = 1; !D.REXTRAI(3, QStringLiteral("itensAverbados"), QString(), m).isEmpty(); ++m) {
                TitensAverbadosCollectionItem &it = *d.itensAverbados.New();
                it.dhEmbarque = DataHora(D, "dhEmbarque");
                it.dhAverbacao = DataHora(D, "dhAverbacao");
                it.nDue = Texto(D, "nDue");
                it.nItem = Inteiro(D, "nItem");
                it.nItemDue = Inteiro(D, "nItemDue");
                it.qItem = Inteiro(D, "qItem");
                it.motAlteracao = Inteiro(D, "motAlteracao");
            }
        }
        // The searches in detEvento left the reader deep inside the event. The result is outside
        // that group, so the level 1 text, the whole procEvento element, is restored first.
        D.Grupo = D.Nivel.value(1);
        QString ret = D.REXTRAI(2, QStringLiteral("retEvento"));
        // The result element may also carry the document type in its name, as in retEventoNFe, so
        // that form is tried when the plain one is absent.
        if (ret.isEmpty()) {
            D.Grupo = D.Nivel.value(1);
            ret = D.REXTRAI(2, QStringLiteral("retEvento") + tpDFe);
        }
        if (!ret.isEmpty()) {
            // The result repeats fields such as the key, event type and sequence number. They are
            // kept apart from the event's own values, and cStat here tells how the authority
            // answered. Without a result element RetinfEvento is not touched.
            TprocEvento_RetInfEvento &r = e.RetinfEvento;
            r.Id = D.RATRIBUTO(QStringLiteral("Id")).toString();
            r.tpAmb = STRTOTPAMB(ok, Texto(D, "tpAmb"));
            r.verAplic = Texto(D, "verAplic");
            r.cOrgao = Inteiro(D, "cOrgao");
            r.cStat = Inteiro(D, "cStat");
            r.xMotivo = Texto(D, "xMotivo");
            r.chDFe = D.RCAMPO(TCSTR, QStringLiteral("ch") + tpDFe).toString();
            r.tpEvento = TipoEvento(D, tpDFe);
            r.xEvento = Texto(D, "xEvento");
            r.nSeqEvento = Inteiro(D, "nSeqEvento");
            r.CNPJDest = Texto(D, "CNPJDest");
            r.dhRegEvento = DataHora(D, "dhRegEvento");
            r.nProt = Texto(D, "nProt");
        }
    }
}
