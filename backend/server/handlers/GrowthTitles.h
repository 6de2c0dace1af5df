#pragma once
// A user's achievements as the growth service keeps them (GrowthState.cpp):
// each {"actionType", "title", "curRank", ...}, made the first time a
// user's are asked for from the store's "growth" document (each at its
// "start", level 0, or as far as "seedUsers" says the user had come), then
// changed only by what the user earns.  The document's "titles" also hold each
// achievement's ladder (its rank titles and pictures), read by the honour
// reply (Honours.cpp).

#include <string>

#include "backend/server/Store.h"

namespace backend {

class GrowthTitles {
public:
    static const kit::Value& of(Store& store, const std::string& uid);
};

}  // namespace backend
