/*
 * Writes a batch of events as envEvento and loads stored events back into the same Evento
 * collection. Writing goes from GERARXML to GerarEvento for the part common to all events, then to
 * GerarDetEvento, which picks the fields by tpEvento. These methods append to the one shared
 * Gerador, so call order is element order. Loading parses with a temporary TRetEventoNFe and
 * copies the result into a new item, so it adds to what the collection already holds.
 */
#include "nfe/mensagens/eventonfe.h"

#include <QFile>

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/mensagens/reteventonfe.h"
#include "nfe/comum/timezoneconf.h"

namespace {

// Declared on envEvento and again on each evento, so an evento element carries its own namespace.
const QString NFE_NAMESPACE = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString INVALIDO = QStringLiteral("Conteúdo inválido");

// These events come from the recipient, so the author's document is not the issuer's one held in
// the key. GerarEvento uses this to skip the CPF rule tied to the issuer's series.
bool ManifestacaoDestinatario(TQZTPEVENTO tp)
{
    return tp == TEMANIFDESTCONFIRMACAO || tp == TEMANIFDESTCIENCIA || tp == TEMANIFDESTDESCONHECIMENTO
           || tp == TEMANIFDESTOPERNAOREALIZADA;
}

} // namespace

TEventoNFe::TEventoNFe() : Gerador(new TGerador) {}

TEventoNFe::~TEventoNFe() { delete Gerador; }

// Finds the state for the body's code, takes that state's UTC offset and formats the time with it.
// The moment is passed to the offset lookup too, so the offset can depend on the date as well as
// on the state.
QString TEventoNFe::DataHora(TDateTime valor, int cOrgao) const
{
    return DATETIMETODHUTC(valor, GETUTC(CODIGOPARAUF(cOrgao), valor));
}

// Events are written in collection order, and each item is changed on the way, because GerarEvento
// stores its new Id. Alerts do not stop the writing: the text is completed and the result tells
// whether it can be used.
bool TEventoNFe::GERARXML()
{
    TGerador &g = *Gerador;
    g.ArquivoFormatoXML.clear();
    const QString versao = QStringLiteral(" versao=\"") + Versao + QLatin1Char('"');

    g.WGRUPO(QStringLiteral("envEvento xmlns=\"") + NFE_NAMESPACE + QLatin1Char('"') + versao);
    g.WCAMPO(TCINT64, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
             QStringLiteral("Numero do Lote"));
    for (int i = 0; i < Evento.Count(); ++i)
        GerarEvento(*Evento.GETITEM(i));
    g.WGRUPO(QStringLiteral("/envEvento"));
    return g.ListaDeAlertas.isEmpty();
}

