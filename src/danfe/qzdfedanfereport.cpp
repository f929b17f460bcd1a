/*
 * Keeps a report and its fiscal component linked to each other, raises an error for each print
 * operation a layout has not overridden, and turns note fields into the strings and amounts to be
 * printed. The text helpers read the public option fields at call time, so an option must be set
 * before the text is built. Helpers that take an item number go through item(), which turns a bad
 * index into an empty result. MANTERXPROD joins the pieces of the product description, and they
 * share one separator from SEPARADORDETALHAMENTOS.
 */
#include "danfe/qzdfedanfereport.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QDir>

TQzDFeDANFeReport::TQzDFeDANFeReport() = default;

// Virtual calls made from a destructor stop at this class, so an override of SETFISCALNFE in a
// layout does not run here.
TQzDFeDANFeReport::~TQzDFeDANFeReport()
{
    // The fiscal component must not keep a link to a freed DANFE.
    SETFISCALNFE(nullptr);
}

// Moves the link from the old component to the new one; neither side owns the other. The equality
// test at the top is also what ends the mutual calls: when SETDANFE calls back with the value
// already stored, nothing more happens.
void TQzDFeDANFeReport::SETFISCALNFE(TQzNFe *AValue)
{
    if (AValue == m_qzNFe)
        return;
    // Each side stores its new value before telling the other, so the two setters stop when they meet.
    TQzNFe *antigo = m_qzNFe;
    // Cleared before the old component is told, so a call back with nullptr meets an equal value
    // and returns.
    m_qzNFe = nullptr;
    // The old component is reset only if it still points here; it may already have been given
    // another report, which must stay.
    if (antigo && antigo->DANFE() == this)
        antigo->SETDANFE(nullptr);
    m_qzNFe = AValue;
    if (AValue && AValue->DANFE() != this)
        AValue->SETDANFE(this);
}

void TQzDFeDANFeReport::SETTIPODANFE(TqzTipoImpressao AValue)
{
    if (AValue != m_tipoDANFE)
        m_tipoDANFE = AValue;
}

// Raises the error shared by the default print operations. ClassName() is virtual, so the message
// names the layout in use when that layout overrides it.
void TQzDFeDANFeReport::naoImplementado(const QString &operacao) const
{
    throw EQzNFeException(operacao + QStringLiteral(" não implementado em: ") + ClassName());
}

void TQzDFeDANFeReport::IMPRIMIRDANFE(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFE"));
}

// Runs the ordinary print with NFeCancelada raised, so a layout that overrides only IMPRIMIRDANFE
// can still tell that the note is cancelled. The flag is false afterwards, whatever it held
// before.
void TQzDFeDANFeReport::IMPRIMIRDANFECANCELADO(TNFe *ANFe)
{
    NFeCancelada = true;
    try {
        IMPRIMIRDANFE(ANFe);
    } catch (...) {
        // Lowered on failure too; otherwise the next ordinary print from this object would come
        // out as cancelled.
        NFeCancelada = false;
        throw;
    }
    NFeCancelada = false;
}

void TQzDFeDANFeReport::IMPRIMIRDANFERESUMIDO(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumido"));
}

void TQzDFeDANFeReport::IMPRIMIRDANFEPDF(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}

void TQzDFeDANFeReport::IMPRIMIRDANFEPDF(QIODevice &, TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFEPDF"));
}

void TQzDFeDANFeReport::IMPRIMIRDANFERESUMIDOPDF(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}

void TQzDFeDANFeReport::IMPRIMIRDANFERESUMIDOPDF(QIODevice &, TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}

void TQzDFeDANFeReport::IMPRIMIREVENTO(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirEVENTO"));
}

void TQzDFeDANFeReport::IMPRIMIREVENTOPDF(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}

void TQzDFeDANFeReport::IMPRIMIREVENTOPDF(QIODevice &, TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirEVENTOPDF"));
}

void TQzDFeDANFeReport::IMPRIMIRINUTILIZACAO(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAO"));
}

