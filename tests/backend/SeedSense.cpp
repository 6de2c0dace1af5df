/*
 * Checks the fixture JSON files and HTML pages against one another and gives each contradiction as
 * one line of text. read loads them into a map keyed by relative path, which the constructor
 * keeps. findings() first builds the tables of cars, owners and board roles, then walks the
 * records and runs the checks that compare whole lists. The checks share those tables, so the
 * tables must be filled first. Findings gather through note in one list that is not cleared, so an
 * object is meant for a single call of findings().
 */
#include "tests/backend/SeedSense.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <utility>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"

namespace backend::testing {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kWeekMs = 7 * kDayMs;
// Both prefixes include their closing mark, a dot or a space, so cutting one off leaves just the
// car: "认证车型 澜岳 S5" leaves "澜岳 S5".
const std::string kIdentityCar = "认证车主·";
const std::string kCertifiedAction = "认证车型 ";

// Ids are numbers in some files and strings in others, so they are compared as text. Anything that
// is neither becomes "", which the checks treat as absent.
std::string text(const kit::Value& v) { return v.isString() ? v.str() : v.isNumber() ? v.stringValue() : ""; }

// A text shorter than head does not match, so callers may cut head.size() characters off whenever
// this is true.
bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The local time is written in the same fixed-width form as the topics' end times, so that
// checkPrizes can compare the two as plain text.
std::string presentMoment() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
    return out;
}

// Splits at each single space and keeps empty words: "a  b" gives "a", "" and "b". The result has
// at least one word, even for an empty text.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound is inclusive so that an empty text, or one ending in a space, still gives its
    // last, empty word.
    while (start <= s.size()) {
        std::size_t end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The leading whole number of a figure's text ("-26帖" is -26); false for none.
bool leadingNumber(const std::string& s, std::int64_t& out) {
    // The minus sign is stepped over before the digits are counted, so "-" alone has none and is
    // refused. out is written only on success.
    std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) return false;
    out = std::stoll(s.substr(0, i));
    return true;
}

}  // namespace

// Keys are paths relative to the fixtures folder with forward slashes, such as
// "store/boards.json", and the checks look files up by exactly these. Because an error code is
// passed, a folder that cannot be opened yields no entries instead of throwing.
std::map<std::string, kit::Value> SeedSense::read(const std::string& fixturesDir) {
    std::error_code ec;
    std::map<std::string, kit::Value> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fixturesDir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const auto bytes = kit::file::read(entry.path().string());
        // A file that cannot be read or parsed is still entered, with an empty value, so that the
        // constructor can report it. Dropping it here would make a broken file look like an absent
        // one.
        auto parsed = bytes ? kit::json::parse(*bytes) : std::nullopt;
        files[std::filesystem::relative(entry.path(), fixturesDir).generic_string()] = parsed.value_or(kit::Value());
    }
    // The pages lie beside the fixtures folder. Their HTML is kept whole as a string under a
    // "pages/" key, and that prefix is how the later checks tell a page from a JSON document.
    const std::filesystem::path pages = std::filesystem::path(fixturesDir) / ".." / "pages";
    for (const auto& entry : std::filesystem::directory_iterator(pages, ec)) {
        if (entry.path().extension() != ".html") continue;
        files["pages/" + entry.path().filename().string()] = kit::file::read(entry.path().string()).value_or("");
    }
    return files;
}

// The moment is fixed once for the whole object, so every prize is judged against the same time. A
// caller that passes its own gets results that do not change with the clock.
SeedSense::SeedSense(std::map<std::string, kit::Value> files, std::string now)
    : files_(std::move(files)), now_(now.empty() ? presentMoment() : std::move(now)) {
    for (const auto& [rel, doc] : files_) {
        if (doc.isNull()) note(rel, "is not JSON");
    }
}

// Returns a reference into files_, or the shared null value when there is no such file, so a check
// over an absent file has nothing to read. find is used so that asking for a file does not add it.
const kit::Value& SeedSense::file(const std::string& rel) {
    auto it = files_.find(rel);
    return it == files_.end() ? kit::Value::null() : it->second;
}

void SeedSense::note(const std::string& rel, const std::string& what) { findings_.push_back(rel + ": " + what); }

// The two read steps fill the tables used by the walk and by the checks after it, so they have to
// stay first.
std::vector<std::string> SeedSense::findings() {
    readCatalogue();
    readPeople();
    for (const auto& [rel, doc] : files_) {
        // The catalogue is what the other files are measured against, and the pages hold HTML text
        // that only checkPeople reads.
        if (rel != "store/car_catalogue.json" && !startsWith(rel, "pages/")) walk(rel, doc, "");
    }
    checkActiveRanking();
    checkTopicRanks();
    checkBoards();
    checkClubs();
    checkPrizes();
    checkMalls();
    checkPeople();
    checkReferences();
    return findings_;
}

