// Fresh stores of the same fixtures, past the first two, are copies of a
// kept template: each holds what a seeded store holds, what one store keeps
// never reaches the next, and an edited fixture is seeded anew.  Seeded or
// copied, a collection reads as its file says, one that is not JSON as
// absent, and a user who has an account and a public profile is one row.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/Store.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "tests/support/FoundationFixture.h"

namespace backend::testing {
namespace store_template_test {

class StoreTemplateTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The shipped collections, and one of the test's own: fixtures no
        // other store of this process was made from, so the first store is seeded.
        fixtures_ = home() + "/fixtures";
        std::filesystem::create_directories(fixtures_ + "/store");
        for (const auto& entry :
             std::filesystem::directory_iterator(BackendServer::defaultFixturesDir() + "/store")) {
            std::filesystem::copy_file(entry.path(), fixtures_ + "/store/" + entry.path().filename().string());
        }
        writeNote("first");
    }
    void writeNote(const std::string& word) {
        ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/test_note.json",
                                               "{\"word\":\"" + word + "\",\"home\":\"" + home() + "\"}"));
    }
    // Every row of every table, in order, as one text.
    static std::string rowsOf(Store& store) {
        std::string out;
        for (const auto& table : store.db().rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            const std::string name = table.at(0).stringValue();
            out += "table " + name + "\n";
            for (const auto& row : store.db().rows("SELECT * FROM \"" + name + "\" ORDER BY rowid")) {
                for (const kit::Value& cell : row) out += kit::json::write(cell, false).value_or("?") + "\t";
                out += "\n";
            }
        }
        return out;
    }
    // Keeps a changed document and a changed table row.
    static void writeTo(Store& store) {
        ASSERT_TRUE(store.transact([&] {
            store.at("test_note")["word"] = "changed";
            return store.db().run("UPDATE meta SET value = value + 1 WHERE key = 'next_uid'") &&
                   store.db().changes() == 1;
        }));
    }
    std::string fixtures_;
};

TEST_F(StoreTemplateTest, EveryFreshStoreHoldsWhatASeededOneHoldsAndNoneSeesAnothersWrites) {
    Store seeded(fixtures_);
    ASSERT_TRUE(seeded.isOpen());
    const std::string seededRows = rowsOf(seeded);
    EXPECT_EQ(seeded.read("test_note")["word"], kit::Value("first"));
    EXPECT_NE(seededRows.find("table follows\n"), std::string::npos);
    writeTo(seeded);
    const std::string written = rowsOf(seeded);
    ASSERT_NE(written, seededRows);

    // Fresh stores in a folder of their own and at a given file, each written
    // to before the next is made.
    const std::vector<std::string> paths = {"", "", home() + "/given/store.sqlite", "", home() + "/other/store.sqlite"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path.empty() ? "own folder" : path);
        Store fresh(fixtures_, path);
        ASSERT_TRUE(fresh.isOpen());
        EXPECT_TRUE(fresh.openingNote().empty());
        EXPECT_EQ(rowsOf(fresh), seededRows);
        EXPECT_EQ(fresh.read("test_note")["word"], kit::Value("first"));
        writeTo(fresh);
        EXPECT_EQ(rowsOf(fresh), written);
    }
    // A given file keeps what was written to it.
    Store reopened(fixtures_, home() + "/given/store.sqlite");
    EXPECT_EQ(rowsOf(reopened), written);
}

TEST_F(StoreTemplateTest, AnEditedFixtureIsSeededAnew) {
    for (int i = 0; i < 3; ++i) {
        Store fresh(fixtures_);
        EXPECT_EQ(fresh.read("test_note")["word"], kit::Value("first"));
    }
    // Same length, same folder: only the bytes differ.
    writeNote("fresh");
    for (int i = 0; i < 3; ++i) {
        Store edited(fixtures_);
        EXPECT_EQ(edited.read("test_note")["word"], kit::Value("fresh"));
    }
    // A collection removed is gone from the next fresh store.
    std::filesystem::remove(fixtures_ + "/store/test_note.json");
    Store without(fixtures_);
    EXPECT_FALSE(without.has("test_note"));
}

