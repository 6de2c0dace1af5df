// The stand-in's one store: a database file that a second run opens with
// everything the first kept, requests that keep all or nothing, a damaged
// file left alone beside a fresh store, and a kill between commits.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backend/server/Database.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

extern char** environ;

namespace backend::testing {
namespace store_test {

constexpr const char* kWriterPath = "VANTREL_STORE_WRITER_PATH";

class StoreTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        database_ = home() + "/standin/store.sqlite";
    }
    // A server of the shipped fixtures (or others) on the test's database file.
    void run(const std::string& fixtures = BackendServer::defaultFixturesDir()) {
        kit::HttpClient::cancelAll();
        if (server_) server_->stop();
        server_.reset();
        server_ = std::make_unique<BackendServer>(settings_, fixtures, ServerLimits{}, database_);
        ASSERT_TRUE(server_->start());
    }
    kit::Value profileUpdate(const std::string& uid, kit::Value userinfo) {
        return callAs(uid, 2, 1, kit::Value{{"type", 2}, {"userinfo", std::move(userinfo)}});
    }
    kit::Value userInfo(const std::string& asker, const std::string& uid) {
        return callAs(asker, 0, 4, kit::Value{{"userid", uid}})["user_info"];
    }
    std::string database_;
};

TEST_F(StoreTest, ASecondRunOnTheSameFileHasEveryChangeOfTheFirst) {
    run();
    EXPECT_EQ(profileUpdate("10086", kit::Value{{"nickname", "%E6%96%B0%E5%90%8D"}, {"age", 41}})["status"].intValue(),
              1);
    EXPECT_EQ(callAs("10086", 2, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}})["status"].intValue(), 1);
    EXPECT_EQ(callAs("10086", 1, 15, kit::Value{{"op_type", 11}})["status"].intValue(), 1);
    const std::int64_t coins = callAs("10086", 1, 2, kit::Value{{"op_type", 1}})["rank_ref_infos"]["assets"].integerValue();

    run();
    const kit::Value info = userInfo("10086", "10086");
    EXPECT_EQ(info["nickname"], kit::Value("新名"));
    EXPECT_EQ(info["age"].intValue(), 41);
    // The signature the account had is kept, not a fixture's.
    EXPECT_EQ(info["comment"], kit::Value("开车不喝酒，喝酒不开车"));
    EXPECT_EQ(userInfo("10086", "20017")["user_extra_info"]["relation"].intValue(), 1);
    EXPECT_EQ(callAs("10086", 1, 2, kit::Value{{"op_type", 1}})["rank_ref_infos"]["assets"].integerValue(), coins);

    // Starting afresh is removing the file.
    server_->stop();
    server_.reset();
    std::filesystem::remove(database_);
    run();
    EXPECT_EQ(userInfo("10086", "10086")["nickname"], kit::Value("老司机阿杰"));
}

TEST_F(StoreTest, ARefusedRequestKeepsNothingOfWhatItChanged) {
    run();
    // A handler that changes a document and a table on its way, then refuses.
    server_->addHandler("QA_platform", 99, std::nullopt, [](ServiceCall& call) {
        call.store.at("scratch")["written"] = 1;
        FollowTable::setFollowing(call.store, "10086", "20023", true);
        const bool refuse = call.request.data["refuse"].intValue() == 1;
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", refuse ? 0 : 1}};
    });
    auto kept = [&] {
        bool doc = false;
        bool row = false;
        server_->withStore([&](Store& store) {
            doc = store.has("scratch");
            row = FollowTable::follows(store, "10086", "20023");
        });
        return std::make_pair(doc, row);
    };
    callAs("10086", 0, 99, kit::Value{{"refuse", 1}});
    EXPECT_EQ(kept(), std::make_pair(false, false));
    callAs("10086", 0, 99, kit::Value{{"refuse", 0}});
    EXPECT_EQ(kept(), std::make_pair(true, true));

    // A real refusal: an exchange the balance cannot pay takes no coins and no places.
    std::int64_t before = 0;
    server_->withStore([&](Store& store) {
        Wallet::addCoins(store, "10087", 10 - Wallet::figures(store, "10087").coins);
        before = store.at("goods_mall")["goods"].at(0)["rest"].integerValue();
    });
    kit::Value sendInfo{{"consignee", "王"}, {"phone", "13912345678"}, {"address", "深圳"}};
    const std::int64_t goods = 0;
    kit::Value refused;
    server_->withStore([&](Store& store) { refused = store.at("goods_mall")["goods"].at(goods)["id"]; });
    const kit::Value answer =
        callAs("10087", 1, 10, kit::Value{{"goods_id", refused}, {"num", 99}, {"sendInfo", sendInfo}});
    EXPECT_LE(answer["status"].intValue(), 0);
    server_->withStore([&](Store& store) {
        EXPECT_EQ(Wallet::figures(store, "10087").coins, 10);
        EXPECT_EQ(store.at("goods_mall")["goods"].at(0)["rest"].integerValue(), before);
    });
}

