#pragma once
// Owning list of one item class, the shape of every collection of the document model:
// items stay in insertion order (the order in which they are written) and are destroyed
// with the list or when deleted or cleared.
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

template <class Item>
class TQzCollection {
public:
    TQzCollection() = default;
    TQzCollection(const TQzCollection &) = delete;
    TQzCollection &operator=(const TQzCollection &) = delete;

    int Count() const { return int(m_items.size()); }

    // Index from 0; outside 0..Count-1 raises std::out_of_range.
    Item *GETITEM(int Index) const { return m_items[checked(Index)].get(); }

    // Creates an item with its defaults, appends it and returns it.
    Item *New()
    {
        m_items.push_back(std::make_unique<Item>());
        return m_items.back().get();
    }
    Item *NEW() { return New(); }

    void Delete(int Index) { m_items.erase(m_items.begin() + qsizetype(checked(Index))); }
    void Clear() { m_items.clear(); }

private:
    std::size_t checked(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw std::out_of_range(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index).toStdString());
        return std::size_t(Index);
    }

    std::vector<std::unique_ptr<Item>> m_items;
};
