// The taxpayer register query, the CSC administration and the DF-e distribution against the
// fake authority, which checks envelope, action and schema (or structure) of each request.
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/administrarcscnfce.h"
#include "dfe/webservices/distribuicaodfe.h"
#include "dfe/webservices/nfeconsultacadastro.h"
#include "dfe/webservices/webservices.h"
#include "nfe/mensagens/distdfeint.h"
#include "nfe/mensagens/retadmcscnfce.h"
#include "nfe/mensagens/retconscad.h"
#include "nfe/mensagens/retdistdfeint.h"
#include "nfe/xml/gerador.h"
#include "support/autoridadefiscal.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ServicosNacionais : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
        TConfiguracoesNFe &c = qz.Configuracoes();
        c.Geral().SETSSLCRYPTLIB(cryOpenSSL);
        c.Geral().SETSSLHTTPLIB(httpOpenSSL);
        c.Geral().SETSSLXMLSIGNLIB(xsLibXml2);
        c.Geral().SETMODELODF(moNFe);
        c.Certificados().SETSENHA(TestCertPassword());
        c.Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        qz.SSL().TimeOut = 3000;
        c.WebServices().SETUF(QStringLiteral("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        c.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("salvos")));
    }

    void cenario(const QString &c, const QString &servico = QStringLiteral("cad"))
    {
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos({{servico, c}}));
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    }

    AutoridadeFiscal autoridade;
    QTemporaryDir dir;
    TQzNFe qz;
};

TEST_F(ServicosNacionais, ContribuinteEncontradoOuNao)
{
    TNFeConsultaCadastro &cad = qz.WebServices().ConsultaCadastro();
    cenario(QStringLiteral("encontrado"));
    cad.Clear();
    cad.FIE = QStringLiteral("110042490114");
    cad.SETCNPJ(QStringLiteral("10542191000177"));
    EXPECT_TRUE(cad.FIE.isEmpty());
    ASSERT_TRUE(cad.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(cad.FUF, QStringLiteral("SP")); // the component's state when none was given
    EXPECT_EQ(cad.FcStat, 111);
    EXPECT_EQ(cad.FcUF, 35);
    EXPECT_NE(cad.FdhCons, 0);
    ASSERT_EQ(cad.FRetConsCad->InfCad.Count(), 1);
    EXPECT_EQ(cad.FRetConsCad->InfCad.GETITEM(0)->xNome, QStringLiteral("EMPRESA CONSULTADA LTDA"));
    EXPECT_EQ(cad.FRetConsCad->InfCad.GETITEM(0)->CNPJ, QStringLiteral("10542191000177"));
    const QStringList pedidos = autoridade.recebidos(QStringLiteral("cad"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"")));
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("<CNPJ>10542191000177</CNPJ>")));
    EXPECT_FALSE(pedidos[0].contains(QStringLiteral("<IE>")));

    cenario(QStringLiteral("naoencontrado"));
    cad.Clear();
    cad.FUF = QStringLiteral("SP");
    cad.SETCNPJ(QStringLiteral("10542191000177"));
    cad.SETCPF(QStringLiteral("12345678909"));
    EXPECT_TRUE(cad.CNPJ().isEmpty());
    EXPECT_FALSE(cad.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(cad.FcStat, 259);
    EXPECT_EQ(cad.Msg(), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("cad")).last().contains(QStringLiteral("<CPF>12345678909</CPF>")));
}

