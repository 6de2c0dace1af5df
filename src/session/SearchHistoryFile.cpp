#include "src/session/SearchHistoryFile.h"

#include <utility>

#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"

namespace client {

bool SearchHistoryFile::hasScanPlateHistoryWithName(const std::string& name, std::int64_t tagID) {
    if (name.empty() || tagID < 1) return false;
    const kit::Value entry{{"tagName", name}, {"tagID", kit::text::format("%lld", static_cast<long long>(tagID))}};
    kit::Value root = PlistStore::read(kFile).value_or(kit::Value::dict());
    // A damaged list is started afresh rather than kept forever.
    kit::Value list = root[kScanPlate].isArray() ? root[kScanPlate] : kit::Value::array();
    bool wasFirst = false;
    kit::Value kept = kit::Value::array({entry});
    for (std::size_t i = 0; i < list.arr().size(); ++i) {
        const kit::Value& old = list.arr()[i];
        if (old == entry) {
            wasFirst = i == 0;
            continue;
        }
        if (kept.arr().size() < kLimit) kept.push(old);
    }
    root[kScanPlate] = std::move(kept);
    PlistStore::write(kFile, std::move(root));
    return wasFirst;
}

kit::Value SearchHistoryFile::getScanPlateHistory() { return getSearchKey(kScanPlate); }

void SearchHistoryFile::removeScanPlateHistory() { removeSearchKey(kScanPlate); }

kit::Value SearchHistoryFile::getSearchKey(const std::string& key) {
    const auto root = PlistStore::readShared(kFile);
    return root ? (*root)[key] : kit::Value();
}

void SearchHistoryFile::removeSearchKey(const std::string& key) {
    auto root = PlistStore::read(kFile);
    if (!root) return;
    (*root)[key] = kit::Value::array();
    PlistStore::write(kFile, std::move(*root));
}

}  // namespace client
