#pragma once
// Settings every fiscal report component shares (printer, copies, preview, PDF folder and name,
// margins, logo, credits, decimal places) and the formatting of quantities, unit prices and rates.
#include "nfe/comum/conversao.h"
#include "platform/base/currency.h"

#include <QString>

// Decimal places of quantities, unit prices and rates; counts are kept within their ranges.
class TCasasDecimais {
public:
    TDetFormato Formato = tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return m_qCom; }
    void SetqCom(int v) { m_qCom = qBound(0, v, 4); }
    int vUnCom() const { return m_vUnCom; }
    void SetvUnCom(int v) { m_vUnCom = qBound(0, v, 10); }
    int Aliquota() const { return m_aliquota; }
    void SetAliquota(int v) { m_aliquota = qBound(0, v, 4); }

private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Position, size and scaling of the enlarged logo (report units).
struct TExpandeLogoMarcaConfig {
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

class TQzDFeReport {
public:
    TQzDFeReport();
    virtual ~TQzDFeReport();
    TQzDFeReport(const TQzDFeReport &) = delete;
    TQzDFeReport &operator=(const TQzDFeReport &) = delete;

    QString Impressora;
    bool MostraSetup = false;
    bool MostraStatus = true;
    bool UsaSeparadorPathPDF = false;
    QString Sistema = QStringLiteral("Emitido por Quenza PDV");
    QString Usuario;
    QString Site;
    QString Email;
    void SETMARGEMDIREITA(double mm) { MargemDireita = mm; }
    void SETMARGEMESQUERDA(double mm) { MargemEsquerda = mm; }
    void SETMARGEMSUPERIOR(double mm) { MargemSuperior = mm; }
    void SETMARGEMINFERIOR(double mm) { MargemInferior = mm; }
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TCasasDecimais CasasDecimais;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;

    int NumCopias() const { return m_numCopias; }
    // A negative count is ignored.
    void SetNumCopias(int v);
    bool MostraPreview() const { return m_mostraPreview; }
    void SetMostraPreview(bool v) { m_mostraPreview = v; }
    QString Logo() const { return m_logo; }
    void SetLogo(const QString &v) { m_logo = v; }

    // The PDF folder: the stored one, or the pdf folder beside the program; with
    // UsaSeparadorPathPDF, through GETSEPARADORPATHPDF. Always ends with a delimiter.
    QString PathPDF();
    // A value naming a file keeps its folder and gives its name to NomeDocumento.
    void SETPATHPDF(const QString &AValue);
    QString NomeDocumento() const { return m_nomeDocumento; }
    // A folder part goes to PathPDF; a name without extension gets ".pdf".
    void SETNOMEDOCUMENTO(const QString &AValue);
    QString ArquivoPDF() const { return m_arquivoPDF; }

    virtual QString FORMATARQUANTIDADE(double dValor, bool dForcarDecimais = true);
    virtual QString FORMATARVALORUNITARIO(double dValor);
    virtual QString FORMATARALIQUOTA(double dValor);

protected:
    virtual QString GETSEPARADORPATHPDF(const QString &aInitialPath);
    // The layouts record the PDF they wrote last.
    void setArquivoPDF(const QString &v) { m_arquivoPDF = v; }

private:
    int m_numCopias = 1;
    bool m_mostraPreview = true;
    QString m_logo;
    QString m_pathPDF;
    QString m_nomeDocumento;
    QString m_arquivoPDF;
};
