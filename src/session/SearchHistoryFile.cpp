/*
 * Keeps recent searches and visited boards as lists under separate keys of one plist. Writers read
 * the whole dictionary, build a new list with the latest entry in front, copy the older ones
 * behind it up to the limit, and write everything back. The index methods only turn a search kind
 * into its key and pass on to the methods that take a key.
 */
#include "src/session/SearchHistoryFile.h"

#include <utility>

#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"

namespace client {

const char* SearchHistoryFile::keyAtIndex(int index) {
    if (index == 0) return kArticle;
    if (index == 1) return kPost;
    return kCar;
}

void SearchHistoryFile::writeSearchHistoryAtIndex(int index, const std::string& word) {
    writeSearchData(word, keyAtIndex(index));
}

kit::Value SearchHistoryFile::getSearchHistoryAtIndex(int index) { return getSearchKey(keyAtIndex(index)); }

void SearchHistoryFile::removeSearchHistoryAtIndex(int index) { removeSearchKey(keyAtIndex(index)); }

void SearchHistoryFile::writeSearchData(const std::string& word, const std::string& key) {
    kit::Value root = PlistStore::read(kFile).value_or(kit::Value::dict());
    // A reference into root, so root[key] may be replaced only after the loop has copied what it
    // needs.
    const kit::Value& old = root[key];
    const std::string upper = kit::text::toUpper(word);
    // The new word takes the first place and its new spelling wins: "bmw" written to ["BMW",
    // "Audi"] gives ["bmw", "Audi"]. With ten older words and no match, nine are copied and the
    // oldest falls out.
    kit::Value kept = kit::Value::array({kit::Value(word)});
    bool dropped = false;
    if (old.isArray()) {
        for (const kit::Value& e : old.arr()) {
            // Only the first equal entry goes, as a list written by hand may repeat.
            if (!dropped && e.isString() && kit::text::toUpper(e.str()) == upper) {
                dropped = true;
                continue;
            }
            if (kept.arr().size() < kLimit) kept.push(e);
        }
    }
    root[key] = std::move(kept);
    PlistStore::write(kFile, std::move(root));
}

bool SearchHistoryFile::hasScanPlateHistoryWithName(const std::string& name, std::int64_t tagID) {
    if (name.empty() || tagID < 1) return false;
    // The id is stored as text, and an old entry counts as equal only if name and id both match. A
    // board whose name has changed is therefore a new entry beside the old one.
    const kit::Value entry{{"tagName", name}, {"tagID", kit::text::format("%lld", static_cast<long long>(tagID))}};
    kit::Value root = PlistStore::read(kFile).value_or(kit::Value::dict());
    // A damaged list is started afresh rather than kept forever.
    kit::Value list = root[kScanPlate].isArray() ? root[kScanPlate] : kit::Value::array();
    bool wasFirst = false;
    kit::Value kept = kit::Value::array({entry});
    for (std::size_t i = 0; i < list.arr().size(); ++i) {
        const kit::Value& old = list.arr()[i];
        if (old == entry) {
            // True for a match at position 0 only; a board found further down is moved to the
            // front and reported as false.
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

// Leaves an empty list under the key, so a later read gives an empty array, not null. A missing
// file is not created.
void SearchHistoryFile::removeSearchKey(const std::string& key) {
    auto root = PlistStore::read(kFile);
    if (!root) return;
    (*root)[key] = kit::Value::array();
    PlistStore::write(kFile, std::move(*root));
}

}  // namespace client