// Brands, series and models are each keyed by id. A model keeps the id of its series, which lets
// modelName put the full name together.
void SeedSense::readCatalogue() {
    const kit::Value& catalogue = file("store/car_catalogue.json");
    for (const kit::Value& brand : catalogue["brands"].arr()) brands_[brand["id"].integerValue()] = text(brand["name"]);
    for (const kit::Value& s : catalogue["series"].arr()) {
        const std::int64_t id = s["id"].integerValue();
        series_[id] = Series{text(s["name"]), s["brand"].integerValue()};
        // The name is kept without spaces, so "澜岳 S5" and "澜岳S5" find the same series.
        seriesByKey_[seriesKey(text(s["name"]))] = id;
        for (const kit::Value& m : s["models"].arr()) {
            models_[m["id"].integerValue()] = Model{id, text(m["year"]), text(m["engine"]), text(m["trim"])};
        }
    }
}

// Fills three tables by person: the cars they follow, the certified ones among those, and their
// role on each board. The car ids are those of series, as checkCarField looks them up in series_.
void SeedSense::readPeople() {
    for (const auto& [uid, cars] : file("store/followed_cars.json").dict_()) {
        for (const kit::Value& car : cars.arr()) {
            cars_[uid].insert(car["id"].integerValue());
            if (car["cert_status"].integerValue() == 1) certified_[uid].insert(car["id"].integerValue());
        }
    }
    for (const auto& [board, record] : file("store/boards.json")["boards"].dict_()) {
        for (const kit::Value& m : record["managers"].arr()) roles_[text(m["uid"])][std::stoll(board)] = m["role"].integerValue();
    }
    // Roles from the accounts are read after those from the boards. Where both give a role for the
    // same person and board, the one from the account stands.
    for (const auto& [uid, user] : file("store/accounts.json")["users"].dict_()) {
        for (const kit::Value& r : user["post_tag_roles"].arr()) roles_[uid][r["postTagId"].integerValue()] = r["role"].integerValue();
    }
}

// Going byte by byte is enough, as a space byte does not occur inside a multi-byte UTF-8
// character.
std::string SeedSense::seriesKey(const std::string& name) const {
    std::string key;
    for (char c : name) {
        if (c != ' ') key += c;
    }
    return key;
}

// The id must be in models_, because at() throws otherwise; callers test with count first. The
// name is series, year and trim, without the engine.
std::string SeedSense::modelName(std::int64_t id) const {
    const Model& m = models_.at(id);
    return series_.at(m.series).name + " " + m.year + " " + m.trim;
}

// A series, then optionally one model's year, engine or trim, or its year
// with its engine or trim: "澜岳 S5", "澜岳S5", "赤骁 C6 2026款 1.5T".
bool SeedSense::carName(const std::string& name) const {
    const std::vector<std::string> parts = words(name);
    // The first one, two or three words are tried as the series and what remains is the model
    // part. For "赤骁 C6 2026款 1.5T" with n = 2 the key is "赤骁C6" and rest is "2026款 1.5T", which
    // matches a model's year with its engine.
    for (std::size_t n = 1; n <= std::min<std::size_t>(3, parts.size()); ++n) {
        std::string key, rest;
        for (std::size_t i = 0; i < parts.size(); ++i) (i < n ? key : rest) += (i > n ? " " : "") + parts[i];
        auto found = seriesByKey_.find(key);
        if (found == seriesByKey_.end()) continue;
        if (rest.empty()) return true;
        for (const auto& [id, m] : models_) {
            if (m.series != found->second) continue;
            // Only these five forms count. Engine and trim together, or all three parts at once,
            // are not accepted. When no form fits, the outer loop goes on to try a longer series
            // name.
            for (const std::string& form : {m.year, m.engine, m.trim, m.year + " " + m.engine, m.year + " " + m.trim}) {
                if (rest == form) return true;
            }
        }
    }
    return false;
}

