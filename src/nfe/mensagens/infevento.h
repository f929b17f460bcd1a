#pragma once
// One event about a document: its identification and its detail.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/detevento.h"

class TInfEvento {
public:
    // The stored issuing body, or the state in the key when none was set.
    int GETCORGAO() const;
    // Six-digit code of tpEvento; empty when the kind has none.
    QString GETTIPOEVENTO() const;
    // Description written into descEvento; empty for the kinds without one.
    QString GETDESCEVENTO() const;

    QString Id;
    TqzTipoAmbiente tpAmb{};
    QString CNPJ;           // author's CNPJ or CPF; empty: taken from the key
    int cOrgao = 0;
    QString chNFe;
    TDateTime dhEvento = 0;
    TQZTPEVENTO tpEvento{};
    int nSeqEvento = 0;
    QString versaoEvento;   // read from a stored event only
    TDetEvento detEvento;
};