TEST_F(StoreTest, ReadsWriteNothingAndEveryReadSeesWhatWasLastKept) {
    run();
    server_->addHandler("QA_platform", 98, std::nullopt, [](ServiceCall& call) {
        kit::Value& mall = call.store.at("goods_mall");
        const kit::Value seen = mall["note"];
        if (call.request.data.has("note")) mall["note"] = call.request.data["note"];
        const bool refuse = call.request.data["refuse"].intValue() == 1;
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", refuse ? 0 : 1}, {"seen", seen}};
    });
    auto written = [&] {
        std::int64_t n = 0;
        server_->withStore([&](Store& store) { n = store.db().totalChanges(); });
        return n;
    };
    // The forum's posts and the mall read again and again: nothing is written.
    callAs("10086", 0, 24, kit::Value{{"op_type", 1}, {"pageid", 1}, {"pid", 0}, {"tag_id", 0}});
    callAs("10086", 0, 98, kit::Value::dict());
    const std::int64_t before = written();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(callAs("10086", 0, 24, kit::Value{{"op_type", 1}, {"pageid", 2}, {"pid", 0}, {"tag_id", 0}})["status"]
                      .intValue(),
                  1);
        EXPECT_TRUE(callAs("10086", 0, 98, kit::Value::dict())["seen"].isNull());
    }
    EXPECT_EQ(written(), before);

    // A change refused is not seen; a change kept is, by the next request and by a second run.
    EXPECT_TRUE(callAs("10086", 0, 98, kit::Value{{"note", "refused"}, {"refuse", 1}})["seen"].isNull());
    EXPECT_TRUE(callAs("10086", 0, 98, kit::Value::dict())["seen"].isNull());
    EXPECT_EQ(written(), before);
    callAs("10086", 0, 98, kit::Value{{"note", "kept"}});
    EXPECT_GT(written(), before);
    EXPECT_EQ(callAs("10086", 0, 98, kit::Value::dict())["seen"], kit::Value("kept"));
    callAs("10086", 0, 98, kit::Value{{"note", "kept again"}});
    EXPECT_EQ(callAs("10086", 0, 98, kit::Value::dict())["seen"], kit::Value("kept again"));
    run();
    server_->addHandler("QA_platform", 98, std::nullopt, [](ServiceCall& call) {
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1},
                          {"seen", call.store.at("goods_mall")["note"]}};
    });
    EXPECT_EQ(callAs("10086", 0, 98, kit::Value::dict())["seen"], kit::Value("kept again"));
}

// A handler that stores what JSON cannot carry is answered with an error and
// the document stays as it was: nothing stored earlier is lost with it.
TEST_F(StoreTest, ADocumentThatCannotBeWrittenIsAnErrorThatKeepsWhatWasThere) {
    run();
    server_->addHandler("QA_platform", 96, std::nullopt, [](ServiceCall& call) {
        kit::Value& rows = call.store.at(call.request.data["doc"].stringValue(), [] { return kit::Value::array(); });
        if (!rows.isArray()) rows = kit::Value::array();
        // Bytes no request could deliver: the code's own slip, not a client's.
        rows.push(call.request.data["bad"].intValue() == 1 ? kit::Value(std::string("\xFF\xFE")) : kit::Value("好"));
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1}};
    });
    auto body = [&](const std::string& name) {
        std::string text;
        server_->withStore([&](Store& store) {
            text = store.db().one("SELECT body FROM documents WHERE name = ?", {name}).value_or(kit::Value()).stringValue();
        });
        return text;
    };
    EXPECT_EQ(callAs("10086", 0, 96, kit::Value{{"doc", "scratch"}})["status"].intValue(), 1);
    EXPECT_EQ(callAs("10086", 0, 96, kit::Value{{"doc", "scratch"}})["status"].intValue(), 1);
    const kit::Value refused = callAs("10086", 0, 96, kit::Value{{"doc", "scratch"}, {"bad", 1}});
    EXPECT_EQ(refused["result"]["status"].intValue(), 0);
    EXPECT_EQ(body("scratch"), R"(["好","好"])");
    EXPECT_EQ(callAs("10086", 0, 96, kit::Value{{"doc", "scratch"}})["status"].intValue(), 1);
    EXPECT_EQ(body("scratch"), R"(["好","好","好"])");
}

