// The distribution answer reader on answers written here: a processed event of the CT-e and
// export kinds keeps its CT-e, issuer and averbation groups.
#include "nfe/mensagens/retdistdfeint.h"
#include "nfe/xml/leitor.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Compresses in one pass into a gzip stream, the form docZip carries. The checks are EXPECT and
// not ASSERT because ASSERT returns without a value, which a function returning QByteArray cannot
// do.
QByteArray Gzip(const QByteArray &dados)
{
    z_stream z{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own zlib
    // wrapper.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. The buffer must
    // hold the whole result, since the single deflate call with Z_FINISH returns Z_STREAM_END only
    // when nothing is left to write.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes really written. Without this the unused zero bytes would be
    // encoded in Base64 behind the gzip stream.
    saida.resize(int(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Builds a whole distribution answer with one docZip. The document goes through the steps the
// reader has to undo: UTF-8 text, then gzip, then Base64 as the element's content. The schema name
// is an attribute beside it, and ultNSU, maxNSU and the document's NSU are all 9.
QString Resposta(const QString &documento, const char *schema)
{
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>AN_1.0</verAplic><cStat>138</cStat><xMotivo>Documento(s) localizado(s)</xMotivo>"
                          "<dhResp>2026-12-17T12:00:00-03:00</dhResp><ultNSU>000000000000009</ultNSU>"
                          "<maxNSU>000000000000009</maxNSU><loteDistDFeInt><docZip NSU=\"000000000000009\" schema=\"%1\">%2"
                          "</docZip></loteDistDFeInt></retDistDFeInt>")
        .arg(QLatin1String(schema), QString::fromLatin1(Gzip(documento.toUtf8()).toBase64()));
}

const QString kChave = QStringLiteral("35261210542191000177550010000000071000000077");

// Wraps the given detail in a processed event, with the event and its registered result side by
// side. The type and the key appear in both halves, and detalhe is inserted as raw XML, so the
// caller must escape it.
QString ProcEvento(const QString &tpEvento, const QString &detalhe)
{
    return QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\">"
                          "<infEvento Id=\"ID%1%201\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>10542191000177</CNPJ>"
                          "<chNFe>%2</chNFe><dhEvento>2026-12-17T11:00:00-03:00</dhEvento><tpEvento>%1</tpEvento>"
                          "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">%3</detEvento>"
                          "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN_1</verAplic>"
                          "<cOrgao>91</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                          "<chNFe>%2</chNFe><tpEvento>%1</tpEvento><nSeqEvento>1</nSeqEvento>"
                          "<dhRegEvento>2026-12-17T11:00:02-03:00</dhRegEvento><nProt>891260000000001</nProt></infEvento>"
                          "</retEvento></procEventoNFe>")
        .arg(tpEvento, kChave, detalhe);
}

// Follows one event through the reader: LERXML unpacks the docZip, adds one item to the list, and
// the groups inside detEvento land in its CTe and Emit members.
TEST(RetDistDFeInt, EventoComCTeEEmitente)
{
    TRetDistDFeInt r(QStringLiteral("NFe"));
    r.Leitor->Arquivo = Resposta(
        ProcEvento(QStringLiteral("610600"),
                   QStringLiteral("<descEvento>CT-e Autorizado</descEvento><cOrgaoAutor>91</cOrgaoAutor><tpAutor>5</tpAutor>"
                                  "<verAplic>AN_1</verAplic><CTe><chCTe>35261210542191000177570010000000011000000010</chCTe>"
                                  "<modal>02</modal><dhEmi>2026-12-16T08:30:00-03:00</dhEmi><nProt>135260000000500</nProt>"
                                  "<dhRecbto>2026-12-16T08:30:04-03:00</dhRecbto></CTe><emit><CNPJ>99888777000166</CNPJ>"
                                  "<IE>123456789</IE><xNome>TRANSPORTES &amp; CIA</xNome></emit>")),
        "procEventoNFe_v1.00.xsd");
    ASSERT_TRUE(r.LERXML());
    // Stops the test here if the count is wrong, because the next line dereferences item 0.
    ASSERT_EQ(r.docZip.Count(), 1);
    const TprocEvento_DetEvento &d = r.docZip.GETITEM(0)->procEvento.detEvento;
    EXPECT_EQ(d.descEvento, QStringLiteral("CT-e Autorizado"));
    EXPECT_EQ(d.tpAutor, 5);
    EXPECT_EQ(d.CTe.chCTe, QStringLiteral("35261210542191000177570010000000011000000010"));
    EXPECT_EQ(d.CTe.modal, MDAEREO);
    // The expected value holds the clock time as written in the text, 08:30, without the -03:00
    // offset.
    EXPECT_EQ(DateTimeToQDateTime(d.CTe.dhEmi), QDateTime(QDate(2026, 12, 16), QTime(8, 30)));
    EXPECT_EQ(d.CTe.nProt, QStringLiteral("135260000000500"));
    EXPECT_EQ(DateTimeToQDateTime(d.CTe.dhRecbto), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 4)));
    EXPECT_EQ(d.Emit.CNPJ, QStringLiteral("99888777000166"));
    EXPECT_EQ(d.Emit.IE, QStringLiteral("123456789"));
    // The XML carries the ampersand as an entity, and the field must hold the plain character.
    EXPECT_EQ(d.Emit.xNome, QStringLiteral("TRANSPORTES & CIA"));
    EXPECT_EQ(d.itensAverbados.Count(), 0);
    // This status comes from the retEvento half of the document. The answer around it has its own
    // cStat, 138.
    EXPECT_EQ(r.docZip.GETITEM(0)->procEvento.RetinfEvento.cStat, 135);
}

