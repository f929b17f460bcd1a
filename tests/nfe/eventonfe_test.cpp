// Event batch writer and loader of stored events.
#include "nfe/mensagens/eventonfe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/comum/timezoneconf.h"
#include "xsdvalidacao.h"

namespace {

// CHAVE65, CHAVE55, CHAVE65B and CHAVEAM carry these 14 digits after the state and year-month, so
// a test that leaves the author's document blank can expect this value in the output. Its check
// digits are 81; the bad-document case below swaps them for 82.
const QString CNPJ = QStringLiteral("11222333000181");
// Valid keys: NFC-e and NF-e of SP, an NFC-e of AM, and an NF-e of series 920 issued by a CPF.
const QString CHAVE65 = QStringLiteral("35240511222333000181650010000000101123456784");
// CHAVE65 with model 55 in place of 65. The last digit goes from 4 to 1 with it, because it is a
// check digit over the other 43: edit a digit of any of these keys and the last one must be
// computed again.
const QString CHAVE55 = QStringLiteral("35240511222333000181550010000000101123456781");
// Same issuer and model as CHAVE65 but document number 11 instead of 10. It serves as the second
// document in a batch and as the replacement key in a cancellation by substitution.
const QString CHAVE65B = QStringLiteral("35240511222333000181650010000000111123456781");
// Starts with 13, so a writer that takes the organ from the key must give 13 and the -04:00
// offset.
const QString CHAVEAM = QStringLiteral("13240511222333000181650010000000101123456787");
// The issuer field is always 14 digits wide, so the CPF 11144477735 sits in it as 00011144477735,
// followed by model 55 and series 920.
const QString CHAVECPF = QStringLiteral("35240500011144477735559200000000101123456782");
const QString PROT = QStringLiteral("135240000000001");
const QString JUST = QStringLiteral("Venda desfeita a pedido do cliente");

// Fixture with the shared steps: build a batch, append an event, fill in a signature and turn
// alerts or schema errors into text. The helpers keep no state of their own; what lasts between
// calls lives in the TEventoNFe the test passes in.
class EventoNFeTest : public ::testing::Test {
protected:
    // Times are stored without an offset and the writer adds one. With tzUF it follows the organ
    // of the event, so the expected texts can name -03:00 or -04:00 outright.
    void SetUp() override { TIMEZONECONF().SETMODODETECCAO(tzUF); }
    // The mode is not part of the batch object, so it is put back for tests that run later in the
    // same process.
    void TearDown() override { TIMEZONECONF().SETMODODETECCAO(tzSistema); }

    // Appends an event with just the fields common to all types; the caller still has to fill
    // detEvento. CNPJ stays blank on purpose of the callers that expect it from the key. The
    // reference points into the batch, so it must not outlive the batch or the deletion of that
    // item.
    static TInfEventoCollectionItem &Novo(TEventoNFe &e, TQZTPEVENTO tp, const QString &chave)
    {
        TInfEventoCollectionItem &item = *e.Evento.New();
        TInfEvento &ev = item.InfEvento;
        // Written as 2 in tpAmb, which the expected texts rely on.
        ev.tpAmb = taHomologacao;
        ev.chNFe = chave;
        ev.dhEvento = EncodeDateTime(QDate(2024, 5, 6), QTime(10, 20, 30));
        ev.tpEvento = tp;
        ev.nSeqEvento = 1;
        return item;
    }
    // The caller owns the result and wraps it in a unique_ptr. A new batch per case also means a
    // new Gerador, so alerts of one case cannot satisfy the checks of another.
    static TEventoNFe *Lote()
    {
        auto *e = new TEventoNFe;
        e->idLote = 42;
        e->Versao = QStringLiteral("1.00");
        return e;
    }
    // The service signs each evento afterwards; values of the right shape are enough for the schema.
    static void Assinar(TEventoNFe &e)
    {
        // This first pass is needed for its side effect: GERARXML computes each InfEvento.Id, and
        // the signature URI below is built from it.
        e.GERARXML();
        for (int i = 0; i < e.Evento.Count(); ++i) {
            TInfEventoCollectionItem &it = *e.Evento.GETITEM(i);
            // The reference is the Id behind a '#', as in #ID110111...01, so it differs from one
            // event to the next even though the other signature values are the same.
            it.signature.URI = QLatin1Char('#') + it.InfEvento.Id;
            it.signature.DigestValue = QStringLiteral("AAAA");
            it.signature.SignatureValue = QStringLiteral("AAAA");
            it.signature.X509Certificate = QStringLiteral("AAAA");
        }
        // The signature fields were blank in the first pass; only a second one puts the Signature
        // elements into ArquivoFormatoXML.
        e.GERARXML();
    }
    // Joined for failure messages, so that a false result from GERARXML shows which fields caused
    // it.
    static std::string Alertas(const TEventoNFe &e) { return e.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString(); }
    // Looks for a fragment, since a full alert also carries the tag level and field ids around the
    // message. An empty list gives false.
    static bool TemAlerta(const TEventoNFe &e, const QString &trecho)
    {
        for (const QString &a : e.Gerador->ListaDeAlertas)
            if (a.contains(trecho))
                return true;
        return false;
    }
    // Schema errors come back one per line, so an empty string means the document is valid; that
    // is why callers compare the result with "".
    static std::string Validar(const QString &xml, const char *xsd)
    {
        return xsdteste::Validar(xml, QString::fromLatin1(xsd)).join(QLatin1Char('\n')).toStdString();
    }
};

} // namespace