TEST_F(StoreTest, AReadSeesTheRequestsOwnChangesAndMakesNothing) {
    run();
    server_->addHandler("QA_platform", 97, std::nullopt, [](ServiceCall& call) {
        const kit::Value before = call.store.read("goods_mall")["note"];
        call.store.at("goods_mall")["note"] = call.request.data["note"];
        const kit::Value after = call.store.read("goods_mall")["note"];
        const bool absent = call.store.read("nothing_here").isDict() && call.store.read("nothing_here").empty();
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1},
                          {"before", before}, {"after", after}, {"absent", absent}};
    });
    const kit::Value first = callAs("10086", 0, 97, kit::Value{{"note", "one"}});
    EXPECT_TRUE(first["before"].isNull());
    EXPECT_EQ(first["after"], kit::Value("one"));
    EXPECT_TRUE(first["absent"].boolValue());
    const kit::Value second = callAs("10086", 0, 97, kit::Value{{"note", "two"}});
    EXPECT_EQ(second["before"], kit::Value("one"));
    EXPECT_EQ(second["after"], kit::Value("two"));
    server_->withStore([](Store& store) { EXPECT_FALSE(store.has("nothing_here")); });
}

// What a request reads after a write is the document's stored text read
// back, as a second run reads it: every value reads back as it was written,
// a dictionary whose keys spell the store's tags for dates and bytes
// ("$date", "$data") as a dictionary, a date and bytes as themselves.
TEST_F(StoreTest, EveryValueReadsBackAsItWasWrittenWhateverItsKeysSpell) {
    const kit::Date date{5};
    const kit::Bytes bytes{0xE5, 0xA5, 0xBD};
    struct Case {
        const char* name;
        kit::Value value;
    };
    const std::vector<Case> cases = {
        {"$date", kit::Value{{"$date", 5}}},
        {"$data", kit::Value{{"$data", "5aW9"}}},
        {"$$date", kit::Value{{"$$date", 5}}},
        {"$$$data", kit::Value{{"$$$data", "5aW9"}}},
        {"$", kit::Value{{"$", 5}}},
        {"$$", kit::Value{{"$$", "5aW9"}}},
        {"$date beside a key", kit::Value{{"$date", 5}, {"beside", 1}}},
        {"$data beside $$data", kit::Value{{"$data", "5aW9"}, {"$$data", "5aW9"}}},
        {"$date holding text", kit::Value{{"$date", "5"}}},
        {"$Date, $dates, date", kit::Value{{"$Date", 5}, {"$dates", 5}, {"date", 5}}},
        {"nested", kit::Value{{"outer", kit::Value{{"$date", kit::Value{{"$data", "5aW9"}}}}}}},
        {"in a list", kit::Value::array({kit::Value{{"$$date", 5}}, kit::Value{{"$data", "5aW9"}}})},
        {"a date", kit::Value(date)},
        {"bytes", kit::Value(bytes)},
        {"$date holding a date", kit::Value{{"$date", kit::Value(date)}}},
        {"$data holding bytes beside a date", kit::Value{{"$data", kit::Value(bytes)}, {"when", kit::Value(date)}}},
    };
    run();
    // Written by requests: the JSON-borne ones as a handler keeps what it is sent.
    server_->addHandler("QA_platform", 95, std::nullopt, [](ServiceCall& call) {
        call.store.at("read_back")["sent"] = call.request.data["note"];
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 1}};
    });
    kit::Value sent = kit::Value::dict();
    for (const Case& c : cases) {
        if (c.value.isDate() || c.value.isData() || kit::json::write(c.value) == std::nullopt) continue;
        sent[c.name] = c.value;
    }
    ASSERT_EQ(callAs("10086", 0, 95, kit::Value{{"note", sent}})["status"].intValue(), 1);
    server_->withStore([&](Store& store) {
        for (const Case& c : cases) store.at("read_back")["kept"][c.name] = c.value;
    });
    auto expectAsWritten = [&](const char* when) {
        server_->withStore([&](Store& store) {
            const kit::Value& back = store.read("read_back");
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(when) + ": " + c.name);
                EXPECT_TRUE(back["kept"][c.name] == c.value);
                if (sent.has(c.name)) {
                    EXPECT_TRUE(back["sent"][c.name] == c.value);
                }
            }
        });
    };
    // The next request, and a second run.
    expectAsWritten("read back");
    run();
    expectAsWritten("a second run");
}