// inherited is the uid of the nearest enclosing dictionary that has one. It lets a car field
// nested deep inside a person's record still be checked against that person.
void SeedSense::walk(const std::string& rel, const kit::Value& v, const std::string& inherited) {
    if (v.isArray()) {
        // The first entry decides whether the whole array is treated as a ranking.
        if (!v.arr().empty() && (v.arr()[0].has("rankingValue") || v.arr()[0].has("ptpid"))) checkRankingFigures(rel, v);
        for (const kit::Value& e : v.arr()) walk(rel, e, inherited);
        return;
    }
    if (!v.isDict()) return;
    // A dictionary's own uid replaces the inherited one even when it is empty, so an unnamed
    // record inside someone's record is not taken for theirs.
    const std::string uid = v.has("uid") ? text(v["uid"]) : inherited;
    for (const auto& [key, x] : v.dict_()) {
        const std::string s = text(x);
        if ((key == "car_type" || key == "carType") && x.isString()) {
            checkCarField(rel, key, v, s, uid);
        } else if (key == "pf_car_type" && x.isString()) {
            // This car belongs to the writer named by pf_uid, not to the person whose record it
            // stands in.
            checkCarField(rel, key, v, s, text(v["pf_uid"]));
        } else if (key == "identity" && x.isString()) {
            // Without the prefix car stays empty, and both tests below are skipped. The name is
            // looked up just as written, so it matches only when spelled without spaces, like the
            // keys of seriesByKey_.
            const std::string car = startsWith(s, kIdentityCar) ? s.substr(kIdentityCar.size()) : "";
            auto found = seriesByKey_.find(car);
            if (!car.empty() && found == seriesByKey_.end()) {
                note(rel, uid + "'s identity \"" + s + "\" names a car the catalogue does not hold");
            } else if (!car.empty() && !certified_[uid].count(found->second)) {
                note(rel, uid + "'s identity \"" + s + "\" names a car that is not among their certified cars");
            }
            // 版主 is role 1 and 副版主 is role 2; any other identity gives 0 and is not checked.
            // Holding the role on one board is enough, whichever board that is.
            const std::int64_t role = s == "版主" ? 1 : s == "副版主" ? 2 : 0;
            bool holds = false;
            for (const auto& [board, r] : roles_[uid]) holds = holds || r == role;
            if (role != 0 && !holds) note(rel, uid + " is called \"" + s + "\" but no board lists them so");
        } else if (key == "action_desc" && startsWith(s, kCertifiedAction) && !carName(s.substr(kCertifiedAction.size()))) {
            note(rel, "\"" + s + "\" names a car the catalogue does not hold");
        } else if (key == "series" && x.isString() && v.has("id")) {
            // A "series" text next to an "id" is read as a row naming a catalogue series. Id and
            // name must agree, with spaces ignored.
            const std::int64_t id = v["id"].integerValue();
            if (!series_.count(id) || seriesKey(series_[id].name) != seriesKey(s)) {
                note(rel, "series " + std::to_string(id) + " \"" + s + "\" is not the catalogue's");
            }
        } else if (key == "ref_car_types" || key == "cert_car_types") {
            checkOwnCars(rel, x);
        } else if (key == "postRefCars") {
            checkMentions(rel, v);
        } else if (key == "todayPostNum") {
            checkToday(rel, v);
        } else if (key == "postType" && s == "公告" && !v["postRefTags"].arr().empty()) {
            // The first tag of a 公告 post is taken as the board that the notice speaks for.
            checkNotice(rel, v, text(v["postRefTags"].arr()[0]["postTagId"]));
        }
        // The descent happens whether or not the key had a check of its own, and it hands on the
        // uid settled for this dictionary.
        walk(rel, x, uid);
    }
}

// The car must first exist in the catalogue, and only then is it compared with what its owner
// drives. key serves only the wording of the finding.
void SeedSense::checkCarField(const std::string& rel, const std::string& key, const kit::Value& owner,
                              const std::string& name, const std::string& uid) {
    if (name.empty()) return;
    if (!carName(name)) {
        note(rel, key + " \"" + name + "\" of " + uid + " is not a car of the catalogue");
        return;
    }
    // An anonymous post shows no author, and a car of nobody's belongs to nobody.
    if (owner["anonymous"].integerValue() == 1 || uid.empty()) return;
    // The store's posts and replies are written by people whose cars it lists.
    if (!cars_.count(uid) && (rel == "store/forum_posts.json" || rel == "store/post_floors.json")) {
        note(rel, key + " \"" + name + "\" of " + uid + " names a car, but they have none");
        return;
    }
    // Outside those two files, a person without any listed cars is let through, since there is
    // nothing to compare with.
    if (!cars_.count(uid)) return;
    bool own = false;
    // A name may go on with a year or an engine, so it only has to begin with the name of an owned
    // series: "赤骁C62026款1.5T" begins with "赤骁C6". Which model of the series it is does not matter
    // here.
    for (std::int64_t id : cars_[uid]) own = own || startsWith(seriesKey(name), seriesKey(series_[id].name));
    if (!own) note(rel, key + " \"" + name + "\" of " + uid + " is not one of their cars");
}

