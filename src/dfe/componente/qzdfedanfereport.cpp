/*
 * Keeps the printer's side of the two-way link with its component and gives default answers for
 * prints a printer may lack. SETFISCALNFE and the destructor call SETDANFE only while the
 * component's link disagrees with their own state.
 */
#include "dfe/componente/qzdfedanfereport.h"

#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"

TQzDFeDANFeReport::~TQzDFeDANFeReport()
{
    // A printer going away leaves its component without a link.
    if (m_fiscalNFe && m_fiscalNFe->DANFE() == this)
        m_fiscalNFe->SETDANFE(nullptr);
}

void TQzDFeDANFeReport::SETFISCALNFE(TQzNFe *AValue)
{
    if (m_fiscalNFe == AValue)
        return;
    TQzNFe *anterior = m_fiscalNFe;
    // The pointer is stored before the calls below, so a nested call with the same value returns
    // at once.
    m_fiscalNFe = AValue;
    if (anterior && anterior->DANFE() == this)
        anterior->SETDANFE(nullptr);
    if (AValue && AValue->DANFE() != this)
        AValue->SETDANFE(this);
}

// Raises unless a derived printer overrides it.
void TQzDFeDANFeReport::IMPRIMIREVENTO()
{
    throw EQzDFeException(QStringLiteral("Impressão de eventos não disponível neste DANFE."));
}

void TQzDFeDANFeReport::IMPRIMIREVENTOPDF()
{
    throw EQzDFeException(QStringLiteral("Impressão de eventos não disponível neste DANFE."));
}

void TQzDFeDANFeReport::IMPRIMIRINUTILIZACAO()
{
    throw EQzDFeException(QStringLiteral("Impressão de inutilização não disponível neste DANFE."));
}