// A store written before keys spelling a tag were escaped reads as it was
// written: its tags as dates and bytes, its other keys as they are.
TEST_F(StoreTest, AStoreWrittenBeforeKeysWereEscapedReadsAsItWasWritten) {
    run();
    server_->stop();
    server_.reset();
    {
        Database db;
        ASSERT_TRUE(db.open(database_));
        ASSERT_TRUE(db.run("DELETE FROM meta WHERE key = 'tag_keys_escaped'"));
        ASSERT_TRUE(db.run("INSERT OR REPLACE INTO documents(name, body) VALUES('old_form', ?)",
                           {R"({"tag":{"$date":5},"key":{"$$date":5},"both":{"$date":5,"$$data":"x"},"plain":{"$":1}})"}));
    }
    run();
    server_->withStore([&](Store& store) {
        const kit::Value& old = store.read("old_form");
        EXPECT_TRUE(old["tag"] == kit::Value(kit::Date{5}));
        EXPECT_TRUE(old["key"] == (kit::Value{{"$$date", 5}}));
        EXPECT_TRUE(old["both"] == (kit::Value{{"$date", 5}, {"$$data", "x"}}));
        EXPECT_TRUE(old["plain"] == (kit::Value{{"$", 1}}));
    });
}

TEST_F(StoreTest, ADamagedOrForeignFileIsLeftAloneAndAFreshStoreServesBesideIt) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string("this is a note, not a store\n")},
        {"a damaged database", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->stop();
        server_.reset();
        std::filesystem::remove_all(home() + "/standin");
        std::filesystem::create_directories(home() + "/standin");
        ASSERT_TRUE(kit::file::writeAtomically(database_, c.bytes));
        run();
        EXPECT_FALSE(server_->storeNote().empty());
        EXPECT_NE(server_->storeNote().find("damaged"), std::string::npos);
        EXPECT_EQ(server_->storeNote().find('\n'), std::string::npos);
        // It serves from the fixtures, and keeps what it is told.
        EXPECT_EQ(userInfo("10086", "10086")["nickname"], kit::Value("老司机阿杰"));
        EXPECT_EQ(profileUpdate("10086", kit::Value{{"age", 33}})["status"].intValue(), 1);
        run();
        EXPECT_EQ(userInfo("10086", "10086")["age"].intValue(), 33);
        // The damaged file is as it was.
        EXPECT_EQ(kit::file::read(database_).value_or(""), c.bytes);
    }
}

