// Folder scheme of saved fiscal files: parts, their order, creation and hostile document data.
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The smallest component that can own NFe settings, so folder rules can be tested without a full
// fiscal component.
class ComponenteNFe : public TQzDFe {
public:
    // The static_cast has no check at run time. It holds because CREATECONFIGURACOES() below
    // builds exactly this type, so the two must change together.
    TConfiguracoesNFe &Conf() { return static_cast<TConfiguracoesNFe &>(Configuracoes()); }
    QString GETNOMEMODELODFE() override
    {
        return Conf().Geral().ModeloDF() == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    }

protected:
    std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES() override
    {
        return std::make_unique<TConfiguracoesNFe>(this);
    }
};

// Each flag has its own bit, so a case can combine them: CNPJ | MOD | MES | LIT is 1 + 4 + 16 + 64
// = 85.
enum Flag : unsigned { CNPJ = 1, IE = 2, MOD = 4, ANO = 8, MES = 16, DIA = 32, LIT = 64 };

// A masked value such as 16 turns into true and 0 into false. The day setter is called only when a
// case asks for it, after the month has been set.
void aplicar(TArquivosConf &a, unsigned flags)
{
    a.SepararPorCNPJ = flags & CNPJ;
    a.SepararPorIE = flags & IE;
    a.SepararPorModelo = flags & MOD;
    a.SepararPorAno = flags & ANO;
    a.SETSEPARARPORMES(flags & MES);
    if (flags & DIA)
        a.SETSEPARARPORDIA(true);
    a.AdicionarLiteral = flags & LIT;
}

// An empty relative part gives the base unchanged, with no separator added, which is what a case
// without any subfolder expects. Cases can be written with "/" on every platform.
QString abaixo(const QString &base, const QString &relativo)
{
    return relativo.isEmpty() ? base : base + QDir::separator() + QDir::toNativeSeparators(relativo);
}

} // namespace

// The CNPJ and IE are passed on raw, punctuation and path characters included, since reducing them
// to digits is part of what is tested.
struct PastaCase {
    const char *nome;
    unsigned flags;
    std::vector<TTagOrdenacaoPath> ordem; // empty: filled from the flags
    const char *cnpj;
    const char *ie;
    int modelo;
    const char *esperado; // below the base folder
};

class PastaNFe : public ::testing::TestWithParam<PastaCase> {};

TEST_P(PastaNFe, BuildsAndCreatesTheFolder)
{
    const PastaCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "docs" folder does not exist yet, so the call under test has to create the base as well
    // as the levels below it.
    const QString base = QDir::toNativeSeparators(dir.path() + QStringLiteral("/docs"));

    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.PathNFe = base;
    aplicar(a, c.flags);
    // An explicit order has to be in the list before the first path is built, because the flags
    // fill the list only while it is empty.
    for (TTagOrdenacaoPath op : c.ordem)
        a.OrdenacaoPath.Add(op);

    const QString pasta = a.GetPathNFe(EncodeDate(2024, 3, 5), QString::fromUtf8(c.cnpj),
                                       QString::fromUtf8(c.ie), c.modelo);
    EXPECT_EQ(pasta, abaixo(base, QString::fromUtf8(c.esperado)));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    // Nothing lands outside the base folder.
    EXPECT_TRUE(QDir::cleanPath(pasta).startsWith(QDir::cleanPath(base)));
}