// A person's own cars: catalogue models, named as the catalogue names them.
void SeedSense::checkOwnCars(const std::string& rel, const kit::Value& list) {
    for (const kit::Value& car : list.arr()) {
        const std::string name = text(car["name"]);
        // Without an id only the name can be judged, and any form that carName accepts will do.
        // With an id the name must equal modelName exactly, spaces included.
        if (!car.has("id")) {
            if (!carName(name)) note(rel, "the car \"" + name + "\" is not the catalogue's");
            continue;
        }
        const std::int64_t id = car["id"].integerValue();
        if (!models_.count(id)) {
            note(rel, "the car " + std::to_string(id) + " \"" + name + "\" is no model of the catalogue");
        } else if (modelName(id) != name) {
            note(rel, "the car " + std::to_string(id) + " reads \"" + name + "\", the catalogue \"" + modelName(id) + "\"");
        }
    }
}

// A mention names a catalogue series (type 1) or model (type 2), as the text spells it.
void SeedSense::checkMentions(const std::string& rel, const kit::Value& post) {
    const std::string content = text(post["content"]);
    for (const kit::Value& car : post["postRefCars"].arr()) {
        const std::int64_t id = car["cid"].integerValue();
        const bool model = car["type"].integerValue() == 2;
        // Type 2 is looked up among the models and every other type among the series. The continue
        // below matters, since modelName throws for an id that is not in the catalogue.
        if (model ? !models_.count(id) : !series_.count(id)) {
            note(rel, "post " + text(post["pid"]) + " mentions car " + std::to_string(id) + ", not in the catalogue");
            continue;
        }
        const std::string name = model ? modelName(id) : series_[id].name;
        // The spelling must be exact, spaces included, and directly follow the "@".
        if (content.find("@" + name) == std::string::npos) {
            note(rel, "post " + text(post["pid"]) + " mentions " + std::to_string(id) + " but its text does not say @" + name);
        }
    }
}

// Figures in place order: none below zero, none above the one before.
void SeedSense::checkRankingFigures(const std::string& rel, const kit::Value& list) {
    std::int64_t before = 0;
    for (std::size_t i = 0; i < list.arr().size(); ++i) {
        const kit::Value& e = list.arr()[i];
        std::int64_t figure = 0;
        // A list shows its figure either as rankingValue or, failing that, as heat.
        const std::string shown = e.has("rankingValue") ? text(e["rankingValue"]) : text(e["heat"]);
        const std::string who = "place " + std::to_string(i + 1) + " (" + text(e["uid"]) + ")";
        // An unreadable figure is reported and leaves before as it was. For 30, 20, "none", 25 the
        // third place is reported as no figure and the fourth as above 20.
        if (!leadingNumber(shown, figure)) {
            note(rel, who + " reads \"" + shown + "\", no figure");
            continue;
        }
        if (figure < 0) note(rel, who + " reads \"" + shown + "\", below zero");
        // Equal figures may follow one another. The first place is exempt because before is still
        // 0 there.
        if (i > 0 && figure > before) note(rel, who + " reads \"" + shown + "\", above the place before it");
        before = figure;
    }
}

// board is the text of a number, because it is turned into the key for roles_. The signer has to
// hold some role on that very board; a role elsewhere does not count.
void SeedSense::checkNotice(const std::string& rel, const kit::Value& post, const std::string& board) {
    const std::string uid = text(post["uid"]);
    auto held = roles_.find(uid);
    if (held == roles_.end() || !held->second.count(std::stoll(board))) {
        note(rel, "board " + board + "'s notice " + text(post["pid"]) + " is signed by " + text(post["nickname"]) + " (" +
                      uid + "), whom the board does not list as a moderator");
    } else if (post["role"].integerValue() > 0 && post["role"].integerValue() != held->second[std::stoll(board)]) {
        note(rel, "board " + board + "'s notice " + text(post["pid"]) + " gives its signer role " + text(post["role"]) +
                      ", the board role " + std::to_string(held->second[std::stoll(board)]));
    }
}

void SeedSense::checkToday(const std::string& rel, const kit::Value& card) {
    const std::int64_t today = card["todayPostNum"].integerValue();
    const std::int64_t held = postsOfTheDay(card["id"].integerValue());
    // The comparison is one-sided: a card may show fewer posts than the store holds, but not more.
    // With 3 held, 2 passes and 4 is reported.
    if (today > held) {
        note(rel, "board " + text(card["id"]) + " shows " + std::to_string(today) + " posts today, but holds " +
                      std::to_string(held) + " from the last day");
    }
}