// Follows one cancellation from its fields to the exact text, then adds a second event to the same
// batch and checks the signed result against the schemas. The document is given with punctuation
// and must come out as bare digits.
TEST_F(EventoNFeTest, CancelamentoComIdDaChaveEOrgaoDoEstadoValidaNoEsquema)
{
    std::unique_ptr<TEventoNFe> e(Lote());
    TInfEventoCollectionItem &it = Novo(*e, TECANCELAMENTO, CHAVE65);
    it.InfEvento.CNPJ = QStringLiteral("11.222.333/0001-81");
    it.InfEvento.detEvento.nProt = PROT;
    it.InfEvento.detEvento.xJust = JUST;

    EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
    // The parts are "ID", the 6-digit event type, the 44-digit key and the sequence number in two
    // digits: 2 + 6 + 44 + 2 = 54 characters.
    const QString id = QStringLiteral("ID110111") + CHAVE65 + QStringLiteral("01");
    EXPECT_EQ(it.InfEvento.Id, id);
    EXPECT_EQ(id.size(), 54);
    // cOrgao was not set, so 35 comes from the first two digits of the key.
    EXPECT_EQ(it.InfEvento.GETCORGAO(), 35);
    const QString xml = e->Gerador->ArquivoFormatoXML;
    // Compared as a whole because the order of the elements is part of the contract with the
    // schema. No Signature appears, as the signature fields are still blank. The arguments go into
    // one arg call, so a % in a value would not be taken for a marker.
    EXPECT_EQ(xml, QStringLiteral(
        "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>42</idLote>"
        "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"%1\"><cOrgao>35</cOrgao>"
        "<tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chNFe>%3</chNFe><dhEvento>2024-05-06T10:20:30-03:00</dhEvento>"
        "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
        "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>%4</nProt><xJust>%5</xJust></detEvento>"
        "</infEvento></evento></envEvento>").arg(id, CNPJ, CHAVE65, PROT, JUST));

    // A second event in the batch; each gets its own Id and Signature after signing.
    TInfEventoCollectionItem &b = Novo(*e, TECANCELAMENTO, CHAVE65B);
    // A sequence number other than 1 makes the end of the Id visible: 2 becomes "02".
    b.InfEvento.nSeqEvento = 2;
    b.InfEvento.detEvento.nProt = PROT;
    b.InfEvento.detEvento.xJust = JUST;
    Assinar(*e);
    EXPECT_EQ(b.InfEvento.Id, QStringLiteral("ID110111") + CHAVE65B + QStringLiteral("02"));
    const QString assinado = e->Gerador->ArquivoFormatoXML;
    // One Signature per event, right after its infEvento. GERARXML has run three times by now, and
    // the text must hold the last run alone, not the earlier ones with it.
    EXPECT_EQ(assinado.count(QStringLiteral("</infEvento><Signature")), 2);
    // The cancellation schema also checks the contents of detEvento; the general one below is the
    // envelope shared by the other event types.
    EXPECT_EQ(Validar(assinado, "envEventoCancNFe_v1.00.xsd"), "") << assinado.toStdString();
    EXPECT_EQ(Validar(assinado, "envEvento_v1.00.xsd"), "");
}

