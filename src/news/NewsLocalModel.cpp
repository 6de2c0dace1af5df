/*
 * Keeps the news channels, the latest news of each channel and the read history in three property
 * list files in the documents folder. Storing any of these creates its file on first use and
 * afterwards changes only the entry concerned. News and history entries carry the time they were
 * written, which later decides whether a channel is stale or a history entry is old enough to
 * drop. Readers answer null or false when there is no usable file.
 */
#include "src/news/NewsLocalModel.h"

#include <utility>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/session/CommonConfig.h"

namespace client {

namespace {

std::string newsPath(const char* name) { return kit::Sandbox::documentPath(name); }

kit::Value channelRecord(const char* name, int id) { return {{"tag", name}, {"id", id}, {"isDefault", 1}}; }

// A property list holds no null: nulls become empty texts wherever they are.
void cleanNulls(kit::Value& v) {
    if (v.isNull()) {
        // The value is changed in place, so callers pass their own copy.
        v = "";
    } else if (v.isArray()) {
        for (kit::Value& e : v.arr()) cleanNulls(e);
    } else if (v.isDict()) {
        for (auto& [key, e] : v.dict_()) cleanNulls(e);
    }
}

kit::Value arrayOrEmpty(const kit::Value& v) { return v.isArray() ? v : kit::Value::array(); }

kit::Value nowDate() { return kit::Date{kit::Clock::now()}; }

// A file that is there but holds no dictionary is left alone.
std::optional<kit::Value> readExistingDict(const std::string& path) {
    auto v = kit::plist::readFile(path);
    if (!v || !v->isDict()) return std::nullopt;
    return v;
}

// Both must hold: the flag alone does not count until commonConfig.plist is in the documents
// folder.
bool released() { return CommonConfig::isReleased() && kit::file::exists(newsPath("commonConfig.plist")); }

}  // namespace

// Property list dictionaries take only texts as keys, so id 35 is stored under "35".
std::string NewsLocalModel::tagKey(int id) { return kit::text::format("%d", id); }

kit::Value NewsLocalModel::getUnReleasedTag() {
    // Until release the list has a single channel; afterwards it is the full built-in set, in this
    // order.
    if (!released()) return kit::Value::array({channelRecord("原创", 35)});
    return kit::Value::array({channelRecord("最新", 39), channelRecord("原创", 35), channelRecord("10万以内", 37),
                              channelRecord("10-15万", 31), channelRecord("15-20万", 32),
                              channelRecord("20-30万", 33), channelRecord("30万以上", 34)});
}

void NewsLocalModel::writeLocalTagData(const kit::Value& tags) {
    const std::string path = newsPath(kTagFile);
    // The first call writes the built-in channels and does not look at the ones passed in. Its
    // update mark of 1 makes getTagIsUpdate true.
    if (!kit::file::exists(path)) {
        kit::plist::writeFile(path, kit::Value{{"update", 1}, {"tags", getUnReleasedTag()}});
        return;
    }
    if (tags.isNull()) return;
    // Before release the passed channels are replaced by the built-in one. After it, a value that
    // is not an array is stored as an empty list.
    kit::Value list = released() ? arrayOrEmpty(tags) : getUnReleasedTag();
    cleanNulls(list);
    kit::plist::updateFile(path, [&](kit::Value& file) {
        if (!file.isDict()) return false;
        file["tags"] = std::move(list);
        return true;
    });
}

kit::Value NewsLocalModel::getLocalNewsTag() {
    auto file = readExistingDict(newsPath(kTagFile));
    // Null means that no list is stored, which a caller can tell from a stored empty list.
    if (!file || !file->has("tags")) return nullptr;
    return file->get("tags");
}

void NewsLocalModel::writeTagUpdate(int update) {
    const std::string path = newsPath(kTagFile);
    if (!kit::file::exists(path)) return;
    kit::plist::updateFile(path, [&](kit::Value& file) {
        if (!file.isDict()) return false;
        // The mark is written as text here but as a number when the file is created;
        // getTagIsUpdate reads either through intValue.
        file["update"] = kit::text::format("%d", update);
        return true;
    });
}

bool NewsLocalModel::getTagIsUpdate() {
    auto file = readExistingDict(newsPath(kTagFile));
    return file && file->get("update").intValue() == 1;
}

kit::Value NewsLocalModel::handleNullData(const kit::Value& list) {
    kit::Value out = arrayOrEmpty(list);
    cleanNulls(out);
    return out;
}

void NewsLocalModel::writeNewsOfTag(int tagID, const kit::Value& data) {
    // Stamped when written, because needRefreshOfTag measures the channel's age from this date.
    kit::Value entry{{"freshTime", nowDate()},
                     {"data", kit::Value{{"banners", handleNullData(data.get("banners"))},
                                         {"newsList", handleNullData(data.get("newsList"))}}}};
    const std::string path = newsPath(kNewsFile);
    if (!kit::file::exists(path)) {
        kit::plist::writeFile(path, kit::Value{{tagKey(tagID), std::move(entry)}});
        return;
    }
    kit::plist::updateFile(path, [&](kit::Value& file) {
        if (!file.isDict()) return false;
        // Replaces this channel's entry and leaves those of the other channels as they are.
        file[tagKey(tagID)] = std::move(entry);
        return true;
    });
}

kit::Value NewsLocalModel::getNewsOfTag(int tagID) {
    // Every page asks at a reload: only its own entry is copied out of the file.
    auto file = kit::plist::readShared(newsPath(kNewsFile));
    if (!file || !file->isDict() || !file->has(tagKey(tagID))) return nullptr;
    return file->get(tagKey(tagID));
}

bool NewsLocalModel::needRefreshOfTag(int tagID) {
    const kit::Value entry = getNewsOfTag(tagID);
    const kit::Value& fresh = entry.get("freshTime");
    // A channel never stored, or stored without a date, counts as stale.
    if (!fresh.isDate()) return true;
    return kit::Clock::now() - fresh.date().seconds > kStaleAfter;
}

void NewsLocalModel::writeLocalNewshistoryID(int articleID, const std::string& title) {
    kit::Value entry{{"title", title}, {"date", nowDate()}};
    const std::string path = newsPath(kHistoryFile);
    if (!kit::file::exists(path)) {
        kit::plist::writeFile(path, kit::Value{{tagKey(articleID), std::move(entry)}, {"updateTime", nowDate()}});
        return;
    }
    kit::plist::updateFile(path, [&](kit::Value& file) {
        if (!file.isDict()) return false;
        // Opening an article again overwrites its entry, so its time in the history starts anew.
        file[tagKey(articleID)] = std::move(entry);
        // This key sits among the article ids in the same dictionary, so code that walks the
        // history has to step over it.
        file["updateTime"] = nowDate();
        return true;
    });
}

kit::Value NewsLocalModel::getNewsReadHistory() {
    auto file = readExistingDict(newsPath(kHistoryFile));
    return file ? std::move(*file) : kit::Value(nullptr);
}

bool NewsLocalModel::hasRead(int articleID) {
    auto file = kit::plist::readShared(newsPath(kHistoryFile));
    // The key alone decides; the entry's title and date are not looked at.
    return file && file->isDict() && file->has(tagKey(articleID));
}

void NewsLocalModel::deleteHistoryRead() {
    const std::string path = newsPath(kHistoryFile);
    if (!kit::file::exists(path)) return;
    const double now = kit::Clock::now();
    kit::plist::updateFile(path, [&](kit::Value& file) {
        if (!file.isDict()) return false;
        // Old keys are gathered first and erased after the loop, since erasing from the dictionary
        // while walking it could break the iteration.
        std::vector<std::string> old;
        for (const auto& [key, entry] : file.dict_()) {
            const kit::Value& opened = entry.get("date");
            // Entries without a date are kept, as their age cannot be told.
            if (key != "updateTime" && opened.isDate() && now - opened.date().seconds > kHistoryKept) old.push_back(key);
        }
        for (const std::string& key : old) file.erase(key);
        return true;
    });
}

}  // namespace client