// In exemplo_nfce the CNPJ is cut to its digits, model 65 gives NFCe, 5 March 2024 gives 202403
// and the literal comes last. The month stands as 202403 alone but as 2024/03 under a year. A part
// with no value adds no level: opData without date flags, or a CNPJ without digits. "12/../34"
// becomes 1234, so separators and dots never reach the path. With MOD | LIT the literal directly
// follows an equal model name and is not repeated. The names become test names, so they use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pastas, PastaNFe,
    ::testing::Values(
        PastaCase{"sem_separacao", 0, {}, "11222333000181", "", 65, ""},
        PastaCase{"exemplo_nfce", CNPJ | MOD | MES | LIT, {}, "11.222.333/0001-81", "", 65,
                  "11222333000181/NFCe/202403/NFCe"},
        PastaCase{"ano", ANO, {}, "", "", 55, "2024"},
        PastaCase{"mes", MES, {}, "", "", 55, "202403"},
        PastaCase{"ano_mes", ANO | MES, {}, "", "", 55, "2024/03"},
        PastaCase{"mes_dia", MES | DIA, {}, "", "", 55, "202403/05"},
        PastaCase{"ano_mes_dia", ANO | MES | DIA, {}, "", "", 55, "2024/03/05"},
        PastaCase{"ordem_explicita", MES, {opData, opCNPJ}, "11222333000181", "", 55, "202403/11222333000181"},
        PastaCase{"data_sem_flags", 0, {opData}, "", "", 55, ""},
        PastaCase{"parte_repetida", 0, {opCNPJ, opCNPJ}, "1", "", 55, "1/1"},
        PastaCase{"ie_so_digitos", IE, {}, "", "110.042.490.114", 55, "110042490114"},
        PastaCase{"modelo_desconhecido", MOD | LIT, {}, "", "", 57, "NFe"},
        PastaCase{"modelo_do_componente", MOD | LIT, {}, "", "", 0, "NFe"},
        PastaCase{"cnpj_hostil_sem_digitos", CNPJ, {}, "../../etc", "", 55, ""},
        PastaCase{"cnpj_hostil_com_digitos", CNPJ, {}, "12/../34", "", 55, "1234"},
        PastaCase{"cnpj_absoluto", CNPJ, {}, "/etc/11", "", 55, "11"},
        PastaCase{"ie_hostil", IE, {}, "", "..\\..\\5", 55, "5"},
        PastaCase{"cnpj_com_brancos", CNPJ | IE, {}, " 11 222\n333 ", "\t", 55, "11222333"}),
    [](const ::testing::TestParamInfo<PastaCase> &i) { return std::string(i.param.nome); });

// With PathNFe unset the files go to PathSalvar, whose trailing separator stays in the result.
TEST(PastaFiscal, BaseFolderDefaultsToPathSalvar)
{
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    a.SETPATHSALVAR(dir.filePath(QStringLiteral("salvar")));
    const QString pasta = a.GetPathNFe();
    EXPECT_EQ(pasta, a.PathSalvar());
    EXPECT_TRUE(pasta.endsWith(QDir::separator()));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
}

TEST(PastaFiscal, OrderListIsFilledOnceAndThenStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.PathNFe = dir.path();
    // With no flag set the list stays empty, so flags switched on later can still fill it.
    EXPECT_EQ(a.GetPathNFe(0, QStringLiteral("11222333000181")), dir.path());
    EXPECT_EQ(a.OrdenacaoPath.Count(), 0);

    a.SepararPorCNPJ = true;
    EXPECT_EQ(a.GetPathNFe(0, QStringLiteral("11222333000181")), abaixo(dir.path(), QStringLiteral("11222333000181")));
    a.SepararPorModelo = true;
    a.SepararPorCNPJ = false;
    // The list was filled with CNPJ by the call before, so changing the flags no longer has an
    // effect: the CNPJ level stays and no model level appears.
    EXPECT_EQ(a.GetPathNFe(0, QStringLiteral("11222333000181")), abaixo(dir.path(), QStringLiteral("11222333000181")));
    ASSERT_EQ(a.OrdenacaoPath.Count(), 1);
    EXPECT_EQ(a.OrdenacaoPath.Items(0).GetDisplayName(), QStringLiteral("CNPJ"));

    // Clearing the list makes the next call build it again from the current flags, which now ask
    // for the model only.
    a.OrdenacaoPath.Clear();
    EXPECT_EQ(a.GetPathNFe(0, QStringLiteral("11222333000181"), {}, 65), abaixo(dir.path(), QStringLiteral("NFCe")));
}

TEST(PastaFiscal, LiteralIsNotRepeatedAtTheEndOfTheBase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.AdicionarLiteral = true;
    const QString base = abaixo(dir.path(), QStringLiteral("NFCe"));
    a.PathNFe = base;
    EXPECT_EQ(a.GetPathNFe(0, {}, {}, 65), base);
    // With a trailing separator the base no longer ends in the literal itself, so the literal is
    // added, and the separator is not doubled.
    a.PathNFe = base + QDir::separator();
    EXPECT_EQ(a.GetPathNFe(0, {}, {}, 65), base + QDir::separator() + QStringLiteral("NFCe"));
}

TEST(PastaFiscal, EmptyCnpjTakesTheCertificatesCnpj)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ComponenteNFe comp;
    comp.Conf().Geral().SETSSLLIB(libOpenSSL);
    comp.Conf().Certificados().SETSENHA(TestCertPassword());
    comp.Conf().Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.PathNFe = dir.path();
    a.SepararPorCNPJ = true;
    // "../.." contains no digits and so counts as an empty CNPJ, which is then read from the
    // configured certificate. Without a certificate, as in the table above, the level is simply
    // left out.
    EXPECT_EQ(a.GetPathNFe(0, QStringLiteral("../..")), abaixo(dir.path(), QStringLiteral("11222333000181")));
}