// The posts file has to be loaded, as at() throws for a missing key. file() would give null
// instead, but it is not a const method and cannot be called from here.
std::int64_t SeedSense::postsOfTheDay(std::int64_t board) const {
    std::int64_t count = 0;
    for (const kit::Value& post : files_.at("store/forum_posts.json")["posts"].arr()) {
        // time_gap is an age in milliseconds, so the day is the last 24 hours and not the calendar
        // date. An age of exactly 86,400,000 is already outside it.
        if (post["time_gap"].integerValue() >= kDayMs) continue;
        for (const kit::Value& tag : post["postRefTags"].arr()) {
            // A tag counts only when it is displayed, so a post tagged for a board without showing
            // it there does not raise that board's figure.
            if (tag["postTagId"].integerValue() == board && tag["display"].integerValue() == 1) ++count;
        }
    }
    return count;
}

// Posts and floors go into one sum per writer: 2 posts and 5 floors within the last seven days
// make 7. Someone who wrote nothing in that time has no entry, so the size of the map is the
// number of active people.
std::map<std::string, std::int64_t> SeedSense::writtenInAWeek() const {
    std::map<std::string, std::int64_t> count;
    for (const kit::Value& post : files_.at("store/forum_posts.json")["posts"].arr()) {
        if (post["time_gap"].integerValue() < kWeekMs) ++count[text(post["uid"])];
    }
    for (const auto& [pid, thread] : files_.at("store/post_floors.json")["posts"].dict_()) {
        for (const kit::Value& floor : thread["floors"].arr()) {
            if (floor["time_gap"].integerValue() < kWeekMs) ++count[text(floor["uid"])];
        }
    }
    return count;
}

// A ranking counts no fewer people than it lists; one that counts posts and
// replies counts the people who wrote this week and, for each it lists, what
// they wrote, with nobody left out who wrote more than its last.
void SeedSense::checkActiveRanking() {
    const std::string rel = "store/community_ranks.json";
    const std::map<std::string, std::int64_t> written = writtenInAWeek();
    for (const kit::Value& ranking : file(rel)["rankings"].arr()) {
        const std::string name = text(ranking["name"]);
        const kit::Value& users = ranking["users"];
        const std::int64_t people = ranking["num"].integerValue();
        if (people < std::int64_t(users.size())) {
            note(rel, name + " counts " + text(ranking["num"]) + " people but lists " + std::to_string(users.size()));
        }
        // The description decides what a ranking counts. One that does not mention posting and
        // replying gets only the size test above, as its figures cannot be worked out from the
        // store.
        if (text(ranking["desc"]).find("发帖和回复") == std::string::npos) continue;
        if (people != std::int64_t(written.size())) {
            note(rel, name + " counts " + text(ranking["num"]) + " people, but " + std::to_string(written.size()) +
                          " wrote this week in the store");
        }
        std::set<std::string> listed;
        std::int64_t last = 0;
        for (const kit::Value& user : users.arr()) {
            const std::string uid = text(user["uid"]);
            const auto found = written.find(uid);
            // A listed person who wrote nothing this week is held to 0, so any other figure shown
            // for them is reported.
            const std::int64_t held = found == written.end() ? 0 : found->second;
            std::int64_t figure = 0;
            // A text without a number is passed over here; the walk already reports it through
            // checkRankingFigures.
            if (leadingNumber(text(user["rankingValue"]), figure) && figure != held) {
                note(rel, name + " counts " + text(user["rankingValue"]) + " for " + uid + ", who wrote " +
                              std::to_string(held) + " this week in the store");
            }
            listed.insert(uid);
            // After the loop this is the figure of the last place, which the test for people left
            // out needs.
            last = figure;
        }
        for (const auto& [uid, held] : written) {
            // A tie with the last place is no fault: when that is 4, an unlisted person with 4
            // passes and one with 5 is reported. An empty list has no last place and is skipped.
            if (!listed.count(uid) && !users.arr().empty() && held > last) {
                note(rel, name + " leaves out " + uid + ", who wrote " + std::to_string(held) +
                              " this week, more than its last place");
            }
        }
    }
}