TEST(RetDistDFeInt, EventoDeAverbacaoComSeusItens)
{
    TRetDistDFeInt r(QStringLiteral("NFe"));
    QString itens;
    // One table feeds both the XML and the checks. In the second row item is 2 and itemDue is 3,
    // so a reader that swapped the two fields would fail there; the first row has 1 in both and
    // could not show it.
    const struct {
        const char *embarque, *averbacao, *due;
        int item, itemDue, qtde, motivo;
    } esperados[] = {{"2026-12-10T09:00:00-03:00", "2026-12-12T15:00:00-03:00", "26BR0000000011", 1, 1, 10, 0},
                     {"2026-12-11T09:00:00-03:00", "2026-12-13T16:30:00-03:00", "26BR0000000012", 2, 3, 250, 2}};
    // The first arg call fills %1 to %3 together. Each later call fills the lowest marker still
    // left, so the order item, itemDue, qtde, motivo must match %4 to %7.
    for (const auto &e : esperados)
        itens += QStringLiteral("<itensAverbados><dhEmbarque>%1</dhEmbarque><dhAverbacao>%2</dhAverbacao><nDue>%3</nDue>"
                                "<nItem>%4</nItem><nItemDue>%5</nItemDue><qItem>%6</qItem><motAlteracao>%7</motAlteracao>"
                                "</itensAverbados>")
                     .arg(QLatin1String(e.embarque), QLatin1String(e.averbacao), QLatin1String(e.due))
                     .arg(e.item)
                     .arg(e.itemDue)
                     .arg(e.qtde)
                     .arg(e.motivo);
    // The repeated groups follow verAplic directly, with no element around them as a list.
    r.Leitor->Arquivo = Resposta(ProcEvento(QStringLiteral("790700"),
                                            QStringLiteral("<descEvento>Averbação para Exportação</descEvento><tpAutor>5</tpAutor>"
                                                           "<verAplic>AN_1</verAplic>")
                                                + itens),
                                 "procEventoNFe_v1.00.xsd");
    ASSERT_TRUE(r.LERXML());
    const TprocEvento_DetEvento &d = r.docZip.GETITEM(0)->procEvento.detEvento;
    ASSERT_EQ(d.itensAverbados.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TitensAverbadosCollectionItem &it = *d.itensAverbados.GETITEM(i);
        // Keeps the first 19 characters, so 2026-12-10T09:00:00-03:00 becomes 2026-12-10T09:00:00
        // and the offset plays no part in the comparison.
        EXPECT_EQ(DateTimeToQDateTime(it.dhEmbarque), QDateTime::fromString(QString::fromLatin1(esperados[i].embarque).left(19), Qt::ISODate));
        EXPECT_EQ(DateTimeToQDateTime(it.dhAverbacao), QDateTime::fromString(QString::fromLatin1(esperados[i].averbacao).left(19), Qt::ISODate));
        EXPECT_EQ(it.nDue, QString::fromLatin1(esperados[i].due));
        EXPECT_EQ(it.nItem, esperados[i].item);
        EXPECT_EQ(it.nItemDue, esperados[i].itemDue);
        EXPECT_EQ(it.qItem, esperados[i].qtde);
        EXPECT_EQ(it.motAlteracao, esperados[i].motivo);
    }
    // Groups missing from this event leave their members empty, the reverse of the first test,
    // where itensAverbados had no items.
    EXPECT_TRUE(d.CTe.chCTe.isEmpty());
    EXPECT_TRUE(d.Emit.CNPJ.isEmpty());
}

} // namespace
