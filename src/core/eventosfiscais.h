#pragma once
// The fiscal chores of a sale after its issue, on the fiscal data module's component: consult a
// key, cancel an authorised NFC-e, void numbers and record the voided range. Each call talks to
// the authority synchronously; none of them writes the sale row (the callers do).
#include <QDateTime>
#include <QString>

namespace EventosFiscais {

struct TConsulta {
    int cStat = 0;
    QString xMotivo;
    QString protocolo;
    QDateTime recebimento;
    QString retorno; // the answer's XML text
};
// Consults the access key; `visualizar` lets the component show the answer itself. Raises on
// a transport or validation failure.
TConsulta Consultar(const QString &chave, bool visualizar);

struct TCancelamento {
    int cStatLote = 0;
    int cStatEvento = 0;
    QString protocolo;
    QString xMotivo;
};
// Sends the cancellation event of an authorised NFC-e. Raises with the authority's reason when
// the event is not registered (only 135 and 155 register a cancellation).
TCancelamento Cancelar(const QString &chave, const QString &cnpj, const QString &justificativa,
                       const QString &protocolo);

struct TInutilizacao {
    int cStat = 0;
    QString xMotivo;
    QString protocolo;
    bool aceita() const { return cStat == 100 || cStat == 102; }
};
// Voids the numbers of a series of model 65 (the year in four digits). Raises on a refusal or a
// transport failure, with the service's status kept in the component.
TInutilizacao Inutilizar(const QString &cnpj, const QString &justificativa, int ano, int serie, int inicio,
                         int fim, bool visualizar);
// The status the voiding service of the component holds after a call (also after a refusal).
TInutilizacao UltimaInutilizacao();
// Records a voided range of the company in nf_evento (tipo 1, model 65).
void RegistrarInutilizacao(int idempresa, int ano, int serie, int inicio, int fim, const QString &justificativa,
                           const TInutilizacao &resultado);

} // namespace EventosFiscais
