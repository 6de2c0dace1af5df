// The stored posts a page lists are sent with their keys and texts as the
// store's kept form has them written once: the reply's bytes are those of
// the same records written afresh, and a changed post is sent as it now is.
// A post written once is copied whole while it, the people it shows and the
// address the server listens at stay the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/ForumPostPages.h"
#include "backend/server/handlers/ReplyWriter.h"
#include "kit/foundation/JsonWriter.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace quoted_records_test {

class QuotedRecordsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    std::string storedHost() const { return settings_["backend"]["host"].stringValue(); }

    // Each listed post as the store keeps it, and the same posts copied
    // into the reply, written by one writer after the other.
    struct Written {
        std::string kept;
        std::string copied;
        bool quoted = false;
    };
    Written written(const std::string& hostAndPort) {
        Written w;
        server_->withStore([&](Store& store) {
            std::vector<const kit::Value*> listed;
            for (const kit::Value& post : ForumPostPages::posts(store).arr()) listed.push_back(&post);
            KeptLists lists;
            lists["postRecommendDetail"] = ForumPostPages::keptPage(store, listed, 1, hostAndPort);
            // A member set in place of a post's own, and one beside them.
            KeptRecord changed = ForumPostPages::kept(store, *listed.at(1), hostAndPort);
            changed.changed["title"] = "置顶 \"新\"";
            changed.changed["zz"] = kit::Value{{"a", "b"}};
            lists["postDetail"] = {changed};
            w.quoted = lists["postDetail"][0].quoted != nullptr;
            const kit::Value reply{{"result", kit::Value{{"status", 1}, {"reason", ""}}}};
            // Twice: the second time from the texts the first one wrote.
            for (int round = 0; round < 2; ++round) {
                w.kept = ReplyWriter(store, people_, storedHost(), hostAndPort).write(reply, lists).value_or("");
            }
            w.copied = ReplyWriter(store, people_, storedHost(), hostAndPort)
                           .write(ReplyWriter::withLists(reply, lists))
                           .value_or("");
        });
        return w;
    }

    static std::size_t occurrences(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    void changePosts(const std::function<void(kit::Array&)>& change) {
        server_->withStore([&](Store& store) { change(store.at("forum_posts")["posts"].arr()); });
    }

    // Kept from one writing to the next, as the server keeps its own.
    AccountTable::ShownPeople people_;
};

TEST_F(QuotedRecordsTest, ListedPostsAreTheBytesOfTheSamePostsWrittenAfresh) {
    // Texts that JSON escapes, characters beyond ASCII, the stored host
    // inside a text (sent naming where the server listens), a person the
    // users table names anew and an anonymous one.
    changePosts([&](kit::Array& posts) {
        ASSERT_GE(posts.size(), 15u);
        posts[0]["title"] = "引号\"与\\反斜杠\n换行\t制表\x01控制 😀";
        posts[1]["content"] = "见 http://" + storedHost() + "/pages/a.html 与 http://" + storedHost() + "/b";
        posts[2]["nickname"] = "不是表里的名字";
        posts[3]["anonymous"] = 1;
        posts[3]["nickname"] = "匿名\"者\"";
        posts[4]["postRefTags"].arr().at(0)["postTagName"] = "标签\r\n\"内\"";
        posts[5]["key with \"quote\""] = "值\u2028";
        // A post whose only address naming the stored host is its own text.
        posts[6]["content"] = "见 http://" + storedHost() + "/c.html";
        posts[6]["voice"] = "";
    });
    // Each address after the other, the first again last: each writing finds
    // what the one before wrote for another.
    for (const std::string& listening : {std::string("127.0.0.1:1"), storedHost(), std::string("127.0.0.1:1")}) {
        const Written w = written(listening);
        EXPECT_TRUE(w.quoted);
        ASSERT_FALSE(w.copied.empty());
        EXPECT_EQ(w.kept, w.copied) << listening;
        EXPECT_NE(w.kept.find("引号\\\"与\\\\反斜杠\\n换行\\t制表\\u0001控制 😀"), std::string::npos);
        EXPECT_NE(w.kept.find("置顶 \\\"新\\\""), std::string::npos);
        EXPECT_EQ(w.kept.find("不是表里的名字"), std::string::npos);
        EXPECT_NE(w.kept.find("匿名\\\"者\\\""), std::string::npos);
        EXPECT_EQ(w.kept.find("http://" + storedHost() + "/pages") == std::string::npos, listening != storedHost());
        EXPECT_EQ(w.kept.find("http://" + storedHost() + "/c.html") == std::string::npos, listening != storedHost());
    }
}

TEST_F(QuotedRecordsTest, APostChangedSinceIsSentAsItNowIs) {
    const Written first = written("127.0.0.1:1");
    ASSERT_EQ(first.kept, first.copied);
    std::string oldTitle;
    changePosts([&](kit::Array& posts) {
        oldTitle = posts[0]["title"].stringValue();
        posts[0]["title"] = "改过的标题";
        posts[2]["readCount"] = 99999;
    });
    ASSERT_FALSE(oldTitle.empty());
    const Written after = written("127.0.0.1:1");
    EXPECT_EQ(after.kept, after.copied);
    EXPECT_NE(after.kept.find("\"title\":\"改过的标题\""), std::string::npos);
    EXPECT_EQ(occurrences(after.kept, "\"title\":\"" + oldTitle + "\""),
              occurrences(first.kept, "\"title\":\"" + oldTitle + "\"") - 1);
    EXPECT_NE(after.kept.find("\"readCount\":99999"), std::string::npos);

    // Over HTTP, asked twice: the same page, the new title.
    const kit::Value data{{"op_type", 21}, {"pageid", 1}};
    const kit::Value once = callAs("visit", 0, 24, data);
    EXPECT_EQ(callAs("visit", 0, 24, data), once);
    bool found = false;
    for (const kit::Value& post : once["postRecommendDetail"].arr()) found |= post["title"].str() == "改过的标题";
    for (const kit::Value& post : once["postDetail"].arr()) found |= post["title"].str() == "改过的标题";
    EXPECT_TRUE(found);
}