TEST_F(ServicosNacionais, AdministracaoDoCscSemArquivosComOsCodigos)
{
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    qz.Configuracoes().Arquivos().Salvar = true;
    TAdministrarCSCNFCe &csc = qz.WebServices().AdministrarCSC();
    struct Caso {
        const char *cenario;
        TQZINDOPERACAO op;
        bool ok;
        int cStat, itens, primeiroId;
        const char *primeiroCodigo;
    };
    const Caso casos[] = {
        {"consulta", IOCONSULTACSC, true, 150, 2, 1, "0123456789ABCDEF"},
        {"novo", IONOVOCSC, true, 151, 1, 3, "A1B2C3D4E5F6A7B8"},
        {"revoga", IOREVOGACSC, true, 152, 1, 0, ""},
        {"rejeicao", IOCONSULTACSC, false, 290, 1, 0, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cenario);
        cenario(QString::fromLatin1(c.cenario), QStringLiteral("csc"));
        csc.Clear();
        csc.FRaizCNPJ = QStringLiteral("10542191");
        csc.FIndOp = c.op;
        csc.FIdCSC = 1;
        csc.FCodigoCSC = QStringLiteral("0123456789ABCDEF");
        EXPECT_EQ(csc.Executar(), c.ok);
        EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
        const TRetAdmCSCNFCe &r = *csc.FRetAdmCSCNFCe;
        EXPECT_EQ(r.cStat, c.cStat);
        ASSERT_EQ(r.dadosCsc.Count(), c.itens);
        EXPECT_EQ(r.dadosCsc.GETITEM(0)->idCsc, c.primeiroId);
        EXPECT_EQ(r.dadosCsc.GETITEM(0)->codigoCsc, QString::fromLatin1(c.primeiroCodigo));
        const QString pedido = autoridade.recebidos(QStringLiteral("csc")).last();
        EXPECT_EQ(pedido.contains(QStringLiteral("<dadosCsc><idCsc>000001</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc>")),
                  c.op == IOREVOGACSC);
    }
    // The codes are secrets: no request or answer was written among the saved files.
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("0123456789ABCDEF")) << f.fileName().toStdString();
    }
}