TEST(PastaFiscal, EventVoidingAndDownloadFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.PathEvento = dir.filePath(QStringLiteral("ev"));
    a.PathInu = dir.filePath(QStringLiteral("inu"));
    a.SETPATHSALVAR(dir.filePath(QStringLiteral("salvar")));
    a.AdicionarLiteral = true;
    a.SepararPorCNPJ = true;

    const QString cnpj = QStringLiteral("11222333000181");
    EXPECT_EQ(a.GetPathEvento(TECANCELAMENTO, cnpj),
              abaixo(dir.filePath(QStringLiteral("ev")), cnpj + QStringLiteral("/Evento/Cancelamento")));
    EXPECT_EQ(a.GetPathInu(cnpj), abaixo(dir.filePath(QStringLiteral("inu")), cnpj + QStringLiteral("/Inu")));

    a.DownloadDFe.SepararPorNome = true;
    // Dots, slashes and blanks are dropped from the name, leaving FornecedorSALtda. The call also
    // fills the empty PathDownload with PathSalvar, which the next line checks.
    const QString down = a.GetPathDownload(QStringLiteral("../../Fornecedor S/A. Ltda"), cnpj);
    EXPECT_EQ(a.DownloadDFe.PathDownload, a.PathSalvar());
    EXPECT_EQ(down, a.PathSalvar() + QStringLiteral("FornecedorSALtda/") + cnpj + QStringLiteral("/Down"));
    // A name of dots alone is empty once stripped, so its level disappears.
    EXPECT_EQ(a.GetPathDownloadEvento(TECANCELAMENTO, QStringLiteral(".."), cnpj),
              a.PathSalvar() + cnpj + QStringLiteral("/Evento/Cancelamento"));
    EXPECT_TRUE(QFileInfo(down).isDir());
}

TEST(PastaFiscal, AFolderNameThatWouldLeaveTheBaseIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.SepararPorModelo = true;
    a.AdicionarLiteral = true;
    // Each name is tried twice, first as the model folder and then as the literal, because both
    // become levels of the path. Only the first attempt fixes the message; the second asks for any
    // exception.
    for (const char *nome : {"..", ".", "../x", "a/b", "a\\b"}) {
        a.OrdenacaoPath.Clear();
        EXPECT_EQ(messageOf([&] { a.GetPath(dir.path(), QStringLiteral("Lit"), {}, {}, 0, QString::fromUtf8(nome)); }),
                  QStringLiteral("Nome de pasta inválido: \"%1\"").arg(QString::fromUtf8(nome)))
            << nome;
        a.OrdenacaoPath.Clear();
        EXPECT_NE(messageOf([&] { a.GetPath(dir.path(), QString::fromUtf8(nome), {}, {}, 0, QStringLiteral("M")); }),
                  QStringLiteral("<no exception>"))
            << nome;
    }
    // Nothing may be left on disk, not even the valid "M" level of the second attempt, so names
    // must be checked before any folder is created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST(PastaFiscal, AFolderThatCannotBeCreatedIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ordinary file stands where the base folder should be, so the year folder cannot be
    // created beneath it.
    QFile arquivo(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    ComponenteNFe comp;
    TArquivosConfNFe &a = comp.Conf().Arquivos();
    a.PathNFe = arquivo.fileName();
    a.SepararPorAno = true;
    EXPECT_TRUE(messageOf([&] { a.GetPathNFe(EncodeDate(2024, 1, 1)); }).startsWith(QStringLiteral("Não foi possível criar a pasta")));
}

TEST(PastaFiscal, SettingsWithoutAComponentStayUnderTheCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TConfiguracoesNFe solta;
    solta.Arquivos().SepararPorCNPJ = true;
    const QString pasta = solta.Arquivos().GetPathNFe(0, QStringLiteral("11222333000181"));
    // The working folder belongs to the whole process, so it is put back before the checks. The
    // returned path is relative, which is why it is resolved against the temporary folder below.
    QDir::setCurrent(antes);
    EXPECT_EQ(pasta, QStringLiteral("11222333000181"));
    EXPECT_TRUE(QFileInfo(dir.filePath(pasta)).isDir());
}