// A topic's ranked posts are its own, by the people ranked; a post that is
// gone names nobody.
void SeedSense::checkTopicRanks() {
    const std::string rel = "store/topic_ranks.json";
    // The pointers lead into files_, which stays unchanged while the checks run.
    std::map<std::int64_t, const kit::Value*> posts;
    std::map<std::int64_t, std::int64_t> held;
    for (const kit::Value& post : file("store/forum_posts.json")["posts"].arr()) {
        posts[post["pid"].integerValue()] = &post;
        ++held[post["postThemeId"].integerValue()];
    }
    // A topic's count is worked out from its posts; one written down must agree.
    std::set<std::int64_t> counted;
    for (const kit::Value& topic : file("store/topics.json")["topics"].arr()) {
        const std::int64_t id = topic["id"].integerValue();
        counted.insert(id);
        // A topic without a written count is passed over. One without posts gets 0 from the map,
        // so a written count of 0 agrees with it.
        if (topic.has("postcount") && topic["postcount"].integerValue() != held[id]) {
            note("store/topics.json", "topic " + std::to_string(id) + " counts " + text(topic["postcount"]) +
                                          " posts but holds " + std::to_string(held[id]));
        }
    }
    for (const auto& [topic, ranked] : file(rel)["ranks"].dict_()) {
        const std::int64_t tid = std::stoll(topic);
        if (!counted.count(tid)) note(rel, "topic " + topic + " is ranked but no topic of the store");
        for (const kit::Value& entry : ranked.arr()) {
            const std::int64_t pid = entry["pid"].integerValue();
            const std::string who = "topic " + topic + " ranks " + text(entry["uid"]) + " with post " + std::to_string(pid);
            auto found = posts.find(pid);
            // A post that is not in the store can only be checked for leaving the nickname empty.
            // The continue then skips the comparisons, which need the post itself.
            if (found == posts.end()) {
                if (!text(entry["nickname"]).empty()) note(rel, who + ", which is gone, yet names them");
                continue;
            }
            const kit::Value& post = *found->second;
            // This does not end the entry's checks, so a post in the wrong topic and by the wrong
            // person gives two findings.
            if (post["postThemeId"].integerValue() != tid) {
                note(rel, who + ", which is outside the topic (in topic " + text(post["postThemeId"]) + ")");
            }
            if (text(post["uid"]) != text(entry["uid"]) || text(post["nickname"]) != text(entry["nickname"]) ||
                post["anonymous"].integerValue() != entry["anonymous"].integerValue()) {
                note(rel, who + ", which is by " + text(post["nickname"]) + " (" + text(post["uid"]) + ")");
            }
        }
    }
}

// Boards point at the catalogue's series and brands.
void SeedSense::checkBoards() {
    const std::string rel = "store/boards.json";
    for (const auto& [board, record] : file(rel)["boards"].dict_()) {
        // A cid of 0 means that the board stands for no series.
        const std::int64_t cid = record["cid"].integerValue();
        if (cid != 0 && !series_.count(cid)) {
            note(rel, "board " + board + " points at series " + std::to_string(cid) + ", which the catalogue does not hold");
        }
        if (record.has("brand") && !brands_.count(record["brand"].integerValue())) {
            note(rel, "board " + board + " names brand " + text(record["brand"]) + ", which the catalogue does not hold");
        }
        if (cid != 0 && record.has("tag") && seriesKey(text(record["tag"])) != seriesKey(series_[cid].name)) {
            note(rel, "board " + board + " \"" + text(record["tag"]) + "\" is not the name of its series " + std::to_string(cid));
        }
    }
    // The car series group lists only the catalogue's brands and series.
    for (const kit::Value& group : file("store/board_tree.json")["groups"].arr()) {
        if (text(group["tag"]) != "车系") continue;
        for (const kit::Value& entry : group["tags"].arr()) {
            // An entry whose board has no record or no tag is passed over here, as there is no
            // name to compare.
            const kit::Value& record = file(rel)["boards"][text(entry["id"])];
            if (record.has("tag") && !carName(text(record["tag"]))) {
                note(rel, "board " + text(entry["id"]) + " \"" + text(record["tag"]) +
                              "\" is listed among the car series but is none of the catalogue's");
            }
        }
    }
}

