#pragma once
// What the three report pages share: the lookup combos with an empty "<Todos>" choice, their key
// as a query parameter, and one print of a report query.
#include "pdv/dialogs/paginapdvgeral.h"

#include <QString>

class QCheckBox;
class TDBLookupComboBox;
class TQuery;

class TPaginaRelatorio : public TPaginaPdvGeral {
public:
    using TPaginaPdvGeral::TPaginaPdvGeral;

protected:
    // A combo over a list of Tdm_consulta_reports whose first item stands for "no choice".
    TDBLookupComboBox *Escolha(const char *nome, TQuery *lista, TDataSource *fonte, const char *chave, const char *mostra);
    // The combo's key into the parameter, null when nothing is chosen.
    static void Parametro(TQuery *q, const char *nome, const TDBLookupComboBox *escolha);
    static void Parametro(TQuery *q, const char *nome, const QCheckBox *marca);
    // Opens `q` (its parameters set), shows `vazio` when it has no rows, otherwise prints the
    // report of the dialog's option; the query and the company block are closed afterwards.
    void Emitir(TQuery *q, const QString &vazio, const QString &periodo, const QString &subtitulo);
};
