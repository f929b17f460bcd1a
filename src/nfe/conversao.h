#pragma once
// Table-driven conversions between fiscal enumerations and the code texts of the layouts.
//
// Every fiscal enumeration is a one-byte type numbered from 0. A code table is a constant
// list of (code, ordinal) entries in the table's own order; one table drives both the
// writer (…TOSTR) and the reader (STRTO…, with the out flag OK) of an enumeration:
//  - reading compares the whole text without regard to ASCII letter case, every entry is
//    scanned and the last match decides; no match gives the first entry's ordinal, OK false;
//  - writing scans every entry and the last entry with the ordinal decides; none gives "".
// A code may be empty (an ordinary entry), and an entry may carry the ordinal 255, which
// is "not informed" for the enumerations that have it.
#include <QString>
#include <QtGlobal>
#include <span>

struct TQzCodeEntry {
    const char *Code; // ASCII code, or a UTF-8 description in description tables
    int Ordinal;
};

// Generic writer and reader over one table.
QString ENUMERADOTOSTR(int T, std::span<const TQzCodeEntry> table);
int STRTOENUMERADO(bool &OK, const QString &S, std::span<const TQzCodeEntry> table);

// The same over two parallel arrays (entry i pairs ASTRING[i] with AENUMERADOS[i]).
QString ENUMERADOTOSTR(int T, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS);
int STRTOENUMERADO(bool &OK, const QString &S, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS);

// Direct lookup by position; a position outside the array gives "".
QString ENUMERADOTOSTR2(int T, std::span<const char *const> ASTRING);

// Option and status types of the fiscal component and of the DANFE components (no codes).
enum TSTATUSQZNFE : quint8 {
    STIDLE, STNFESTATUSSERVICO, STNFERECEPCAO, STNFERETRECEPCAO, STNFECONSULTA, STNFECANCELAMENTO,
    STNFEINUTILIZACAO, STNFERECIBO, STNFECADASTRO, STNFEEMAIL, STNFECCE, STNFEEVENTO, STCONSNFEDEST,
    STDOWNLOADNFE, STADMCSCNFCE, STDISTDFEINT, STENVIOWEBSERVICE
};
enum TqzTagAssinatura : quint8 { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TqzPercentualTributos : quint8 { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TqzInformacoesDePagamento : quint8 { eipNunca, eipAdicionais, eipQuadro };
enum TqzImprimeDescAcrescItem : quint8 { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor : quint8 { iuComercial, iuTributavel, iuComercialETributavel };
enum TPosRecibo : quint8 { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout : quint8 { prlPadrao, prlBarra };
enum TDetFormato : quint8 { tdetInteger, tdetMascara };
enum TForcarGeracaoTag : quint8 { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum TQZINDISSRET : quint8 { IIRSIM, IIRNAO };