// Starts each case from an event with good values, spoils one field and expects GERARXML to return
// false with the matching alerts. Bad content must not stop the writer: the text still has to be
// well formed and reach the closing tag of the batch.
TEST_F(EventoNFeTest, ConteudoRuimViraAlertaEOXmlSaiCompleto)
{
    struct Caso {
        const char *nome;
        TQZTPEVENTO tp;
        // A plain function pointer, so the lambdas in the table must not capture anything; an
        // adjustment can use constants and its argument only.
        void (*ajuste)(TInfEvento &);
        // Each fragment must turn up in some alert. Further alerts do not fail the case, since the
        // list is not compared as a whole.
        QStringList alertas;
    };
    // The two key cases differ in length. Chopping one digit leaves 43, which also makes the Id
    // one short, hence two alerts. Replacing index 43 turns the check digit 4 into 9 but keeps 44
    // digits, so only the key alert is asked for.
    const Caso casos[] = {
        {"chave com 43 digitos", TECANCELAMENTO, [](TInfEvento &ev) { ev.chNFe.chop(1); },
         {QStringLiteral("ID de Evento inválido"), QStringLiteral("Chave de NFe inválida")}},
        {"chave com digito errado", TECANCELAMENTO, [](TInfEvento &ev) { ev.chNFe.replace(43, 1, QLatin1Char('9')); },
         {QStringLiteral("Chave de NFe inválida")}},
        {"justificativa curta", TECANCELAMENTO, [](TInfEvento &ev) { ev.detEvento.xJust = QStringLiteral("curta"); },
         {QStringLiteral("ID:HP21/xJust() - Tamanho menor que o mínimo permitido")}},
        {"protocolo ausente", TECANCELAMENTO, [](TInfEvento &ev) { ev.detEvento.nProt.clear(); },
         {QStringLiteral("nProt() - Nenhum valor informado")}},
        {"cnpj do autor errado", TECANCELAMENTO, [](TInfEvento &ev) { ev.CNPJ = QStringLiteral("11222333000182"); },
         {QStringLiteral("ID:HP10/CNPJ(CNPJ) - Conteúdo inválido")}},
        {"substituta invalida", TECANCSUBST, [](TInfEvento &ev) { ev.detEvento.chNFeRef = QStringLiteral("123"); },
         {QStringLiteral("Chave de NFe Refenciada inválida")}},
        {"correcao curta", TECCE, [](TInfEvento &ev) { ev.detEvento.xCorrecao = QStringLiteral("curta"); },
         {QStringLiteral("xCorrecao() - Tamanho menor que o mínimo permitido")}},
    };
    for (const Caso &c : casos) {
        std::unique_ptr<TEventoNFe> e(Lote());
        // The fields of all three event types in the table are filled, whatever c.tp is. The
        // writer picks those its type needs, and the spoiled field is then the one reason for the
        // failure.
        TInfEvento &ev = Novo(*e, c.tp, CHAVE65).InfEvento;
        ev.detEvento.nProt = PROT;
        ev.detEvento.xJust = JUST;
        ev.detEvento.verAplic = QStringLiteral("PDV 1.0");
        ev.detEvento.cOrgaoAutor = 35;
        ev.detEvento.chNFeRef = CHAVE65B;
        ev.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
        // Has to come after the good values, which would otherwise overwrite the spoiled field.
        c.ajuste(ev);
        EXPECT_FALSE(e->GERARXML()) << c.nome;
        for (const QString &a : c.alertas)
            EXPECT_TRUE(TemAlerta(*e, a)) << c.nome << ": " << a.toStdString() << "\n" << Alertas(*e);
        // Well-formedness is all that can be asked here; the content is wrong by design, so the
        // schema would reject it.
        EXPECT_TRUE(xsdteste::BemFormado(e->Gerador->ArquivoFormatoXML)) << c.nome;
        EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.endsWith(QStringLiteral("</detEvento></infEvento></evento></envEvento>")))
            << c.nome;
    }
}

