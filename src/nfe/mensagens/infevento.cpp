/*
 * Derives the values an event needs when it is written: the issuing body, the six-digit code and
 * the description. All three only read the object, so they can be called repeatedly and in any
 * order once tpEvento, cOrgao and chNFe are set.
 */
#include "nfe/mensagens/infevento.h"

// A nonzero cOrgao wins. Otherwise the first two characters of the key are read as a number: a key
// starting with "35" gives 35, and an empty or non-numeric start gives 0. The key must therefore
// begin with its digits, with no prefix.
int TInfEvento::GETCORGAO() const
{
    if (cOrgao != 0)
        return cOrgao;
    bool ok = false;
    const int uf = chNFe.left(2).toInt(&ok);
    return ok ? uf : 0;
}

// The unmapped kind is caught before the conversion. Its empty code shortens the event Id, which
// is how the batch writer notices it.
QString TInfEvento::GETTIPOEVENTO() const
{
    if (tpEvento == TENAOMAPEADO)
        return QString();
    return TPEVENTOTOSTR(tpEvento);
}

// The texts are written without accents and go into the message as they stand, so edits change
// what is sent.
QString TInfEvento::GETDESCEVENTO() const
{
    switch (tpEvento) {
    case TECCE: return QStringLiteral("Carta de Correcao");
    case TECANCELAMENTO: return QStringLiteral("Cancelamento");
    case TEMANIFDESTCONFIRMACAO: return QStringLiteral("Confirmacao da Operacao");
    case TEMANIFDESTCIENCIA: return QStringLiteral("Ciencia da Operacao");
    case TEMANIFDESTDESCONHECIMENTO: return QStringLiteral("Desconhecimento da Operacao");
    case TEMANIFDESTOPERNAOREALIZADA: return QStringLiteral("Operacao nao Realizada");
    case TEENCERRAMENTO: return QStringLiteral("Encerramento");
    case TEEPEC: return QStringLiteral("EPEC");
    case TEINCLUSAOCONDUTOR: return QStringLiteral("Inclusao Condutor");
    case TEMULTIMODAL: return QStringLiteral("Registro Multimodal");
    case TEREGISTROPASSAGEM: return QStringLiteral("Registro de Passagem");
    case TEREGISTROPASSAGEMBRID: return QStringLiteral("Registro de Passagem BRId");
    case TEEPECNFE: return QStringLiteral("EPEC");
    case TEREGISTROCTE: return QStringLiteral("CT-e Autorizado para NF-e");
    case TEREGISTROPASSAGEMNFECANCELADO: return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case TEREGISTROPASSAGEMNFERFID: return QStringLiteral("Registro de Passagem para NF-e RFID");
    case TECTECANCELADO: return QStringLiteral("CT-e Cancelado");
    case TEMDFECANCELADO:
    case TEMDFECANCELADO2: return QStringLiteral("MDF-e Cancelado");
    case TEVISTORIASUFRAMA: return QStringLiteral("Vistoria SUFRAMA");
    // First and second requests share a description; only the event code tells them apart.
    case TEPEDPRORROG1:
    case TEPEDPRORROG2: return QStringLiteral("Pedido de Prorrogacao");
    case TECANPEDPRORROG1:
    case TECANPEDPRORROG2: return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case TEEVENTOFISCOPP1:
    case TEEVENTOFISCOPP2:
    case TEEVENTOFISCOCPP1:
    case TEEVENTOFISCOCPP2: return QStringLiteral("Evento Fisco");
    case TEREGISTROPASSAGEMNFE: return QStringLiteral("Registro de Passagem NF-e");
    case TECONFINTERNALIZACAO: return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case TECTEAUTORIZADO: return QStringLiteral("CT-e Autorizado");
    case TEMDFEAUTORIZADO:
    case TEMDFEAUTORIZADO2: return QStringLiteral("MDF-e Autorizado");
    case TECANCSUBST: return QStringLiteral("Cancelamento por substituicao");
    case TECOMPRENTREGA: return QStringLiteral("Comprovante de Entrega do CT-e");
    case TECOMPRENTREGANFE: return QStringLiteral("Comprovante de Entrega da NF-e");
    case TECANCCOMPRENTREGANFE: return QStringLiteral("Cancelamento Comprovante de Entrega da NF-e");
    case TEATORINTERESSADONFE: return QStringLiteral("Ator interessado na NF-e");
    // New kinds need a case above, or their descEvento stays empty.
    default: return QString();
    }
}
