#pragma once
// The car clubs the stand-in keeps for the run ("store/car_clubs.json"):
// one club per car series, open (status 1) or waiting for cheers.

#include <cstdint>
#include <optional>

#include "backend/server/Store.h"

namespace backend {

// The club of a car series as the series page shows it; nothing when the
// series has none.
std::optional<kit::Value> clubOfSeries(Store& store, std::int64_t seriesId);
// The club whose board is the one given; nothing for any other board.
std::optional<kit::Value> clubOfBoard(Store& store, std::int64_t boardId);

}  // namespace backend