// Covers how the writer chooses between CNPJ and CPF. A blank document is taken from the key, and
// for series 920 the 14 digits are cut to the last 11: 00011144477735 gives 11144477735. The same
// 14 digits in a manifestation are kept and written as CNPJ.
TEST_F(EventoNFeTest, DocumentoDoAutorConformeChaveSerieETipo)
{
    const struct {
        const char *nome;
        QString chave;
        QString cnpj;
        TQZTPEVENTO tp;
        // Fragment searched for in the output. The last case proves an absence: with 5 digits,
        // neither 11 nor 14, chNFe must follow tpAmb directly, with no document tag between them.
        QString esperado;
    } casos[] = {
        {"sem cnpj: emitente da chave", CHAVE65, QString(), TECANCELAMENTO, QStringLiteral("<CNPJ>") + CNPJ + QStringLiteral("</CNPJ>")},
        {"sem cnpj: cpf da chave serie 920", CHAVECPF, QString(), TECANCELAMENTO, QStringLiteral("<CPF>11144477735</CPF>")},
        {"14 digitos na serie 920 viram cpf", CHAVECPF, QStringLiteral("00011144477735"), TECANCELAMENTO,
         QStringLiteral("<CPF>11144477735</CPF>")},
        {"manifestacao guarda os 14 digitos", CHAVECPF, QStringLiteral("00011144477735"), TEMANIFDESTCIENCIA,
         QStringLiteral("<CNPJ>00011144477735</CNPJ>")},
        {"cpf informado", CHAVE65, QStringLiteral("111.444.777-35"), TECANCELAMENTO, QStringLiteral("<CPF>11144477735</CPF>")},
        {"tamanho estranho: nenhum", CHAVE65, QStringLiteral("12345"), TECANCELAMENTO, QStringLiteral("<tpAmb>2</tpAmb><chNFe>")},
    };
    for (const auto &c : casos) {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, c.tp, c.chave).InfEvento;
        ev.CNPJ = c.cnpj;
        ev.detEvento.nProt = PROT;
        ev.detEvento.xJust = JUST;
        // The result is not checked, as the case with 5 digits is about the text that comes out
        // and not about its being accepted.
        e->GERARXML();
        EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(c.esperado)) << c.nome << "\n"
                                                                      << e->Gerador->ArquivoFormatoXML.toStdString();
    }
}

// The offset follows the organ of the event rather than the state in the key. Both cases use the
// Amazonas key: without an organ it gives -04:00, while organ 91 overrides it and gives -03:00.
TEST_F(EventoNFeTest, HorarioPeloOrgaoDoEvento)
{
    const struct {
        const char *nome;
        QString chave;
        // Zero stands for not given, which makes the writer fall back on the first two digits of
        // the key.
        int cOrgao;
        // Holds the cOrgao element to look for; the time itself is checked against the offsets
        // array.
        QString dh;
    } casos[] = {
        {"orgao da chave do Amazonas", CHAVEAM, 0, QStringLiteral("<cOrgao>13</cOrgao>")},
        {"ambiente nacional conta como Distrito Federal", CHAVEAM, 91, QStringLiteral("<cOrgao>91</cOrgao>")},
    };
    // Matched to the cases by position, so a case added or moved above needs the same change here.
    const QString offsets[] = {QStringLiteral("-04:00"), QStringLiteral("-03:00")};
    int i = 0;
    for (const auto &c : casos) {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TEMANIFDESTCIENCIA, c.chave).InfEvento;
        ev.cOrgao = c.cOrgao;
        EXPECT_TRUE(e->GERARXML()) << c.nome << Alertas(*e);
        const QString xml = e->Gerador->ArquivoFormatoXML;
        EXPECT_TRUE(xml.contains(c.dh)) << c.nome;
        // The counter moves on inside this expectation, which evaluates it once per case; a second
        // use of offsets[i++] in the loop would put the two lists out of step.
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhEvento>2024-05-06T10:20:30") + offsets[i++] + QStringLiteral("</dhEvento>")))
            << c.nome << "\n" << xml.toStdString();
        // A manifestation carries its description alone.
        EXPECT_TRUE(xml.contains(QStringLiteral("<descEvento>Ciencia da Operacao</descEvento></detEvento>")));
    }
}

