#pragma once
// The brand list kept on the device ("carList.plist") and the time of its
// last fetch (user default "updateCarBrand").  Every brand list of the app
// loads through one of these: a fresh file is used as it is, a file three
// or more calendar days old is dropped and the list fetched again, and the
// brands are grouped into one section per initial letter "A" to "Z".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

// Brand records grouped by initial letter, with the letter of each section.
struct CarBrandSections {
    // Arrays of brand records, one per letter that has brands, in letter order.
    kit::Value carBrandListArr = kit::Value::array();
    std::vector<std::string> indexArr;
};

class CarListCache : public std::enable_shared_from_this<CarListCache> {
public:
    static constexpr const char* kFile = "carList.plist";
    static constexpr const char* kStampKey = "updateCarBrand";
    static constexpr int kMaxAgeDays = 3;
    // A brand list is a few hundred records; a file far larger than that is
    // not one (it would only cost memory to read) and reads as unreadable.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(4) << 20;

    // Shown by the owner; the sections are empty until a load succeeds.
    std::function<void(const CarBrandSections&)> onLoaded;
    // A fetch failed (the owner shows its no-network view).
    std::function<void()> onFailed;

    // The age check, then the file or one request.  A load started while an
    // earlier one waits for its reply supersedes it.
    void loadData();
    bool isLoading() const { return pending_ != 0; }

    // Groups brand records by their "prefix", which must be one capital
    // letter; records without one are left out.  Order within a letter is
    // the input order.
    static CarBrandSections decodeJsonWithArr(const kit::Value& brands);
    // The stored list; nothing when the file is missing, larger than
    // kMaxFileBytes or not an array.
    static std::optional<kit::Value> readFile();
    // Writes the list whole and atomically, nulls stored as empty texts.
    static bool writeFile(kit::Value brands);
    // Drops the file when the stamp is kMaxAgeDays or more days old.
    static void expireIfStale();

private:
    void finish(const kit::Value& brands);
    std::uint64_t generation_ = 0;
    std::uint64_t pending_ = 0;
};

}  // namespace client
