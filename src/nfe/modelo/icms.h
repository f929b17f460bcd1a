/*
 * Stores the ICMS values of one item without computing or checking them. Fields for different
 * situations sit side by side, so a value set for one situation stays in place when the code is
 * changed to another, until it is overwritten.
 */
#pragma once
// ICMS of an item: one flat record with every field any situation uses; each enumeration
// starts at its first member (CST00, CSOSNVAZIO ...).
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

#include <QString>

class TICMS {
public:
    TQZORIGEMMERCADORIA orig{};
    // A fresh record already reads as CST00, so this value alone cannot tell an unset code from a
    // chosen one.
    TQZCSTICMS CST{};
    TQZCSOSNICMS CSOSN{};
    TQZDETERMINACAOBASEICMS modBC{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TQZDETERMINACAOBASEICMSST modBCST{};
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    QString UFST;                                // state to which the substitution is due
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    // Separate from motDesICMSST further down; setting one leaves the other at its first member.
    TQZMOTIVODESONERACAOICMS motDesICMS{};
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TQZMOTIVODESONERACAOICMS motDesICMSST{};
    Currency vFCPDif;
    Currency vFCPEfet;
    Currency pFCPDif;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    TMOTREDADREM motRedAdRem{};
    Currency vICMSMonoOp;
    Currency qBCMonoRet;
};
