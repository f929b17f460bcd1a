/*
 * Stores the PDF folder and document name that every report shares and formats numbers to the
 * configured decimal places. Either path setter can change both the folder and the name, so the
 * later call wins. PathPDF works out the final folder on each call, passing it through a hook that
 * derived classes may replace.
 */
#include "danfe/qzdfereport.h"

#include "dfe/configuracoes/arquivosconf.h"
#include "platform/qzutil.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// "pdf" becomes "pdf/". An empty path stays empty, since adding a slash would turn it into the
// root folder.
QString comDelimitador(const QString &path)
{
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

TQzDFeReport::TQzDFeReport() = default;
TQzDFeReport::~TQzDFeReport() = default;

void TQzDFeReport::SetNumCopias(int v)
{
    if (v >= 0)
        m_numCopias = v;
}

QString TQzDFeReport::PathPDF()
{
    QString p = m_pathPDF.trimmed();
    if (p.isEmpty())
        p = TArquivosConf::PastaPrograma() + QStringLiteral("pdf/");
    if (UsaSeparadorPathPDF)
        p = GETSEPARADORPATHPDF(p);
    // Applied last because the hook may return a path without its closing slash.
    return comDelimitador(p);
}

void TQzDFeReport::SETPATHPDF(const QString &AValue)
{
    if (AValue == m_pathPDF)
        return;
    QString v = AValue.trimmed();
    const QFileInfo fi(v);
    // An extension marks a file: "/a/b/nota.pdf" gives folder "/a/b/" and name "nota.pdf". A
    // folder whose last part contains a dot must therefore be passed with a closing slash.
    if (!fi.suffix().isEmpty() && !v.endsWith(u'/')) {
        m_nomeDocumento = fi.fileName();
        v = v.left(v.size() - fi.fileName().size());
    }
    // A blank value, or a bare file name, leaves the stored folder alone.
    if (!v.isEmpty())
        m_pathPDF = comDelimitador(v);
}

// "out/nota" sets the folder to "out/" and the name to "nota.pdf"; a blank value changes nothing.
void TQzDFeReport::SETNOMEDOCUMENTO(const QString &AValue)
{
    if (AValue == m_nomeDocumento)
        return;
    const QString v = AValue.trimmed();
    if (v.isEmpty())
        return;
    const QFileInfo fi(v);
    const QString pasta = v.left(v.size() - fi.fileName().size());
    if (!pasta.isEmpty())
        m_pathPDF = comDelimitador(pasta);
    QString nome = fi.fileName();
    if (fi.suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    m_nomeDocumento = nome;
}

QString TQzDFeReport::GETSEPARADORPATHPDF(const QString &aInitialPath)
{
    return aInitialPath;
}

QString TQzDFeReport::FORMATARQUANTIDADE(double dValor, bool dForcarDecimais)
{
    const double frac = dValor - std::trunc(dValor);
    // Without forced decimals, 12.0 prints as "12", while 12.5 goes on to the mask.
    if (!(frac > 0) && !dForcarDecimais)
        return QString::number(qint64(std::trunc(dValor)));
    const QString mascara = CasasDecimais.Formato == tdetMascara ? CasasDecimais.MaskqCom : FloatMask(CasasDecimais.qCom());
    return FormatFloatBr(dValor, mascara);
}

// Uses the custom mask under tdetMascara, otherwise one built from the decimal count;
// FORMATARALIQUOTA chooses the same way.
QString TQzDFeReport::FORMATARVALORUNITARIO(double dValor)
{
    return FormatFloatBr(dValor, CasasDecimais.Formato == tdetMascara ? CasasDecimais.MaskvUnCom
                                                                       : FloatMask(CasasDecimais.vUnCom()));
}

QString TQzDFeReport::FORMATARALIQUOTA(double dValor)
{
    return FormatFloatBr(dValor, CasasDecimais.Formato == tdetMascara ? CasasDecimais.MaskAliquota
                                                                       : FloatMask(CasasDecimais.Aliquota()));
}
