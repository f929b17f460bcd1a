/*
 * Resolves the base folders, builds the folder where a document is saved, and moves these settings
 * between objects and an INI section. GetPath starts from the given base or PathSalvar, walks
 * OrdenacaoPath, appends one folder per part through acrescentar, and creates the result on disk.
 * Defaults are computed lazily and stored in mutable members, so even a const read can change the
 * object. The day flag implies the month flag, which is why both are changed through their
 * setters.
 */
#include "dfe/configuracoes/arquivosconf.h"

#include "dfe/configuracoes/configini.h"
#include "dfe/configuracoes/configuracoes.h"
#include "dfe/configuracoes/donoconfiguracoes.h"
#include "dfe/ssl/dfessl.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

namespace {

// Asking the facade for the certificate's CNPJ loads it; with no source set there is nothing to
// load and the part is simply left out.
bool temCertificado(TDFeSSL &ssl)
{
    return ssl.GETCERTIFICADOLIDO() || !ssl.ArquivoPFX().isEmpty() || !ssl.URLPFX().isEmpty()
        || !ssl.DadosPFX().isEmpty() || !ssl.NumeroSerie().isEmpty();
}

} // namespace

QString TArquivosConf::PastaPrograma()
{
    // Qt needs a live QCoreApplication for this path. A program in a drive root already yields a
    // trailing delimiter, hence the test before adding one.
    QString pasta = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();
    return pasta;
}

// `valor` is the member itself, so the default and the added delimiter are kept for later reads.
// Without an owner an empty path stays empty, and no delimiter is added because that would turn it
// into the root folder.
QString TArquivosConf::lerPastaPadrao(QString &valor, const QString &padrao) const
{
    if (valor.isEmpty() && m_configuracoes && m_configuracoes->Owner())
        valor = PastaPrograma() + padrao;
    valor = valor.trimmed();
    if (!valor.isEmpty() && !valor.endsWith(QDir::separator()))
        valor += QDir::separator();
    return valor;
}

QString TArquivosConf::PathSalvar() const { return lerPastaPadrao(m_pathSalvar, QStringLiteral("Docs")); }

QString TArquivosConf::PathSchemas() const { return lerPastaPadrao(m_pathSchemas, QStringLiteral("Schemas")); }

// This is a file name, so it gets neither the trimming nor the trailing delimiter of the folders.
// ResourceName is consulted only while the stored value is empty.
QString TArquivosConf::IniServicos() const
{
    if (m_iniServicos.isEmpty() && m_configuracoes && m_configuracoes->Owner())
        m_iniServicos = PastaPrograma() + m_configuracoes->WebServices().ResourceName + QStringLiteral(".ini");
    return m_iniServicos;
}

// Days are folders inside a month, so switching months off also switches days off, and
// SETSEPARARPORDIA(true) switches months on.
void TArquivosConf::SETSEPARARPORMES(bool value)
{
    m_separarPorMes = value;
    if (!value)
        m_separarPorDia = false;
}

void TArquivosConf::SETSEPARARPORDIA(bool value)
{
    m_separarPorDia = value;
    if (value)
        m_separarPorMes = true;
}

QString TArquivosConf::acrescentar(const QString &path, const QString &parte)
{
    // A part is one folder name: document data must never lead the path out of its base.
    if (parte == QLatin1String(".") || parte == QLatin1String("..") || parte.contains(QLatin1Char('/'))
        || parte.contains(QLatin1Char('\\')) || parte.contains(QChar(0)))
        throw EQzDFeException(QStringLiteral("Nome de pasta inválido: \"%1\"").arg(parte));
    // An empty base stays relative: a leading delimiter would put the folder at the root.
    if (path.isEmpty())
        return parte;
    QString resultado = path;
    if (!resultado.endsWith(QDir::separator()))
        resultado += QDir::separator();
    return resultado + parte;
}

// An empty path means the current folder to QDir, so it counts as existing and nothing is created.
// A failure throws, so the caller does not go on with a folder that is not there.
void TArquivosConf::criarPasta(const QString &path)
{
    if (QDir(path).exists())
        return;
    if (!QDir().mkpath(path))
        throw EQzDFeException(QStringLiteral("Não foi possível criar a pasta \"%1\"").arg(path));
}

