/*
 * Looks a car series up by id, walking brands, their groups and each group's series in a fixture
 * held since construction; the first match ends the walk.
 */
#include "backend/server/handlers/SeriesCatalogue.h"

namespace backend {

SeriesCatalogue::SeriesCatalogue(const Store& store) : fixture_(store.fixture("vantrel_cardata", 1, 2)) {}

std::optional<kit::Value> SeriesCatalogue::find(std::int64_t id) const {
    // Without the fixture every id gets the answer of an unknown one.
    if (!fixture_) return std::nullopt;
    for (const auto& [brand, groups] : (*fixture_)["serieses_by_brand"].dict_()) {
        for (const kit::Value& group : groups.arr()) {
            for (const kit::Value& series : group["serieses"].arr()) {
                if (series["id"].integerValue() == id) return series;
            }
        }
    }
    return std::nullopt;
}

}  // namespace backend
