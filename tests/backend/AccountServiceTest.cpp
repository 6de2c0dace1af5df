// The account service's stand-in keeps accounts for the run: registration,
// outside-account sign-in, the SMS code it "texts", and the account-modify
// operations that check numbers and change passwords and phones.

#include <gtest/gtest.h>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/UploadRecords.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace {

// Plays the client's account requests against a server that starts without users, then checks both
// the reply and what the store holds. call() signs and sends; sendCode(), modify(),
// registerPhone() and outsideSignIn() shape the body for it; accounts() and sms() copy the tables
// out for comparison. Registration, reset, binding and a phone change need an unused code texted
// to the number concerned, so a test texts first and acts second. A top-level status of 1 means
// done, -1 a wrong password, -2 a number already taken and 0 another refusal.
constexpr int kAccount = 2;

class AccountServiceTest : public BackendServerTest {
protected:
    // A fixed salt is enough here because the service stores the digest it is sent and compares it
    // as it stands. Only an old password sent as typed needs the service's own salt.
    static std::string digestOf(const std::string& password) { return kit::digest::md5Hex("s" + password + "s"); }

    // The uid in the head decides who is asking: "visit" is someone not signed in, and a test acts
    // as a user by passing that user's uid.
    kit::Value call(std::int64_t funid, kit::Value data, const std::string& uid = "visit", bool upload = false) {
        kit::Value head = header();
        head["uid"] = uid;
        data["phead"] = head;
        // Signed before the file is attached, so the signature is made from the data alone.
        kit::HttpRequest req = signedRequest(kAccount, funid, data);
        if (upload) {
            req.multipart = true;
            // The escape \xD8 ends at the j, which is no hex digit, so the file is 12 bytes long:
            // two raw ones and the ten of "jpeg-bytes".
            req.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", "\xFF\xD8jpeg-bytes"};
        }
        auto answer = exchange(std::move(req));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }

    // The caller chooses the code and the service only records it, which is why the tests know
    // what to expect in sms().
    kit::Value sendCode(const std::string& phone, const std::string& code) {
        return call(5, kit::Value{{"phone", phone}, {"content", code}});
    }
    // By op: 1 asks whether a number is free, 2 changes the password given the old one, 3 resets
    // it, 4 moves the user to another phone with the current password as proof, 5 binds a phone
    // and password to an outside account. Passing "" still sends a digest, the one of "ss", and
    // not an empty field.
    kit::Value modify(int op, const std::string& phone, const std::string& password, const std::string& old,
                      const std::string& uid = "visit") {
        return call(4,
                    kit::Value{{"op_type", op}, {"phone", phone}, {"password", digestOf(password)},
                               {"old_pwd", digestOf(old)}},
                    uid);
    }
    // A registration as the client makes it: a code texted to the number first.
    kit::Value registerPhone(const std::string& phone, const std::string& password, const std::string& nickname,
                             bool upload = true, bool texted = true) {
        // The cases about codes turn this off, so that they alone decide which number holds one.
        if (texted) sendCode(phone, "2468");
        kit::Value userinfo{{"phone", phone},      {"password", digestOf(password)}, {"nickname", nickname},
                            {"sex", 2},            {"icon", ""},                     {"is_third_party", 0},
                            {"channelid", ""}};
        return call(1, kit::Value{{"userinfo", userinfo}, {"type", 1}, {"ftype", 1}, {"fsuffix", "jpg"}}, "visit",
                    upload);
    }
    // Goes through the same function and type as a registration, but with an outside id in place
    // of phone and password, and with no file or code.
    kit::Value outsideSignIn(const std::string& id, const std::string& nickname) {
        kit::Value userinfo{{"third_party_id", id}, {"nickname", nickname}, {"sex", 1},
                            {"icon", "http://img.test/a.jpg"}, {"is_third_party", 1}, {"channelid", ""},
                            {"wx_unionid", "u"}};
        return call(1, kit::Value{{"userinfo", userinfo}, {"type", 1}});
    }

    kit::Value accounts() {
        kit::Value copy;
        server_->withStore([&](Store& s) {
            // next_uid is copied along with the users, so comparing two copies also shows whether
            // a refused request used up a uid.
            copy = kit::Value{{"users", backend::AccountTable::users(s)},
                              {"next_uid", *s.db().one("SELECT value FROM meta WHERE key = 'next_uid'")}};
        });
        return copy;
    }
    kit::Value sms() {
        kit::Value copy;
        // The codes texted and not used yet.
        server_->withStore([&](Store& s) {
            // Set to an empty dict first, so that has() and size() work when no code is waiting.
            copy = kit::Value::dict();
            for (const auto& row : s.db().rows("SELECT phone, code FROM sms_codes WHERE used = 0")) {
                copy[row[0].stringValue()] = row[1];
            }
        });
        return copy;
    }
};