QString TArquivosConf::GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ,
                               const QString &IE, TDateTime Data, const QString &ModeloDescr)
{
    QString dir = APath.isEmpty() ? PathSalvar() : APath;
    TDonoConfiguracoes *dfe = m_configuracoes ? m_configuracoes->Owner() : nullptr;

    // The flags fill the list only while it is empty; an order already there, from the caller or
    // an earlier call, is used as it stands. With no flag on, the list stays empty and the result
    // is the base folder.
    if (OrdenacaoPath.Count() == 0) {
        if (SepararPorCNPJ)
            OrdenacaoPath.Add(opCNPJ);
        if (SepararPorIE)
            OrdenacaoPath.Add(opIE);
        if (SepararPorModelo)
            OrdenacaoPath.Add(opModelo);
        if (SepararPorAno || m_separarPorMes || m_separarPorDia)
            OrdenacaoPath.Add(opData);
        if (AdicionarLiteral)
            OrdenacaoPath.Add(opLiteral);
    }

    for (int i = 0; i < OrdenacaoPath.Count(); ++i) {
        switch (OrdenacaoPath.Items(i).Item) {
        case opCNPJ: {
            QString digitos = QzSoNumeros(CNPJ);
            // The certificate is asked only when the argument gave no digits, since asking loads
            // it. If there is still no number, the level is left out.
            if (digitos.isEmpty() && dfe && temCertificado(dfe->SSL()))
                digitos = QzSoNumeros(dfe->SSL().GETCERTCNPJ());
            if (!digitos.isEmpty())
                dir = acrescentar(dir, digitos);
            break;
        }
        case opIE: {
            const QString digitos = QzSoNumeros(IE);
            if (!digitos.isEmpty())
                dir = acrescentar(dir, digitos);
            break;
        }
        case opModelo: {
            QString modelo = ModeloDescr;
            if (modelo.isEmpty() && dfe)
                modelo = dfe->GETNOMEMODELODFE();
            // With no model name there is no folder to add, but the path still gets its delimiter.
            if (modelo.isEmpty()) {
                if (!dir.endsWith(QDir::separator()))
                    dir += QDir::separator();
            } else {
                dir = acrescentar(dir, modelo);
            }
            break;
        }
        case opData: {
            // A zero date stands for today.
            const QDate d = Data == 0 ? QDate::currentDate() : DateTimeToQDate(Data);
            const QString ano = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            const QString mes = QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            const QString dia = QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            if (SepararPorAno)
                dir = acrescentar(dir, ano);
            if (m_separarPorMes) {
                // Without a year level the month folder carries the year, so equal months of
                // different years stay apart. For 5 March 2024, year, month and day give 2024, 03,
                // 05 as three levels; month and day alone give 202403, 05.
                dir = acrescentar(dir, SepararPorAno ? mes : ano + mes);
                if (m_separarPorDia)
                    dir = acrescentar(dir, dia);
            }
            break;
        }
        case opLiteral:
            // The test looks at the end of the path text, so a literal equal to the part just
            // added is not repeated: model NFe followed by literal NFe gives a single NFe folder.
            if (!ALiteral.isEmpty() && !dir.endsWith(ALiteral))
                dir = acrescentar(dir, ALiteral);
            break;
        case opNenhum: break;
        }
    }

    // Asking for a path therefore writes to disk, and it throws when the folder cannot be created.
    criarPasta(dir);
    return dir;
}

// An empty PathDownload is replaced by PathSalvar and stays so in the settings.
QString TArquivosConf::baseDownload(const QString &xNome)
{
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    QString base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.isEmpty()) {
        QString nome;
        // Keeping just letters and digits removes everything acrescentar would refuse: "Loja &
        // Cia. 2" becomes LojaCia2. A name made of punctuation alone adds no folder.
        for (const QChar c : xNome)
            if (c.isLetterOrNumber())
                nome += c;
        if (!nome.isEmpty())
            base = acrescentar(base, nome);
    }
    return base;
}

