#pragma once
// Owning list of one item class, the shape of every collection of the document model:
// items stay in insertion order (the order in which they are written) and are destroyed with
// the list. Copying a list copies its items.
#include <QString>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class Item>
class TQzCollection {
public:
    TQzCollection() = default;
    TQzCollection(const TQzCollection &other) { copyFrom(other); }
    TQzCollection &operator=(const TQzCollection &other)
    {
        if (this != &other) {
            std::vector<std::unique_ptr<Item>> old;
            old.swap(m_items);
            copyFrom(other);
        }
        return *this;
    }
    TQzCollection(TQzCollection &&) noexcept = default;
    TQzCollection &operator=(TQzCollection &&) noexcept = default;
    ~TQzCollection() = default;

    int Count() const { return int(m_items.size()); }

    // Index from 0; outside 0..Count-1 raises std::out_of_range.
    Item &GETITEM(int Index) { return *m_items.at(checked(Index)); }
    const Item &GETITEM(int Index) const { return *m_items.at(checked(Index)); }

    // Creates an item with its defaults, appends it and returns it.
    Item &New()
    {
        m_items.push_back(std::make_unique<Item>());
        return *m_items.back();
    }
    Item &NEW() { return New(); }

    void Delete(int Index) { m_items.erase(m_items.begin() + checked(Index)); }
    void Clear() { m_items.clear(); }

private:
    std::size_t checked(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw std::out_of_range(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index).toStdString());
        return std::size_t(Index);
    }
    void copyFrom(const TQzCollection &other)
    {
        m_items.reserve(other.m_items.size());
        for (const auto &item : other.m_items)
            m_items.push_back(std::make_unique<Item>(*item));
    }

    std::vector<std::unique_ptr<Item>> m_items;
};