// Writes one evento: identification, then detEvento, then the signature if there is one. Invalid
// documents and keys raise alerts but are still written.
void TEventoNFe::GerarEvento(TInfEventoCollectionItem &item)
{
    TGerador &g = *Gerador;
    TInfEvento &ev = item.InfEvento;
    const QString versao = QStringLiteral(" versao=\"") + Versao + QLatin1Char('"');

    // Must be set before infEvento opens, since it becomes that element's attribute. Any Id loaded
    // or set earlier is overwritten.
    ev.Id = QStringLiteral("ID") + ev.GETTIPOEVENTO() + QzSoNumeros(ev.chNFe) + INTTOSTRZERO(ev.nSeqEvento, 2);
    const int cOrgao = ev.GETCORGAO();

    g.WGRUPO(QStringLiteral("evento xmlns=\"") + NFE_NAMESPACE + QLatin1Char('"') + versao);
    g.WGRUPO(QStringLiteral("infEvento Id=\"") + ev.Id + QLatin1Char('"'));
    // A full Id has 2 letters, 6 digits of event code, 44 of key and 2 of sequence: 54. An event
    // kind without a code leaves 48 and raises the alert.
    if (ev.Id.size() < 54)
        g.WALERTA(QStringLiteral("HP07"), QStringLiteral("ID"), QString(), QStringLiteral("ID de Evento inválido"));

    g.WCAMPO(TCINT, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, cOrgao);
    g.WCAMPO(TCSTR, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TPAMBTOSTR(ev.tpAmb));

    // Series 910-969 carry an individual issuer's CPF in the key's CNPJ position.
    QString autor = QzSoNumeros(ev.CNPJ);
    // An author given by the caller wins; the key's issuer is only the fallback.
    if (autor.isEmpty())
        autor = QzSoNumeros(EXTRAIRCNPJCPFCHAVEACESSO(ev.chNFe));
    const int serie = EXTRAIRSERIECHAVEACESSO(ev.chNFe);
    // The CPF sits at the right of the 14-digit field, so "00011122233344" gives "11122233344".
    // The cut must come before the length test below, which chooses between CPF and CNPJ.
    if (autor.size() == 14 && serie >= 910 && serie <= 969 && !ManifestacaoDestinatario(ev.tpEvento))
        autor = autor.right(11);
    if (autor.size() == 11) {
        g.WCAMPO(TCSTR, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, autor);
        if (!VALIDARCPF(autor))
            g.WALERTA(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"), INVALIDO);
    } else if (autor.size() == 14) {
        g.WCAMPO(TCSTR, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, autor);
        if (!VALIDARCNPJ(autor))
            g.WALERTA(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), INVALIDO);
    }

    g.WCAMPO(TCSTR, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, ev.chNFe);
    if (!VALIDARCHAVE(ev.chNFe))
        g.WALERTA(QStringLiteral("HP12"), QStringLiteral("chNFe"), QString(), QStringLiteral("Chave de NFe inválida"));
    // The offset follows the same cOrgao written above, including when it was derived from the
    // key.
    g.WCAMPO(TCSTR, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1, DataHora(ev.dhEvento, cOrgao));
    g.WCAMPO(TCINT, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, ev.GETTIPOEVENTO());
    g.WCAMPO(TCINT, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, ev.nSeqEvento);
    g.WCAMPO(TCSTR, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao);

    g.WGRUPO(QStringLiteral("detEvento") + versao);
    g.WCAMPO(TCSTR, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, ev.GETDESCEVENTO());
    GerarDetEvento(ev);
    g.WGRUPO(QStringLiteral("/detEvento"));
    g.WGRUPO(QStringLiteral("/infEvento"));

    // An empty URI means the event is not signed yet and nothing is added. The signature is built
    // by its own Gerador, so the indentation option is copied first to keep both texts in the same
    // layout; the result is then inserted after infEvento, still inside evento.
    if (!item.signature.URI.isEmpty()) {
        item.signature.Gerador->Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        item.signature.GERARXML();
        g.WTEXTO(item.signature.Gerador->ArquivoFormatoXML);
    }
    g.WGRUPO(QStringLiteral("/evento"));
}

