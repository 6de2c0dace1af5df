#pragma once
// Hears the report pop-up's "确定".

#include <cstdint>
#include <string>

namespace client {

class CarDiffrentParaViewDelegate {
public:
    virtual ~CarDiffrentParaViewDelegate() = default;
    virtual void reportCarID(std::int64_t carID, const std::string& paraName) = 0;
};

}  // namespace client