TEST_F(QuotedRecordsTest, APersonRenamedSinceIsShownByTheNewNameInPostsWrittenBefore) {
    std::string uid, oldName;
    server_->withStore([&](Store& store) {
        for (const kit::Value& post : ForumPostPages::posts(store).arr()) {
            if (post["anonymous"].intValue() == 1 || AccountTable::user(store, post["uid"].stringValue()).isNull()) {
                continue;
            }
            uid = post["uid"].stringValue();
            oldName = AccountTable::shownAs(store, uid)->nickname.stringValue();
            break;
        }
    });
    ASSERT_FALSE(uid.empty());
    const kit::Value data{{"op_type", 21}, {"pageid", 1}};
    auto namesShown = [&](const kit::Value& page, const std::string& name) {
        int n = 0;
        for (const char* list : {"postRecommendDetail", "postDetail"}) {
            for (const kit::Value& post : page[list].arr()) {
                n += post["uid"].stringValue() == uid && post["nickname"].stringValue() == name;
            }
        }
        return n;
    };
    // Written here and over HTTP for the address the server listens at, so
    // each writing finds what the one before it wrote.
    const std::string listening = server_->hostAndPort();
    const Written first = written(listening);
    ASSERT_EQ(first.kept, first.copied);
    ASSERT_NE(first.kept.find(kit::json::JsonWriter::quoted(oldName).value_or("?")), std::string::npos);
    const kit::Value before = callAs("visit", 0, 24, data);
    ASSERT_EQ(callAs("visit", 0, 24, data), before);
    const int shown = namesShown(before, oldName);
    ASSERT_GT(shown, 0);

    server_->withStore([&](Store& store) {
        kit::Value user = AccountTable::user(store, uid);
        user["nickname"] = "改了名的\"人\"";
        ASSERT_TRUE(AccountTable::save(store, uid, user));
    });
    const Written after = written(listening);
    EXPECT_EQ(after.kept, after.copied);
    EXPECT_NE(after.kept.find("改了名的\\\"人\\\""), std::string::npos);
    const kit::Value renamed = callAs("visit", 0, 24, data);
    EXPECT_EQ(namesShown(renamed, "改了名的\"人\""), shown);
    EXPECT_EQ(namesShown(renamed, oldName), 0);
}

TEST_F(QuotedRecordsTest, ADocumentOpenInTheTransactionHasNoneUntilItIsKeptAgain) {
    server_->withStore([&](Store& store) {
        (void)ForumPostPages::posts(store);
        EXPECT_NE(store.quotedRecords("forum_posts"), nullptr);
        store.at("forum_posts")["posts"].arr()[0]["title"] = "事务里改的";
        // The transaction's copy goes with it: its records get no kept texts.
        EXPECT_EQ(store.quotedRecords("forum_posts"), nullptr);
        EXPECT_EQ(ForumPostPages::kept(store, ForumPostPages::posts(store).arr()[0], "127.0.0.1:1").quoted, nullptr);
    });
    server_->withStore([&](Store& store) {
        (void)ForumPostPages::posts(store);
        QuotedRecords* quoted = store.quotedRecords("forum_posts");
        ASSERT_NE(quoted, nullptr);
        const kit::Value& post = ForumPostPages::posts(store).arr()[0];
        const auto& members = quoted->of(post);
        ASSERT_EQ(members.size(), post.dict_().size());
        bool title = false;
        std::size_t i = 0;
        for (const auto& [key, value] : post.dict_()) {
            if (key == "title") title = members[i].text == "\"事务里改的\"";
            ++i;
        }
        EXPECT_TRUE(title);
    });
}

TEST_F(QuotedRecordsTest, PostsPickedByIdAreTheSameFromTheKeptFormAndFromTheTransactionsCopy) {
    // Two posts that share an id (the first of them is the one picked), ids
    // asked twice, out of order, and one that no post has.
    std::int64_t shared = 0, second = 0, last = 0;
    long count = 0;
    changePosts([&](kit::Array& posts) {
        ASSERT_GE(posts.size(), 10u);
        count = long(posts.size());
        shared = posts[7]["id"].integerValue();
        posts[3]["id"] = shared;
        second = posts[1]["id"].integerValue();
        last = posts.back()["id"].integerValue();
    });
    const std::vector<std::int64_t> ids{last, shared, 987654321, second, shared, last};
    // Each found post as its place among the stored posts, -1 for none.
    auto picked = [&](bool openFirst) {
        std::vector<long> places;
        bool quoted = false;
        server_->withStore([&](Store& store) {
            if (openFirst) (void)store.at("forum_posts");
            const kit::Array& posts = ForumPostPages::posts(store).arr();
            for (const kit::Value* post : ForumPostPages::withIds(store, ids)) {
                places.push_back(post ? long(post - posts.data()) : -1);
            }
            quoted = store.quotedRecords("forum_posts") != nullptr;
        });
        EXPECT_EQ(quoted, !openFirst);
        return places;
    };
    const std::vector<long> kept = picked(false);
    const std::vector<long> open = picked(true);
    ASSERT_EQ(kept.size(), ids.size());
    EXPECT_EQ(kept, (std::vector<long>{count - 1, 3, -1, 1, 3, count - 1}));
    EXPECT_EQ(open, kept);
}

}  // namespace quoted_records_test
}  // namespace backend::testing
