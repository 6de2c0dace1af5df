#include "src/session/CommunityFile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Text.h"
#include "src/net/CommonUtils.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

namespace {

const char* const kFile = "community.plist";
const char* const kNoUnread = "0,0,0";

kit::Date todayMidnight() { return kit::Date{kit::DateFormat::startOfDay(kit::Clock::now())}; }

kit::Value group(const char* tag, std::initializer_list<const char*> children) {
    kit::Value tags = kit::Value::array();
    for (const char* child : children) tags.push(kit::Value{{"tag", child}, {"id", 1}});
    return kit::Value{{"tag", tag}, {"id", 1}, {"tags", std::move(tags)}};
}

// What the first run writes.
kit::Value freshStore() {
    return kit::Value{{"plates", CommunityFile::returnNormalData()},
                      {"time", todayMidnight()},
                      {"activePlates", kit::Value::array()}};
}

// The store to change.  A store that is missing or unreadable is started
// afresh, so that a push counter or an award arriving before the first
// creation is kept rather than dropped.
kit::Value storeForWrite() {
    auto stored = PlistStore::read(kFile);
    return stored ? std::move(*stored) : freshStore();
}

void save(kit::Value root) { PlistStore::write(kFile, std::move(root)); }

std::string unreadOf(const kit::Value& root) {
    const kit::Value& value = root[Users::getUID()];
    if (!value.isString() || kit::text::split(value.str(), ",").size() != 3) return kNoUnread;
    return value.str();
}

// Counts are kept as 64-bit numbers in the file and saturate at the limits
// rather than wrap, whatever a file holds.
std::int64_t plusOne(std::int64_t n) { return n == std::numeric_limits<std::int64_t>::max() ? n : n + 1; }

int toInt(std::int64_t n) {
    return int(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::array<std::int64_t, 3> counters(const std::string& unread) {
    const std::vector<std::string> parts = kit::text::split(unread, ",");
    std::array<std::int64_t, 3> out{};
    for (std::size_t i = 0; i < out.size() && i < parts.size(); ++i) out[i] = kit::leadingInteger(parts[i]);
    return out;
}

std::int64_t achievementsOf(const kit::Value& root) {
    return root["achievement"][Users::getUID()].integerValue();
}

void setAchievements(std::int64_t count) {
    kit::Value root = storeForWrite();
    kit::Value& byUser = root["achievement"];
    // Other users' unclaimed awards stay theirs.
    if (!byUser.isDict()) byUser = kit::Value::dict();
    byUser[Users::getUID()] = count;
    save(std::move(root));
}

std::int64_t storedAchievements() {
    const auto root = PlistStore::readShared(kFile);
    return root ? achievementsOf(*root) : 0;
}

// A cached entry as readers take it: its top-level nulls, and those one
// level into its pictures and its recommending board, read as "".
kit::Value cleanedEntry(kit::Value entry) {
    CommonUtils::convertNullData(entry);
    // Looked up before they are touched: a missing key stays missing.
    if (std::as_const(entry)["postImages"].isArray()) {
        for (kit::Value& picture : entry["postImages"].arr()) CommonUtils::convertNullData(picture);
    }
    if (entry.has("postTagRecommend")) CommonUtils::convertNullData(entry["postTagRecommend"]);
    return entry;
}

}  // namespace

kit::Value CommunityFile::returnNormalData() {
    return kit::Value::array({
        group("话题", {"买车", "用车", "自驾游", "美图"}),
        group("车系", {"美系", "日系", "国产", "德系", "法系", "其它"}),
        group("地区", {"华北", "华东", "华中", "西北", "华南", "西南", "东北"}),
    });
}

void CommunityFile::writeCommunityPlate(const kit::Value& plates) {
    auto stored = PlistStore::read(kFile);
    if (!stored) {
        save(freshStore());
        return;
    }
    kit::Value root = std::move(*stored);
    kit::Value value = root.has("plates") ? plates : returnNormalData();
    if (value.isNull()) return;
    root["plates"] = std::move(value);
    save(std::move(root));
}

std::shared_ptr<const kit::Value> CommunityFile::sharedStore() { return PlistStore::readShared(kFile); }

kit::Value CommunityFile::getCommunityPlate() {
    const auto root = PlistStore::readShared(kFile);
    return root ? (*root)["plates"] : kit::Value();
}

void CommunityFile::resetPlateActive() {
    auto stored = PlistStore::read(kFile);
    if (!stored) return;
    kit::Value root = std::move(*stored);
    const kit::Value& time = root["time"];
    const double since = time.isDate() ? time.date().seconds : time.doubleValue();
    // Cheers last for the local calendar day, so a 23- or 25-hour day
    // (a clock change) ends at its own midnight, not 24 hours on.
    if (since >= todayMidnight().seconds) return;
    root["time"] = todayMidnight();
    root["activePlates"] = kit::Value::array();
    save(std::move(root));
}

void CommunityFile::writeActivePlate(std::int64_t plateId) {
    resetPlateActive();
    kit::Value root = storeForWrite();
    root["activePlates"].arr().emplace_back(plateId);
    save(std::move(root));
}

kit::Value CommunityFile::getActivePlates() {
    resetPlateActive();
    const auto root = PlistStore::readShared(kFile);
    return root ? (*root)["activePlates"] : kit::Value();
}

std::string CommunityFile::getUnreadString() {
    const auto root = PlistStore::readShared(kFile);
    return root ? unreadOf(*root) : kNoUnread;
}

void CommunityFile::writeUnreadMessage(int index) {
    kit::Value root = storeForWrite();
    std::array<std::int64_t, 3> count = counters(unreadOf(root));
    if (index >= 0 && index < int(count.size())) count[std::size_t(index)] = plusOne(count[std::size_t(index)]);
    root[Users::getUID()] = std::to_string(count[0]) + "," + std::to_string(count[1]) + "," + std::to_string(count[2]);
    save(std::move(root));
}

int CommunityFile::getCommunityUnreadMessage() { return toInt(counters(getUnreadString())[0]); }
int CommunityFile::getSystemUnreadMessage() { return toInt(counters(getUnreadString())[1]); }
int CommunityFile::getNewsUnreadMessage() { return toInt(counters(getUnreadString())[2]); }

int CommunityFile::getUnreadMessage() {
    std::int64_t total = 0;
    for (std::int64_t n : counters(getUnreadString())) {
        // Each part is clamped first, so three of them cannot overflow 64 bits.
        total += toInt(n);
    }
    return toInt(total);
}

void CommunityFile::addAchievement() { setAchievements(plusOne(storedAchievements())); }

void CommunityFile::catchAchievement() {
    const std::int64_t count = storedAchievements();
    setAchievements(count > 0 ? count - 1 : 0);
}

int CommunityFile::getUncatchedAchievementNumber() { return toInt(storedAchievements()); }

void CommunityFile::storeData(const kit::Value& list, const std::string& key) {
    if (!list.isArray() || key.empty()) return;
    kit::Value cleaned = kit::Value::array();
    for (const kit::Value& entry : list.arr()) {
        if (entry.isDict()) cleaned.push(cleanedEntry(entry));
    }
    // Like the tree, the cache waits for the store's creation.
    PlistStore::setValue(kFile, key, cleaned);
}

kit::Value CommunityFile::getHotDataWithKey(const std::string& key) {
    const auto root = PlistStore::readShared(kFile);
    if (!root) return {};
    const kit::Value& stored = (*root)[key];
    if (!stored.isArray()) return {};
    kit::Value list = kit::Value::array();
    for (const kit::Value& entry : stored.arr()) {
        if (entry.isDict()) list.push(entry);
    }
    return list;
}

}  // namespace client