TEST_F(StoreTemplateTest, EachCollectionReadsAsItsFileSaysAndOneThatIsNotJsonReadsAsAbsent) {
    // Data and a date in the tags the store keeps them in, a tag spelt with
    // escapes alone in its file, and a look-alike that is no tag; and a file
    // cut short.
    ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/test_tagged.json",
                                           R"({"bytes": {"$data": "aGk="}, "plain": {"$date": "soon"}})"));
    ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/test_escaped.json",
                                           R"({"when": {"\u0024d\u0061te": 86400}})"));
    ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/test_broken.json", "{\"word\": \"cut off"));
    // The first two are seeded, the third is a copy of the template.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Store fresh(fixtures_);
        ASSERT_TRUE(fresh.isOpen());
        for (const auto& entry : std::filesystem::directory_iterator(fixtures_ + "/store")) {
            const std::string name = entry.path().stem().string();
            // The users' files are taken apart into tables; the test's own are read below.
            if (name == "accounts" || name == "user_profiles" || name.rfind("test_", 0) == 0) continue;
            SCOPED_TRACE(name);
            const auto file = kit::json::parse(kit::file::read(entry.path().string()).value_or(""));
            ASSERT_TRUE(file);
            EXPECT_TRUE(fresh.has(name));
            EXPECT_EQ(fresh.read(name), *file);
        }
        EXPECT_EQ(fresh.read("test_escaped")["when"], kit::Value(kit::Date{86400}));
        const kit::Value& tagged = fresh.read("test_tagged");
        EXPECT_EQ(tagged["bytes"], kit::Value(kit::Bytes{'h', 'i'}));
        EXPECT_EQ(tagged["plain"], (kit::Value{{"$date", "soon"}}));

        EXPECT_FALSE(fresh.has("test_broken"));
        EXPECT_EQ(fresh.read("test_broken"), kit::Value::dict());
        ASSERT_TRUE(fresh.transact([&] {
            kit::Value& made = fresh.at("test_broken", [] { return kit::Value{{"word", "made"}}; });
            EXPECT_EQ(made, (kit::Value{{"word", "made"}}));
            made["kept"] = 1;
            return true;
        }));
        EXPECT_TRUE(fresh.has("test_broken"));
        EXPECT_EQ(fresh.read("test_broken"), (kit::Value{{"word", "made"}, {"kept", 1}}));
    }
}

TEST_F(StoreTemplateTest, AnAccountsColumnsAreItsOwnAndItsProfileAddsTheRest) {
    // "20" has an account and a profile, "10" only a profile: it sorts first
    // but is listed after the accounts.
    ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/accounts.json", R"({"next_uid": 10200, "users": {
        "20": {"uid": 20, "phone": "13900000020", "nickname": "own", "icon": "own.jpg", "roles": [1],
               "followCount": 9}}})"));
    ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/store/user_profiles.json", R"({"profiles": {
        "20": {"nickname": "shown", "age": 30, "comment": "hi", "roles": [2], "big": "big.jpg", "fansCount": 4},
        "10": {"nickname": "other", "age": 22, "sex": 1, "fansCount": 3, "level": 4}},
        "follows": {"10": ["20"]}})"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Store fresh(fixtures_);
        ASSERT_TRUE(fresh.isOpen());
        auto rows = fresh.db().rows(
            "SELECT uid, phone, nickname, sex, age, comment, icon, account, extra FROM users ORDER BY rowid");
        ASSERT_EQ(rows.size(), 2u);
        for (auto& row : rows) row.back() = Store::decode(row.back().stringValue());
        using Row = Database::Row;
        EXPECT_EQ(rows[0], (Row{"20", "13900000020", "own", 0, 0, "", "own.jpg", 1,
                                kit::Value{{"roles", kit::Value::array({1})}, {"big", "big.jpg"}}}));
        EXPECT_EQ(rows[1], (Row{"10", "", "other", 1, 22, "", "", 0, kit::Value{{"level", 4}}}));
        EXPECT_EQ(fresh.db().rows("SELECT uid, other FROM follows"), (std::vector<Row>{{"10", "20"}}));
        EXPECT_FALSE(fresh.has("accounts"));
        EXPECT_FALSE(fresh.has("user_profiles"));
    }
}

}  // namespace store_template_test
}  // namespace backend::testing
