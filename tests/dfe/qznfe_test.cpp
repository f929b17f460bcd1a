// The NF-e component: model name, status event, error raising through the log, schema lookup,
// status-code rules, the batch limits of sending and the contingency key.
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../nfe/nfefixtures.h"

namespace {

// Creates an empty file, or empties an existing one. That is enough where only the name matters.
// The assertion ends this helper alone, and the calling test carries on after recording the
// failure.
void tocar(const QString &caminho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Runs the call and returns the message of the exception it raises. Other exception types pass
// through and fail the test, and the fixed text at the end keeps a call that raised nothing from
// looking like an empty message.
template <typename F>
QString mensagem(F &&f)
{
    try {
        f();
    } catch (const EQzDFeException &e) {
        return e.Message();
    }
    return QStringLiteral("<nada levantado>");
}

} // namespace

TEST(QzNFe, NomeDoModeloENamespace)
{
    TQzNFe qz;
    EXPECT_EQ(qz.GETNOMEMODELODFE(), QStringLiteral("NFe"));
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    EXPECT_EQ(qz.GETNOMEMODELODFE(), QStringLiteral("NFCe"));
    EXPECT_EQ(qz.GETNAMESPACEURI(), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    // The base class knows no document model, so the name is empty there and only the derived
    // component fills it in.
    TQzDFe base;
    EXPECT_TRUE(base.GETNOMEMODELODFE().isEmpty());
    EXPECT_EQ(qz.NOMESERVICOTONOMESCHEMA(QStringLiteral("NfeAutorizacao")), QStringLiteral("Nfe"));
    // An unknown service gives an empty name and not an error.
    EXPECT_TRUE(qz.NOMESERVICOTONOMESCHEMA(QStringLiteral("Nenhum")).isEmpty());
}

TEST(QzNFe, StatusAvisaSomenteQuandoMuda)
{
    TQzNFe qz;
    int avisos = 0;
    qz.OnStatusChange = [&] { ++avisos; };
    qz.SETSTATUS(STIDLE);
    qz.SETSTATUS(STNFERECEPCAO);
    qz.SETSTATUS(STNFERECEPCAO);
    qz.SETSTATUS(STIDLE);
    // Of the four calls, the first repeats the initial idle status and the third repeats the
    // second. Only entering STNFERECEPCAO and leaving it count, which makes two.
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(qz.Status(), STIDLE);
}

TEST(QzNFe, ErroPassaPeloLogAntesDeSerLevantado)
{
    TQzNFe qz;
    QStringList linhas;
    bool tratar = false;
    // The result of the handler decides what follows: true means the error was dealt with and no
    // exception is raised. The flag is captured by reference, so the test can change the answer
    // midway.
    qz.OnGerarLog = [&](const QString &l) {
        linhas << l;
        return tratar;
    };
    const EQzDFeException causa(QStringLiteral("detalhe"));
    // The text of the cause follows on a new line, and the log receives the same joined text with
    // "ERRO: " in front.
    EXPECT_EQ(mensagem([&] { qz.GERAREXCEPTION(QStringLiteral("Falhou"), &causa); }),
              QStringLiteral("Falhou\r\ndetalhe"));
    tratar = true;
    EXPECT_NO_THROW(qz.GERAREXCEPTION(QStringLiteral("Tratado")));
    EXPECT_EQ(linhas, QStringList({QStringLiteral("ERRO: Falhou\r\ndetalhe"), QStringLiteral("ERRO: Tratado")}));
    // An empty text never reaches the handler. The result is false even though the handler would
    // now answer true.
    EXPECT_FALSE(qz.FAZERLOG(QString()));
    EXPECT_EQ(linhas.size(), 2);
}

TEST(QzNFe, GravarCriaPastaEDeclaraUTF8)
{
    QTemporaryDir dir;
    TQzNFe qz;
    // This folder does not exist yet, so GRAVAR has to create it before writing.
    qz.Configuracoes().Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("salvar")));
    // A bare name is placed in the save folder. On the way the XML declaration is added and the
    // "<->" marks are removed, so the file differs from the text passed in.
    ASSERT_TRUE(qz.GRAVAR(QStringLiteral("a.xml"), QStringLiteral("<a>ç<-><-></a>")));
    QFile f(dir.filePath(QStringLiteral("salvar/a.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"));
    // A path ending in a slash names a folder and leaves no file name, which is refused before
    // anything is written.
    EXPECT_EQ(mensagem([&] { qz.GRAVAR(dir.filePath(QStringLiteral("x/")), QStringLiteral("<a/>")); }),
              QStringLiteral("Nome de arquivo não informado"));
    // A plain file stands where a folder is needed, so the folder cannot be created and the save
    // must fail.
    tocar(dir.filePath(QStringLiteral("arquivo")));
    EXPECT_TRUE(mensagem([&] { qz.GRAVAR(dir.filePath(QStringLiteral("arquivo/b.xml")), QStringLiteral("<a/>")); })
                    .startsWith(QStringLiteral("Erro ao salvar.\r\n")));
}

// A log copy is written without a sync, but still replaced whole: the same text, no leftovers.
TEST(QzNFe, GravarSemSincronizarSubstituiOArquivoInteiro)
{
    QTemporaryDir dir;
    TQzNFe qz;
    qz.Configuracoes().Arquivos().SETPATHSALVAR(dir.path());
    // Both ways of writing must give the same result; the last argument of GRAVAR chooses between
    // them.
    for (const bool duravel : {true, false}) {
        SCOPED_TRACE(duravel);
        // The first text is longer on purpose: if the second were written over it without
        // replacing the file, its tail would remain.
        ASSERT_TRUE(qz.GRAVAR(QStringLiteral("a.xml"), QStringLiteral("<a>primeiro texto, mais longo</a>"), {}, true, duravel));
        ASSERT_TRUE(qz.GRAVAR(QStringLiteral("a.xml"), QStringLiteral("<a>ç</a>"), {}, true, duravel));
        QFile f(dir.filePath(QStringLiteral("a.xml")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"));
        // A temporary file is commonly created for its owner alone. The finished file must still
        // be readable by other users.
        EXPECT_TRUE(f.permissions() & QFileDevice::ReadOther);
        // Only the target may remain, so a helper file left in the folder would fail here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
    }
    tocar(dir.filePath(QStringLiteral("arquivo")));
    EXPECT_TRUE(mensagem([&] { qz.GRAVAR(dir.filePath(QStringLiteral("arquivo/b.xml")), QStringLiteral("<a/>"), {}, true, false); })
                    .startsWith(QStringLiteral("Erro ao salvar.\r\n")));
    // What GRAVAR writes unchanged, and so reads back as the same text.
    EXPECT_TRUE(TQzDFe::GRAVADOCOMOESTA(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>ç</a>")));
    // Without a declaration GRAVAR would add one, so the file would not match the text. The case
    // of the encoding name does not matter, as the check above shows.
    EXPECT_FALSE(TQzDFe::GRAVADOCOMOESTA(QStringLiteral("<a>ç</a>")));
    EXPECT_FALSE(TQzDFe::GRAVADOCOMOESTA(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><-><-></a>")));
    // A lone surrogate has no UTF-8 form, so it would be replaced on writing and the text read
    // back would be a different one.
    EXPECT_FALSE(TQzDFe::GRAVADOCOMOESTA(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>") + QChar(0xD800)
                                         + QStringLiteral("</a>")));
}

TEST(QzNFe, ArquivoDeSchemaPelaMaiorVersaoPermitida)
{
    QTemporaryDir dir;
    tocar(dir.filePath(QStringLiteral("nfe_v3.10.xsd")));
    tocar(dir.filePath(QStringLiteral("consStatServ_v4.00.xsd")));
    TQzNFe qz;
    qz.Configuracoes().Arquivos().SETPATHSCHEMAS(dir.path());
    struct Caso {
        double pedida;
        const char *arquivo;
        double achada;
    };
    // The highest version not above the request wins, so 4.00 finds 3.10. For 3.00 the only file
    // is too new, and the result is an empty name and version 0.
    for (const Caso &c : {Caso{4.00, "nfe_v3.10.xsd", 3.10}, Caso{3.10, "nfe_v3.10.xsd", 3.10}, Caso{3.00, "", 0}}) {
        // The version goes in as the request and comes out as the one found, so each case works on
        // a copy.
        double v = c.pedida;
        QString arq;
        qz.ACHAARQUIVOSCHEMA(QStringLiteral("Nfe"), v, arq);
        EXPECT_EQ(arq, c.arquivo[0] ? QDir(dir.path()).filePath(QString::fromLatin1(c.arquivo)) : QString()) << c.pedida;
        EXPECT_DOUBLE_EQ(v, c.achada) << c.pedida;
    }
    // The layout selects the file prefix, here consStatServ, and the version is written with two
    // decimals.
    EXPECT_EQ(qz.GERARNOMEARQSCHEMA(LAYNFESTATUSSERVICO, 4.00), dir.filePath(QStringLiteral("consStatServ_v4.00.xsd")));

    QTemporaryDir vazia;
    qz.Configuracoes().Arquivos().SETPATHSCHEMAS(vazia.path());
    double v = 4;
    QString arq;
    // A folder with no schema at all is a setup error and raises, unlike a folder that merely
    // lacks a suitable version.
    EXPECT_TRUE(mensagem([&] { qz.ACHAARQUIVOSCHEMA(QStringLiteral("nfe"), v, arq); })
                    .startsWith(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n")));
    EXPECT_EQ(qz.EXTRAIRVERSAONOMEARQUIVOSCHEMA(QStringLiteral("envEvento_v1.00.xsd")), QStringLiteral("1.00"));
    // A name without a "_v" part has no version, and the result is empty.
    EXPECT_TRUE(qz.EXTRAIRVERSAONOMEARQUIVOSCHEMA(QStringLiteral("tiposBasico.xsd")).isEmpty());
}

TEST(QzNFe, CodigosDeStatusEAutorizacao)
{
    // Confirmed means that the authority gave a final answer, not that use was granted: 110 and
    // 301 to 303 are denials and still count.
    for (int c : {100, 110, 150, 301, 302, 303}) {
        EXPECT_TRUE(TQzNFe::CSTATCONFIRMADA(c)) << c;
        EXPECT_TRUE(TQzNFe::CSTATPROCESSADO(c)) << c;
        EXPECT_FALSE(TQzNFe::CSTATCANCELADA(c)) << c;
    }
    // Besides the cancellation codes, 135, a registered event, counts as cancelled. None of these
    // may also count as confirmed.
    for (int c : {101, 135, 151, 155}) {
        EXPECT_TRUE(TQzNFe::CSTATCANCELADA(c)) << c;
        EXPECT_FALSE(TQzNFe::CSTATCONFIRMADA(c)) << c;
    }
    EXPECT_FALSE(TQzNFe::CSTATCONFIRMADA(204));
    EXPECT_TRUE(TQzNFe::EHAUTORIZACAO(ve400, moNFCe, 13));
    // With layout 3.10 the answer for an NFC-e depends on the state: 13 is refused and 35
    // accepted. Layout 4.00 accepts 13 as well, and 2.00 does not use this service.
    EXPECT_FALSE(TQzNFe::EHAUTORIZACAO(ve310, moNFCe, 13));
    EXPECT_TRUE(TQzNFe::EHAUTORIZACAO(ve310, moNFCe, 35));
    EXPECT_FALSE(TQzNFe::EHAUTORIZACAO(ve200, moNFe, 35));
}

TEST(QzNFe, EnviarRecusaLoteVazioOuGrandeAntesDeAssinar)
{
    TQzNFe qz;
    EXPECT_EQ(mensagem([&] { qz.ENVIAR(QStringLiteral("1")); }), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    // One note above the limit of 50, the smallest batch that must be refused.
    for (int i = 0; i < 51; ++i)
        qz.NotasFiscais().ADD();
    // The cast picks the overload with a numeric batch id, while the call above takes the text
    // one. Both must apply the checks.
    EXPECT_EQ(mensagem([&] { qz.ENVIAR(qint64(1)); }),
              QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // The first note still has no generated XML, which shows that the limit is checked before any
    // note is processed.
    EXPECT_TRUE(qz.NotasFiscais()[0].XMLOriginal().isEmpty());
}

TEST(QzNFe, ChaveDeContingencia)
{
    TQzNFe qz;
    TNFe &nfe = qz.NotasFiscais().ADD().NFe();
    nfeteste::PreencherNFe(nfe);
    nfe.Ide->tpEmis = teFSDA;
    nfe.Total->ICMSTot->vNF = nfeteste::M("1234.56");
    // ICMS above zero gives the flag 1 and a zero ST gives 2, which together form the "12"
    // expected in the key.
    nfe.Total->ICMSTot->vICMS = nfeteste::M("10");
    nfe.Total->ICMSTot->vST = Currency();
    const QString chave = qz.GERARCHAVECONTINGENCIA(nfe);
    ASSERT_EQ(chave.size(), 36);
    const QString uf = QString::number(nfe.Dest->EnderDest->cMun).left(2);
    // The document is reduced to its digits and padded on the left to 14, so a shorter CPF fills
    // the same field as a CNPJ.
    const QString doc = QString(nfe.Dest->CNPJCPF).remove(QRegularExpression(QStringLiteral("\\D"))).rightJustified(14, QLatin1Char('0'));
    // The parts are state (2), emission type (1), document (14), total in cents (14), the two tax
    // flags and the day (2), 35 digits in all. The total 1234.56 becomes 00000000123456.
    EXPECT_EQ(chave.left(35), uf + QStringLiteral("5") + doc + QStringLiteral("00000000123456") + QStringLiteral("12")
                                  + QStringLiteral("17"));
    // Modulo 11 weights run from 2 to 9 starting at the right. Read from the left over 35 digits
    // they begin at 4, so that the last digit, index 34, gets 34 % 8 = 2 and thus weight 2.
    static const int pesos[] = {4, 3, 2, 9, 8, 7, 6, 5};
    int soma = 0;
    for (int i = 0; i < 35; ++i)
        soma += chave.at(i).digitValue() * pesos[i % 8];
    // A remainder of 4 gives 7. Remainders 0 and 1 would give 11 and 10, which do not fit in one
    // digit, so both become 0.
    const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    EXPECT_EQ(chave.right(1), QString::number(dv));

    // A recipient abroad has no state code or national document: the key starts with 99, and the
    // document field is 14 zeros. The 0 between them is the emission type written for normal
    // issue.
    nfe.Dest->EnderDest->UF = QStringLiteral("EX");
    nfe.Ide->tpEmis = teNormal;
    EXPECT_TRUE(qz.GERARCHAVECONTINGENCIA(nfe).startsWith(QStringLiteral("990") + QString(14, QLatin1Char('0'))));
}
