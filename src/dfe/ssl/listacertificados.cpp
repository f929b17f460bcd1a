/*
 * Appends entries that the list owns and reads them back by index.
 */
#include "dfe/ssl/listacertificados.h"

TDadosCertificado *TListaCertificados::New()
{
    m_items.push_back(std::make_unique<TDadosCertificado>());
    // Stays valid while the vector grows, since the entry itself is on the heap.
    return m_items.back().get();
}

TDadosCertificado *TListaCertificados::GETOBJECT(int index) const
{
    // An index out of range gives null.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}
