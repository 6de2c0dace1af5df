// The user tab's header: the visitor's logins, signing in from it, the
// profile and honour figures, what is stored of them and the replies that
// must not be stored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/UserDefaults.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/session/PlistStore.h"
#include "src/ui/ColorExtensions.h"
#include "tests/src/app/UserTabTest.h"

namespace client::user_tab_test {
namespace {

using kit::Value;

// Drives the launched app on its user tab and checks what the header shows against what is kept in
// me.plist and the user defaults. A test sets up scripted replies or faults first, then opens the
// tab, signs in or pulls the page so that the app asks for the profile and the honour figures, and
// last reads labels and storage. The two operations here are the requests being steered. Tests
// that begin signed in must write the record before the launch, and a reply must be arranged
// before the action that fetches it.
const backend::Operation kProfile("QA_platform", 4);
const backend::Operation kHonour("experiences_scores", 2);

// The envelope of a successful reply, with status 1 inside "result". Tests add their payload
// beside "result", and a reply left as it is stands for success with no data.
Value okReply() { return Value{{"result", Value{{"status", 1}, {"reason", ""}}}}; }

// Takes any Value as the payload, not just a dictionary, so a test can also send a mistyped
// "user_info" such as the text "x".
Value profileReply(const Value& info) {
    Value reply = okReply();
    reply["user_info"] = info;
    return reply;
}

// Reads the file anew on each call, so the checks see what was written to storage and not what the
// running app holds in memory.
Value storedRecord() { return PlistStore::readDict("me.plist"); }

using UserTabHeaderTest = UserTabTest;

// Runs one launch per combination of installed apps and release state, then checks which login
// buttons show, where they stand and that no user's figures appear.
TEST_F(UserTabHeaderTest, AVisitorSeesTheLoginsTheAppsOnThePhoneAllow) {
    // The inputs come first, then what must be seen. The x values are checked for hidden buttons
    // too: with QQ alone, QQ takes the middle at 162.5 while the hidden WeChat button keeps its
    // pair place at 65.5.
    struct Case {
        const char* name;
        bool qq, wechat, released;
        bool qqShown, wechatShown, lineShown;
        double qqX, wechatX;
    };
    // w = 375: the pair at w/2 + 72 and w/2 - 122, a lone button at w/2 - 25.
    const Case cases[] = {
        {"both", true, true, true, true, true, true, 259.5, 65.5},
        {"QQ only", true, false, true, true, false, false, 162.5, 65.5},
        {"WeChat only", false, true, true, false, true, false, 259.5, 162.5},
        {"neither", false, false, true, false, false, false, 162.5, 162.5},
        {"QQ in the version under review", true, true, false, false, true, false, 259.5, 162.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is already set up when the loop starts, so each case takes it down and
        // builds it again to get a launch of its own. The last case is left for the framework to
        // take down.
        TearDown();
        SetUp();
        freshServices();
        kit::QQApi::setInstalled(c.qq);
        kit::WeChatApi::setInstalled(c.wechat);
        Value config = okReply();
        // With "released" false the reply names 2.1.0 as ios_release, and the QQ button must then
        // stay hidden although QQ is installed, leaving WeChat alone in the middle.
        config["configs"] = Value{{"car_illegal_switch", 1}, {"ios_release", c.released ? "1.0" : "2.1.0"}};
        // Scripted before openUserTab, which launches the app, so that a configuration request
        // made during the launch already gets this reply.
        backend().script(backend::Operation("QA_platform", 9), config, backend::Times::Always);
        openUserTab();
        auto t = tab();
        ASSERT_TRUE(t);
        EXPECT_TRUE(driver->sees("个人"));
        EXPECT_TRUE(driver->sees("签到"));
        EXPECT_EQ(t->userNameLabel->text(), "手机号登录/注册");
        EXPECT_EQ(t->userNameLabel->textColor, colorWithHexString("#666666", 1));
        EXPECT_EQ(!t->qqBtn->hidden, c.qqShown);
        EXPECT_EQ(!t->wechatBtn->hidden, c.wechatShown);
        EXPECT_EQ(!t->lineView->hidden, c.lineShown);
        EXPECT_EQ(t->qqBtn->frame().x, c.qqX);
        EXPECT_EQ(t->wechatBtn->frame().x, c.wechatX);
        EXPECT_EQ(driver->sees("QQ登录"), c.qqShown);
        EXPECT_EQ(driver->sees("微信登录"), c.wechatShown);
        // No figures, gender, roles or badges for nobody; the refresh icon out of sight.
        EXPECT_FALSE(driver->sees("我的等级"));
        EXPECT_FALSE(driver->sees("粉丝"));
        EXPECT_TRUE(t->avatarImg->hidden);
        EXPECT_TRUE(t->statusLab->hidden);
        EXPECT_TRUE(t->_userView->communityMsgNumberLab->hidden);
        // The first subview is the one furthest back, so the other views are drawn over the icon.
        // After a sign-in it has to move up, which the phone sign-in test checks.
        EXPECT_EQ(t->view()->subviews().front(), t->_refreshHeader);
        EXPECT_EQ(t->avatarButton->backgroundImage(kit::ControlState::Normal)->name(), "us_headimage_default");
        // The name leads to the login screen.
        ASSERT_TRUE(driver->tap("手机号登录/注册"));
        driver->advance(1);
        EXPECT_TRUE(loginShown());
    }
}

TEST_F(UserTabHeaderTest, SigningInByPhoneFillsTheHeaderFromTheProfileAndHonour) {
    openUserTab();
    ASSERT_TRUE(driver->tap("手机号登录/注册"));
    driver->advance(1);
    auto login = driver->visibleController<LoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver->type(login->usernameTextField, "13800138000"));
    ASSERT_TRUE(driver->type(login->passwordTextField, "demo1234"));
    ASSERT_TRUE(driver->tap("登录"));
    // Replies are settled both before and after the second that lets the screens change, so
    // requests sent on either side of it are answered before the header is read.
    settleReplies();
    driver->advance(1);
    settleReplies();

    auto t = tab();
    ASSERT_TRUE(t);
    EXPECT_EQ(driver->visibleController<UserViewController>(), t);
    EXPECT_EQ(t->userNameLabel->text(), "老司机阿杰");
    EXPECT_EQ(t->userNameLabel->textColor, colorWithHexString("#333333", 1));
    EXPECT_EQ(t->statusLab->text(), "用车养车专区版主 改装天地专区副版主 ");
    EXPECT_EQ(t->levelLabelNumber->text(), "Lv.6");
    EXPECT_EQ(t->integralLabelNumber->text(), "3000");
    // The counts of the stand-in's relation rows, the lengths of the follows and fans lists.
    EXPECT_EQ(t->attentionLabelNumber->text(), "0");
    EXPECT_EQ(t->fansLabelNumber->text(), "7");
    EXPECT_EQ(t->_userView->defaultsCarLab->text(), "赤骁 C6 ");
    EXPECT_EQ(t->avatarImg->image->name(), "us_gender_male");
    EXPECT_TRUE(t->qqBtn->hidden && t->wechatBtn->hidden && t->lineView->hidden);
    // The refresh icon now sits right under the navigation view.
    const auto& subviews = t->view()->subviews();
    auto nav = std::find(subviews.begin(), subviews.end(), t->navigationView);
    // Guards the step back on the next line: if the navigation view were the first subview, nav -
    // 1 would point before the start of the list.
    ASSERT_NE(nav, subviews.begin());
    EXPECT_EQ(*(nav - 1), t->_refreshHeader);

    // The record keeps the user id and the sign-in's own keys beside the profile.
    const Value record = storedRecord();
    EXPECT_EQ(record["uid"].stringValue(), kUid);
    EXPECT_TRUE(record.has("channelid"));
    EXPECT_EQ(record["comment"].stringValue(), "开车不喝酒，喝酒不开车");
    auto& defaults = kit::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("exper_rank"), "Lv.6");
    EXPECT_EQ(defaults.stringForKey("assets"), "3000");
    EXPECT_EQ(defaults.get("userCarInfo").size(), 2u);
}

// Both outside sign-ins end in the same checks. The refused case takes the QQ path up to the
// account service and must leave the tab as a visitor sees it.
TEST_F(UserTabHeaderTest, QQAndWeChatSignInsAndTheirFailure) {
    struct Case {
        const char* name;
        bool refuse;
    };
    const Case cases[] = {{"QQ", false}, {"WeChat", false}, {"QQ refused by the service", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        freshServices();
        openUserTab();
        if (c.refuse) {
            Value refusal = okReply();
            // "result" still says 1, so the request itself succeeded. The refusal lies only in
            // this outer status, which the app has to check separately.
            refusal["status"] = 0;
            backend().script(backend::Operation("vantrel_account", 1), refusal);
        }
        // True when the name starts with "QQ", so "QQ refused by the service" goes through the QQ
        // branch as well. Renaming a case can therefore change its path.
        const bool qq = std::string(c.name).rfind("QQ", 0) == 0;
        if (qq) {
            kit::QQApi::setUserProfile("QQ-OPEN-1", Value{{"nickname", "蓝天白云"}, {"gender", "女"},
                                                          {"figureurl_qq_2", "http://img.vantrel.test/qq/1.png"}});
            ASSERT_TRUE(driver->tap("QQ登录"));
            // Plays the return from the other app: the tap asks for consent, then the app is
            // opened with the URL the approval yields. The profile is set beforehand so that it is
            // there when the app asks for it.
            ASSERT_TRUE(app->openURL(kit::Application::shared(), kit::QQApi::approveAuthorization("QQ-OPEN-1"),
                                     "com.tencent.mqq", {}));
        } else {
            ASSERT_TRUE(driver->tap("微信登录"));
            ASSERT_TRUE(app->openURL(kit::Application::shared(), kit::WeChatApi::approveAuth("wx-code-9"),
                                     "com.tencent.xin", {}));
        }
        // Settled twice, six rounds in all, because a sign-in is a chain in which one reply leads
        // to the next request.
        settleReplies();
        settleReplies();
        auto t = tab();
        ASSERT_TRUE(t);
        if (c.refuse) {
            EXPECT_EQ(kit::ProgressHUD::status(), "登陆失败");
            EXPECT_TRUE(Users::getUID().empty());
            EXPECT_EQ(t->userNameLabel->text(), "手机号登录/注册");
        } else {
            ASSERT_FALSE(Users::getUID().empty());
            // Compared with the stored nickname and not a fixed text, so the check holds for
            // whichever account the service answers with.
            EXPECT_EQ(t->userNameLabel->text(), Users::nickname());
            EXPECT_TRUE(t->qqBtn->hidden);
            EXPECT_FALSE(t->levelLabelNumber->hidden);
            EXPECT_EQ(storedRecord()["uid"].stringValue(), Users::getUID());
        }
    }
}

// Feeds one running app a series of profiles, so each case starts from the cars the one before it
// left in storage.
TEST_F(UserTabHeaderTest, RolesCarsAndGenderAsTheProfileGivesThem) {
    struct Case {
        const char* name;
        Value extra;  // laid over a plain profile
        const char* roles;
        const char* cars;
        const char* gender;
        const char* follows;
    };
    // The uncertified Z stands between two certified cars, so the expected "X Y " shows that it is
    // skipped, that the order is kept and that each name is followed by a space.
    const Value certified = Value::array({Value{{"name", "X"}, {"cert_status", 1}}, Value{{"name", "Z"}, {"cert_status", 0}},
                                          Value{{"name", "Y"}, {"cert_status", 1}}});
    // Role 1 reads 专区版主 and role 2 专区副版主. A missing, null or mistyped field falls back to a
    // default: a null or absent sex gives the male icon, an absent count "0", and the text "12abc"
    // counts as 12.
    const Case cases[] = {
        {"two roles, two certified cars, sex 2",
         Value{{"post_tag_roles", Value::array({Value{{"postTagName", "A"}, {"role", 1}},
                                                Value{{"postTagName", "B"}, {"role", 2}}})},
               {"cert_car_types", certified},
               {"sex", 2}},
         "A专区版主 B专区副版主 ", "X Y ", "us_gender_female", "0"},
        {"empty roles, nothing certified, sex null",
         Value{{"post_tag_roles", Value::array()},
               {"cert_car_types", Value::array({Value{{"name", "Z"}, {"cert_status", 2}}})},
               {"sex", Value()}},
         " ", "未认证", "us_gender_male", "0"},
        {"mistyped lists, counts as text and negative",
         Value{{"post_tag_roles", "版主"},
               {"cert_car_types", Value{{"name", "X"}}},
               {"user_extra_info", Value{{"followCount", "12abc"}, {"fansCount", -4}}}},
         " ", "未认证", "us_gender_male", "12"},
        {"a null list of cars", Value{{"cert_car_types", Value()}, {"user_extra_info", "x"}}, " ", "未认证",
         "us_gender_male", "0"},
    };
    signInBeforeLaunch();
    kit::UserDefaults::standard().set("userCarInfo", Value::array({Value{{"name", "旧车"}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value info{{"uid", kUid}, {"nickname", "老司机阿杰"}};
        // Keys in "extra" replace those of the plain profile. The uid stays that of the signed-in
        // user, since a profile with another uid is not taken over.
        for (const auto& [k, v] : c.extra.dict_()) info[k] = v;
        backend().script(kProfile, profileReply(info), backend::Times::Always);
        // Taken before the refresh, as the stored list changes from case to case: 旧车 gives way to
        // three cars, then to the single Z, and the last two cases must leave that Z in place.
        const Value carsBefore = kit::UserDefaults::standard().get("userCarInfo");
        // The first case launches the app with its reply already scripted. Later ones find it
        // running and pull the page instead.
        if (!app) {
            openUserTab();
        } else {
            pullToRefresh();
            driver->advance(2);
        }
        auto t = tab();
        // Without roles the label is not rewritten, so the single space expected here is the one
        // set at the end of the previous case.
        EXPECT_EQ(t->statusLab->text(), c.roles);
        EXPECT_EQ(t->_userView->defaultsCarLab->text(), c.cars);
        EXPECT_EQ(t->avatarImg->image->name(), c.gender);
        EXPECT_EQ(t->attentionLabelNumber->text(), c.follows);
        // A list replaces the stored cars; a null or mistyped one leaves them.
        const Value stored = kit::UserDefaults::standard().get("userCarInfo");
        if (c.extra["cert_car_types"].isArray()) {
            // The stored list keeps uncertified cars too: the first case stores three although the
            // label names only X and Y.
            EXPECT_EQ(stored.size(), c.extra["cert_car_types"].size());
        } else {
            EXPECT_EQ(stored, carsBefore);
        }
        // The script was set to answer always, so it is removed before the next case adds its own.
        backend().clearScripts();
        // A new statusLab text only comes with roles; start the next case clean.
        t->statusLab->setTitle(" ", true);
    }
}

TEST_F(UserTabHeaderTest, RepliesThatMustNotBecomeTheStoredRecord) {
    signInBeforeLaunch();
    openUserTab();
    ASSERT_EQ(storedRecord()["uid"].stringValue(), kUid);
    // Makes sure there is something to lose: comparing the record before and after would prove
    // little if these keys were missing from the start.
    ASSERT_TRUE(storedRecord().has("channelid"));
    const Value channel = storedRecord()["channelid"];
    auto t = tab();
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each entry is a function run just before its pull, so the bad reply meets that pull's
    // profile request. The foreign uid 10087 differs from the signed-in 10086.
    const Case cases[] = {
        {"a server error", [&] { backend().injectFault(kProfile, backend::Fault::resultStatus(-1), backend::Times::Once); }},
        {"no user_info", [&] { backend().script(kProfile, okReply()); }},
        {"user_info not a dictionary", [&] { backend().script(kProfile, profileReply(Value("x"))); }},
        {"another user's record",
         [&] { backend().script(kProfile, profileReply(Value{{"uid", "10087"}, {"nickname", "别人"}})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value before = storedRecord();
        c.arrange();
        pullToRefresh();
        driver->advance(2);
        // Compares the whole record and not just the uid, so a partial overwrite is noticed as
        // well.
        EXPECT_EQ(storedRecord(), before);
        EXPECT_EQ(t->userNameLabel->text(), "老司机阿杰");
        // checkLogin answers true when nobody is signed in, so false means that the bad reply did
        // not sign the user out.
        EXPECT_FALSE(CommonUtils::checkLogin());
    }

    // A record without "uid" keeps the user signed in; nulls become texts.
    backend().script(kProfile, profileReply(Value{{"nickname", std::string(200, 'N')}, {"icon", Value()},
                                                  {"cert_car_types", Value::array({Value(), Value{{"name", "X"},
                                                                                              {"cert_status", 1},
                                                                                              {"id", Value()}}})}}));
    pullToRefresh();
    driver->advance(2);
    const Value record = storedRecord();
    EXPECT_EQ(record["uid"].stringValue(), kUid);
    // The reply carries no "channelid", so an equal value shows that the new profile was merged
    // into the old record and did not replace it.
    EXPECT_EQ(record["channelid"], channel);
    EXPECT_EQ(record["nickname"].stringValue(), std::string(200, 'N'));
    EXPECT_EQ(t->userNameLabel->text(), std::string(200, 'N'));
    EXPECT_EQ(t->_userView->defaultsCarLab->text(), "X ");
    // The stored cars hold no null: the empty entry dropped, the null id a text.
    EXPECT_EQ(kit::UserDefaults::standard().get("userCarInfo"),
              Value::array({Value{{"name", "X"}, {"cert_status", 1}, {"id", ""}}}));
}

TEST_F(UserTabHeaderTest, AProfileArrivingAfterTheSignOutIsDropped) {
    signInBeforeLaunch();
    openUserTab();
    auto t = tab();
    backend().injectFault(kProfile, backend::Fault::hold(), backend::Times::Once);
    // Pulls by hand because pullToRefresh also waits for the replies, and the one to this pull is
    // being held back.
    ASSERT_TRUE(driver->pullDown(t->rootScrollVew, 120));
    driver->advance(0.5);
    // Opening the tab sent the first profile request and the pull sends the second. Waiting for
    // two makes sure the held request is out before the sign-out.
    ASSERT_TRUE(driver->waitUntil([&] { return sent("QA_platform", 4) >= 2; }));
    // The settings page signs out while the reply is held.
    Users::logout();
    kit::NotificationCenter::defaultCenter().post("NSNOTIFICATION_USER_LOGOUT_SUCCESS");
    // Released only after the sign-out, so the profile reaches an app with no user. If it were
    // stored, me.plist would exist again and the name would return.
    backend().releaseHeld();
    settleReplies();
    driver->advance(2.5);
    EXPECT_FALSE(PlistStore::exists("me.plist"));
    EXPECT_TRUE(CommonUtils::checkLogin());
    EXPECT_EQ(t->userNameLabel->text(), "手机号登录/注册");
}

// A failed honour request must neither empty the labels nor overwrite the stored level and coins.
TEST_F(UserTabHeaderTest, FailedHonourRequestsShowTheStoredFigures) {
    signInBeforeLaunch();
    openUserTab();
    auto t = tab();
    // The first, successful load has to fill in the figures, since the failing cases below fall
    // back on them.
    ASSERT_EQ(t->levelLabelNumber->text(), "Lv.6");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Three ways to fail: an HTTP 500, a reply whose result status is -2, and a successful reply
    // with no figures in it.
    const Case cases[] = {
        {"transport", [&] { backend().injectFault(kHonour, backend::Fault::http500(), backend::Times::Once); }},
        {"server error", [&] { backend().injectFault(kHonour, backend::Fault::resultStatus(-2), backend::Times::Once); }},
        {"no figures", [&] { backend().script(kHonour, okReply()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blanked first, so that finding "Lv.6" and "3000" again proves the failure handling wrote
        // them and that they are not left over from the earlier load.
        t->levelLabelNumber->setText("");
        t->integralLabelNumber->setText("");
        c.arrange();
        pullToRefresh();
        driver->advance(2);
        EXPECT_EQ(t->levelLabelNumber->text(), "Lv.6");
        EXPECT_EQ(t->integralLabelNumber->text(), "3000");
        EXPECT_EQ(kit::UserDefaults::standard().stringForKey("exper_rank"), "Lv.6");
        EXPECT_EQ(kit::UserDefaults::standard().stringForKey("assets"), "3000");
    }
}

}  // namespace
}  // namespace client::user_tab_test
