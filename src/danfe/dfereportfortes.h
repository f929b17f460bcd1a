#pragma once
// Routines that carry a DANFE component's settings into a report of the banded engine: margins,
// the PDF file, the logo, shrinking a text to its box and spreading a text over a width.
#include <QFont>
#include <QString>

class QImage;
class TQzDFeReport;
class TReport;

class TDFeReportFortes {
public:
    // Margins of the component (millimetres) on the report's paper.
    static void AJUSTARMARGEM(TReport &ARelatorio, const TQzDFeReport &AReport);
    // The PDF file name made usable: trimmed, in the program's folder when it has no folder,
    // its folder created. Raises EQzException when the name is empty or the folder cannot be made.
    static QString AJUSTARFILTROPDF(const QString &AFile);
    // The logo of a text that names an image file or holds the image's bytes (also as Base64);
    // false, with the image empty, when neither reads.
    static bool CARREGARLOGO(QImage &AImagem, const QString &ALogo);
    // The largest size, not below the minimum (at least 1), at which the text fits the width.
    static double DIMINUIRFONTESENECESSARIO(const QString &ATexto, QFont AFonte, double ALarguraPx, double ATamanhoMinimo);
    // The text with blanks spread at its "|" marks so that it nearly fills the width in pixels.
    static QString ESPACEJARTEXTOGRAFICO(const QString &ATexto, double ALarguraPx, const QFont &AFonte);
};
