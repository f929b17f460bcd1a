#pragma once
// Detail of an event (detEvento): the fields each event kind carries.
#include <QString>

#include "nfe/modelo/autxmlcollection.h"
#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/destinatario.h"
#include "nfe/modelo/itempedidocollection.h"

class TDetEvento {
public:
    // Conditions of use a correction letter must carry.
    static const QString CondicoesDeUsoCCe;

    // The empty text stores the fixed conditions of use of a correction letter.
    void SETXCONDUSO(const QString &Valor);
    const QString &GetxCondUso() const { return xCondUso; }

    QString versao;
    QString descEvento;     // as read from a stored event; the writer writes its own description
    QString xCorrecao;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TQZTIPOAUTOR tpAutor{};
    QString verAplic;
    TDateTime dhEmi = 0;
    TQZTIPONFE tpNF{};
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    TDateTime dhEntrega = 0;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    TDateTime dhHashComprovante = 0;
    QString nProtEvento;
    TautXMLCollection autXML;
    TAUTORIZACAO tpAutorizacao{};

private:
    QString xCondUso;
};
