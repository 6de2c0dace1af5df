#pragma once
// The copy of the user's followed car types kept in the user defaults under
// "userCarInfo": the list "cert_car_types" of the last reply that carried
// one.  The my-cars screen and the car-type picker read and replace it.

#include <cstdint>

#include "kit/foundation/Value.h"

namespace client {

class UserCarInfo {
public:
    static constexpr const char* kKey = "userCarInfo";

    // The stored list; an empty array when there is none.
    static kit::Value list();
    // Replaces the copy with the reply's "cert_car_types" (top-level nulls of
    // each entry stored as empty texts, as the property list cannot hold
    // them); a reply without a list, or with a null one, removes the key.
    static void storeFromReply(const kit::Value& reply);
    static void remove();
    // Whether an entry's "id" reads as this integer.
    static bool contains(std::int64_t carID);
};

}  // namespace client