// Shared by the delivery receipt, its cancellation and the interested party event, which all start
// with these three fields in this order.
void TEventoNFe::GerarAutor(const TDetEvento &det)
{
    TGerador &g = *Gerador;
    g.WCAMPO(TCINT, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
    g.WCAMPO(TCSTR, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TIPOAUTORTOSTR(det.tpAutor));
    g.WCAMPO(TCSTR, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
}

// Writes what follows descEvento inside detEvento. Kinds that fall to the default, such as
// confirmation or awareness of the operation, carry the description alone.
void TEventoNFe::GerarDetEvento(const TInfEvento &ev)
{
    TGerador &g = *Gerador;
    const TDetEvento &det = ev.detEvento;

    switch (ev.tpEvento) {
    case TECCE:
        g.WCAMPO(TCSTR, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, det.xCorrecao);
        g.WCAMPO(TCSTR, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, det.GetxCondUso());
        break;
    case TECANCELAMENTO:
        g.WCAMPO(TCSTR, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        g.WCAMPO(TCSTR, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;
    case TEMANIFDESTOPERNAOREALIZADA:
        g.WCAMPO(TCSTR, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;
    case TECANCSUBST:
        g.WCAMPO(TCINT, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
        // Here tpAutor is the constant 1; det.tpAutor is not consulted for this kind.
        g.WCAMPO(TCINT, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, 1);
        g.WCAMPO(TCSTR, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
        g.WCAMPO(TCSTR, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        g.WCAMPO(TCSTR, QStringLiteral("HP30"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        g.WCAMPO(TCSTR, QStringLiteral("HP31"), QStringLiteral("chNFeRef"), 44, 44, 1, det.chNFeRef);
        if (!VALIDARCHAVE(det.chNFeRef))
            g.WALERTA(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QString(),
                      QStringLiteral("Chave de NFe Refenciada inválida"));
        break;
    case TEEPECNFE:
        GerarEPEC(ev);
        break;
    // Both extension requests share one layout: the protocol, then one itemPedido per item, with
    // the item number as an attribute and the quantity as its content.
    case TEPEDPRORROG1:
    case TEPEDPRORROG2:
        g.WCAMPO(TCSTR, QStringLiteral("P19"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        for (int i = 0; i < det.itemPedido.Count(); ++i) {
            const TitemPedidoCollectionItem &it = *det.itemPedido.GETITEM(i);
            g.WGRUPO(QStringLiteral("itemPedido numItem=\"") + QString::number(it.numItem) + QLatin1Char('"'));
            g.WCAMPO(TCDE2, QStringLiteral("P22"), QStringLiteral("qtdeItem"), 1, 15, 1, it.qtdeItem.ToDouble(),
                     QStringLiteral("***"));
            g.WGRUPO(QStringLiteral("/itemPedido"));
        }
        break;
    case TECANPEDPRORROG1:
    case TECANPEDPRORROG2:
        g.WCAMPO(TCSTR, QStringLiteral("P19"), QStringLiteral("idPedidoCancelado"), 54, 54, 1, det.idPedidoCancelado);
        g.WCAMPO(TCSTR, QStringLiteral("P20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        break;
    case TECOMPRENTREGANFE:
        GerarAutor(det);
        // Exactly 25 characters fit a date and time of 19 plus an offset of 6, such as "-03:00".
        // The offset comes from the authoring body, not from the event's cOrgao.
        g.WCAMPO(TCSTR, QStringLiteral("P30"), QStringLiteral("dhEntrega"), 25, 25, 1,
                 DataHora(det.dhEntrega, det.cOrgaoAutor));
        g.WCAMPO(TCSTR, QStringLiteral("P31"), QStringLiteral("nDoc"), 2, 20, 1, det.nDoc);
        g.WCAMPO(TCSTR, QStringLiteral("P32"), QStringLiteral("xNome"), 2, 60, 1, det.xNome);
        g.WCAMPO(TCDE6, QStringLiteral("P33"), QStringLiteral("latGPS"), 1, 10, 0, det.latGPS);
        // One character wider than latitude: "-180.000000" takes 11, while "-90.000000" takes 10.
        g.WCAMPO(TCDE6, QStringLiteral("P34"), QStringLiteral("longGPS"), 1, 11, 0, det.longGPS);
        g.WCAMPO(TCSTR, QStringLiteral("P35"), QStringLiteral("hashComprovante"), 28, 28, 1, det.hashComprovante);
        g.WCAMPO(TCSTR, QStringLiteral("P36"), QStringLiteral("dhHashComprovante"), 25, 25, 1,
                 DataHora(det.dhHashComprovante, det.cOrgaoAutor));
        break;
    case TECANCCOMPRENTREGANFE:
        GerarAutor(det);
        g.WCAMPO(TCSTR, QStringLiteral("P23"), QStringLiteral("nProtEvento"), 15, 15, 1, det.nProtEvento);
        break;
    case TEATORINTERESSADONFE:
        GerarAutor(det);
        // Each authorised party gets its own autXML group; an empty collection writes none.
        for (int i = 0; i < det.autXML.Count(); ++i) {
            g.WGRUPO(QStringLiteral("autXML"));
            g.WCAMPOCNPJCPF(QStringLiteral("P24"), QStringLiteral("P25"), det.autXML.GETITEM(i)->CNPJCPF);
            g.WGRUPO(QStringLiteral("/autXML"));
        }
        g.WCAMPO(TCSTR, QStringLiteral("P26"), QStringLiteral("tpAutorizacao"), 1, 1, 1,
                 AUTORIZACAOTOSTR(det.tpAutorizacao));
        // The conditions text goes out only when permission is granted. It is fixed here, so the
        // value kept in det.xCondUso plays no part in this event.
        if (det.tpAutorizacao == TAPERMITE)
            g.WCAMPO(TCSTR, QStringLiteral("P27"), QStringLiteral("xCondUso"), 1, 255, 1,
                     QStringLiteral("O emitente ou destinatário da NF-e, declara que permite o transportador "
                                    "declarado no campo CNPJ/CPF deste evento a autorizar os transportadores "
                                    "subcontratados ou redespachados a terem acesso ao download da NF-e"));
        break;
    default:
        break;
    }
}

// Writes the contents of dest; the caller opens and closes the group. comIE lets the caller leave
// out the state registration, which is also skipped when empty.
void TEventoNFe::GerarDestEPEC(const TDestinatario &dest, bool comIE)
{
    TGerador &g = *Gerador;
    g.WCAMPO(TCSTR, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
    // A foreign id takes priority over CNPJCPF. With UF "EX" this branch is taken even if the id
    // is empty, so a CNPJ or CPF is never written for that UF.
    if (!dest.idEstrangeiro.isEmpty() || dest.UF == QLatin1String("EX")) {
        g.WCAMPO(TCSTR, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1, dest.idEstrangeiro);
    } else {
        // Punctuation is dropped before the length decides: 14 digits make a CNPJ, 11 a CPF.
        const QString doc = QzSoNumeros(dest.CNPJCPF);
        if (doc.size() == 14) {
            g.WCAMPO(TCSTR, QStringLiteral("P28"), QStringLiteral("CNPJ"), 14, 14, 1, doc);
            if (!VALIDARCNPJ(doc))
                g.WALERTA(QStringLiteral("P28"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), INVALIDO);
        } else if (doc.size() == 11) {
            g.WCAMPO(TCSTR, QStringLiteral("P29"), QStringLiteral("CPF"), 11, 11, 1, doc);
            if (!VALIDARCPF(doc))
                g.WALERTA(QStringLiteral("P29"), QStringLiteral("CPF"), QStringLiteral("CPF"), INVALIDO);
        }
    }
    if (comIE && !dest.IE.isEmpty())
        g.WCAMPO(TCSTR, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, dest.IE);
}

// Starts with the authoring fields and the issue data, then takes one of two layouts according to
// the document model found in the key.
void TEventoNFe::GerarEPEC(const TInfEvento &ev)
{
    TGerador &g = *Gerador;
    const TDetEvento &det = ev.detEvento;
    g.WCAMPO(TCINT, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
    g.WCAMPO(TCSTR, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TIPOAUTORTOSTR(det.tpAutor));
    g.WCAMPO(TCSTR, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
    g.WCAMPO(TCSTR, QStringLiteral("P23"), QStringLiteral("dhEmi"), 1, 50, 1, DataHora(det.dhEmi, det.cOrgaoAutor));
    g.WCAMPO(TCSTR, QStringLiteral("P24"), QStringLiteral("tpNF"), 1, 1, 1, TPNFTOSTR(det.tpNF));
    g.WCAMPO(TCSTR, QStringLiteral("P25"), QStringLiteral("IE"), 2, 14, 1, det.IE);

    // Both layouts need the same totals at different depths, so they are written through this
    // lambda; comST adds vST.
    const auto valores = [&](bool comST) {
        g.WCAMPO(TCDE2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, det.vNF.ToDouble(),
                 QStringLiteral("Valor Total do DF-e"));
        g.WCAMPO(TCDE2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, det.vICMS.ToDouble(),
                 QStringLiteral("Valor do ICMS"));
        if (comST)
            g.WCAMPO(TCDE2, QStringLiteral("P34"), QStringLiteral("vST"), 1, 15, 1, det.vST.ToDouble(),
                     QStringLiteral("Valor TOTAL Icms substituição Tributária"));
    };

    const TDestinatario &dest = det.dest;
    // Positions 20 and 21, counting from 0, hold the model, after state (2), year and month (4)
    // and CNPJ (14). For 55 dest is mandatory and encloses the totals, vST included.
    if (QzSoNumeros(ev.chNFe).mid(20, 2) == QLatin1String("55")) {
        g.WGRUPO(QStringLiteral("dest"));
        GerarDestEPEC(dest, true);
        valores(true);
        g.WGRUPO(QStringLiteral("/dest"));
    } else {
        // For other models dest is optional and written only with a UF plus some document; the
        // totals then follow outside it, without vST.
        if (!dest.UF.isEmpty() && (!dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty())) {
            g.WGRUPO(QStringLiteral("dest"));
            GerarDestEPEC(dest, false);
            g.WGRUPO(QStringLiteral("/dest"));
        }
        valores(false);
    }
}

// Reads the file whole and decodes it as UTF-8 before handing it over. Failure to open throws with
// the path and the system's message, before Evento is touched; the QFile closes itself on return.
bool TEventoNFe::LERXML(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EQzDFeException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo
                              + QStringLiteral("\": ") + f.errorString());
    return LERXMLFROMSTRING(QString::fromUtf8(f.readAll()));
}

// The temporary reader needs the text both in its Leitor and in its XML field before LERXML runs.
// The parse result is kept aside and returned only after the copying, so a caller that gets false
// still finds a new last item in Evento.
bool TEventoNFe::LERXMLFROMSTRING(const QString &AXML)
{
    TRetEventoNFe ret;
    ret.Leitor->Arquivo = AXML;
    ret.XML = AXML;
    const bool ok = ret.LERXML();

    TInfEventoCollectionItem &item = *Evento.New();
    item.XML = AXML;

    TInfEvento &ev = item.InfEvento;
    const TInfEvento &lido = ret.InfEvento;
    ev.Id = lido.Id;
    // Stores the resolved body: when the text had none, the state code from the key is kept
    // instead of 0.
    ev.cOrgao = lido.GETCORGAO();
    ev.tpAmb = lido.tpAmb;
    ev.CNPJ = lido.CNPJ;
    ev.chNFe = lido.chNFe;
    ev.dhEvento = lido.dhEvento;
    ev.tpEvento = lido.tpEvento;
    ev.nSeqEvento = lido.nSeqEvento;
    ev.versaoEvento = lido.versaoEvento;

    TDetEvento &d = ev.detEvento;
    const TDetEvento &s = lido.detEvento;
    d.descEvento = s.descEvento;
    d.xCorrecao = s.xCorrecao;
    // Going through the setter means that a text without conditions of use ends up with the fixed
    // correction letter text rather than empty.
    d.SETXCONDUSO(s.GetxCondUso());
    d.nProt = s.nProt;
    d.xJust = s.xJust;
    d.cOrgaoAutor = s.cOrgaoAutor;
    d.tpAutor = s.tpAutor;
    d.verAplic = s.verAplic;
    d.dhEmi = s.dhEmi;
    d.tpNF = s.tpNF;
    d.IE = s.IE;
    d.dest = s.dest;
    d.vNF = s.vNF;
    d.vICMS = s.vICMS;
    d.vST = s.vST;
    d.dhEntrega = s.dhEntrega;
    d.nDoc = s.nDoc;
    d.xNome = s.xNome;
    d.latGPS = s.latGPS;
    d.longGPS = s.longGPS;
    d.hashComprovante = s.hashComprovante;
    d.dhHashComprovante = s.dhHashComprovante;
    d.nProtEvento = s.nProtEvento;
    d.tpAutorizacao = s.tpAutorizacao;
    for (int i = 0; i < s.autXML.Count(); ++i)
        d.autXML.New()->CNPJCPF = s.autXML.GETITEM(i)->CNPJCPF;

    // ret is destroyed on return, so the signature has to be taken over into the item here.
    item.signature.ASSIGN(*ret.signature);

    // One stored text gives one item, so only the first result is used. Without a result,
    // RetInfEvento stays as New() created it.
    if (ret.retEvento.Count() > 0) {
        const TRetInfEvento &r = ret.retEvento.GETITEM(0)->RetInfEvento;
        TRetInfEvento &t = item.RetInfEvento;
        t.Id = r.Id;
        t.tpAmb = r.tpAmb;
        t.verAplic = r.verAplic;
        t.cOrgao = r.cOrgao;
        t.cStat = r.cStat;
        t.xMotivo = r.xMotivo;
        t.chNFe = r.chNFe;
        t.tpEvento = r.tpEvento;
        t.xEvento = r.xEvento;
        t.nSeqEvento = r.nSeqEvento;
        t.cOrgaoAutor = r.cOrgaoAutor;
        t.CNPJDest = r.CNPJDest;
        t.emailDest = r.emailDest;
        t.dhRegEvento = r.dhRegEvento;
        t.nProt = r.nProt;
        t.XML = r.XML;
    }
    return ok;
}