// Clubs are the catalogue's series, under their brands, and founders gather
// for a series; a car board is its series' club's board, with its members.
void SeedSense::checkClubs() {
    const std::string rel = "store/car_clubs.json";
    const kit::Value& boards = file("store/boards.json")["boards"];
    // A club carries the id of its series, so this finds the club of a board's cid. It is filled
    // in the first loop because the second goes the other way, from board to club.
    std::map<std::int64_t, const kit::Value*> clubBySeries;
    for (const kit::Value& club : file(rel)["clubs"].arr()) {
        clubBySeries[club["id"].integerValue()] = &club;
        const std::string board = text(club["ptid"]);
        const kit::Value& record = boards[board];
        // A ptid of 0 means the club opens no board. A club whose board is not in the store is
        // passed over as well.
        if (club["ptid"].integerValue() == 0 || !record.isDict()) continue;
        if (record.has("cid") && record["cid"].integerValue() != club["id"].integerValue()) {
            note(rel, "club " + text(club["id"]) + " opens board " + board + ", the car board of series " + text(record["cid"]));
        }
        if (record.has("members") && record["members"].integerValue() != club["members"].integerValue()) {
            note(rel, "club " + text(club["id"]) + " counts " + text(club["members"]) + " members, its board " + board +
                          " " + text(record["members"]));
        }
    }
    // The first loop finds clubs that open a board of another series; this one finds car boards
    // that their own series' club does not open. Neither finds the other's case alone.
    for (const auto& [board, record] : boards.dict_()) {
        const std::int64_t cid = record["cid"].integerValue();
        if (cid == 0) continue;
        auto club = clubBySeries.find(cid);
        if (club == clubBySeries.end() || text((*club->second)["ptid"]) != board) {
            note(rel, "board " + board + " is the car board of series " + std::to_string(cid) +
                          ", but no club of that series opens it");
        }
    }
    for (const kit::Value& club : file(rel)["clubs"].arr()) {
        const std::int64_t id = club["id"].integerValue();
        auto found = series_.find(id);
        // The test against end() comes first because the others read through the iterator. Names
        // are compared without spaces, and the club's bid must be the brand of the series.
        if (found == series_.end() || seriesKey(found->second.name) != seriesKey(text(club["name"])) ||
            found->second.brand != club["bid"].integerValue()) {
            note(rel, "club " + std::to_string(id) + " \"" + text(club["name"]) + "\" is not the catalogue's series");
        }
    }
    for (const auto& [id, founders] : file("store/club_founders.json").dict_()) {
        // The keys of the founders file are series ids written as text.
        if (!series_.count(std::stoll(id))) {
            note("store/club_founders.json", "founders gather for series " + id + ", which the catalogue does not hold");
        }
    }
}

// A topic gives its prizes after it ends ("yyyy-MM-dd HH:mm:ss" compares as text).
void SeedSense::checkPrizes() {
    // The end times are gathered by topic id as text, because the ranks are keyed the same way.
    std::map<std::string, std::string> ends;
    for (const kit::Value& topic : file("store/topics.json")["topics"].arr()) ends[text(topic["id"])] = text(topic["endtime"]);
    for (const auto& [topic, ranked] : file("store/topic_ranks.json")["ranks"].dict_()) {
        const std::string end = ends[topic];
        for (const kit::Value& entry : ranked.arr()) {
            // An entry passes if it has no prize or if its topic ended before now_. A topic that
            // is unknown or has no end time leaves end empty, so a prize there is reported with
            // "never".
            if (entry["ptpid"].integerValue() == 0 || (!end.empty() && end < now_)) continue;
            note("store/topic_ranks.json", "topic " + topic + " gives " + text(entry["uid"]) + " prize " +
                                               text(entry["ptpid"]) + " before it ends (" + (end.empty() ? "never" : end) + ")");
        }
    }
}

// A goods has one price wherever it is offered: the credit mall's pages show
// goods of the goods mall, and no goods reads two prices there.
void SeedSense::checkMalls() {
    const std::string rel = "store/goods_mall.json";
    std::map<std::int64_t, const kit::Value*> byId;
    std::map<std::string, std::int64_t> priceOf;
    for (const char* list : {"goods", "offers"}) {
        for (const kit::Value& g : file(rel)[list].arr()) {
            byId[g["id"].integerValue()] = &g;
            // The two lists name their goods under different keys. The std::string makes this a
            // comparison of text; two char pointers would be compared by address.
            const std::string name = text(g[std::string(list) == "goods" ? "title" : "name"]);
            // emplace keeps the first price seen for a name, and fresh is false from the second
            // time on. A goods at 300 and an offer of the same name at 280 are reported as "costs
            // 300 and 280".
            auto [at, fresh] = priceOf.emplace(name, g["needAssets"].integerValue());
            if (!fresh && at->second != g["needAssets"].integerValue()) {
                note(rel, "\"" + name + "\" costs " + std::to_string(at->second) + " and " + text(g["needAssets"]));
            }
        }
    }
    for (const kit::Value& page : file("store/credit_mall.json")["goods"].arr()) {
        const std::int64_t id = page["goods"].integerValue();
        // Only the presence of the id is asked for, so goods and offers count alike.
        if (!byId.count(id)) {
            note("store/credit_mall.json", "page " + text(page["page"]) + " shows goods " + std::to_string(id) +
                                               ", which the goods mall does not hold");
        }
    }
}

