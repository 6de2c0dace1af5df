#pragma once
// A ranked user of a community ranking: place, score text and identity.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "src/forum/Person.h"

namespace client {

class RankPerson : public Person {
public:
    static RankPerson initWithData(const kit::Value& data);

    std::int64_t rank = 0;  // 0 when absent or unreadable
    std::string rankValue;  // shown as sent
    std::string identityString;
};

}  // namespace client
