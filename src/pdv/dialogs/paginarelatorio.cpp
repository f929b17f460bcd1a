/*
 * Supplies report pages with optional filters, their transfer to query parameters, and the
 * printing itself. A page builds its lists with Escolha, fills the parameters with Parametro, and
 * then calls Emitir, which opens the query; parameters must therefore be set before Emitir.
 */
#include "pdv/dialogs/paginarelatorio.h"

#include "core/dm_reports.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/dblookupcombobox.h"
#include "platform/messageservice.h"
#include "platform/param.h"
#include "platform/query.h"

#include <QCheckBox>

TDBLookupComboBox *TPaginaRelatorio::Escolha(const char *nome, TQuery *lista, TDataSource *fonte, const char *chave,
                                             const char *mostra)
{
    TDBLookupComboBox *c = ListaDe(nome, lista, fonte, chave, mostra);
    c->SetDisplayEmpty(QStringLiteral("<Todos>"));
    c->SetKeyValue(QVariant());
    return c;
}

void TPaginaRelatorio::Parametro(TQuery *q, const char *nome, const TDBLookupComboBox *escolha)
{
    TParam &p = q->ParamByName(QString::fromLatin1(nome));
    const QVariant chave = escolha->KeyValue();
    if (chave.isNull() || !chave.isValid())
        p.Clear();
    else
        p.SetAsInteger(chave.toInt());
}

void TPaginaRelatorio::Parametro(TQuery *q, const char *nome, const QCheckBox *marca)
{
    q->ParamByName(QString::fromLatin1(nome)).SetAsInteger(marca->isChecked() ? 1 : 0);
}

void TPaginaRelatorio::Emitir(TQuery *q, const QString &vazio, const QString &periodo, const QString &subtitulo)
{
    // Closed however the print ends, so the next parameters find both queries closed.
    struct Fechar {
        // The destructor runs on the early return and on an exception as well as at the normal
        // end.
        TQuery *a;
        TQuery *b;
        ~Fechar()
        {
            a->Close();
            b->Close();
        }
    } fechar{q, dm_reports->q_empresa};
    dm_reports->q_empresa->Close();
    dm_reports->q_empresa->Open();
    q->Open();
    // With no rows the caller's message is shown and nothing is printed.
    if (q->IsEmpty()) {
        ShowMessage(vazio);
        return;
    }
    dm_reports->IMPRESSAORELATORIODIV(periodo, subtitulo, Dialogo()->PRELATORIO);
}
