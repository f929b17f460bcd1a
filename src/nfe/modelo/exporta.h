/*
 * Plain record of five export texts, all empty until filled.
 */
#pragma once
// Export (exporta).
#include <QString>

class TExporta {
public:
    QString UFEmbarq;
    QString xLocEmbarq;
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};