// Every uid a record names ("uid", "userId", "..._uid"), by where it was named.
void SeedSense::namedPeople(const std::string& rel, const kit::Value& v,
                            std::map<std::string, std::string>& named) const {
    if (v.isArray()) {
        for (const kit::Value& e : v.arr()) namedPeople(rel, e, named);
        return;
    }
    if (!v.isDict()) return;
    for (const auto& [key, x] : v.dict_()) {
        // The length test asks for something before "_uid". next_uid has the same ending but is
        // not counted as naming a person.
        const bool person = key == "uid" || key == "userId" ||
                            (key.size() > 4 && key.compare(key.size() - 4, 4, "_uid") == 0 && key != "next_uid");
        // emplace below keeps the first place for each uid, so someone named in many records is
        // reported against one of them only.
        const std::string uid = text(x);
        // "0" and "visit" are nobody: an anonymous writer, a visitor.
        if (person && !uid.empty() && uid != "0" && uid != "visit") named.emplace(uid, rel + " (" + key + ")");
        namedPeople(rel, x, named);
    }
}

// Everyone the seed and the pages name is a person of the store, with a
// nickname and a picture.
void SeedSense::checkPeople() {
    std::map<std::string, kit::Value> people;
    for (const auto& [uid, user] : file("store/accounts.json")["users"].dict_()) people[uid] = user;
    for (const auto& [uid, profile] : file("store/user_profiles.json")["profiles"].dict_()) {
        for (const char* key : {"nickname", "icon"}) {
            // The account's value wins, and the profile only fills a nickname or picture that is
            // missing or empty. Someone with a profile but no account becomes a person here too.
            if (!people[uid].has(key) || text(people[uid][key]).empty()) people[uid][key] = profile[key];
        }
    }
    std::map<std::string, std::string> named;
    for (const auto& [rel, doc] : files_) {
        if (!startsWith(rel, "pages/")) namedPeople(rel, doc, named);
    }
    // The people the article pages name as their writers ({{writer}}).
    const kit::Value& writers = file("store/news_feed.json")["writers"];
    for (const kit::Value& w : writers.arr()) named.emplace(text(w), "store/news_feed.json (writers)");
    for (const auto& [uid, list] : file("store/user_profiles.json")["follows"].dict_()) {
        named.emplace(uid, "store/user_profiles.json (follows)");
        for (const kit::Value& other : list.arr()) named.emplace(text(other), "store/user_profiles.json (follows)");
    }
    // A page names a person where it opens them or shows their picture:
    // by number, or through a slot that a list of people fills.
    const std::map<std::string, bool> slots{{"writer", !writers.empty()}};
    std::set<std::string> unfilled;
    // The first group catches the argument of openWriter('...') and the second the file name of a
    // picture under /avatar/. The expression is static so that it is compiled only once.
    static const std::regex personOnPage(R"re(openWriter\('([^']*)'\)|/avatar/([^/"'.]*)\.(?:jpg|png))re");
    for (const auto& [rel, page] : files_) {
        if (!startsWith(rel, "pages/") || !page.isString()) continue;
        const std::string& html = page.str();
        const auto found = std::sregex_iterator(html.begin(), html.end(), personOnPage);
        for (auto it = found; it != std::sregex_iterator(); ++it) {
            // Just one of the two groups takes part in a match, and matched tells which.
            const std::string who = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            if (startsWith(who, "{{")) {
                // Two braces are cut from each end: "{{writer}}" has 10 characters, so 6 are taken
                // from position 2, giving "writer". The size test keeps the subtraction from
                // wrapping below zero on a shorter text.
                const std::string slot = who.substr(2, who.size() > 4 ? who.size() - 4 : 0);
                auto filled = slots.find(slot);
                // The insert stands last so that it runs only for an unfilled slot. It is false
                // the second time, so a slot used twice on a page is reported once.
                if ((filled == slots.end() || !filled->second) && unfilled.insert(rel + slot).second) {
                    note(rel, "names a person through {{" + slot + "}}, which no list of people fills");
                }
            } else {
                // A literal uid joins the people named by the JSON files and has to meet the same
                // tests below.
                named.emplace(who, rel);
            }
        }
    }
    for (const auto& [uid, where] : named) {
        auto person = people.find(uid);
        if (person == people.end()) {
            note(where, uid + " is named, but the store has no such person");
            // Without a record there is no nickname or picture to look at, and person must not be
            // read through.
            continue;
        }
        for (const char* key : {"nickname", "icon"}) {
            if (text(person->second[key]).empty()) note(where, uid + " is named, but has no " + key);
        }
    }
}

}  // namespace backend::testing