TEST(DistDFeInt, UmGrupoDeConsultaPorPedido)
{
    struct Caso {
        const char *nsu, *ult, *chave;
        int cUFAutor;
        const char *contem, *semElemento;
    };
    const Caso casos[] = {
        {"123", "77", "", 35, "<consNSU><NSU>000000000000123</NSU></consNSU>", "<distNSU>"},
        {"", "77", "35261210542191000177550010000000071000000077", 35,
         "<consChNFe><chNFe>35261210542191000177550010000000071000000077</chNFe></consChNFe>", "<distNSU>"},
        {"", "abc", "", 0, "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", "<cUFAutor>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contem);
        TDistDFeInt d(QStringLiteral("1.01"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
                      QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
        d.tpAmb = taHomologacao;
        d.cUFAutor = c.cUFAutor;
        d.CNPJCPF = QStringLiteral("10542191000177");
        d.NSU = QString::fromLatin1(c.nsu);
        d.ultNSU = QString::fromLatin1(c.ult);
        d.chave = QString::fromLatin1(c.chave);
        EXPECT_TRUE(d.GERARXML()) << d.Gerador->ListaDeAlertas.join('\n').toStdString();
        const QString xml = d.Gerador->ArquivoFormatoXML;
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt xmlns="))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.contem))) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QString::fromLatin1(c.semElemento))) << xml.toStdString();
    }
}

TEST(DistDFeInt, NomeDeArquivoDaRespostaNaoSaiDaPasta)
{
    EXPECT_EQ(TDistribuicaoDFe::NomeSeguro(QStringLiteral("../../etc/passwd")), QStringLiteral("etcpasswd"));
    EXPECT_EQ(TDistribuicaoDFe::NomeSeguro(QStringLiteral("3526\\..\\x")), QStringLiteral("3526x"));
}

TEST_F(ServicosNacionais, DistribuicaoSemDocumentos)
{
    cenario(QStringLiteral("zero"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    dist.Clear();
    dist.FcUFAutor = 35;
    dist.FCNPJCPF = QStringLiteral("10542191000177");
    dist.FultNSU = QStringLiteral("0");
    EXPECT_TRUE(dist.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(dist.FRetDistDFeInt->cStat, 137);
    EXPECT_EQ(dist.FRetDistDFeInt->docZip.Count(), 0);
    EXPECT_TRUE(dist.FListaArqs.isEmpty());
}

TEST_F(ServicosNacionais, DistribuicaoDeUmResumoGravaOArquivo)
{
    cenario(QStringLiteral("um"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    dist.Clear();
    dist.FCNPJCPF = QStringLiteral("10542191000177");
    dist.FultNSU = QStringLiteral("0");
    ASSERT_TRUE(dist.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    ASSERT_EQ(dist.FRetDistDFeInt->docZip.Count(), 1);
    const TdocZipCollectionItem &item = *dist.FRetDistDFeInt->docZip.GETITEM(0);
    EXPECT_EQ(item.NSU, QStringLiteral("000000000000001"));
    EXPECT_EQ(item.schema, schresNFe);
    EXPECT_EQ(item.resDFe.chDFe, QStringLiteral("35261210542191000177550010000000071000000077"));
    EXPECT_EQ(item.resDFe.xNome, QStringLiteral("FORNECEDOR TESTE LTDA"));
    EXPECT_EQ(item.resDFe.vNF, Currency::FromString(QStringLiteral("150")));
    EXPECT_EQ(item.resDFe.cSitDFe, SNAUTORIZADO);
    EXPECT_TRUE(item.XML.startsWith(QStringLiteral("<?xml")));
    EXPECT_EQ(dist.FListaArqs, QStringList{QStringLiteral("35261210542191000177550010000000071000000077-resNFe.xml")});
    EXPECT_TRUE(item.NomeArq.endsWith(dist.FListaArqs.first()));
    EXPECT_TRUE(QFile::exists(item.NomeArq)) << item.NomeArq.toStdString();
    EXPECT_FALSE(autoridade.recebidos(QStringLiteral("dist"))[0].contains(QStringLiteral("<cUFAutor>")));
}

TEST_F(ServicosNacionais, DistribuicaoPorUltimoNsuAteOFim)
{
    cenario(QStringLiteral("varios"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    QString ultimo = QStringLiteral("0");
    QList<TSchemaDFe> schemas;
    int chamadas = 0;
    for (; chamadas < 10; ++chamadas) {
        dist.Clear();
        dist.FCNPJCPF = QStringLiteral("10542191000177");
        dist.FultNSU = ultimo;
        ASSERT_TRUE(dist.Executar());
        const TRetDistDFeInt &r = *dist.FRetDistDFeInt;
        for (int i = 0; i < r.docZip.Count(); ++i) {
            const TdocZipCollectionItem &item = *r.docZip.GETITEM(i);
            schemas << item.schema;
            if (item.schema == schprocNFe) {
                EXPECT_EQ(item.resDFe.chDFe, QStringLiteral("35261210542191000177550010000000071000000077"));
                EXPECT_EQ(item.resDFe.CNPJCPF, QStringLiteral("10542191000177"));
                EXPECT_EQ(item.resDFe.nProt, QStringLiteral("135260000000777"));
                EXPECT_EQ(item.resDFe.cSitDFe, SNAUTORIZADO);
            }
            if (item.schema == schprocEventoNFe) {
                EXPECT_EQ(item.procEvento.tpEvento, TECANCELAMENTO);
                EXPECT_EQ(item.procEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
                EXPECT_EQ(item.procEvento.RetinfEvento.cStat, 135);
                EXPECT_EQ(item.procEvento.RetinfEvento.nProt, QStringLiteral("135260000000778"));
            }
        }
        if (r.cStat == 137 || r.ultNSU == r.maxNSU)
            break;
        ultimo = r.ultNSU;
    }
    EXPECT_EQ(chamadas, 1); // two answers with documents, the second one reaching the last NSU
    EXPECT_EQ(schemas, (QList<TSchemaDFe>{schresNFe, schprocNFe, schprocEventoNFe, schresNFe}));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("dist")).last().contains(QStringLiteral("<ultNSU>000000000000002</ultNSU>")));
}

} // namespace
