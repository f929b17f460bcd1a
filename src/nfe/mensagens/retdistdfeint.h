#pragma once
// Reader of the DF-e distribution answer (retDistDFeInt): each docZip is decoded (Base64, gzip)
// into a summary, an event summary, a processed document or a processed event.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/modelo/qzcollection.h"
#include "platform/base/currency.h"

class TLeitor;

class TresDFe {
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    TDateTime dhEmi = 0;
    TQZTIPONFE tpNF{};
    Currency vNF;
    QString digVal;
    TDateTime dhRecbto = 0;
    QString nProt;
    TSITUACAODFE cSitDFe{};
};

class TresEvento {
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    TDateTime dhEvento = 0;
    TQZTPEVENTO tpEvento{};
    int nSeqEvento = 0;
    QString xEvento;
    TDateTime dhRecbto = 0;
    QString nProt;
};

// The CT-e an event of the transport kind refers to.
class TDetEventoCTe {
public:
    QString chCTe;
    TPCTEMODAL modal{};
    TDateTime dhEmi = 0;
    QString nProt;
    TDateTime dhRecbto = 0;
};

class TDetEventoEmit {
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

// One exported item of an averbation event.
class TitensAverbadosCollectionItem {
public:
    TDateTime dhEmbarque = 0;
    TDateTime dhAverbacao = 0;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};

class TitensAverbadosCollection : public TQzCollection<TitensAverbadosCollectionItem> {};

class TprocEvento_DetEvento {
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit; // "emit" is taken by Qt
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
public:
    QString Id;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TQZTPEVENTO tpEvento{};
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento = 0;
    QString nProt;
};

class TprocEvento {
public:
    QString Id;
    int cOrgao = 0;
    TqzTipoAmbiente tpAmb{};
    QString CNPJ;
    QString chDFe;
    TDateTime dhEvento = 0;
    TQZTPEVENTO tpEvento{};
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
public:
    QString NSU;
    TSchemaDFe schema{};
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    QString NomeArq;
};

class TdocZipCollection : public TQzCollection<TdocZipCollectionItem> {};

class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(const QString &AtpDFe);
    ~TRetDistDFeInt();
    TRetDistDFeInt(const TRetDistDFeInt &) = delete;
    TRetDistDFeInt &operator=(const TRetDistDFeInt &) = delete;

    // Reads Leitor->Arquivo. False without retDistDFeInt; raises when a docZip cannot be read
    // (unknown schema, bad Base64 or gzip), keeping the items read before it.
    bool LERXML();

    TLeitor *Leitor;
    QString tpDFe;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    TDateTime dhResp = 0;
    QString ultNSU;
    QString maxNSU;
    QString XML;
    TdocZipCollection docZip;

private:
    void lerDocumento(TdocZipCollectionItem &item, const QString &documento);
};
