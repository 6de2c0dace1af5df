#pragma once
// A car club: the board of one car series, open once enough users have
// cheered for it.  Built from a club entry of the car-club or series reply.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CarPlateModel {
public:
    static CarPlateModel initWithData(const kit::Value& data);

    kit::Value dataDic = kit::Value::dict();
    std::string name;
    std::int64_t number = 0;  // members
    std::int64_t carID = 0;   // the car series
    std::int64_t brandID = 0;
    std::int64_t tagID = 0;   // the club's board
    bool isFocus = false;
    bool isCheerUp = false;
    std::int64_t maxCheerNumber = 0;
    std::int64_t status = 0;
    std::int64_t cheerNumber = 0;
    std::string icon;

    // The one rule of the club panel and the series screen: a club is open
    // when its status reads as 1.
    static bool isOpenStatus(const kit::Value& status) { return status.integerValue() == 1; }
    bool isOpen() const { return status == 1; }
    // Cheers still needed, never below 0.
    std::int64_t cheersLeft() const;
    // The user's own cheer, once the server took it.
    void countCheer();
};

}  // namespace client
