#pragma once
// Ordered list of the folder parts of saved fiscal files; a part may stand more than once.
#include "dfe/configuracoes/ordenacaopathitem.h"

#include <QList>

class TOrdenacaoPath {
public:
    int Count() const { return int(m_items.size()); }
    TOrdenacaoPathItem &Items(int index) { return m_items[index]; }
    const TOrdenacaoPathItem &Items(int index) const { return m_items[index]; }
    TOrdenacaoPathItem &Add(TTagOrdenacaoPath item = opNenhum)
    {
        m_items.append(TOrdenacaoPathItem(item));
        return m_items.last();
    }
    void Clear() { m_items.clear(); }

private:
    QList<TOrdenacaoPathItem> m_items;
};