TEST_F(AccountServiceTest, RegistrationCreatesAnAccountOnceForANumber) {
    EXPECT_EQ(modify(1, "13800138000", "", "")["status"].intValue(), 1);

    // Nicknames travel percent-encoded: the six escapes are the UTF-8 bytes of the two characters
    // expected below, followed by a plain "12".
    kit::Value first = registerPhone("13800138000", "secret1", "%E8%BD%A6%E5%8F%8B12");
    EXPECT_EQ(first["result"]["status"].intValue(), 1);
    EXPECT_EQ(first["status"].intValue(), 1);
    const kit::Value& info = first["user_info"];
    EXPECT_EQ(info["uid"].stringValue(), "10100");
    EXPECT_EQ(info["nickname"].stringValue(), "车友12");
    EXPECT_EQ(info["phone"].stringValue(), "13800138000");
    EXPECT_EQ(info["sex"].intValue(), 2);
    EXPECT_FALSE(info.has("password"));

    // The avatar of the upload is served where "icon" says.
    const std::string icon = info["icon"].stringValue();
    // Keeps only the path of the icon address, and the request below adds the host of the running
    // server. Without "/storage/files/" in the address, find() gives npos and substr() throws,
    // which fails the test.
    const std::string path = icon.substr(icon.find("/storage/files/"));
    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    get.url = "http://" + server_->hostAndPort() + path;
    auto avatar = exchange(get);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->body, "\xFF\xD8jpeg-bytes");

    const kit::Value table = accounts();
    EXPECT_EQ(table["next_uid"].intValue(), 10101);
    EXPECT_EQ(table["users"]["10100"]["password"].stringValue(), digestOf("secret1"));

    // The number is now taken: the check answers -2 and a second registration is refused.
    kit::Value check = modify(1, "13800138000", "", "");
    EXPECT_EQ(check["status"].intValue(), -2);
    EXPECT_EQ(check["message"].stringValue(), "手机号已被注册");
    // registerPhone() texts a fresh code first, so this refusal comes from the taken number and
    // not from a missing code.
    kit::Value again = registerPhone("13800138000", "other11", "abc");
    EXPECT_EQ(again["status"].intValue(), -2);
    EXPECT_FALSE(again.has("user_info"));
    EXPECT_EQ(accounts()["users"].size(), 1u);
}

