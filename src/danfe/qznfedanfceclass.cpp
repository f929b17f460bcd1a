/*
 * Adds to the shared report base what a consumer receipt needs: the item line mode, the payment
 * description and the QR-code text. The results depend on the public options and, for the QR code,
 * on the linked component.
 */
#include "danfe/qznfedanfceclass.h"

#include "dfe/componente/qznfe.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/nfe.h"
#include "nfe/modelo/pagcollectionitem.h"
#include "platform/qzutil.h"

TQzNFeDANFCEClass::TQzNFeDANFCEClass()
{
    SETTIPODANFE(tiNFCe);
}

void TQzNFeDANFCEClass::SetImprimeEmUmaLinha(bool v)
{
    // Turning a mode off leaves the other as it was, so both may be off together.
    if (v == m_umaLinha)
        return;
    m_umaLinha = v;
    if (v)
        m_duasLinhas = false;
}

void TQzNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v)
{
    if (v == m_duasLinhas)
        return;
    m_duasLinhas = v;
    if (v)
        m_umaLinha = false;
}

// Builds the text from the bits set in DescricaoPagamentos; the default of 3 gives type and card
// brand.
QString TQzNFeDANFCEClass::MANTERDESCRICAOPAGAMENTOS(const TpagCollectionItem &aPagto)
{
    const QString tipo = FORMAPAGAMENTOTODESCRICAO(aPagto.tPag, aPagto.xPag);
    try {
        const int banda = int(aPagto.tBand);
        // A brand outside 0 to 27 gives empty text without consulting the table.
        const QString bandeira = banda >= 0 && banda <= 27 ? BANDEIRACARTAOTODESCSTR(aPagto.tBand) : QString();
        const QString autorizacao = aPagto.cAut.isEmpty() ? QString() : QStringLiteral("- Aut: ") + aPagto.cAut;
        QString r;
        if (DescricaoPagamentos & icaTipo)
            r += tipo + u' ';
        if (DescricaoPagamentos & icaBandeira)
            r += bandeira + u' ';
        if (DescricaoPagamentos & icaAutorizacao)
            r += autorizacao;
        return r;
    } catch (...) {
        // If building the details fails, the payment still prints with its type alone.
        return tipo + u' ';
    }
}

QString TQzNFeDANFCEClass::QrCodeDaNota(TNFe &ANFe) const
{
    if (!QzNFe())
        return {};
    // A foreign buyer's identifier takes precedence and keeps its letters; a CNPJ or CPF is
    // reduced to digits.
    const QString dest = !ANFe.Dest->idEstrangeiro.isEmpty() ? ANFe.Dest->idEstrangeiro : OnlyNumber(ANFe.Dest->CNPJCPF);
    return QzNFe()->GETURLQRCODE(ANFe.Ide->cUF, ANFe.Ide->tpAmb, OnlyNumber(ANFe.infNFe->ID), dest, ANFe.Ide->dEmi,
                                 ANFe.Total->ICMSTot->vNF.ToDouble(), ANFe.Total->ICMSTot->vICMS.ToDouble(),
                                 ANFe.Signature->DigestValue, ANFe.infNFe->GETVERSAO());
}
