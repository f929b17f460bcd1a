/*
 * Joins the settings of TQzDFeReport to the TQzDANFeLink interface in a single class, with one
 * stored value behind both. Operations marked override can be called through a base class, while
 * those marked virtual are introduced here and need this type or a derived one. A layout replaces
 * print operations and individual text helpers; the non-virtual members combine those helpers in a
 * fixed way. Options are plain public fields read when a text is built, so changing one affects
 * later calls only.
 */
#pragma once
// Base of every DANFE component: the link to the fiscal component, the DANFE options, the print
// operations (each layout overrides those it supports; the others raise) and the texts and item
// values that all DANFE layouts share.
#include "danfe/qzdfereport.h"
#include "dfe/componente/qzdanfelink.h"

#include <QString>

#include <initializer_list>

class QIODevice;
class TNFe;
class TQzNFe;

enum TqzTributos { trbNenhum, trbNormal, trbSeparadamente };
// Where the additional product information goes. MANTERINFADPROD returns text only for
// infDescricao; the other two values keep it out of the description.
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
// The values are compared as list elements, not combined as bits; TVLFRETE is 0, so OR-ing them
// would lose it.
enum TVALORLIQUIDOFLAG { TVLFRETE = 0, TVLDESCONTO = 1, TVLOUTROS = 2, TVLSEGUROS = 3 };
using TValorLiquidoFlags = std::initializer_list<TVALORLIQUIDOFLAG>;

// The copy operations deleted in TQzDFeReport make this class non-copyable too, so two reports can
// never share one link by copying.
class TQzDFeDANFeReport : public TQzDFeReport, public TQzDANFeLink {
public:
    TQzDFeDANFeReport();
    ~TQzDFeDANFeReport() override;

    TQzNFe *QzNFe() const { return m_qzNFe; }
    // Also updates the component's side of the link; pass nullptr to detach.
    void SETFISCALNFE(TQzNFe *AValue) override;

    TqzTipoImpressao TipoDANFE() const override { return m_tipoDANFE; }
    void SETTIPODANFE(TqzTipoImpressao AValue) override;

    // True separates details with a line break, false with " - ".
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TqzTributos ImprimeTributos = trbNormal;
    // Affects both the discount and the net value of an item, as well as the discount total, so
    // the three stay consistent.
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    // Set by callers before a print.
    QString ProtocoloNFe;
    // IMPRIMIRDANFECANCELADO raises this for the length of its print and leaves it false.
    bool NFeCancelada = false;
    Currency vTribFed, vTribEst, vTribMun;
    QString FonteTributos, ChaveTributos;

    // This group implements the interface by forwarding to the settings base, which declares the
    // same names. The qualification is required: an unqualified call would reach the override
    // itself and recurse without end.
    QString ArquivoPDF() const override { return TQzDFeReport::ArquivoPDF(); }
    QString Logo() const override { return TQzDFeReport::Logo(); }
    bool MostraPreview() const override { return TQzDFeReport::MostraPreview(); }
    void SetMostraPreview(bool AValue) override { TQzDFeReport::SetMostraPreview(AValue); }
    // The two names differ only in case; this one belongs to the interface and stores through the
    // other.
    void SETLOGO(const QString &AValue) override { TQzDFeReport::SetLogo(AValue); }
    void SETPATHPDF(const QString &APath) override { TQzDFeReport::SETPATHPDF(APath); }
    void SETMARGEMDIREITA(double mm) override { TQzDFeReport::SETMARGEMDIREITA(mm); }
    void SETMARGEMESQUERDA(double mm) override { TQzDFeReport::SETMARGEMESQUERDA(mm); }
    void SETMARGEMSUPERIOR(double mm) override { TQzDFeReport::SETMARGEMSUPERIOR(mm); }
    void SETMARGEMINFERIOR(double mm) override { TQzDFeReport::SETMARGEMINFERIOR(mm); }

