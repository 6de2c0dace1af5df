/*
 * Checks what the account operations send, using a table in which a row pairs a call with the
 * service, function number and body expected for it. Many rows first set up me.plist, the stored
 * user file from which the channel id is read, and then make their call; runRequestCase() runs
 * them one after another against the test back end. After each row the loop checks that one
 * request arrived and whether it was multipart. When the table is done, the captured log is
 * searched for phone numbers and password digests.
 */
#include "src/net/AccountRequest.h"

#include <filesystem>
#include <set>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::RequestCase;

// What the service expects for a password: MD5 of salt + password + salt,
// with the salt the deployment gives the main and the account service.
std::string digest(const std::string& password) {
    // Read from the settings instead of written out, so the expected digests follow the configured
    // salt. The service entry is picked by position, so reordering that list would change the salt
    // used here.
    const std::string salt = kit::Settings::get("backend.services").at(2)["salt"].stringValue();
    // With a salt S, the password "pw" is hashed as "SpwS". An empty password is hashed too, as
    // "SS", and so never goes out as an empty string; the login and phone check rows rely on that.
    return kit::digest::md5Hex(salt + password + salt);
}

// Sets the channel id that the next call will find. A null channel removes the file, as on a fresh
// installation, and removing a file that is not there is no error. Writing replaces the whole
// file, so nothing from an earlier row remains in it.
void storeChannel(const char* channel) {
    const std::string path = kit::Sandbox::documentPath("me.plist");
    if (channel) {
        kit::plist::writeFile(path, Value{{"uid", "u42"}, {"channelid", channel}});
    } else {
        std::filesystem::remove(path);
    }
}

class AccountRequestTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        testsupport::ClientTest::SetUp();
        // The rows that upload an avatar need a picture in place before their call.
        stageJpeg("selfPhoto.jpg");
    }
};