void TQzDFeDANFeReport::IMPRIMIRINUTILIZACAOPDF(TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

void TQzDFeDANFeReport::IMPRIMIRINUTILIZACAOPDF(QIODevice &, TNFe *)
{
    naoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

// Returns nullptr when no note is given and there is no linked component or its list is empty, so
// callers must test the result. The pointer refers to a note held elsewhere and must not be
// deleted.
TNFe *TQzDFeDANFeReport::documentoOuPrimeiro(TNFe *ANFe) const
{
    if (ANFe)
        return ANFe;
    if (!m_qzNFe || m_qzNFe->NotasFiscais().Count() == 0)
        return nullptr;
    return &m_qzNFe->NotasFiscais().GETITEM(0).NFe();
}

TDetCollectionItem *TQzDFeDANFeReport::item(TNFe &ANFe, int inItem)
{
    // Indexes start at zero: with three items, 0 to 2 are accepted, while -1 and 3 give nullptr.
    return inItem >= 0 && inItem < ANFe.Det->Count() ? ANFe.Det->GETITEM(inItem) : nullptr;
}

// PathPDF calls this when UsaSeparadorPathPDF is on. The subfolder is built from the issuer, date
// and model of the first loaded note; without a component or a note the folder comes back
// unchanged.
QString TQzDFeDANFeReport::GETSEPARADORPATHPDF(const QString &aInitialPath)
{
    if (!m_qzNFe || m_qzNFe->NotasFiscais().Count() == 0)
        return aInitialPath;
    TNFe &nfe = m_qzNFe->NotasFiscais().GETITEM(0).NFe();
    auto &cfg = m_qzNFe->Configuracoes();
    QString modelo;
    // Model 0 means the note does not state one, so the component's configured name is used. A
    // model outside these cases leaves the name empty.
    switch (nfe.Ide->modelo) {
    case 55: modelo = QStringLiteral("NFe"); break;
    case 65: modelo = QStringLiteral("NFCe"); break;
    case 0: modelo = m_qzNFe->GETNOMEMODELODFE(); break;
    default: break;
    }
    // EmissaoPathNFe files the PDF under the note's issue date; otherwise the current date and
    // time are used.
    const TDateTime data = cfg.Arquivos().EmissaoPathNFe ? nfe.Ide->dEmi : QDateTimeToDateTime(QDateTime::currentDateTime());
    const QString literal = cfg.Arquivos().AdicionarLiteral ? modelo : QString();
    return cfg.Arquivos().GetPath(aInitialPath, literal, nfe.Emit->CNPJCPF, nfe.Emit->IE, data, modelo);
}

QString TQzDFeDANFeReport::SEPARADORDETALHAMENTOS()
{
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

// Chooses the code printed for a product. The EAN wins only when the option is on and it holds a
// real code: an EAN of "SEM GTIN" or blanks falls back to the product's own code.
QString TQzDFeDANFeReport::MANTERCODIGO(const QString &aCodigoEAN, const QString &aCodigo)
{
    const QString ean = aCodigoEAN.trimmed();
    if (ImprimeCodigoEan && !ean.isEmpty() && ean != QLatin1String("SEM GTIN"))
        return ean;
    return aCodigo.trimmed();
}

QString TQzDFeDANFeReport::MANTERNOMEIMPRESSO(const QString &aXNome, const QString &aXFant)
{
    return ImprimeNomeFantasia && !aXFant.isEmpty() ? aXFant : aXNome;
}

// Puts the second unit on its own line. MANTERQUANTIDADES and MANTERVALORESUNITARIOS build their
// cells the same way, so first lines and second lines correspond across the three columns.
QString TQzDFeDANFeReport::MANTERUNIDADES(const QString &sUCom, const QString &sUTrib)
{
    QString r = sUCom.trimmed();
    if (!sUTrib.trimmed().isEmpty())
        r += QStringLiteral("\r\n") + sUTrib.trimmed();
    return r;
}

QString TQzDFeDANFeReport::MANTERQUANTIDADES(double dQCom, double dQTrib)
{
    QString r = FORMATARQUANTIDADE(dQCom, true);
    // A zero second quantity adds no line, and MANTERVALORESUNITARIOS treats a zero second price
    // likewise.
    if (dQTrib > 0)
        r += QStringLiteral("\r\n") + FORMATARQUANTIDADE(dQTrib, true);
    return r;
}

QString TQzDFeDANFeReport::MANTERVALORESUNITARIOS(double dVCom, double dVTrib)
{
    QString r = FORMATARVALORUNITARIO(dVCom);
    if (dVTrib > 0)
        r += QStringLiteral("\r\n") + FORMATARVALORUNITARIO(dVTrib);
    return r;
}

// Adds a separator only when complementary text exists to follow it. "X" becomes "X; ", while "X;"
// is kept as it is so that the semicolon is not doubled.
QString TQzDFeDANFeReport::MANTERINFADFISCO(TNFe &ANFe)
{
    const QString fisco = ANFe.InfAdic->infAdFisco;
    if (fisco.isEmpty() || ANFe.InfAdic->infCpl.isEmpty())
        return fisco;
    return fisco.endsWith(u';') ? fisco : fisco + QStringLiteral("; ");
}

// The length alone picks the label, so pass bare digits: a CPF with its punctuation also has 14
// characters and would be labelled CNPJ.
QString TQzDFeDANFeReport::TRATADOCUMENTO(const QString &adoc)
{
    if (adoc.isEmpty())
        return {};
    return (adoc.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) + FormatarCNPJouCPF(adoc);
}

QString TQzDFeDANFeReport::MANTERINFADPROD(TNFe &ANFe, int inItem)
{
    TDetCollectionItem *det = item(ANFe, inItem);
    if (ExibeInforAdicProduto != infDescricao || !det)
        return {};
    QString r = det->infAdProd.trimmed();
    // Semicolons mark the breaks inside the text. "a;b" gives " - a - b" with the dash separator,
    // the leading one detaching it from the product name.
    r.replace(u';', SEPARADORDETALHAMENTOS());
    return r.isEmpty() ? r : SEPARADORDETALHAMENTOS() + r;
}

QString TQzDFeDANFeReport::MANTERXPEDNITEMPED(TNFe &ANFe, int inItem)
{
    TDetCollectionItem *det = item(ANFe, inItem);
    if (!ImprimeXPedNItemPed || !det || (det->Prod->xPed.isEmpty() && det->Prod->nItemPed.isEmpty()))
        return {};
    // The leading semicolon is turned into the separator by the replacement below, as is a
    // semicolon inside the order number. If just one of the two fields is filled, both labels are
    // still printed.
    QString r = QStringLiteral(";N.Pedido = ") + det->Prod->xPed + QStringLiteral("  N.Item = ") + det->Prod->nItemPed;
    return r.replace(u';', SEPARADORDETALHAMENTOS());
}

QString TQzDFeDANFeReport::MANTERINFCOMPL(TNFe &ANFe)
{
    return ANFe.InfAdic->infCpl;
}

// Joins the taxpayer's notes as "A: 1;B: 2; ". The closing "; " lets a caller append the next text
// directly, and an empty list gives an empty string with no stray separator.
QString TQzDFeDANFeReport::MANTERINFCONTR(TNFe &ANFe)
{
    if (!ImprimeInfContr)
        return {};
    QStringList partes;
    for (int i = 0; i < ANFe.InfAdic->obsCont->Count(); ++i) {
        auto *o = ANFe.InfAdic->obsCont->GETITEM(i);
        partes << o->xCampo + QStringLiteral(": ") + o->xTexto;
    }
    return partes.isEmpty() ? QString() : partes.join(u';') + QStringLiteral("; ");
}

QString TQzDFeDANFeReport::MANTEROBSFISCO(TNFe &ANFe)
{
    QStringList partes;
    for (int i = 0; i < ANFe.InfAdic->obsFisco->Count(); ++i) {
        auto *o = ANFe.InfAdic->obsFisco->GETITEM(i);
        partes << o->xCampo + QStringLiteral(": ") + o->xTexto;
    }
    return partes.isEmpty() ? QString() : partes.join(u';') + QStringLiteral("; ");
}

QString TQzDFeDANFeReport::MANTERPROCREFERENCIADO(TNFe &ANFe)
{
    QStringList partes;
    for (int i = 0; i < ANFe.InfAdic->procRef->Count(); ++i) {
        auto *p = ANFe.InfAdic->procRef->GETITEM(i);
        partes << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p->nProc + QStringLiteral(" - ORIGEM: ")
                      + INDPROCTODESCRSTR(p->indProc);
    }
    return partes.isEmpty() ? QString() : partes.join(u';') + QStringLiteral("; ");
}

// With ImprimeTotalLiquido on, a value of 100 with a discount of 10 prints as 90; with it off, the
// discount is ignored.
QString TQzDFeDANFeReport::MANTERVPROD(Currency dValor, Currency dvDesc)
{
    return FormatFloatBr(ImprimeTotalLiquido ? dValor - dvDesc : dValor);
}

QString TQzDFeDANFeReport::MANTERCST(TQZCRT ARegime, TQZCSOSNICMS ACSOSN, TQZCSTICMS ACST)
{
    // Under CRTSIMPLESNACIONAL the CSOSN is printed, except for these four CSTs, which are shown
    // as they are in that regime too.
    if (ARegime != CRTSIMPLESNACIONAL || ACST == CST02 || ACST == CST15 || ACST == CST53 || ACST == CST61)
        return CSTICMSTOSTR(ACST);
    return CSOSNICMSTOSTR(ACSOSN);
}

// When the option is off the cell shows a zero amount instead of staying blank.
QString TQzDFeDANFeReport::MANTERDVTOTTRIB(Currency dvTotTrib)
{
    return ExibeTotalTributosItem ? FormatFloatBr(dvTotTrib) : QStringLiteral("0,00");
}

QString TQzDFeDANFeReport::MANTERXPROD(TNFe &ANFe, int inItem)
{
    TDetCollectionItem *det = item(ANFe, inItem);
    if (!det)
        return {};
    // No separator is added here because each helper returns either an empty string or text that
    // starts with its own separator.
    return det->Prod->xProd + MANTERINFADPROD(ANFe, inItem) + MANTERXPEDNITEMPED(ANFe, inItem);
}

// Starts from the item's gross value and applies the parts asked for in flags. An index outside
// the list gives zero, which cannot be told apart from an item worth zero.
Currency TQzDFeDANFeReport::CALCULARVALORLIQUIDOITEM(TNFe &ANFe, int inItem, TValorLiquidoFlags flags)
{
    TDetCollectionItem *det = item(ANFe, inItem);
    if (!det)
        return {};
    auto tem = [&](TVALORLIQUIDOFLAG f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); };
    // Relieved ICMS counts as a discount only when the option says so, and is then subtracted
    // together with vDesc under TVLDESCONTO.
    const Currency deson = ExibeICMSDesoneradoComoDesconto ? det->Imposto->ICMS->vICMSDeson : Currency();
    Currency r = det->Prod->vProd;
    if (tem(TVLDESCONTO))
        r -= deson + det->Prod->vDesc;
    if (tem(TVLOUTROS))
        r += det->Prod->vOutro;
    if (tem(TVLFRETE) || tem(TVLSEGUROS))
        r += det->Prod->vFrete + det->Prod->vSeg;
    return r;
}

// Applies every part. With value 100, discount 10, other costs 5, freight 8, insurance 2 and no
// relieved ICMS, the result is 100 - 10 + 5 + 10 = 105.
Currency TQzDFeDANFeReport::CALCULARVALORLIQUIDOITEM(TNFe &ANFe, int inItem)
{
    return CALCULARVALORLIQUIDOITEM(ANFe, inItem, {TVLFRETE, TVLDESCONTO, TVLOUTROS, TVLSEGUROS});
}

Currency TQzDFeDANFeReport::CALCULARVALORDESCONTOITEM(TNFe &ANFe, int inItem)
{
    TDetCollectionItem *det = item(ANFe, inItem);
    if (!det)
        return {};
    const Currency deson = ExibeICMSDesoneradoComoDesconto ? det->Imposto->ICMS->vICMSDeson : Currency();
    return deson + det->Prod->vDesc;
}

// Reads the note's own totals instead of adding up the items, under the same ICMS option as
// CALCULARVALORDESCONTOITEM.
Currency TQzDFeDANFeReport::CALCULARVALORDESCONTOTOTAL(TNFe &ANFe)
{
    Currency r = ANFe.Total->ICMSTot->vDesc;
    if (ExibeICMSDesoneradoComoDesconto)
        r += ANFe.Total->ICMSTot->vICMSDeson;
    return r;
}
