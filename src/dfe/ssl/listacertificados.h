#pragma once
// The certificates found in a store, in the order they were found.
#include "dfe/ssl/dadoscertificado.h"

#include <memory>
#include <vector>

class TListaCertificados {
public:
    // Creates an empty entry, appends it and returns it.
    TDadosCertificado *New();
    TDadosCertificado *GETOBJECT(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> m_items;
};
