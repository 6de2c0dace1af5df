#include "src/cars/UserCarInfo.h"

#include "kit/foundation/UserDefaults.h"

namespace client {

kit::Value UserCarInfo::list() {
    const kit::Value& stored = kit::UserDefaults::standard().get(kKey);
    return stored.isArray() ? stored : kit::Value::array();
}

void UserCarInfo::storeFromReply(const kit::Value& reply) {
    const kit::Value& cars = reply["cert_car_types"];
    auto& defaults = kit::UserDefaults::standard();
    if (!cars.isArray()) {
        remove();
        return;
    }
    kit::Value kept = kit::Value::array();
    for (const kit::Value& car : cars.arr()) {
        kit::Value entry = car;
        if (entry.isDict()) {
            for (auto& [key, value] : entry.dict_()) {
                if (value.isNull()) value = "";
            }
        }
        kept.push(std::move(entry));
    }
    defaults.set(kKey, std::move(kept));
    defaults.synchronize();
}

void UserCarInfo::remove() {
    auto& defaults = kit::UserDefaults::standard();
    defaults.remove(kKey);
    defaults.synchronize();
}

bool UserCarInfo::contains(std::int64_t carID) {
    const kit::Value cars = list();
    for (const kit::Value& car : cars.arr()) {
        if (car.get("id").integerValue() == carID) return true;
    }
    return false;
}

}  // namespace client