// Checks the correction letter: the fixed conditions of use stand in when none are given, follow
// xCorrecao directly in the detail and pass the schema. A text of the caller's own replaces them.
TEST_F(EventoNFeTest, CartaDeCorrecaoComCondicoesFixasValidaNoEsquema)
{
    std::unique_ptr<TEventoNFe> e(Lote());
    TInfEvento &ev = Novo(*e, TECCE, CHAVE55).InfEvento;
    ev.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    // A blank text selects the fixed conditions instead of clearing the field; the 525 characters
    // below come from there.
    ev.detEvento.SETXCONDUSO(QString());
    EXPECT_EQ(ev.detEvento.GetxCondUso().size(), 525);
    EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
    EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(
        QStringLiteral("<descEvento>Carta de Correcao</descEvento><xCorrecao>Correcao do endereco de entrega</xCorrecao>"
                       "<xCondUso>")
        + TDetEvento::CondicoesDeUsoCCe + QStringLiteral("</xCondUso></detEvento>")));
    Assinar(*e);
    EXPECT_EQ(Validar(e->Gerador->ArquivoFormatoXML, "envCCe_v1.00.xsd"), "") << e->Gerador->ArquivoFormatoXML.toStdString();

    // Any text that is not blank is kept as given, so GetxCondUso returns exactly these words.
    ev.detEvento.SETXCONDUSO(QStringLiteral("outro texto"));
    EXPECT_EQ(ev.detEvento.GetxCondUso(), QStringLiteral("outro texto"));
}

// Cancellation by substitution needs more than a plain one: the author's organ and type, the
// application version and the key of the document that replaces this one. The test pins their
// order and then the schema check.
TEST_F(EventoNFeTest, CancelamentoPorSubstituicaoValidaNoEsquema)
{
    std::unique_ptr<TEventoNFe> e(Lote());
    TInfEvento &ev = Novo(*e, TECANCSUBST, CHAVE65).InfEvento;
    TDetEvento &d = ev.detEvento;
    d.cOrgaoAutor = 35;
    d.tpAutor = TAOUTROS; // always written as the issuer
    d.verAplic = QStringLiteral("Quenza PDV 1.0");
    d.nProt = PROT;
    d.xJust = JUST;
    d.chNFeRef = CHAVE65B;
    EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
    // "ID" and the event type take the first 8 characters, which shows that the type 110112 and
    // not 110111 was used.
    EXPECT_EQ(ev.Id.left(8), QStringLiteral("ID110112"));
    // tpAutor must read 1 although d.tpAutor was set to another value above.
    EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(
        QStringLiteral("<descEvento>Cancelamento por substituicao</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor>"
                       "<verAplic>Quenza PDV 1.0</verAplic><nProt>%1</nProt><xJust>%2</xJust><chNFeRef>%3</chNFeRef>")
            .arg(PROT, JUST, CHAVE65B)));
    Assinar(*e);
    EXPECT_EQ(Validar(e->Gerador->ArquivoFormatoXML, "envEvento_v1.00.xsd"), "")
        << e->Gerador->ArquivoFormatoXML.toStdString();
}

// The model in the key decides where the EPEC totals go. With model 65, vNF and vICMS come after
// dest and vST is left out; with model 55 all three sit inside dest. The three blocks cover no
// recipient, a CPF recipient and a foreign one.
TEST_F(EventoNFeTest, EpecPorModeloDaChave)
{
    // Fills everything but the recipient. vST is set for every model, so its absence from the
    // model 65 text shows that the writer drops it rather than that it was missing.
    const auto preencher = [](TDetEvento &d) {
        d.cOrgaoAutor = 35;
        d.tpAutor = TAEMPRESAEMITENTE;
        d.verAplic = QStringLiteral("PDV 1.0");
        d.dhEmi = EncodeDateTime(QDate(2024, 5, 6), QTime(9, 0, 0));
        d.tpNF = TNSAIDA;
        d.IE = QStringLiteral("110042490114");
        // One decimal on purpose: the output must show it padded to 150.50.
        d.vNF = Currency::FromString(QStringLiteral("150.5"));
        d.vICMS = Currency::FromString(QStringLiteral("27.09"));
        d.vST = Currency::FromString(QStringLiteral("1"));
    };
    {
        // dest is left blank here, and with model 65 the whole group is then omitted without an
        // alert.
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TEEPECNFE, CHAVE65).InfEvento;
        preencher(ev.detEvento);
        EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
        EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(
            QStringLiteral("<descEvento>EPEC</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>PDV 1.0</verAplic>"
                           "<dhEmi>2024-05-06T09:00:00-03:00</dhEmi><tpNF>1</tpNF><IE>110042490114</IE>"
                           "<vNF>150.50</vNF><vICMS>27.09</vICMS></detEvento>")))
            << e->Gerador->ArquivoFormatoXML.toStdString();
    }
    {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TEEPECNFE, CHAVE65).InfEvento;
        preencher(ev.detEvento);
        ev.detEvento.dest.UF = QStringLiteral("SP");
        ev.detEvento.dest.CNPJCPF = QStringLiteral("111.444.777-35");
        // Given but not expected in the output: for model 65 the dest group closes right after the
        // document.
        ev.detEvento.dest.IE = QStringLiteral("110042490114");
        e->GERARXML();
        EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(
            QStringLiteral("<dest><UF>SP</UF><CPF>11144477735</CPF></dest><vNF>150.50</vNF><vICMS>27.09</vICMS></detEvento>")))
            << e->Gerador->ArquivoFormatoXML.toStdString();
    }
    {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TEEPECNFE, CHAVE55).InfEvento;
        preencher(ev.detEvento);
        // For a recipient with UF EX, idEstrangeiro takes the place of CNPJ or CPF. The closing
        // dest tag is expected after vST, the reverse of the model 65 layout.
        ev.detEvento.dest.UF = QStringLiteral("EX");
        ev.detEvento.dest.idEstrangeiro = QStringLiteral("AB12345");
        e->GERARXML();
        EXPECT_TRUE(e->Gerador->ArquivoFormatoXML.contains(
            QStringLiteral("<IE>110042490114</IE><dest><UF>EX</UF><idEstrangeiro>AB12345</idEstrangeiro>"
                           "<vNF>150.50</vNF><vICMS>27.09</vICMS><vST>1.00</vST></dest></detEvento>")))
            << e->Gerador->ArquivoFormatoXML.toStdString();
    }
}

