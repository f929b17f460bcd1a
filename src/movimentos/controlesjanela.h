#pragma once
// Builders of the controls the stock and pre-sale windows share: a named button in a row, a
// data-aware field in a form.
#include "platform/datasource.h"
#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>

namespace controlesjanela {

inline QPushButton *Botao(QWidget *pai, QBoxLayout *l, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

template <class W>
W *Campo(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo, TDataSource *ds, const char *campo)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->SetDataSource(ds);
    w->SetDataField(QString::fromLatin1(campo));
    f->addRow(rotulo, w);
    return w;
}

} // namespace controlesjanela
