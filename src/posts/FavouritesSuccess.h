#pragma once
// What a floor cell tells its host; every message is optional.

#include <cstdint>
#include <memory>
#include <string>

namespace client {

class ZHRecordTool;

class FavouritesSuccess {
public:
    virtual ~FavouritesSuccess() = default;
    // An article comment's like was accepted.
    virtual void successFavouriteIndex(std::int32_t /*index*/) {}
    // The shared voice player, so that the host can stop it when it leaves.
    virtual void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& /*player*/) {}
    // carType 1 is a car series, anything else a car model.
    virtual void selectAsociateCarID(std::int64_t /*carID*/, const std::string& /*name*/, std::int64_t /*carType*/) {}
    virtual void selectTag(std::int64_t /*tagID*/, const std::string& /*name*/) {}
};

}  // namespace client
