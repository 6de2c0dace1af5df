// The account service's phone login over the shared account table.

#include <gtest/gtest.h>

#include "backend/server/handlers/AccountTable.h"

#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace account_login_test {

// Sends signed phone logins to the account service and checks what comes back: the account's
// record for a right password, one common refusal for the rest. digest() hashes a password with
// the service's salt and login() sends the result, so a test picks the phone and the hash on its
// own. Two statuses are read: the one under "result" is 1 for refused logins too, so only the
// top-level status tells whether someone got in. The last test adds a row to the store of the
// running server and logs in with it, which needs no restart.
constexpr int kAccountService = 2;

class AccountLoginTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        // The shipped fixtures and account table.
        restartOnShippedFixtures();
    }
    // The salt goes on both sides of the password before the MD5. It is looked up on each call, so
    // the digest follows the salt the service is set up with.
    std::string digest(const std::string& password) const {
        const std::string salt = service(kAccountService)["salt"].stringValue();
        return kit::digest::md5Hex(salt + password + salt);
    }
    // Sends the hash exactly as given, which lets the refusal rows pass clear text or nothing at
    // all.
    kit::Value login(const std::string& phone, const std::string& hashed) {
        kit::Value data{{"phead", header()},
                        {"logininfo", kit::Value{{"loginkey", phone},
                                                 {"password", hashed},
                                                 {"type", 0},
                                                 {"device_type", 4},
                                                 {"channelid", ""}}}};
        auto answer = exchange(signedRequest(kAccountService, 3, data));
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
};

TEST_F(AccountLoginTest, TheRightPasswordAnswersTheAccountsRecord) {
    kit::Value demo = login("13800138000", digest("demo1234"));
    EXPECT_EQ(demo["result"]["status"].intValue(), 1);
    EXPECT_EQ(demo["status"].intValue(), 1);
    const kit::Value& info = demo["user_info"];
    EXPECT_EQ(info["uid"], kit::Value("10086"));
    EXPECT_EQ(info["phone"].stringValue(), "13800138000");
    EXPECT_EQ(info["nickname"].stringValue(), "老司机阿杰");
    // The table row carries the password digest, so the answer must leave that key out.
    EXPECT_FALSE(info.has("password"));
    EXPECT_EQ(info["is_third_party"].intValue(), 0);
    EXPECT_FALSE(info["ref_car_types"].empty());

    // Another user gets the same shape without the demo user's own details.
    kit::Value other = login("13912345678", digest("qiche888"));
    ASSERT_EQ(other["status"].intValue(), 1);
    EXPECT_EQ(other["user_info"]["uid"], kit::Value("10087"));
    EXPECT_EQ(other["user_info"]["nickname"].stringValue(), "青衫自驾");
    EXPECT_TRUE(other["user_info"]["ref_car_types"].empty());
    // Its counts are its own relation rows.
    EXPECT_EQ(other["user_info"]["user_extra_info"]["fansCount"].intValue(), 4);
}

TEST_F(AccountLoginTest, WrongPasswordsAndUnknownPhonesAreRefused) {
    struct Row {
        const char* name;
        std::string phone;
        std::string hashed;
    };
    // The clear-text row holds the right password undigested: it fails because the server compares
    // digests and does not hash what arrives. The rows with empty fields make sure an empty value
    // never matches an account that has no phone or password.
    const std::vector<Row> rows = {
        {"wrong password", "13800138000", digest("demo12345")},
        {"the password in the clear", "13800138000", "demo1234"},
        {"unknown phone", "13000000000", digest("demo1234")},
        {"empty phone", "", digest("demo1234")},
        {"empty password", "13800138000", ""},
        {"an account without a password", "", ""},
        {"CJK and emoji", "手机😀", digest("密码😀")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Value answer = login(row.phone, row.hashed);
        EXPECT_EQ(answer["result"]["status"].intValue(), 1);
        EXPECT_EQ(answer["status"].intValue(), 0);
        EXPECT_EQ(answer["message"].stringValue(), "用户名或密码错误");
        EXPECT_FALSE(answer.has("user_info"));
    }
}

TEST_F(AccountLoginTest, AnAccountAddedToTheTableCanSignIn) {
    std::string uid;
    server_->withStore([&](Store& store) {
        uid = backend::AccountTable::create(store, kit::Value{{"phone", "13700001111"},
                                                        {"password", digest("newpass1")},
                                                        {"nickname", "新来的"},
                                                        {"sex", 2},
                                                        {"icon", ""}});
    });
    kit::Value answer = login("13700001111", digest("newpass1"));
    ASSERT_EQ(answer["status"].intValue(), 1);
    EXPECT_EQ(answer["user_info"]["nickname"].stringValue(), "新来的");
    EXPECT_EQ(answer["user_info"]["uid"], kit::Value(uid));
    // New accounts are numbered from 10100, well clear of the shipped users 10086 and 10087 above.
    EXPECT_EQ(uid, "10100");
}

}  // namespace account_login_test
}  // namespace backend::testing
