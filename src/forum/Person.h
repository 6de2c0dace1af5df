#pragma once
// A user summary kept with the entry it came from.  Its constructor keeps
// only the cleaned entry; subclasses and callers fill the other fields.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class Person {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    static Person initWithData(const kit::Value& data);

    kit::Value dataSource = kit::Value::dict();
    std::string headUrl;
    std::string nickname;
    std::int32_t age = 0;
    std::string address;
    std::string carType;
    std::string uid;
    bool isCarFriend = false;  // a certified car owner
    bool isExpert = false;     // a certified expert
    std::string distance;
    bool isMale = false;
    Coordinate coor;

protected:
    // The entry with its nulls cleaned (anything but a dictionary keeps an empty one).
    void keep(const kit::Value& data);
};

}  // namespace client