// Runs the interested-party event with both authorization values. Each person gets an autXML group
// of their own, and the conditions of use appear only when permission is granted.
TEST_F(EventoNFeTest, AtorInteressadoUmGrupoPorParteEValidaNoEsquema)
{
    for (TAUTORIZACAO aut : {TANAOPERMITE, TAPERMITE}) {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TEATORINTERESSADONFE, CHAVE55).InfEvento;
        TDetEvento &d = ev.detEvento;
        d.cOrgaoAutor = 35;
        d.tpAutor = TAEMPRESAEMITENTE;
        d.verAplic = QStringLiteral("PDV 1.0");
        // New() hands back an item that stays in the list. The length of the document picks the
        // tag: 14 digits give CNPJ, and the 11 of the next line give CPF.
        d.autXML.New()->CNPJCPF = CNPJ;
        d.autXML.New()->CNPJCPF = QStringLiteral("11144477735");
        d.tpAutorizacao = aut;
        EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
        const QString xml = e->Gerador->ArquivoFormatoXML;
        // The enumerator's numeric value is what goes into the XML, so renumbering TAUTORIZACAO
        // would change the document.
        EXPECT_TRUE(xml.contains(QStringLiteral("<autXML><CNPJ>%1</CNPJ></autXML><autXML><CPF>11144477735</CPF></autXML>"
                                                "<tpAutorizacao>%2</tpAutorizacao>")
                                     .arg(CNPJ, QString::number(int(aut)))))
            << xml.toStdString();
        // An equality rather than a plain expectation, so one line checks both presence for
        // TAPERMITE and absence for TANAOPERMITE.
        EXPECT_EQ(xml.contains(QStringLiteral("<xCondUso>")), aut == TAPERMITE);
        Assinar(*e);
        EXPECT_EQ(Validar(e->Gerador->ArquivoFormatoXML, "envEvento_v1.00.xsd"), "")
            << e->Gerador->ArquivoFormatoXML.toStdString();
    }
}

// Delivery receipt with and without a position. Zero coordinates mean that no position is known,
// and the tags are left out instead of being written as 0; both forms must pass the schema.
TEST_F(EventoNFeTest, ComprovanteDeEntregaSemPosicaoOmiteCoordenadas)
{
    for (double lat : {0.0, -23.55052}) {
        std::unique_ptr<TEventoNFe> e(Lote());
        TInfEvento &ev = Novo(*e, TECOMPRENTREGANFE, CHAVE55).InfEvento;
        TDetEvento &d = ev.detEvento;
        d.cOrgaoAutor = 35;
        d.tpAutor = TAEMPRESAEMITENTE;
        d.verAplic = QStringLiteral("PDV 1.0");
        d.dhEntrega = EncodeDateTime(QDate(2024, 5, 7), QTime(14, 0, 0));
        d.nDoc = QStringLiteral("123456789");
        d.xNome = QStringLiteral("Maria da Silva");
        d.latGPS = lat;
        // Kept in step with the latitude, so a case has either both coordinates or neither.
        d.longGPS = lat == 0 ? 0 : -46.633308;
        d.hashComprovante = QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3E=");
        d.dhHashComprovante = EncodeDateTime(QDate(2024, 5, 7), QTime(14, 1, 0));
        EXPECT_TRUE(e->GERARXML()) << Alertas(*e);
        const QString xml = e->Gerador->ArquivoFormatoXML;
        // "GPS>" occurs in the latGPS and longGPS tags alike, so its absence rules out both at
        // once.
        EXPECT_EQ(xml.contains(QStringLiteral("GPS>")), lat != 0) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhEntrega>2024-05-07T14:00:00-03:00</dhEntrega>")));
        Assinar(*e);
        EXPECT_EQ(Validar(e->Gerador->ArquivoFormatoXML, "envEvento_v1.00.xsd"), "") << xml.toStdString();
    }
}

