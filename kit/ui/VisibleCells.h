/*
 * Keeps the shown cells in a map ordered by index path, so the lists it hands out come in path
 * order and the two lists match entry by entry while the map is unchanged.
 */
#pragma once
// The cells a table or collection view shows now, by index path.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/IndexPath.h"

namespace kit {

template <class Cell>
class VisibleCells : public std::map<IndexPath, std::shared_ptr<Cell>> {
public:
    std::shared_ptr<Cell> cellAt(const IndexPath& ip) const {
        auto it = this->find(ip);
        return it == this->end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> out;
        for (const auto& entry : *this) out.push_back(entry.second);
        return out;
    }
    std::vector<IndexPath> indexPaths() const {
        std::vector<IndexPath> out;
        for (const auto& entry : *this) out.push_back(entry.first);
        return out;
    }
    // Compares addresses, not contents, and walks the entries because the map is keyed by path.
    std::optional<IndexPath> indexPathOf(const Cell& cell) const {
        for (const auto& entry : *this) {
            if (entry.second.get() == &cell) return entry.first;
        }
        return std::nullopt;
    }
};

}  // namespace kit
