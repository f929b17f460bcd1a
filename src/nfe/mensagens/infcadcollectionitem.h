/*
 * Plain values of one registration. Texts start empty and codes, dates, CNAE, cMun and CEP start
 * at 0, so 0 may simply mean that nothing was stored.
 */
#pragma once
// One taxpayer registration of a register query answer.
#include <QString>

#include "nfe/comum/datetime.h"

class TInfCadCollectionItem {
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    TDateTime dIniAtiv = 0;
    TDateTime dUltSit = 0;
    TDateTime dBaixa = 0;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};