// Builds a stored event by hand from a signed one and the service's answer, loads it from a file
// and from a string, and compares every field. It then writes the loaded event again and expects
// the original request back, signature included.
TEST_F(EventoNFeTest, EventoGuardadoViraUmItemPorLeitura)
{
    std::unique_ptr<TEventoNFe> origem(Lote());
    TInfEvento &o = Novo(*origem, TECANCELAMENTO, CHAVE65).InfEvento;
    o.detEvento.nProt = PROT;
    o.detEvento.xJust = JUST;
    origem->GERARXML();
    Assinar(*origem);
    // Set to a value unlike the other signature fields, so a loader that mixed them up would be
    // caught. The batch must be generated again for it to reach the text.
    origem->Evento.GETITEM(0)->signature.DigestValue = QStringLiteral("ZGln");
    origem->GERARXML();
    QString evento = origem->Gerador->ArquivoFormatoXML;
    // Cuts the evento element out of the batch: everything before it goes here, and the closing
    // envelope tag goes in the next line. This works because the batch holds a single event.
    evento = evento.mid(evento.indexOf(QStringLiteral("<evento ")));
    evento.chop(QStringLiteral("</envEvento>").size());
    // The arg call at the end binds to the last literal only, so the event text is joined in
    // untouched.
    const QString proc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">")
        + evento
        + QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000777\"><tpAmb>2</tpAmb>"
                         "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
                         "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
                         "<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
                         "<dhRegEvento>2024-05-06T10:21:00-03:00</dhRegEvento><nProt>135240000000777</nProt></infEvento>"
                         "</retEvento></procEventoNFe>").arg(CHAVE65);
    EXPECT_EQ(Validar(proc, "procEventoCancNFe_v1.00.xsd"), "") << proc.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("110111") + CHAVE65 + QStringLiteral("01-procEventoNFe.xml"));
    {
        // The inner scope closes the file and flushes its contents before LERXML opens it.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(proc.toUtf8());
    }

    TEventoNFe e;
    // Each read appends one item and keeps those already there, so the file and the string
    // together give a count of 2.
    EXPECT_TRUE(e.LERXML(caminho));
    EXPECT_TRUE(e.LERXMLFROMSTRING(proc));
    ASSERT_EQ(e.Evento.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TInfEventoCollectionItem &it = *e.Evento.GETITEM(i);
        // The item keeps the whole document it was read from, XML declaration included.
        EXPECT_EQ(it.XML, proc);
        EXPECT_EQ(it.InfEvento.Id, o.Id);
        EXPECT_EQ(it.InfEvento.tpEvento, TECANCELAMENTO);
        EXPECT_EQ(it.InfEvento.cOrgao, 35);
        EXPECT_EQ(it.InfEvento.CNPJ, CNPJ);
        EXPECT_EQ(it.InfEvento.nSeqEvento, 1);
        // The document says 1.00; the loaded version is the bare number without its zero decimals.
        EXPECT_EQ(it.InfEvento.versaoEvento, QStringLiteral("1"));
        // The clock time is kept as written and the -03:00 offset is dropped, the form the writer
        // takes as input.
        EXPECT_EQ(DateTimeToQDateTime(it.InfEvento.dhEvento), QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
        EXPECT_EQ(it.InfEvento.detEvento.nProt, PROT);
        EXPECT_EQ(it.InfEvento.detEvento.xJust, JUST);
        EXPECT_EQ(it.InfEvento.detEvento.descEvento, QStringLiteral("Cancelamento"));
        EXPECT_EQ(it.signature.DigestValue, QStringLiteral("ZGln"));
        EXPECT_EQ(it.signature.URI, QLatin1Char('#') + o.Id);
        EXPECT_EQ(it.RetInfEvento.nProt, QStringLiteral("135240000000777"));
        EXPECT_EQ(it.RetInfEvento.cStat, 135);
        EXPECT_EQ(it.RetInfEvento.tpEvento, TECANCELAMENTO);
        // Only the infEvento element of the answer is kept, without the retEvento around it.
        EXPECT_TRUE(it.RetInfEvento.XML.startsWith(QStringLiteral("<infEvento Id=\"ID135240000000777\">")));
    }

    // The loaded event writes back the same request.
    e.Versao = QStringLiteral("1.00");
    // The stored document has no batch envelope, so its version and number must be supplied before
    // writing.
    e.idLote = 42;
    // The second read left a duplicate of the same event, which would otherwise appear twice in
    // the batch.
    e.Evento.Delete(1);
    e.GERARXML();
    EXPECT_EQ(e.Gerador->ArquivoFormatoXML, origem->Gerador->ArquivoFormatoXML);

    // Neither event nor answer: false, but the item is there.
    TEventoNFe vazio;
    EXPECT_FALSE(vazio.LERXMLFROMSTRING(QStringLiteral("<html>erro</html>")));
    EXPECT_EQ(vazio.Evento.Count(), 1);

    // A file that cannot be found raises an exception, unlike unreadable content, which just
    // returns false.
    EXPECT_THROW(vazio.LERXML(dir.filePath(QStringLiteral("nao-existe.xml"))), EQzDFeException);
}

