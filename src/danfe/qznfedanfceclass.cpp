#include "danfe/qznfedanfceclass.h"

#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/pagcollectionitem.h"

TQzNFeDANFCEClass::TQzNFeDANFCEClass()
{
    SETTIPODANFE(tiNFCe);
}

void TQzNFeDANFCEClass::SetImprimeEmUmaLinha(bool v)
{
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

QString TQzNFeDANFCEClass::MANTERDESCRICAOPAGAMENTOS(const TpagCollectionItem &aPagto)
{
    const QString tipo = FORMAPAGAMENTOTODESCRICAO(aPagto.tPag, aPagto.xPag);
    try {
        const int banda = int(aPagto.tBand);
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
        return tipo + u' ';
    }
}
