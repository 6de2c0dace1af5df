// The user's followed car types (main service, function 23, "cert_type" 1):
// op_type 1 follow, 2 certify with a photo (an upload; the type then waits
// for review, status 0), 3 unfollow, 4 make default (it moves to the top),
// 5 list.  Kept per user in the store under "followed_cars", seeded from
// "store/followed_cars.json": id and state; the name and picture are the car
// catalogue's series' (UserCars.h: the user's profile and sign-in give the
// same list).  Every answer to a signed-in user carries the whole list after
// the operation as "cert_car_types"; a visitor is refused with an empty one.
// Requests of other certification kinds answer as their fixtures do; the
// expert application ("cert_type" 2, op_type 2) is refused without a JPEG.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/CarCatalogue.h"
#include "backend/server/handlers/UploadRecords.h"
#include "backend/server/handlers/UserCars.h"

namespace backend {
namespace {

constexpr std::size_t kMostFollowed = 10;
constexpr int kCertified = 1;
constexpr int kWaiting = 0;
constexpr int kNotSubmitted = -1;

struct Followed {
    ServiceCall& call;
    std::string uid;
    std::int64_t carId = 0;

    kit::Value& list() {
        kit::Value& all = call.store.at("followed_cars");
        if (!all.isDict()) all = kit::Value::dict();
        if (!all[uid].isArray()) all[uid] = kit::Value::array();
        return all[uid];
    }

    // Position of the car in the list, or -1.
    long find() {
        const kit::Value& cars = list();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (cars.at(i)["id"].integerValue() == carId) return static_cast<long>(i);
        }
        return -1;
    }

    kit::Value answer(int status, const std::string& message) {
        kit::Value reply = AccountTable::reply(status, message);
        reply["cert_car_types"] = UserCars::of(call.store, uid);
        return reply;
    }

    bool anyCertified() {
        for (const kit::Value& car : list().arr()) {
            if (car["cert_status"].intValue() == kCertified) return true;
        }
        return false;
    }

    kit::Value follow() {
        if (find() >= 0) return answer(0, "您已关注过该车型");
        if (list().size() >= kMostFollowed) return answer(0, "您最多可关注10个车型");
        if (!CarCatalogue(call.store).find(carId)) return answer(0, "车型不存在");
        const bool first = list().size() == 0;
        list().push(kit::Value{{"id", carId},
                               {"cert_status", kNotSubmitted},
                               {"is_default", first ? 1 : 0}});
        return answer(1, "关注成功");
    }

    kit::Value certify() {
        const long at = find();
        if (at < 0) return answer(0, "请先关注该车型");
        kit::Value& car = list().at(static_cast<std::size_t>(at));
        if (car["cert_status"].intValue() == kCertified) return answer(0, "您已通过该车型认证");
        const auto& file = call.request.file;
        if (!call.request.multipart || !file || file->bytes.empty()) return answer(0, "请上传相关图片");
        // Kept for the reviewers where the object-storage stand-in serves it.
        const std::string key = "cert/" + uid + "-" + std::to_string(carId) + ".jpg";
        if (UploadRecords::keepObject(call.store, call.settings, call.objectsDir, key, uid, file->bytes,
                                      "image/jpeg") != UploadRecords::Kept::Yes) {
            return answer(0, "上传失败");
        }
        car["cert_status"] = kWaiting;
        return answer(1, "上传成功");
    }

    kit::Value unfollow() {
        const long at = find();
        if (at < 0) return answer(0, "删除车型失败");
        kit::Value kept = kit::Value::array();
        const kit::Value& cars = list();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (static_cast<long>(i) != at) kept.push(cars.at(i));
        }
        list() = std::move(kept);
        return answer(1, "删除成功");
    }

    kit::Value makeDefault() {
        const long at = find();
        if (at < 0) return answer(0, "设置默认车型失败");
        if (anyCertified() && list().at(static_cast<std::size_t>(at))["cert_status"].intValue() != kCertified) {
            return answer(0, "只能设置认证过的车型为常用车辆");
        }
        kit::Value chosen = list().at(static_cast<std::size_t>(at));
        chosen["is_default"] = 1;
        kit::Value reordered = kit::Value::array({chosen});
        const kit::Value& cars = list();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (static_cast<long>(i) == at) continue;
            kit::Value other = cars.at(i);
            other["is_default"] = 0;
            reordered.push(std::move(other));
        }
        list() = std::move(reordered);
        return answer(1, "设置成功");
    }
};

kit::Value followedCars(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    if (data["cert_type"].intValue() == 2 && data["op_type"].intValue() == 2) {
        // The expert application needs its certificate photo, as a JPEG.
        const bool jpeg = call.request.file && call.request.file->bytes.rfind("\xFF\xD8\xFF", 0) == 0;
        if (!jpeg) return AccountTable::reply(0, "请上传证件照片");
    }
    if (data["cert_type"].intValue() != 1) {
        return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的认证类型");
    }
    Followed followed{call, AccountTable::requestUid(call.request), data["car_type_id"].integerValue()};
    if (followed.uid.empty() || AccountTable::user(call.store, followed.uid).isNull()) {
        // Nobody's cars: an empty list beside the refusal.
        kit::Value reply = AccountTable::reply(0, "请先登录");
        reply["cert_car_types"] = kit::Value::array();
        return reply;
    }
    switch (data["op_type"].intValue()) {
        case 1: return followed.follow();
        case 2: return followed.certify();
        case 3: return followed.unfollow();
        case 4: return followed.makeDefault();
        case 5: return followed.answer(1, "");
        default: return followed.answer(0, "不支持的操作");
    }
}

const HandlerRegistration followedCarsHandler("QA_platform", 23, std::nullopt, followedCars);

}  // namespace

kit::Value UserCars::of(Store& store, const std::string& uid) {
    const kit::Value& listed = store.read("followed_cars")[uid];
    kit::Value cars = listed.isArray() ? listed : kit::Value::array();
    const CarCatalogue catalogue(store);
    for (kit::Value& car : cars.arr()) {
        const auto series = catalogue.find(car["id"].integerValue());
        car["name"] = series ? (*series)["series"] : kit::Value("");
        car["url"] = series ? (*series)["image"] : kit::Value("");
    }
    return cars;
}

}  // namespace backend
