#pragma once
// One value of a row, with the column it belongs to; an empty value reads "-".

#include <cstdint>
#include <string>
#include <utility>

namespace client {

class CarCompareContentModel {
public:
    CarCompareContentModel(std::string title_, std::int64_t index_)
        : title(title_.empty() ? "-" : std::move(title_)), index(index_) {}
    std::string title;
    std::int64_t index;
};

}  // namespace client