// The paths are read through the source's getters, so its defaults are resolved first and arrive
// here as plain values. The owner is not copied: this object keeps its own m_configuracoes.
void TArquivosConf::Assign(const TArquivosConf &source)
{
    m_pathSalvar = source.PathSalvar();
    m_pathSchemas = source.PathSchemas();
    m_iniServicos = source.IniServicos();
    Salvar = source.Salvar;
    AdicionarLiteral = source.AdicionarLiteral;
    SepararPorCNPJ = source.SepararPorCNPJ;
    SepararPorIE = source.SepararPorIE;
    SepararPorModelo = source.SepararPorModelo;
    SepararPorAno = source.SepararPorAno;
    SETSEPARARPORMES(source.m_separarPorMes);
    SETSEPARARPORDIA(source.m_separarPorDia);
    DownloadDFe.Assign(source.DownloadDFe);
    // Cleared first, so the copied order replaces the former one instead of being appended to it.
    OrdenacaoPath.Clear();
    for (int i = 0; i < source.OrdenacaoPath.Count(); ++i)
        OrdenacaoPath.Add(source.OrdenacaoPath.Items(i).Item);
}

// Needs m_configuracoes set; an empty section name means nothing is written. The getters are used
// for the base paths, so resolved defaults are what gets stored. OrdenacaoPath is not among the
// written keys.
void TArquivosConf::GravarIni(QSettings &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    IniGravar(AIni, s, QStringLiteral("PathSalvar"), PathSalvar());
    IniGravar(AIni, s, QStringLiteral("PathSchemas"), PathSchemas());
    IniGravar(AIni, s, QStringLiteral("IniServicos"), IniServicos());
    IniGravar(AIni, s, QStringLiteral("SalvarArq"), Salvar);
    IniGravar(AIni, s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    IniGravar(AIni, s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    IniGravar(AIni, s, QStringLiteral("SepararPorIE"), SepararPorIE);
    IniGravar(AIni, s, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    IniGravar(AIni, s, QStringLiteral("SepararPorAno"), SepararPorAno);
    IniGravar(AIni, s, QStringLiteral("SepararPorMes"), m_separarPorMes);
    IniGravar(AIni, s, QStringLiteral("SepararPorDia"), m_separarPorDia);
    IniGravar(AIni, s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    IniGravar(AIni, s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

// Each current value is passed as the fallback for its key. The base paths are stored as read;
// trimming and the delimiter come later, in lerPastaPadrao.
void TArquivosConf::LerIni(QSettings &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    m_pathSalvar = IniLerTexto(AIni, s, QStringLiteral("PathSalvar"), m_pathSalvar);
    m_pathSchemas = IniLerTexto(AIni, s, QStringLiteral("PathSchemas"), m_pathSchemas);
    m_iniServicos = IniLerTexto(AIni, s, QStringLiteral("IniServicos"), m_iniServicos);
    Salvar = IniLerBool(AIni, s, QStringLiteral("SalvarArq"), Salvar);
    AdicionarLiteral = IniLerBool(AIni, s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    SepararPorCNPJ = IniLerBool(AIni, s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    SepararPorIE = IniLerBool(AIni, s, QStringLiteral("SepararPorIE"), SepararPorIE);
    SepararPorModelo = IniLerBool(AIni, s, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    SepararPorAno = IniLerBool(AIni, s, QStringLiteral("SepararPorAno"), SepararPorAno);
    // Month goes before day, so the day flag has the last word: month 0 with day 1 ends with both
    // on. In the reverse order the month setter would clear the day again. Month 0 also clears the
    // day flag before it serves as the fallback on the next line.
    SETSEPARARPORMES(IniLerBool(AIni, s, QStringLiteral("SepararPorMes"), m_separarPorMes));
    SETSEPARARPORDIA(IniLerBool(AIni, s, QStringLiteral("SepararPorDia"), m_separarPorDia));
    DownloadDFe.PathDownload = IniLerTexto(AIni, s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome =
        IniLerBool(AIni, s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}