TEST_F(AccountRequestTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string svc = "vantrel_account";
    // These must match the row names below letter for letter, because the loop looks rows up by
    // name. A renamed upload row would be expected to send a plain body.
    const std::set<std::string> uploads = {"registration with the staged avatar", "third-party registration form",
                                           "new avatar"};
    // Nicknames and signatures are percent-escaped only (no backslash or plus rules).
    const std::string nick = "张三 +1%";
    // The two Chinese characters become three escaped bytes each, the space becomes %20 and the
    // percent sign %25, while the plus stays as it is.
    const std::string nickSent = "%E5%BC%A0%E4%B8%89%20+1%25";

    // Rows run in this order and share me.plist, so a row that depends on the channel id stores or
    // removes it inside its own call instead of trusting what the row before left.
    const std::vector<RequestCase> rows = {
        {"send a verification code",
         [](Success s, Failure f) { AccountRequest::CheckVerificationCodeWithPhone("13900001234", "4821", s, f); },
         svc, 5, Value{{"phone", "13900001234"}, {"content", "4821"}}, "message"},
        {"login on a fresh installation",
         [](Success s, Failure f) {
             // Without a stored file the channel id is still sent, as an empty string.
             storeChannel(nullptr);
             AccountRequest::loginUser("13900001234", "pa55+word", 0, s, f);
         },
         svc, 3,
         Value{{"logininfo", Value{{"loginkey", "13900001234"},
                                   {"password", digest("pa55+word")},
                                   {"type", 0},
                                   {"device_type", 4},
                                   {"channelid", ""}}}},
         "message"},
        {"login sends the stored channel id",
         [](Success s, Failure f) {
             // The stored id now has to appear in the body. The empty password shows that login
             // hashes whatever it is given.
             storeChannel("ch-778");
             AccountRequest::loginUser("13900001234", "", 0, s, f);
         },
         svc, 3,
         Value{{"logininfo", Value{{"loginkey", "13900001234"},
                                   {"password", digest("")},
                                   {"type", 0},
                                   {"device_type", 4},
                                   {"channelid", "ch-778"}}}},
         "message"},
        {"WeChat sign-in sends the identity form",
         [nick](Success s, Failure f) {
             storeChannel("ch-778");
             // The third-party flag, the 1 before the union id, selects this form: the account
             // goes out as third_party_id along with wx_unionid, and no password is sent. The 1
             // and 2 after the nickname are the type and the sex.
             AccountRequest::RegisterAndUpdataUserInfo("wx-openid-1", "", nick, 1, 2, "http://img.vantrel.test/a.jpg",
                                                       1, "union-9", s, f);
         },
         svc, 1,
         Value{{"userinfo", Value{{"third_party_id", "wx-openid-1"},
                                  {"nickname", nickSent},
                                  {"sex", 2},
                                  {"icon", "http://img.vantrel.test/a.jpg"},
                                  {"is_third_party", 1},
                                  {"channelid", "ch-778"},
                                  {"wx_unionid", "union-9"}}},
               {"type", 1}},
         "user_info"},
        {"phone registration form of the same operation",
         [nick](Success s, Failure f) {
             storeChannel(nullptr);
             // With the flag at 0 the same first argument goes out as phone and the password as
             // its digest. The union id is dropped, which is why "ignored" appears nowhere in the
             // expected body.
             AccountRequest::RegisterAndUpdataUserInfo("13900001234", "pw", nick, 1, 1, "", 0, "ignored", s, f);
         },
         svc, 1,
         Value{{"userinfo", Value{{"phone", "13900001234"},
                                  {"password", digest("pw")},
                                  {"nickname", nickSent},
                                  {"sex", 1},
                                  {"icon", ""},
                                  {"is_third_party", 0},
                                  {"channelid", ""}}},
               {"type", 1}},
         "user_info"},
        {"registration with the staged avatar",
         [nick](Success s, Failure f) {
             storeChannel(nullptr);
             // This operation uploads the picture too, so ftype and fsuffix join the body beside
             // userinfo. The 2 after "jpg" is the sex; the two 1s before it are type and ftype.
             AccountRequest::RegisterUserInfo("13900001234", "pw", nick, 1, 1, "jpg", 2, "", 0, s, f);
         },
         svc, 1,
         Value{{"userinfo", Value{{"phone", "13900001234"},
                                  {"password", digest("pw")},
                                  {"nickname", nickSent},
                                  {"sex", 2},
                                  {"icon", ""},
                                  {"is_third_party", 0},
                                  {"channelid", ""}}},
               {"type", 1},
               {"ftype", 1},
               {"fsuffix", "jpg"}},
         "user_info"},
        {"third-party registration form",
         [](Success s, Failure f) {
             storeChannel("ch-1");
             // A third-party account is sent under uid here, not under third_party_id as in the
             // WeChat row, and the password "pw" is left out. "Ann" has nothing to escape and
             // stays the same.
             AccountRequest::RegisterUserInfo("qq-1", "pw", "Ann", 1, 1, "jpg", 1, "http://img.vantrel.test/q.jpg", 2,
                                              s, f);
         },
         svc, 1,
         Value{{"userinfo", Value{{"uid", "qq-1"},
                                  {"nickname", "Ann"},
                                  {"sex", 1},
                                  {"icon", "http://img.vantrel.test/q.jpg"},
                                  {"is_third_party", 2},
                                  {"channelid", "ch-1"}}},
               {"type", 1},
               {"ftype", 1},
               {"fsuffix", "jpg"}},
         "user_info"},
        {"certify a phone hashes the new password and sends the old one as typed",
         [](Success s, Failure f) { AccountRequest::certificatePhonenumber("13900001234", "new", 2, "old", s, f); },
         svc, 4,
         Value{{"phone", "13900001234"}, {"password", digest("new")}, {"op_type", 2}, {"old_pwd", "old"}},
         "message"},
        {"new avatar",
         [](Success s, Failure f) {
             // A profile change is the signed-in user's own: one the account service keeps.
             kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "10086"}});
             // The file just written has a uid but no channel id, and the expected body carries
             // neither. None of the rows below writes the file again.
             AccountRequest::PostUserIconWithtype(2, 1, "jpg", 0, s, f);
         },
         svc, 1, Value{{"userinfo", Value{{"is_third_party", 0}}}, {"type", 2}, {"ftype", 1}, {"fsuffix", "jpg"}},
         "user_info"},
        {"signature", [nick](Success s, Failure f) { AccountRequest::UpdataphoneSigText(nick, s, f); }, svc, 1,
         Value{{"userinfo", Value{{"comment", nickSent}}}, {"type", 2}}, "message"},
        {"nickname", [nick](Success s, Failure f) { AccountRequest::UpdataphoneNickname(nick, s, f); }, svc, 1,
         Value{{"userinfo", Value{{"nickname", nickSent}}}, {"type", 2}}, "message"},
        {"age", [](Success s, Failure f) { AccountRequest::UpdataphoneAge(31, s, f); }, svc, 1,
         Value{{"userinfo", Value{{"age", 31}}}, {"type", 2}}, "message"},
        {"check a phone",
         [](Success s, Failure f) { AccountRequest::ModifyAccountWithOp_type(1, "13900001234", "", "", s, f); }, svc,
         4, Value{{"op_type", 1}, {"phone", "13900001234"}, {"password", digest("")}, {"old_pwd", digest("")}},
         "message"},
        {"change the password",
         [](Success s, Failure f) {
             // The new password comes before the old one, and both are hashed. Certifying a phone
             // differs: it uses the same function 4 but sends the old password as typed.
             AccountRequest::ModifyAccountWithOp_type(2, "13900001234", "n3w", "0ld", s, f);
         },
         svc, 4,
         Value{{"op_type", 2}, {"phone", "13900001234"}, {"password", digest("n3w")}, {"old_pwd", digest("0ld")}},
         "message"},
        {"messaging token", [](Success s, Failure f) { AccountRequest::getRongCloundTokenWithTtype(1, 1, s, f); },
         svc, 16, Value{{"ttype", 1}, {"refresh", 1}}, "token"},
        {"upload token", [](Success s, Failure f) { AccountRequest::getQiNiuTokenWithTtype(2, s, f); }, svc, 16,
         Value{{"ttype", 2}}, "token"},
        {"expert online switch", [](Success s, Failure f) { AccountRequest::EXpertOnLineSwitchWirhOp_type(1, s, f); },
         svc, 17, Value{{"op_type", 1}}, ""},
        {"follow a user", [](Success s, Failure f) { AccountRequest::userRelationMakeWithOp_type(1, "u9", s, f); },
         svc, 20, Value{{"op_type", 1}, {"oppos_uid", "u9"}}, "message"},
        {"fans", [](Success s, Failure f) { AccountRequest::getUserRelationListWithOp_type(4, 2, s, f); }, svc, 20,
         Value{{"op_type", 4}, {"pageid", 2}}, "fans"},
        {"store the switches",
         [](Success s, Failure f) {
             // The switches travel unchanged under alerts, including values other than 0 and 1,
             // such as -1 and 2. Storing and reading share function 21 and differ in op_type, 1
             // and 2.
             AccountRequest::userNoticeSettingWithAlerts(
                 Value{{"postReply", 1}, {"newsReply", 0}, {"frdPost", 1}, {"frdLiveshow", -1}, {"publicStatus", 2}}, s,
                 f);
         },
         svc, 21,
         Value{{"op_type", 1},
               {"alerts",
                Value{{"postReply", 1}, {"newsReply", 0}, {"frdPost", 1}, {"frdLiveshow", -1}, {"publicStatus", 2}}}},
         ""},
        {"read the switches", [](Success s, Failure f) { AccountRequest::getUserNoticeSettingSuccess(s, f); }, svc, 21,
         Value{{"op_type", 2}}, "settings"},
    };

    for (const auto& row : rows) {
        testsupport::runRequestCase(backend(), row);
        SCOPED_TRACE(row.name);
        auto received = backend().requests();
        // The count has to be right before front() is read: it makes sure there is a request and
        // that no second one hides behind it.
        ASSERT_EQ(received.size(), 1u);
        // Checked in both directions, so a plain operation that turns multipart fails as well as
        // an upload that stops being one.
        EXPECT_EQ(received.front().multipart, uploads.count(row.name) != 0);
    }

    // Neither a password, its digest nor a phone number reaches the log.
    for (const auto& line : kit::log::captured()) {
        // These digests belong to the password change and to the first login, and the phone number
        // is used by many rows. Searching after the loop covers what the whole table logged.
        for (const std::string& secret : {digest("n3w"), digest("0ld"), digest("pa55+word"), std::string("13900001234")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace client
