/*
 * Looks up query parameters by name and rebuilds their list when the names change. Each parameter
 * lives in its own heap object, so a pointer from FindParam stays valid until Rebuild drops that
 * name.
 */
#include "platform/params.h"

#include "platform/edatabaseerror.h"

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam &TParams::ParamByName(const QString &name) const
{
    TParam *p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
    return *p;
}

void TParams::ClearValues()
{
    for (auto &p : m_items)
        p->Clear();
}

void TParams::Rebuild(const QStringList &names)
{
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString &n : names) {
        std::unique_ptr<TParam> kept;
        // Moving a parameter out leaves a null slot, hence the test on p. With a and b in the
        // list, the names B and c keep the object b, with its value and old spelling, create c and
        // destroy a.
        for (auto &p : m_items)
            if (p && p->Name().compare(n, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        next.push_back(kept ? std::move(kept) : std::make_unique<TParam>(n));
    }
    m_items = std::move(next);
}

QStringList TParams::Names() const
{
    QStringList out;
    for (const auto &p : m_items)
        out << p->Name();
    return out;
}
