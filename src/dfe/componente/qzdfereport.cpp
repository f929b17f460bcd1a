/*
 * Splits a PDF path into the output folder and, when it names a file, the document name.
 */
#include "dfe/componente/qzdfereport.h"

#include <QDir>
#include <QFileInfo>

void TQzDFeReport::SETPATHPDF(const QString &APath)
{
    const QFileInfo info(APath);
    // /tmp/nota.pdf gives folder /tmp and name nota.pdf; a plain folder keeps the earlier document
    // name.
    if (!APath.isEmpty() && !APath.endsWith(QLatin1Char('/')) && !info.isDir() && !info.suffix().isEmpty()) {
        m_pathPDF = info.path();
        m_nomeDocumento = info.fileName();
    } else {
        m_pathPDF = APath;
    }
}
