#pragma once
// The parameters of a query, in order of first appearance in its SQL text. Names are compared
// without regard to letter case.
#include "platform/param.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class TParams {
public:
    int Count() const { return int(m_items.size()); }
    TParam &Items(int index) { return *m_items.at(size_t(index)); }
    const TParam &Items(int index) const { return *m_items.at(size_t(index)); }
    TParam *FindParam(const QString &name) const;
    // Raises EDatabaseError when there is no such parameter.
    TParam &ParamByName(const QString &name) const;
    // Sets every parameter to null (the parameters stay).
    void ClearValues();
    // Replaces the list by these names; values of names kept are kept.
    void Rebuild(const QStringList &names);
    QStringList Names() const;

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
