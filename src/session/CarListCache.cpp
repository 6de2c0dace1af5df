#include "src/session/CarListCache.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "kit/foundation/Plist.h"
#include "kit/foundation/UserDefaults.h"
#include "src/net/CarRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/PlistStore.h"

namespace client {

CarBrandSections CarListCache::decodeJsonWithArr(const kit::Value& brands) {
    CarBrandSections out;
    if (!brands.isArray()) return out;
    std::array<kit::Value, 26> byLetter;
    for (const kit::Value& brand : brands.arr()) {
        const kit::Value& prefix = brand["prefix"];
        if (!prefix.isString() || prefix.str().size() != 1) continue;
        const char letter = prefix.str()[0];
        if (letter < 'A' || letter > 'Z') continue;
        byLetter[std::size_t(letter - 'A')].push(brand);
    }
    for (std::size_t i = 0; i < byLetter.size(); ++i) {
        if (byLetter[i].empty()) continue;
        out.indexArr.push_back(std::string(1, char('A' + i)));
        out.carBrandListArr.push(std::move(byLetter[i]));
    }
    return out;
}

std::optional<kit::Value> CarListCache::readFile() {
    const std::string path = PlistStore::path(kFile);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) return std::nullopt;
    auto stored = kit::plist::readShared(path);
    if (!stored || !stored->isArray()) return std::nullopt;
    return *stored;
}

bool CarListCache::writeFile(kit::Value brands) {
    if (!brands.isArray()) return false;
    // A brand record with a null inside would make the whole write fail.
    PlistStore::cleanNulls(brands);
    return kit::plist::writeFile(PlistStore::path(kFile), std::move(brands));
}

void CarListCache::expireIfStale() {
    const kit::Value& stamp = kit::UserDefaults::standard().get(kStampKey);
    if (!stamp.isString()) return;
    if (CommonUtils::getDayWithpastTime(stamp.str()) >= kMaxAgeDays) PlistStore::remove(kFile);
}

void CarListCache::finish(const kit::Value& brands) {
    const CarBrandSections sections = decodeJsonWithArr(brands);
    if (onLoaded) onLoaded(sections);
}

void CarListCache::loadData() {
    expireIfStale();
    const std::uint64_t load = ++generation_;
    pending_ = 0;
    // A file that does not read back as a list (a write cut short) is
    // treated as missing, so it never blocks the fetch.
    if (auto stored = readFile()) {
        finish(*stored);
        kit::UserDefaults::standard().synchronize();
        return;
    }
    if (onLoaded) onLoaded(CarBrandSections{});
    pending_ = load;
    std::weak_ptr<CarListCache> weak = weak_from_this();
    CarRequest::getcarBrandListWithOp_type(
        1, 0,
        [weak, load](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self || self->generation_ != load) return;
            self->pending_ = 0;
            kit::UserDefaults::standard().set(kStampKey, CommonUtils::getSystemTime());
            kit::UserDefaults::standard().synchronize();
            const kit::Value& brands = reply["datas"];
            if (!brands.isArray() || brands.empty()) {
                self->finish(kit::Value::array());
                return;
            }
            writeFile(brands);
            self->finish(brands);
        },
        [weak, load](const kit::HttpError&) {
            auto self = weak.lock();
            if (!self || self->generation_ != load) return;
            self->pending_ = 0;
            if (self->onFailed) self->onFailed();
        });
    kit::UserDefaults::standard().synchronize();
}

}  // namespace client