TEST_F(AccountServiceTest, RegistrationRefusesWhatItCannotStoreWhole) {
    struct Row {
        const char* name;
        std::string phone;
        std::string nickname;
        bool upload;
    };
    // Each row breaks one thing. "%20%20" is not empty as sent but decodes to two spaces, and
    // "%FF%FE" decodes to bytes that cannot occur in UTF-8.
    const Row rows[] = {
        {"no avatar", "13800138001", "abc", false},
        {"twelve digits", "138001380012", "abc", true},
        {"letters in the number", "1380013800a", "abc", true},
        {"nickname of spaces", "13800138001", "%20%20", true},
        {"nickname not UTF-8", "13800138001", "%FF%FE", true},
        {"overlong nickname", "13800138001", std::string(40, 'x'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Value r = registerPhone(row.phone, "secret1", row.nickname, row.upload);
        EXPECT_EQ(r["result"]["status"].intValue(), 1);
        // Without the avatar it is not a registration at all: the fixture answers.
        if (row.upload) {
            EXPECT_NE(r["status"].intValue(), 1);
        }
        EXPECT_FALSE(r.has("user_info"));
    }
    EXPECT_EQ(accounts()["users"].size(), 0u);
}

TEST_F(AccountServiceTest, AnAvatarIsAFileOfItsOwnerHeldToTheUploadLimits) {
    const std::string dir = home() + "/objects";
    std::filesystem::create_directories(dir);
    const std::string avatar = "\xFF\xD8jpeg-bytes";
    // One byte under the avatar's size, 11 against 12, so the upload is just too large. The second
    // round sets the limit to exactly 12 and must pass: the limit itself is allowed.
    settings_["storage"]["max_file_bytes"] = std::int64_t(avatar.size() - 1);
    // The new limit is applied by restarting, and the objects directory is set after that. The
    // second round keeps the same order.
    restartWith({});
    server_->setObjectsDir(dir);
    kit::Value refused = registerPhone("13800138002", "secret1", "abc");
    EXPECT_EQ(refused["message"].stringValue(), "头像上传失败，请重新选择图片");
    EXPECT_EQ(accounts()["users"].size(), 0u) << "nothing of a refused registration is kept";
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    settings_["storage"]["max_file_bytes"] = std::int64_t(avatar.size());
    restartWith({});
    server_->setObjectsDir(dir);
    kit::Value kept = registerPhone("13800138002", "secret1", "abc");
    ASSERT_EQ(kept["status"].intValue(), 1);
    const std::string uid = kept["user_info"]["uid"].stringValue();
    // The file is named by the MD5 of its content. value_or("") turns a missing file into a failed
    // comparison.
    EXPECT_EQ(kit::file::read(dir + "/" + kit::digest::md5Hex(avatar)).value_or(""), avatar);
    server_->withStore([&](Store& store) {
        // The 12 bytes are counted against the new user's uid, although the request was sent as a
        // visitor.
        EXPECT_EQ(UploadRecords::bytesOf(store, uid), std::int64_t(avatar.size()));
        for (const auto& [key, object] : std::as_const(UploadRecords::objects(store)).dict_()) {
            EXPECT_FALSE(object.has("bytes")) << key << " is a file, not bytes in the database";
        }
    });
}

TEST_F(AccountServiceTest, OutsideAccountsSignInToTheSameUserEachTime) {
    kit::Value first = outsideSignIn("wx-open-1", "%E6%99%B4%E5%B7%9D");
    // The same outside id with another nickname: the id alone finds the user, and the name from
    // the first sign-in stays.
    kit::Value second = outsideSignIn("wx-open-1", "other");
    EXPECT_EQ(first["user_info"]["uid"].stringValue(), second["user_info"]["uid"].stringValue());
    EXPECT_EQ(second["user_info"]["nickname"].stringValue(), "晴川");
    EXPECT_EQ(second["user_info"]["phone"].stringValue(), "");
    EXPECT_EQ(accounts()["users"].size(), 1u);
}

TEST_F(AccountServiceTest, SmsKeepsTheLastCodePerNumberAndRefusesOddInput) {
    EXPECT_EQ(sendCode("13800138000", "4821")["status"].intValue(), 1);
    EXPECT_EQ(sendCode("13800138000", "1234")["status"].intValue(), 1);
    EXPECT_EQ(sms()["13800138000"].stringValue(), "1234");
    // In turn: a number of ten digits, a code of five, a letter in the code, and a number whose
    // first digit is the full-width form. That last one looks right but is not eleven ASCII
    // digits.
    for (const auto& [phone, code] : {std::pair<std::string, std::string>{"1380013800", "1234"},
                                      {"13800138000", "12345"},
                                      {"13800138000", "12a4"},
                                      {"１3800138000", "1234"}}) {
        EXPECT_EQ(sendCode(phone, code)["status"].intValue(), 0) << phone << " " << code;
    }
    EXPECT_EQ(sms().size(), 1u);
    // Neither number nor code may reach the log. Searching for "1234" also catches the refused
    // "12345".
    for (const auto& line : kit::log::captured()) {
        EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
        EXPECT_EQ(line.find("1234"), std::string::npos) << line;
    }
}

TEST_F(AccountServiceTest, ChangePasswordNeedsTheOldOne) {
    const std::string uid = registerPhone("13800138000", "secret1", "abc")["user_info"]["uid"].stringValue();
    kit::Value wrong = modify(2, "13800138000", "newpass", "guess11", uid);
    EXPECT_EQ(wrong["status"].intValue(), -1);
    EXPECT_EQ(wrong["message"].stringValue(), "原密码错误");
    EXPECT_EQ(accounts()["users"][uid]["password"].stringValue(), digestOf("secret1"));

    // A visitor cannot change anyone's password.
    EXPECT_EQ(modify(2, "13800138000", "newpass", "secret1")["status"].intValue(), 0);

    EXPECT_EQ(modify(2, "13800138000", "newpass", "secret1", uid)["status"].intValue(), 1);
    EXPECT_EQ(accounts()["users"][uid]["password"].stringValue(), digestOf("newpass"));

    // The certify form sends the old password as typed; the service digests
    // it with the salt the client digests passwords with.
    const std::string salt = service(0)["salt"].stringValue();
    auto real = [&](const std::string& p) { return kit::digest::md5Hex(salt + p + salt); };
    auto change = [&](const kit::Value& old, const std::string& next) {
        // Built by hand because modify() would digest old_pwd, and these requests must send it
        // untouched.
        return call(4,
                    kit::Value{{"op_type", 2}, {"phone", "13800138000"}, {"password", real(next)}, {"old_pwd", old}},
                    uid);
    };
    // The stored password was made with digestOf(), so the old one goes as that digest. From here
    // on the stored value uses the service's salt, and the typed "typed1" can match it below.
    ASSERT_EQ(change(kit::Value(digestOf("newpass")), "typed1")["status"].intValue(), 1);
    EXPECT_EQ(change(kit::Value("wrong1"), "typed2")["status"].intValue(), -1);
    EXPECT_EQ(change(kit::Value(""), "typed2")["status"].intValue(), -1);
    EXPECT_EQ(change(kit::Value("typed1"), "typed2")["status"].intValue(), 1);
    EXPECT_EQ(accounts()["users"][uid]["password"].stringValue(), real("typed2"));
}

TEST_F(AccountServiceTest, ResetNeedsARegisteredNumberThatWasSentACode) {
    const std::string uid = registerPhone("13800138000", "secret1", "abc")["user_info"]["uid"].stringValue();
    kit::Value unknown = modify(3, "13900000000", "newpass", "");
    EXPECT_EQ(unknown["status"].intValue(), 0);
    EXPECT_EQ(unknown["message"].stringValue(), "该手机号未注册");

    // The number was texted a code when it registered, but registering spent it, so a reset needs
    // a new one.
    EXPECT_EQ(modify(3, "13800138000", "newpass", "")["message"].stringValue(), "请先获取验证码");
    EXPECT_EQ(accounts()["users"][uid]["password"].stringValue(), digestOf("secret1"));

    sendCode("13800138000", "4821");
    EXPECT_EQ(modify(3, "13800138000", "newpass", "")["status"].intValue(), 1);
    EXPECT_EQ(accounts()["users"][uid]["password"].stringValue(), digestOf("newpass"));
    // The code is used up.
    EXPECT_FALSE(sms().has("13800138000"));
    EXPECT_EQ(modify(3, "13800138000", "again11", "")["status"].intValue(), 0);
}

TEST_F(AccountServiceTest, ChangePhoneMovesTheNumberOfTheSignedInUser) {
    const std::string uid = registerPhone("13800138000", "secret1", "abc")["user_info"]["uid"].stringValue();
    registerPhone("13800138001", "secret1", "def");
    sendCode("13800138002", "4821");

    EXPECT_EQ(modify(4, "13800138002", "wrong11", "", uid)["status"].intValue(), -1);
    // No unused code waits for this number either, yet the answer is -2: a taken number is
    // reported ahead of a missing code.
    EXPECT_EQ(modify(4, "13800138001", "secret1", "", uid)["status"].intValue(), -2);
    EXPECT_EQ(accounts()["users"][uid]["phone"].stringValue(), "13800138000");

    // The code texted above still counts, since the attempt with the wrong password did not spend
    // it.
    kit::Value moved = modify(4, "13800138002", "secret1", "", uid);
    EXPECT_EQ(moved["status"].intValue(), 1);
    EXPECT_EQ(accounts()["users"][uid]["phone"].stringValue(), "13800138002");
    // The number left behind is free to register again.
    EXPECT_EQ(modify(1, "13800138000", "", "")["status"].intValue(), 1);
}

TEST_F(AccountServiceTest, BindGivesAnOutsideAccountANumberAndPassword) {
    const std::string uid = outsideSignIn("qq-7", "abc")["user_info"]["uid"].stringValue();
    registerPhone("13800138001", "secret1", "def");

    // Texts the taken number a code, so that only its being taken can refuse the binding.
    sendCode("13800138001", "1111");
    EXPECT_EQ(modify(5, "13800138001", "secret2", "", uid)["status"].intValue(), -2);
    EXPECT_EQ(modify(5, "13800138005", "secret2", "", uid)["message"].stringValue(), "请先获取验证码");

    sendCode("13800138005", "2222");
    EXPECT_EQ(modify(5, "13800138005", "secret2", "", uid)["status"].intValue(), 1);
    const kit::Value user = accounts()["users"][uid];
    EXPECT_EQ(user["phone"].stringValue(), "13800138005");
    EXPECT_EQ(user["password"].stringValue(), digestOf("secret2"));

    // Once bound, binding again is refused.
    sendCode("13800138006", "3333");
    // The number is free and has its code, so the refusal comes from the account already having a
    // phone.
    EXPECT_EQ(modify(5, "13800138006", "secret3", "", uid)["status"].intValue(), 0);
}

TEST_F(AccountServiceTest, ACodeCountsOnlyForItsOwnNumberOnceAndWithinItsTime) {
    const std::string owner = registerPhone("13800138000", "secret1", "abc")["user_info"]["uid"].stringValue();
    const std::string outside = outsideSignIn("wx-9", "def")["user_info"]["uid"].stringValue();
    const std::string mover = registerPhone("13800138007", "secret1", "ghi")["user_info"]["uid"].stringValue();
    struct Case {
        const char* name;
        std::function<void()> before;  // what was texted, and when
        std::function<kit::Value()> ask;
        bool allowed;
    };
    // The cases run in order on one server and build on each other. The reset that is allowed
    // spends the code which the next case tries again, and the last case binds the same user and
    // number that were refused two cases earlier, showing that only the code was lacking.
    const Case cases[] = {
        {"reset with a code sent to another number", [&] { sendCode("13800138009", "1111"); },
         [&] { return modify(3, "13800138000", "taken11", ""); }, false},
        {"reset after the code's time", [&] {
             sendCode("13800138000", "1111");
             // Moves the run loop's clock on by 11 * 60 = 660 in place of waiting, which is past
             // the time a code lasts.
             kit::RunLoop::main().advance(11 * 60);
         },
         [&] { return modify(3, "13800138000", "taken11", ""); }, false},
        {"reset with the number's own code", [&] { sendCode("13800138000", "1111"); },
         [&] { return modify(3, "13800138000", "taken11", ""); }, true},
        {"a second reset with the same code", [] {}, [&] { return modify(3, "13800138000", "again11", ""); }, false},
        {"registration without a code", [] {},
         [&] { return registerPhone("13800138011", "secret1", "jkl", true, false); }, false},
        {"registration with another number's code", [&] { sendCode("13800138012", "1111"); },
         [&] { return registerPhone("13800138013", "secret1", "jkl", true, false); }, false},
        {"binding with another number's code", [&] { sendCode("13800138014", "1111"); },
         [&] { return modify(5, "13800138015", "secret2", "", outside); }, false},
        {"moving to a number without its code", [] {},
         [&] { return modify(4, "13800138016", "secret1", "", mover); }, false},
        {"binding with the number's own code", [&] { sendCode("13800138015", "1111"); },
         [&] { return modify(5, "13800138015", "secret2", "", outside); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Taken after the texting and before the request, so a difference can only come from the
        // request itself.
        const kit::Value before = accounts();
        const kit::Value answer = c.ask();
        // Comparing with 1 first makes 0, -1 and -2 count alike as refusals. The message is
        // printed to tell them apart when a case fails.
        EXPECT_EQ(answer["status"].intValue() == 1, c.allowed) << answer["message"].stringValue();
        if (!c.allowed) {
            EXPECT_EQ(accounts(), before);
        }
    }
    // "taken11" comes from the one reset that was allowed; "again11", tried with the spent code,
    // must not have replaced it.
    EXPECT_EQ(accounts()["users"][owner]["password"].stringValue(), digestOf("taken11"));
}

TEST_F(AccountServiceTest, AProfileChangeForAUserTheStoreDoesNotKnowIsRefused) {
    // The fixture would say it was saved; nothing is.
    writeFixture("vantrel_account/1.json", R"({"result":{"status":1,"reason":""},"status":1,"message":"保存成功"})");
    // Type 2 changes a profile where type 1 creates one. The uid 10100 is the one a first
    // registration would get, but nobody has registered in this test.
    for (const kit::Value& userinfo : {kit::Value{{"nickname", "abc"}}, kit::Value{{"phone_ref", "1"}}}) {
        kit::Value r = call(1, kit::Value{{"userinfo", userinfo}, {"type", 2}}, "10100");
        EXPECT_EQ(r["status"].intValue(), 0);
        EXPECT_EQ(r["message"].stringValue(), "用户不存在");
    }
    EXPECT_EQ(accounts()["users"].size(), 0u);
}

}  // namespace
}  // namespace backend::testing
