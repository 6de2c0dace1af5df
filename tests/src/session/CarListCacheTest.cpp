/*
 * Exercises the copy of the car brand list kept on the device: when a load is answered from the
 * file and when from the back end, what each answer leaves behind, and how brands are grouped into
 * lettered sections. The cache tests go through load(), then judge the outcome by the request log,
 * the stamp in the user defaults and the file. File and stamp are the only things that pass from
 * one load to the next, so a test prepares those, and the clock, before loading. The grouping test
 * calls the decoder directly and needs no back end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/RealWait.h"
#include "src/session/CarListCache.h"
#include "src/session/PlistStore.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace {

// The cache stores its stamp in this layout too, so storedStamp() can be compared directly with
// the time texts of a test.
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The prefix is a Value and not a text so that a case can pass a number. A null prefix leaves the
// key out of the record altogether.
kit::Value brandRecord(int id, const char* name, kit::Value prefix) {
    kit::Value brand{{"id", id}, {"name", name}, {"icon", "http://img.vantrel.test/brand/" + std::to_string(id) + ".png"}};
    if (!prefix.isNull()) brand["prefix"] = std::move(prefix);
    return brand;
}

// Two brands the device kept from an earlier fetch.
kit::Value keptBrands() { return kit::Value::array({brandRecord(1, "旧岳", "J"), brandRecord(2, "旧辰", "K")}); }

// Flattens the sections in the order shown: by letter first, then by place within the letter.
// Brands b1, a1, b2 under B, A, B come out as a1, b1, b2.
std::vector<std::string> namesOf(const CarBrandSections& s) {
    std::vector<std::string> names;
    for (const kit::Value& section : s.carBrandListArr.arr())
        for (const kit::Value& brand : section.arr()) names.push_back(brand["name"].str());
    return names;
}

class CarListCacheTest : public testsupport::ClientTest {
protected:
    // The text has to match kTimeFormat, because the parse result is dereferenced directly.
    void setNow(const std::string& text) { kit::Clock::setManualTime(*kit::DateFormat::parse(text, kTimeFormat)); }
    void stamp(const std::string& text) {
        kit::UserDefaults::standard().set(CarListCache::kStampKey, text);
        kit::UserDefaults::standard().synchronize();
    }
    std::string storedStamp() { return kit::UserDefaults::standard().stringForKey(CarListCache::kStampKey); }
    std::string filePath() const { return PlistStore::path(CarListCache::kFile); }
    // Each comparison adds 0 or 1, so other requests in the log do not disturb the count. The log
    // keeps growing, so a test that loads twice clears it in between.
    std::size_t brandListRequests() {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 1 && r.opType() == 1;
        return n;
    }

    // One load, run until it has an answer.
    CarBrandSections load() {
        // A fresh cache for each load, so nothing held in memory can stand in for the file or the
        // stamp.
        cache = std::make_shared<CarListCache>();
        cache->onLoaded = [this](const CarBrandSections& s) { shown = s; };
        cache->onFailed = [this] { ++failures; };
        cache->loadData();
        // Waits on isLoading() and not on a callback, so a failed load ends the wait just as a
        // successful one does.
        kit::RunLoop::main().runUntil([&] { return !cache->isLoading(); }, kit::testing::kRealWait);
        return shown;
    }

    std::shared_ptr<CarListCache> cache;
    // Neither this nor the failure count is reset between loads: a load that never calls onLoaded
    // returns whatever the previous load left here, or empty sections if it was the first.
    CarBrandSections shown;
    int failures = 0;
};

// The age rule, on the calendar of the device's zone.
TEST_F(CarListCacheTest, StampAgeDecidesBetweenFileAndFetch) {
    struct Case {
        const char* name;
        std::optional<std::string> stampText;
        std::string now;
        bool fetches;
    };
    // Age counts calendar days, not hours, and the limit is three. Saturday 08:00 to Monday 23:30
    // is 63.5 hours but two days, so the file is read; Monday 23:59 to Thursday 00:01 is barely 48
    // hours but three days, so the list is fetched. The month case has the same day number on both
    // sides, which would catch a comparison of day numbers alone.
    const Case cases[] = {
        // The manual clock only moves forward, so the cases run in time order.
        {"no stamp", std::nullopt, "2026-03-15 10:00:00", false},
        {"two calendar days", "2026-03-14 08:00:00", "2026-03-16 23:30:00", false},
        {"same day", "2026-03-16 00:00:01", "2026-03-16 23:59:59", false},
        {"Monday 23:59 to Thursday 00:01", "2026-03-16 23:59:00", "2026-03-19 00:01:00", true},
        {"three days to the hour", "2026-03-16 10:00:00", "2026-03-19 09:00:00", true},
        {"a month", "2026-02-20 10:00:00", "2026-03-20 10:00:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        kit::UserDefaults::standard().remove(CarListCache::kStampKey);
        if (c.stampText) stamp(*c.stampText);
        // Written anew for each case, since a case that fetches leaves the back end's list in the
        // file. With no stamp at all, this file is still enough to avoid a fetch.
        ASSERT_TRUE(CarListCache::writeFile(keptBrands()));
        setNow(c.now);

        const CarBrandSections s = load();

        EXPECT_EQ(brandListRequests(), c.fetches ? 1u : 0u);
        if (c.fetches) {
            EXPECT_EQ(storedStamp(), c.now) << "a reply stamps the time it came";
            // The sections count distinct letters while the file holds the flat list of brands, so
            // 17 and 20 describe the same reply.
            EXPECT_EQ(s.indexArr.size(), 17u) << "the stand-in's brands";
            EXPECT_EQ(CarListCache::readFile()->size(), 20u);
        } else {
            EXPECT_EQ(namesOf(s), (std::vector<std::string>{"旧岳", "旧辰"}));
            EXPECT_EQ(storedStamp(), c.stampText.value_or("")) << "a file read leaves the stamp alone";
        }
    }
}

TEST_F(CarListCacheTest, FirstStartFetchesStampsAndKeepsTheReplyInOrder) {
    const CarBrandSections s = load();
    ASSERT_EQ(brandListRequests(), 1u);
    const auto request = backend().requests().back();
    EXPECT_EQ(request.data["op_type"], kit::Value(1));
    EXPECT_EQ(request.data["biz_id"], kit::Value(0));
    // No time is set in this test, so this is where the fixture's clock starts. The stamps
    // expected in the tests below rest on the same start.
    EXPECT_EQ(storedStamp(), "2026-03-15 10:00:00");
    const auto file = CarListCache::readFile();
    ASSERT_TRUE(file);
    EXPECT_EQ((*file).at(0)["name"].str(), "澜岳") << "the reply's order";
    ASSERT_FALSE(s.indexArr.empty());
    EXPECT_EQ(s.indexArr.front(), "A");

    // The next load, a day later, reads the file.
    setNow("2026-03-16 21:00:00");
    backend().clearRequests();
    EXPECT_EQ(namesOf(load()), namesOf(s));
    EXPECT_EQ(brandListRequests(), 0u);
}

TEST_F(CarListCacheTest, AnEmptyReplyStampsButWritesNoFileSoTheNextLoadAsksAgain) {
    backend().script({"vantrel_cardata", 1, 1}, kit::Value{{"result", {{"status", 1}}}, {"datas", kit::Value::array()}});
    const CarBrandSections s = load();
    EXPECT_TRUE(s.indexArr.empty());
    EXPECT_EQ(storedStamp(), "2026-03-15 10:00:00");
    EXPECT_FALSE(kit::file::exists(filePath()));

    backend().clearRequests();
    // The stamp is fresh by now, so only the missing file can cause this request. The scripted
    // empty reply served the first load alone; this one gets real brands and writes them.
    load();
    EXPECT_EQ(brandListRequests(), 1u);
    EXPECT_TRUE(kit::file::exists(filePath()));
}

TEST_F(CarListCacheTest, AFailedFetchLeavesStampAndFileAsTheyWere) {
    // Fourteen days before the fixture's clock, so the load has to fetch and the kept file counts
    // as stale.
    stamp("2026-03-01 10:00:00");
    ASSERT_TRUE(CarListCache::writeFile(keptBrands()));
    backend().injectFault({"vantrel_cardata", 1, 1}, backend::Fault{backend::Fault::Kind::Http500});

    const CarBrandSections s = load();

    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(s.indexArr.empty());
    EXPECT_EQ(storedStamp(), "2026-03-01 10:00:00");
    EXPECT_FALSE(kit::file::exists(filePath())) << "the stale file went before the fetch";

    // The retry after the network is back runs the whole load again.
    backend().clearScripts();
    // The failure left an old stamp and no file, so the retry cannot be answered from the device.
    EXPECT_EQ(load().indexArr.size(), 17u);
    EXPECT_EQ(storedStamp(), "2026-03-15 10:00:00");
}

TEST_F(CarListCacheTest, AFileThatDoesNotReadBackIsFetchedAgainAtOnce) {
    // Only an hour old: by age alone the file would be read, so the request counted below can only
    // come from the file's content.
    stamp("2026-03-15 09:00:00");
    ASSERT_TRUE(kit::file::writeAtomically(filePath(), ""));
    EXPECT_EQ(load().indexArr.size(), 17u);
    EXPECT_EQ(brandListRequests(), 1u);
    EXPECT_TRUE(CarListCache::readFile());
}

TEST_F(CarListCacheTest, AFileFarLargerThanABrandListIsFetchedAgain) {
    stamp("2026-03-15 09:00:00");
    // A well-formed list, but padded past anything a brand list can be.
    kit::Value padded = keptBrands();
    // The slogan alone fills the whole size limit, so the rest of the record pushes the file over
    // it. The limit is applied on reading: writeFile accepts the list and readFile refuses it.
    padded.at(0)["slogan"] = std::string(std::size_t(CarListCache::kMaxFileBytes), 'x');
    ASSERT_TRUE(CarListCache::writeFile(padded));
    EXPECT_FALSE(CarListCache::readFile());

    EXPECT_EQ(load().indexArr.size(), 17u);
    EXPECT_EQ(brandListRequests(), 1u);
    EXPECT_EQ(CarListCache::readFile()->size(), 20u) << "the fetched list replaced it";
}

TEST_F(CarListCacheTest, ARecordHoldingANullIsStoredWithAnEmptyText) {
    kit::Value brands = kit::Value::array({brandRecord(7, "空值", "K")});
    // A property list has no null, so the cache has to replace it before writing.
    brands.at(0)["slogan"] = kit::Value();
    backend().script({"vantrel_cardata", 1, 1}, kit::Value{{"result", {{"status", 1}}}, {"datas", brands}});
    load();
    const auto file = CarListCache::readFile();
    ASSERT_TRUE(file) << "one null would otherwise have kept the file from being written";
    EXPECT_EQ((*file).at(0)["slogan"], kit::Value(""));
}

TEST_F(CarListCacheTest, AReplyForAnEarlierLoadIsDropped) {
    auto first = std::make_shared<CarListCache>();
    int firstAnswers = 0;
    first->onLoaded = [&](const CarBrandSections& s) { firstAnswers += !s.indexArr.empty(); };
    // Holds one request only, so the retry is answered normally while the first reply is still
    // outstanding.
    backend().injectFault({"vantrel_cardata", 1, 1}, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    first->loadData();
    // The first request must have reached the back end before the retry starts, or the hold could
    // fall on the retry instead.
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.funid == 1; }));
    first->loadData();  // a retry while the first waits
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !first->isLoading(); }, kit::testing::kRealWait));
    backend().releaseHeld();
    // Without this wait the count could be read before the late reply had its chance to raise it
    // to 2.
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(firstAnswers, 1);
}

TEST(CarListGroupingTest, GroupsByCapitalLetterInInputOrder) {
    struct Case {
        const char* name;
        kit::Value brands;
        std::vector<std::string> letters;
        std::vector<std::string> names;
    };
    // A prefix counts only if it is a text of exactly one capital letter. Nothing is converted:
    // "a" is not raised to "A", and the number 65 is not read as a character code. Input that is
    // not a list gives empty sections.
    const Case cases[] = {
        {"prefixes out of order",
         kit::Value::array({brandRecord(1, "b1", "B"), brandRecord(2, "a1", "A"), brandRecord(3, "b2", "B")}),
         {"A", "B"},
         {"a1", "b1", "b2"}},
        {"lower case, '#', a digit, two letters and no prefix are left out",
         kit::Value::array({brandRecord(1, "lower", "a"), brandRecord(2, "hash", "#"), brandRecord(3, "digit", "7"),
                            brandRecord(4, "two", "AB"), brandRecord(5, "none", nullptr),
                            brandRecord(6, "number", 65), brandRecord(7, "zed", "Z")}),
         {"Z"},
         {"zed"}},
        {"empty list", kit::Value::array(), {}, {}},
        {"not a list", kit::Value{{"datas", 1}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CarBrandSections s = CarListCache::decodeJsonWithArr(c.brands);
        EXPECT_EQ(s.indexArr, c.letters);
        EXPECT_EQ(namesOf(s), c.names);
        // The two lists run in parallel: the section at an index holds the brands of the letter at
        // that index.
        EXPECT_EQ(s.carBrandListArr.size(), s.indexArr.size());
    }
}

}  // namespace
}  // namespace client
