#pragma once
// Small builders shared by the registration windows: data-bound controls, lookup combos with
// their "..." button, and the refusal of a save check.
#include "platform/dbgridcolumn.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSource;
class TDBLookupComboBox;
class TQuery;

namespace cadastroui {

// A control of type T named `name`, bound to `campo` of `ds`.
template <class T>
T *ligado(QWidget *parent, const char *name, TDataSource *ds, const char *campo)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->SetDataSource(ds);
    w->SetDataField(QString::fromLatin1(campo));
    return w;
}

QPushButton *botao(QWidget *parent, const char *name, const QString &texto);

TDBLookupComboBox *lista(QWidget *parent, const char *name, TDataSource *ds, const char *campo, TDataSource *fonte,
                         const char *chave, const char *mostra);

// The field and its button side by side.
QWidget *comBotao(QWidget *campo, QPushButton *b);

// A failed save check: shows the message, switches the page to `tab`, focuses `foco` when it can
// take the focus, and aborts the handler silently.
[[noreturn]] void Recusar(const QString &mensagem, QTabWidget *paginas = nullptr, QWidget *tab = nullptr,
                          QWidget *foco = nullptr);

// The rows of a list in a plain combo, the key in the item data; `atual` selected (none when
// invalid). An empty first item "<Todos>"-style is added when `vazio` is given.
void EncherCombo(QComboBox *c, TQuery *q, const QString &chave, const QString &texto, const QVariant &atual = {},
                 const QString &vazio = {});

// True when some row of the dataset (as it is filtered) holds the value in the column.
bool Contem(const TDataSet *ds, const QString &campo, const QVariant &valor);

// Reopens a lookup list (keeping its parameters), as the "..." buttons do after a pick.
void Reabrir(TQuery *lista);

} // namespace cadastroui
