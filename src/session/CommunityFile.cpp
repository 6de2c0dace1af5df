#include "src/session/CommunityFile.h"

#include <array>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"

namespace client {

namespace {

const char* const kFile = "community.plist";
const char* const kNoUnread = "0,0,0";
constexpr double kDay = 86400;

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

std::array<int, 3> counters(const std::string& unread) {
    const std::vector<std::string> parts = kit::text::split(unread, ",");
    std::array<int, 3> out{};
    for (std::size_t i = 0; i < out.size() && i < parts.size(); ++i) {
        out[i] = int(kit::leadingInteger(parts[i]));
    }
    return out;
}

int achievementsOf(const kit::Value& root) { return root["achievement"][Users::getUID()].intValue(); }

void setAchievements(int count) {
    kit::Value root = storeForWrite();
    kit::Value& byUser = root["achievement"];
    // Other users' unclaimed awards stay theirs.
    if (!byUser.isDict()) byUser = kit::Value::dict();
    byUser[Users::getUID()] = count;
    save(std::move(root));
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

kit::Value CommunityFile::getCommunityPlate() {
    const kit::Value root = PlistStore::readDict(kFile);
    return root["plates"];
}

void CommunityFile::resetPlateActive() {
    auto stored = PlistStore::read(kFile);
    if (!stored) return;
    kit::Value root = std::move(*stored);
    const kit::Value& time = root["time"];
    const double since = time.isDate() ? time.date().seconds : time.doubleValue();
    if (kit::Clock::now() - since <= kDay) return;
    root["time"] = todayMidnight();
    root["activePlates"] = kit::Value::array();
    save(std::move(root));
}

void CommunityFile::writeActivePlate(std::int64_t plateId) {
    resetPlateActive();
    kit::Value root = storeForWrite();
    root["activePlates"].arr().push_back(kit::Value(plateId));
    save(std::move(root));
}

kit::Value CommunityFile::getActivePlates() {
    resetPlateActive();
    const kit::Value root = PlistStore::readDict(kFile);
    return root["activePlates"];
}

std::string CommunityFile::getUnreadString() { return unreadOf(PlistStore::readDict(kFile)); }

void CommunityFile::writeUnreadMessage(int index) {
    kit::Value root = storeForWrite();
    std::array<int, 3> count = counters(unreadOf(root));
    if (index >= 0 && index < int(count.size())) ++count[std::size_t(index)];
    root[Users::getUID()] = kit::text::format("%d,%d,%d", count[0], count[1], count[2]);
    save(std::move(root));
}

int CommunityFile::getCommunityUnreadMessage() { return counters(getUnreadString())[0]; }
int CommunityFile::getSystemUnreadMessage() { return counters(getUnreadString())[1]; }
int CommunityFile::getNewsUnreadMessage() { return counters(getUnreadString())[2]; }

int CommunityFile::getUnreadMessage() {
    const std::array<int, 3> count = counters(getUnreadString());
    return count[0] + count[1] + count[2];
}

void CommunityFile::addAchievement() { setAchievements(getUncatchedAchievementNumber() + 1); }

void CommunityFile::catchAchievement() {
    const int count = getUncatchedAchievementNumber();
    setAchievements(count > 0 ? count - 1 : 0);
}

int CommunityFile::getUncatchedAchievementNumber() { return achievementsOf(PlistStore::readDict(kFile)); }

}  // namespace client
