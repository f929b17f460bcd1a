/*
 * Holds the typeface, bold flag and text sizes that a layout reads to build its fonts, and turns
 * the typeface into a family name.
 */
#pragma once
// Font options of the NF-e DANFE layouts.
#include <QString>

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

class TFonte {
public:
    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0; // 0: the layout's own size
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;

    QString Familia() const
    {
        switch (Nome) {
        case nfCourierNew: return QStringLiteral("Courier New");
        case nfArial: return QStringLiteral("Arial");
        // Also catches a value outside the enum.
        default: return QStringLiteral("Times New Roman");
        }
    }
};
