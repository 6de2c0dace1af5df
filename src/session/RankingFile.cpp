/*
 * Keeps one dictionary of likes, upload statuses and a day in a plist, reached through PlistStore.
 * A change reads the whole record, replaces one key and writes the record back, so no state is
 * held in memory between calls. writeRankingFile has to run before ranking likes, question likes
 * or upload statuses can be kept, since their writers do nothing without a file; post likes start
 * a fresh record themselves. The getters read one key each.
 */
#include "src/session/RankingFile.h"

#include <optional>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"

namespace client {

namespace {

const char* const kDay = "yyyy-MM-dd";

// The time is kept as day text only, so the hour is lost and the record's age counts from the
// start of that day. Posts are a dictionary of lists, one per post id, while the other likes are
// flat lists.
kit::Value freshRecord() {
    kit::Value record = kit::Value::dict();
    record["rankTime"] = kit::DateFormat::format(kit::Clock::now(), kDay);
    record["hotIDs"] = kit::Value::array();
    record["godIDs"] = kit::Value::array();
    record["postIDs"] = kit::Value::dict();
    record["questionIDs"] = kit::Value::array();
    record["hotUpload"] = 1;
    record["godUpload"] = 1;
    record["questionUpload"] = 1;
    return record;
}

// Writers change only a file that exists.
void change(const std::string& key, const kit::Value& value) {
    auto record = PlistStore::read(RankingFile::kFile);
    if (!record) return;
    (*record)[key] = value;
    PlistStore::write(RankingFile::kFile, std::move(*record));
}

kit::Value stored(const std::string& key) { return PlistStore::readDict(RankingFile::kFile)[key]; }

}  // namespace

void RankingFile::writeRankingFile() {
    auto record = PlistStore::read(kFile);
    if (!record) {
        PlistStore::write(kFile, freshRecord());
        return;
    }
    const std::optional<double> day = kit::DateFormat::parse((*record)["rankTime"].stringValue(), kDay);
    // A day that cannot be parsed counts as time 0, which makes the record look long expired, so
    // the lists below are emptied and a readable day is written.
    const double start = day ? kit::DateFormat::startOfDay(*day) : 0;
    // The age is measured from the start of the stored day, not from the moment of writing. A
    // record made on 1 May at 23:00 is kept for that hour and renewed by the first call more than
    // 86,400 seconds after 1 May began.
    if (kit::Clock::now() - start <= 86'400) return;
    // Three separate read and write rounds follow. Posts, questions and upload statuses are left
    // as they were, because only the ranking likes last a day.
    change("rankTime", kit::DateFormat::format(kit::Clock::now(), kDay));
    removeIDsWithKey("hotIDs");
    removeIDsWithKey("godIDs");
}

void RankingFile::zanHotRankingWithUID(const kit::Value& uid) { writeUID(uid, "hotIDs"); }
void RankingFile::zanGodRankingWithUID(const kit::Value& uid) { writeUID(uid, "godIDs"); }
void RankingFile::zanQuestionRankingWithUID(const kit::Value& id) { writeUID(id, "questionIDs"); }

void RankingFile::zanPostsWithPostID(const std::string& postID, std::int64_t index) {
    kit::Value record = PlistStore::read(kFile).value_or(freshRecord());
    // A missing or wrongly typed entry is replaced by an empty one, here and for the post's own
    // list, so the push below has an array to work on.
    kit::Value posts = record["postIDs"].isDict() ? record["postIDs"] : kit::Value::dict();
    kit::Value list = posts[postID].isArray() ? posts[postID] : kit::Value::array();
    // The index is stored as decimal text, the form hasLikedPost compares with.
    list.push(kit::text::format("%lld", static_cast<long long>(index)));
    posts[postID] = std::move(list);
    record["postIDs"] = std::move(posts);
    PlistStore::write(kFile, std::move(record));
}

// Both numbers become decimal text before the search: post 42, floor 3 looks for "3" in the list
// under "42". A post id must therefore have been written in plain decimal form to be found.
bool RankingFile::hasLikedPost(std::int64_t postID, std::int64_t index) {
    const kit::Value list = returnPostIDs()[kit::text::format("%lld", static_cast<long long>(postID))];
    if (!list.isArray()) return false;
    const std::string wanted = kit::text::format("%lld", static_cast<long long>(index));
    for (const kit::Value& v : list.arr()) {
        if (v.stringValue() == wanted) return true;
    }
    return false;
}

void RankingFile::removeRankingIDs() {
    removeIDsWithKey("hotIDs");
    removeIDsWithKey("godIDs");
}

void RankingFile::removeQuestionIDs() { removeIDsWithKey("questionIDs"); }
void RankingFile::removeIDsWithKey(const std::string& key) { change(key, kit::Value::array()); }

// Appends the id as given, with its own type and without looking for an equal one. A missing file
// makes this a no-op.
void RankingFile::writeUID(const kit::Value& id, const std::string& key) {
    auto record = PlistStore::read(kFile);
    if (!record) return;
    kit::Value list = (*record)[key].isArray() ? (*record)[key] : kit::Value::array();
    list.push(id);
    (*record)[key] = std::move(list);
    PlistStore::write(kFile, std::move(*record));
}

kit::Value RankingFile::returnHotRankingIDs() { return stored("hotIDs"); }
kit::Value RankingFile::returnGodRankingIDs() { return stored("godIDs"); }
kit::Value RankingFile::returnQuestionIDs() { return stored("questionIDs"); }
kit::Value RankingFile::returnPostIDs() { return stored("postIDs"); }
std::string RankingFile::returnRankingTime() { return stored("rankTime").stringValue(); }

void RankingFile::writeHotUpload(std::int32_t s) { writeuploadStatus(s, "hotUpload"); }
void RankingFile::writeGodUpload(std::int32_t s) { writeuploadStatus(s, "godUpload"); }
void RankingFile::writeQuestionUpload(std::int32_t s) { writeuploadStatus(s, "questionUpload"); }
void RankingFile::writeuploadStatus(std::int32_t s, const std::string& key) { change(key, kit::Value(s)); }
std::int32_t RankingFile::getHotisUpload() { return stored("hotUpload").intValue(); }
std::int32_t RankingFile::getGodisUpload() { return stored("godUpload").intValue(); }
std::int32_t RankingFile::getQuestionisUpload() { return stored("questionUpload").intValue(); }

}  // namespace client