// A fresh store makes its users' tables (accounts and profiles, follows,
// wallets, coin records) when they are first asked for, not when it is
// seeded.  Such a store, reopened before that, and first asked by a request
// that is then refused, answers the requests after it as a store made whole
// at once does, and the documents the tables are made from read as gone.
TEST_F(StoreTest, AStoreThatMakesItsTablesOnFirstNeedAnswersAsOneMadeWhole) {
    // The shipped fixtures with a collection of a name no other store of
    // this process was seeded from: the first store of them is seeded, the
    // second is made whole to be kept as their template.
    static int copies = 0;
    const std::string fixtures = home() + "/own_fixtures";
    std::filesystem::copy(BackendServer::defaultFixturesDir(), fixtures, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(kit::file::writeAtomically(
        fixtures + "/store/test_" + std::to_string(::getpid()) + "_" + std::to_string(++copies) + ".json", "{}"));
    // Replies as texts, the server's address (which differs) left out.
    auto answers = [&] {
        std::vector<std::string> texts;
        for (const kit::Value& reply : {
                 callAs("10086", 0, 24, kit::Value{{"op_type", 1}, {"pageid", 1}, {"pid", 0}, {"tag_id", 0}}),
                 userInfo("10086", "20017"),
                 userInfo("10087", "10086"),
                 callAs("10086", 1, 2, kit::Value{{"op_type", 1}})["rank_ref_infos"],
             }) {
            texts.push_back(kit::text::replaceAll(kit::json::write(reply, false).value_or(""), server_->hostAndPort(), "HOST"));
        }
        return texts;
    };

    database_ = home() + "/first/store.sqlite";
    run(fixtures);
    run(fixtures);
    server_->addHandler("QA_platform", 99, std::nullopt, [](ServiceCall& call) {
        FollowTable::setFollowing(call.store, "10086", "20023", true);
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 0}};
    });
    EXPECT_EQ(callAs("10086", 0, 99, kit::Value::dict())["status"].intValue(), 0);
    const std::vector<std::string> first = answers();
    server_->withStore([](Store& store) {
        EXPECT_FALSE(store.has("accounts"));
        EXPECT_FALSE(store.has("user_profiles"));
        EXPECT_FALSE(FollowTable::follows(store, "10086", "20023"));
    });
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first[0].find("\"postDetail\":[{"), std::string::npos) << first[0];
    EXPECT_NE(first[1].find("\"nickname\":\"川西老王\""), std::string::npos) << first[1];
    EXPECT_NE(first[2].find("\"nickname\":\"老司机阿杰\""), std::string::npos) << first[2];
    EXPECT_NE(first[3].find("\"assets\":"), std::string::npos) << first[3];

    database_ = home() + "/whole/store.sqlite";
    run(fixtures);
    EXPECT_EQ(answers(), first);
}

// Run on its own by the kill test: commits one follow a transaction and
// says so on standard output, until it is killed.
TEST(StoreWriter, CommitsAndReportsUntilKilled) {
    const char* path = std::getenv(kWriterPath);
    if (!path) GTEST_SKIP() << "run by the kill test";
    Store store(BackendServer::defaultFixturesDir(), path);
    for (int i = 0;; ++i) {
        const bool ok = store.transact([&] {
            return FollowTable::setFollowing(store, "10088", "w" + std::to_string(i), true);
        });
        if (!ok) std::_Exit(3);
        const std::string line = "commit " + std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(4);
    }
}

TEST_F(StoreTest, AKillBetweenWritesLosesNothingCommitted) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string filter = "--gtest_filter=StoreWriter.CommitsAndReportsUntilKilled";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string env = std::string(kWriterPath) + "=" + database_;
    std::vector<char*> envp;
    // The writer is this program run again for one test: a shard of the run
    // it belongs to would leave that test out.
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).rfind("GTEST_SHARD_INDEX=", 0) == 0 || std::string_view(*e).rfind("GTEST_TOTAL_SHARDS=", 0) == 0) continue;
        envp.push_back(*e);
    }
    envp.push_back(env.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // Reads the commits the writer reported until 40 are confirmed, then kills it mid-stream.
    std::string said;
    int confirmed = -1;
    char buf[256];
    while (confirmed < 40) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, std::size_t(n));
        // Whole lines only; the test program's own lines are not commits.
        std::size_t end;
        while ((end = said.find('\n')) != std::string::npos) {
            const std::string line = said.substr(0, end);
            said.erase(0, end + 1);
            if (line.rfind("commit ", 0) == 0) confirmed = std::stoi(line.substr(7));
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    ASSERT_GE(confirmed, 40);

    Store store(BackendServer::defaultFixturesDir(), database_);
    EXPECT_TRUE(store.openingNote().empty()) << store.openingNote();
    std::int64_t follows = 0;
    store.transact([&] {
        follows = FollowTable::followCount(store, "10088");
        return true;
    });
    // The fixtures' two follows and every confirmed commit (and maybe one more).
    EXPECT_GE(follows, 2 + confirmed + 1);
}

}  // namespace store_test
}  // namespace backend::testing