// Takes the detEvento out of each generated event and checks it alone against the schema of its
// type, which is stricter about the detail than the envelope.
TEST_F(EventoNFeTest, DetalheDeCadaTipoValidaNoEsquemaDoEvento)
{
    const struct {
        const char *nome;
        TQZTPEVENTO tp;
        QString chave;
        const char *xsd;
    } casos[] = {
        {"cancelamento por substituicao", TECANCSUBST, CHAVE65, "e110112_v1.00.xsd"},
        {"epec de nf-e", TEEPECNFE, CHAVE55, "e110140_v1.00.xsd"},
        {"operacao nao realizada", TEMANIFDESTOPERNAOREALIZADA, CHAVE55, "e210240_v1.00.xsd"},
        {"cancelamento", TECANCELAMENTO, CHAVE65, "e110111_v1.00.xsd"},
        {"carta de correcao", TECCE, CHAVE55, "e110110_v1.00.xsd"},
    };
    for (const auto &c : casos) {
        std::unique_ptr<TEventoNFe> e(Lote());
        TDetEvento &d = Novo(*e, c.tp, c.chave).InfEvento.detEvento;
        // One set of values serves the whole table; the writer takes from it what each type needs.
        // A field written for the wrong type would then fail its schema.
        d.cOrgaoAutor = 35;
        d.tpAutor = TAEMPRESAEMITENTE;
        d.verAplic = QStringLiteral("PDV 1.0");
        d.nProt = PROT;
        d.xJust = JUST;
        d.chNFeRef = CHAVE65B;
        d.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
        d.SETXCONDUSO(QString());
        d.dhEmi = EncodeDateTime(QDate(2024, 5, 6), QTime(9, 0, 0));
        d.tpNF = TNSAIDA;
        d.IE = QStringLiteral("110042490114");
        d.dest.UF = QStringLiteral("RJ");
        d.dest.CNPJCPF = CNPJ;
        d.vNF = Currency(150);
        EXPECT_TRUE(e->GERARXML()) << c.nome << Alertas(*e);
        const QString xml = e->Gerador->ArquivoFormatoXML;
        const qsizetype de = xml.indexOf(QStringLiteral("<detEvento "));
        // indexOf gives the start of the closing tag, so its length is added to include it in the
        // cut.
        const qsizetype ate = xml.indexOf(QStringLiteral("</detEvento>")) + int(QStringLiteral("</detEvento>").size());
        QString det = xml.mid(de, ate - de);
        // Inside the batch the element inherits its namespace from evento. Cut out on its own it
        // would have none and match nothing in the schema, so the declaration is added here.
        det.replace(QStringLiteral("<detEvento "), QStringLiteral("<detEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "));
        EXPECT_EQ(Validar(det, c.xsd), "") << c.nome << "\n" << det.toStdString();
    }
}
