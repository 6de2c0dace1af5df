#pragma once
// One followed car type of the user's list, its fields copied as texts from
// one entry of "cert_car_types".

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CarItem {
public:
    // Certification states the service reports.
    static constexpr int kCertified = 1;
    static constexpr int kWaiting = 0;
    static constexpr int kNotSubmitted = -1;
    static constexpr int kRejected = -2;

    CarItem() = default;
    explicit CarItem(const kit::Value& entry);

    std::string carID;        // "id"
    std::string carName;      // "name"
    std::string carImg;       // "url"
    std::string cert_status;  // "cert_status"; null reads as the empty text
    std::string is_default;   // "is_default"; null reads as the empty text
    std::string carType;      // not in the list; stays empty

    // The status as a number, read as the service's texts are read: a null,
    // missing or empty status is 0, a photo waiting for review.
    int certStatus() const;
    bool isCertified() const { return certStatus() == kCertified; }
    bool isDefault() const;
    // What requests send for the id.
    std::int64_t carIDValue() const;
};

}  // namespace client
