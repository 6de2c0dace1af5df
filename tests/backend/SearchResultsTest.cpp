// The stand-in's search: articles, posts and car series found by their words,
// 15 a page with a short last one, and the matched words under "keyword".

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace search_results_test {

class SearchResultsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // A search must answer with status 1 whatever its text or page. The checks are EXPECT because
    // gtest's ASSERT returns without a value, which does not compile in a function that returns
    // one.
    kit::Value search(std::int64_t kind, const std::string& text, std::int64_t pageid) {
        kit::Value data{{"phead", header()}, {"op_type", kind}, {"text", text}, {"pageid", pageid}};
        auto answer = exchange(signedRequest(0, 31, data));
        EXPECT_EQ(answer->status, 200);
        const kit::Value r = reply(*answer);
        EXPECT_EQ(r["result"]["status"].intValue(), 1);
        return r;
    }
    // These are the fields in which a matched word may stand: title or source for an article,
    // topic or content for a post, the series name otherwise.
    static std::string rowText(std::int64_t kind, const kit::Value& row) {
        if (kind == 1) return row["title"].str() + row["source"].str();
        if (kind == 2) return row["topic"].str() + row["content"].str();
        return row["series"].str();
    }
};

TEST_F(SearchResultsTest, EveryKindPagesFifteenAtATimeAndEveryRowHoldsAWord) {
    // text is what is typed and word is the part that must match. The second word typed for posts
    // is expected to match nothing, so rows and "keyword" rest on 油耗 alone.
    const struct {
        std::int64_t kind;
        const char* key;
        std::string text;
        std::string word;
    } cases[] = {{1, "articles", "自驾", "自驾"}, {2, "posts", "油耗 无此词", "油耗"}, {3, "cartypes", "澜岳", "澜岳"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::size_t total = 0;
        std::set<std::int64_t> ids;
        // A page of fewer than 15 rows ends the loop. With 20 rows it reads 15 and then 5; with 30
        // it reads a third, empty page before it stops.
        for (std::int64_t p = 1;; ++p) {
            const kit::Value r = search(c.kind, c.text, p);
            const kit::Value& rows = r[c.key];
            ASSERT_TRUE(rows.isArray());
            ASSERT_LE(rows.size(), 15u);
            for (const kit::Value& row : rows.arr()) {
                EXPECT_NE(rowText(c.kind, row).find(c.word), std::string::npos) << rowText(c.kind, row);
                ids.insert(row["id"].integerValue());
                // A car series comes with its maker, as the result row shows it.
                if (c.kind == 3) {
                    EXPECT_FALSE(row["firm"].str().empty());
                }
            }
            total += rows.size();
            if (p == 1) {
                EXPECT_FALSE(rows.empty());
                EXPECT_EQ(r["keyword"], kit::Value::array({kit::Value(c.word)}));
            }
            if (rows.size() < 15) break;
        }
        // A row repeated within or across pages adds to total but not to the set, so the two sizes
        // would differ.
        EXPECT_EQ(ids.size(), total) << "no row twice";
        if (c.kind == 1) {
            EXPECT_GT(total, 15u) << "a full page, then a short one";
        }
    }
}

TEST_F(SearchResultsTest, ArticlesOfEveryKindAndPostsWithPicturesTagsAndClips) {
    std::set<std::int64_t> kinds;
    for (std::int64_t p = 1; p <= 2; ++p) {
        const kit::Value r = search(1, "自驾 澜岳", p);
        for (const kit::Value& row : r["articles"].arr()) kinds.insert(row["type"].integerValue());
    }
    // The sets must be equal, so a type other than 1, 2 and 4 fails the test just as a missing one
    // does.
    EXPECT_EQ(kinds, (std::set<std::int64_t>{1, 2, 4}));

    bool pictures = false, tags = false, clip = false;
    // A flag stays true once any row has set it, so the three features may come from different
    // posts on different pages.
    for (std::int64_t p = 1; p <= 7; ++p) {
        const kit::Value r = search(2, "的", p);
        for (const kit::Value& row : r["posts"].arr()) {
            pictures = pictures || (row["images"].isArray() && !row["images"].empty() && row["images"].at(0).isString());
            tags = tags || (row["tags"].isArray() && !row["tags"].empty() && row["tags"].at(0).isString());
            clip = clip || row.has("voice");
        }
    }
    EXPECT_TRUE(pictures);
    EXPECT_TRUE(tags);
    EXPECT_TRUE(clip);
}

TEST_F(SearchResultsTest, CaseSpacesAndOddTextsNeverFailTheSearch) {
    // Letters match in either case; the reply names the word as typed.
    const kit::Value upper = search(1, "suv", 1);
    EXPECT_FALSE(upper["articles"].empty());
    EXPECT_EQ(upper["keyword"], kit::Value::array({kit::Value("suv")}));
    // search() expects status 1 for each of these, so finding nothing is an ordinary answer with
    // empty lists, not an error.
    for (const std::string& text : {std::string(""), std::string("   "), std::string("\"a\\b+c\""), std::string("🚗"),
                                   std::string(5000, 'x')}) {
        const kit::Value r = search(2, text, 1);
        EXPECT_TRUE(r["posts"].empty()) << text.substr(0, 20);
        EXPECT_TRUE(r["keyword"].empty());
    }
    // A page before the first and one far past the last both give an empty list.
    EXPECT_TRUE(search(3, "澜岳", 0)["cartypes"].empty());
    EXPECT_TRUE(search(3, "澜岳", 99)["cartypes"].empty());
    // The text as the client sends it, percent-escaped; a broken escape finds nothing.
    const kit::Value escaped = search(2, "%E6%B2%B9%E8%80%97", 1);
    EXPECT_FALSE(escaped["posts"].empty());
    // The six escaped bytes are the UTF-8 of 油耗, and "keyword" must give the decoded word.
    EXPECT_EQ(escaped["keyword"], kit::Value::array({kit::Value("油耗")}));
    // %E6%B2 holds only the first two bytes of a three-byte UTF-8 character.
    EXPECT_TRUE(search(2, "%E6%B2", 1)["posts"].empty());
}

}  // namespace search_results_test
}  // namespace backend::testing