    // Print operations.
    void IMPRIMIRDANFE(TNFe *ANFe = nullptr) override;
    // The base version relies on IMPRIMIRDANFE and raises the same error if the layout does not
    // override that.
    virtual void IMPRIMIRDANFECANCELADO(TNFe *ANFe = nullptr);
    virtual void IMPRIMIRDANFERESUMIDO(TNFe *ANFe = nullptr);
    void IMPRIMIRDANFEPDF(TNFe *ANFe = nullptr) override;
    // Writes to the caller's device instead of a file. Overriding just one of the two overloads in
    // a layout hides the other for calls made through the layout's own type.
    virtual void IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe = nullptr);
    virtual void IMPRIMIRDANFERESUMIDOPDF(TNFe *ANFe = nullptr);
    virtual void IMPRIMIRDANFERESUMIDOPDF(QIODevice &AStream, TNFe *ANFe = nullptr);
    void IMPRIMIREVENTO(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTOPDF(TNFe *ANFe = nullptr) override;
    virtual void IMPRIMIREVENTOPDF(QIODevice &AStream, TNFe *ANFe = nullptr);
    void IMPRIMIRINUTILIZACAO(TNFe *ANFe = nullptr) override;
    virtual void IMPRIMIRINUTILIZACAOPDF(TNFe *ANFe = nullptr);
    virtual void IMPRIMIRINUTILIZACAOPDF(QIODevice &AStream, TNFe *ANFe = nullptr);

    // Shared texts.
    virtual QString SEPARADORDETALHAMENTOS();
    // Both codes are trimmed before use.
    virtual QString MANTERCODIGO(const QString &aCodigoEAN, const QString &aCodigo);
    virtual QString MANTERNOMEIMPRESSO(const QString &aXNome, const QString &aXFant);
    virtual QString MANTERUNIDADES(const QString &sUCom, const QString &sUTrib);
    virtual QString MANTERQUANTIDADES(double dQCom, double dQTrib);
    virtual QString MANTERVALORESUNITARIOS(double dVCom, double dVTrib);
    virtual QString MANTERINFADFISCO(TNFe &ANFe);
    virtual QString TRATADOCUMENTO(const QString &adoc);
    virtual QString MANTERINFADPROD(TNFe &ANFe, int inItem);
    virtual QString MANTERXPEDNITEMPED(TNFe &ANFe, int inItem);
    virtual QString MANTERINFCOMPL(TNFe &ANFe);
    virtual QString MANTERINFCONTR(TNFe &ANFe);
    virtual QString MANTEROBSFISCO(TNFe &ANFe);
    virtual QString MANTERPROCREFERENCIADO(TNFe &ANFe);
    virtual QString MANTERVPROD(Currency dValor, Currency dvDesc);
    virtual QString MANTERCST(TQZCRT ARegime, TQZCSOSNICMS ACSOSN, TQZCSTICMS ACST);
    virtual QString MANTERDVTOTTRIB(Currency dvTotTrib);
    // Not virtual: a layout alters the description by overriding MANTERINFADPROD,
    // MANTERXPEDNITEMPED or the separator.
    QString MANTERXPROD(TNFe &ANFe, int inItem);
    // The flags are an initializer list that does not own its elements, so it must not be stored
    // beyond the call.
    Currency CALCULARVALORLIQUIDOITEM(TNFe &ANFe, int inItem, TValorLiquidoFlags flags);
    Currency CALCULARVALORLIQUIDOITEM(TNFe &ANFe, int inItem);
    Currency CALCULARVALORDESCONTOITEM(TNFe &ANFe, int inItem);
    Currency CALCULARVALORDESCONTOTOTAL(TNFe &ANFe);

    // Name of the class in the "not implemented" error.
    virtual QString ClassName() const { return QStringLiteral("TQzDFeDANFeReport"); }

protected:
    // Replaces the base hook, which returns the folder untouched, with one that derives subfolders
    // from the loaded note.
    QString GETSEPARADORPATHPDF(const QString &aInitialPath) override;
    // Must always throw, since returning from a noreturn function is undefined behaviour.
    [[noreturn]] void naoImplementado(const QString &operacao) const;
    // The document given, or the first one loaded in the linked fiscal component.
    TNFe *documentoOuPrimeiro(TNFe *ANFe) const;
    // Item of the document; nullptr outside the list.
    static class TDetCollectionItem *item(TNFe &ANFe, int inItem);

private:
    // Not owned. Written only by SETFISCALNFE, which keeps it in step with the component's
    // DANFE().
    TQzNFe *m_qzNFe = nullptr;
    // Starting value only; a derived class sets its own in its constructor.
    TqzTipoImpressao m_tipoDANFE = tiRetrato;
};
