/*
 * Free helpers that create form controls, fill combos from queries and stop a save that fails a
 * check. lista gets its data binding from ligado and then adds the lookup side, while EncherCombo
 * and Contem read a dataset by row number through RowValue instead of stepping its cursor. Recusar
 * ends by raising an abort, so a caller's code after it runs only when the check passed.
 */
#include "cadastros/cadastroui.h"

#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace cadastroui {

QPushButton *botao(QWidget *parent, const char *name, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Qt makes push buttons auto-default, and Enter in a field would then press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

TDBLookupComboBox *lista(QWidget *parent, const char *name, TDataSource *ds, const char *campo, TDataSource *fonte,
                         const char *chave, const char *mostra)
{
    auto *c = ligado<TDBLookupComboBox>(parent, name, ds, campo);
    if (fonte)
        c->SetListSource(fonte);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    return c;
}

QWidget *comBotao(QWidget *campo, QPushButton *b)
{
    // Created without a parent: the caller's layout adopts it, and addWidget moves both controls
    // into it.
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo, 1);
    l->addWidget(b);
    return w;
}

void Recusar(const QString &mensagem, QTabWidget *paginas, QWidget *tab, QWidget *foco)
{
    ShowMessage(mensagem);
    // The page is turned first, so the field is on the visible page when it gets the focus.
    if (paginas && tab)
        paginas->setCurrentWidget(tab);
    if (foco && foco->isEnabled())
        foco->setFocus();
    Abort();
}

void EncherCombo(QComboBox *c, TQuery *q, const QString &chave, const QString &texto, const QVariant &atual,
                 const QString &vazio)
{
    c->clear();
    if (!vazio.isEmpty())
        c->addItem(vazio, QVariant());
    if (!q)
        return;
    if (!q->Active())
        q->Open();
    const int ik = q->FieldByName(chave).Index();
    const int it = q->FieldByName(texto).Index();
    for (int i = 0; i < q->RecordCount(); ++i) {
        const QVariant k = q->RowValue(i, ik);
        c->addItem(q->RowValue(i, it).toString(), k);
        // Keys are compared as text, so an integer 5 matches a string "5".
        if (atual.isValid() && k.toString() == atual.toString())
            c->setCurrentIndex(c->count() - 1);
    }
    // Qt selects the first item added to an empty combo, hence the explicit -1 when nothing should
    // be selected.
    if (!atual.isValid())
        c->setCurrentIndex(vazio.isEmpty() ? -1 : 0);
}

bool Contem(const TDataSet *ds, const QString &campo, const QVariant &valor)
{
    // A null value is never reported as found, even if some row is null in that column.
    if (!ds || !ds->Active() || valor.isNull())
        return false;
    const int i = ds->FieldByName(campo).Index();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->RowValue(r, i).toString() == valor.toString())
            return true;
    return false;
}

void Reabrir(TQuery *lista)
{
    if (!lista)
        return;
    lista->Close();
    lista->Open();
}

} // namespace cadastroui
