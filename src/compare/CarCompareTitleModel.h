#pragma once
// A parameter name for the name column's cell.

#include <string>
#include <utility>

namespace client {

class CarCompareTitleModel {
public:
    explicit CarCompareTitleModel(std::string title_) : title(std::move(title_)) {}
    std::string title;
};

}  // namespace client
