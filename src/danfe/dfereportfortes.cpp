/*
 * Carries the settings of a DANFE component over to a report: margins, PDF path, logo image and
 * texts measured against a width in pixels. The routines are independent of each other and keep no
 * state. A bad PDF path or an unreadable logo file raises EQzException, while a logo text that is
 * no image only returns false.
 */
#include "danfe/dfereportfortes.h"

#include "danfe/qzdfereport.h"
#include "dfe/configuracoes/arquivosconf.h"
#include "nfe/comum/eqzdfeexception.h"
#include "platform/qzutil.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>

void TDFeReportFortes::AJUSTARMARGEM(TReport &ARelatorio, const TQzDFeReport &AReport)
{
    TReportPage &p = ARelatorio.Page();
    p.MarginTop = AReport.MargemSuperior;
    p.MarginBottom = AReport.MargemInferior;
    p.MarginLeft = AReport.MargemEsquerda;
    p.MarginRight = AReport.MargemDireita;
}

QString TDFeReportFortes::AJUSTARFILTROPDF(const QString &AFile)
{
    const QString f = AFile.trimmed();
    if (f.isEmpty())
        throw EQzException(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    const QFileInfo fi(f);
    if (!f.contains(u'/'))
        return TArquivosConf::PastaPrograma() + fi.fileName();
    const QString pasta = fi.path();
    if (!QDir().mkpath(pasta))
        throw EQzException(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta + QStringLiteral(" não pode ser criado"));
    return f;
}

bool TDFeReportFortes::CARREGARLOGO(QImage &AImagem, const QString &ALogo)
{
    AImagem = QImage();
    const QString logo = ALogo.trimmed();
    if (logo.isEmpty())
        return false;
    // An existing file that is no readable image raises an error instead of being tried as image
    // bytes.
    if (QFileInfo(logo).isFile()) {
        if (!AImagem.load(logo))
            throw EQzException(QStringLiteral("Não foi possível ler o logotipo ") + logo);
        return true;
    }
    // Takes the untrimmed text, since trimming could remove bytes that belong to the image; Base64
    // can be trimmed.
    if (AImagem.loadFromData(ALogo.toLatin1()))
        return true;
    if (AImagem.loadFromData(QByteArray::fromBase64(logo.toLatin1())))
        return true;
    AImagem = QImage();
    return false;
}

double TDFeReportFortes::DIMINUIRFONTESENECESSARIO(const QString &ATexto, QFont AFonte, double ALarguraPx, double ATamanhoMinimo)
{
    const double minimo = qMax(1.0, ATamanhoMinimo);
    // The last step stops at the minimum: 8.5 with a minimum of 8 gives 8, not 7.5.
    while (AFonte.pointSizeF() > minimo && QFontMetricsF(AFonte).horizontalAdvance(ATexto) > ALarguraPx)
        AFonte.setPointSizeF(qMax(minimo, AFonte.pointSizeF() - 1));
    return AFonte.pointSizeF();
}

QString TDFeReportFortes::ESPACEJARTEXTOGRAFICO(const QString &ATexto, double ALarguraPx, const QFont &AFonte)
{
    const QFontMetricsF fm(AFonte);
    int n = int(ATexto.size());
    double largura = 0;
    // Grow the filling while it stays below the width; the marks count as blanks.
    while (largura < ALarguraPx && n < 1000) {
        ++n;
        largura = fm.horizontalAdvance(PadSpace(ATexto, n));
    }
    // The loop ends on the first length that reaches the width, so one less is the last that
    // stayed below it: reached at 81, it returns 80.
    return PadSpace(ATexto, n - 1);
}
