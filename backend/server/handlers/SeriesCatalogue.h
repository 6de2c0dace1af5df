#pragma once
// The car series the stand-in knows: the records of the brand-series fixture
// ("vantrel_cardata" function 1, op_type 2), grouped there by brand under
// "serieses_by_brand".  The fixture is read once, when the catalogue is made.

#include <cstdint>
#include <optional>

#include "backend/server/Store.h"

namespace backend {

class SeriesCatalogue {
public:
    explicit SeriesCatalogue(const Store& store);

    // The record of the series with this id; nothing for an unknown id.
    std::optional<kit::Value> find(std::int64_t id) const;

private:
    std::optional<kit::Value> fixture_;
};

}  // namespace backend
