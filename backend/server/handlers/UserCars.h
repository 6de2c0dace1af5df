#pragma once
// A user's cars, the one list every reply that names them gives: the
// store's "followed_cars" (FollowedCars.cpp), each {"id", "cert_status",
// "is_default"} with the series' "name" and picture ("url") from the car
// catalogue.  Empty for a user without cars.

#include <string>

#include "backend/server/Store.h"

namespace backend {

class UserCars {
public:
    static kit::Value of(Store& store, const std::string& uid);
};

}  // namespace backend
