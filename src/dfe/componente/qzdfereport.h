#pragma once
// Page settings every fiscal print shares: margins in millimetres and the folder PDFs go to.
#include <QString>

class TQzDFeReport {
public:
    virtual ~TQzDFeReport() = default;

    const QString &PathPDF() const { return m_pathPDF; }
    // A path that names a file keeps its folder; the file name becomes the document name.
    void SETPATHPDF(const QString &APath);
    const QString &NomeDocumento() const { return m_nomeDocumento; }

    void SETMARGEMDIREITA(double mm) { MargemDireita = mm; }
    void SETMARGEMESQUERDA(double mm) { MargemEsquerda = mm; }
    void SETMARGEMSUPERIOR(double mm) { MargemSuperior = mm; }
    void SETMARGEMINFERIOR(double mm) { MargemInferior = mm; }
    double MargemDireita = 0;
    double MargemEsquerda = 0;
    double MargemSuperior = 0;
    double MargemInferior = 0;

private:
    QString m_pathPDF;
    QString m_nomeDocumento;
};
