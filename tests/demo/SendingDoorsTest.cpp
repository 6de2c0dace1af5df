// Every button that sends a change, tapped twice quickly as an impatient
// person does: the stand-in receives one request of that kind.  The first
// request is held at the stand-in while the second tap comes, so the second
// finds it still out.  Each door is reached through the app's own screens
// from the demo's commands; a new door is one more row.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/testing/Driver.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

using kit::testing::Query;

// The demo account signed in from the user tab.
constexpr const char* kDoorsSignedIn =
    "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\n"
    "tap 登录\nwait 1\n";

const backend::Operation kSignedToday{"experiences_scores", 13};

struct Door {
    const char* name;
    // Demo commands that bring the button on screen, ready to send.
    std::string reach;
    // Its title, what a screen reader says of it, or the picture it shows.
    const char* button;
    backend::Operation sends;
    // Of the operation's requests, the ones the door sends (all when empty).
    std::function<bool(const kit::Value& data)> only = {};
    // The door is in a live room, which needs the chat and stream servers.
    bool live = false;
    // The request held while the second tap comes, when the door sends
    // another before its change (the change's own by default).
    std::optional<backend::Operation> holds = std::nullopt;
};

class SendingDoorsTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<Door> {
protected:
    std::shared_ptr<kit::View> find(const std::string& button) {
        kit::testing::Driver& driver = shell->driver();
        for (const Query& q :
             {Query::text(button), Query::label(button), Query::textContaining(button), Query::picture(button)}) {
            if (auto view = driver.find(q)) return view;
        }
        return nullptr;
    }
    std::size_t received(const Door& door) {
        std::size_t n = 0;
        for (const auto& r : shell->backend().requests()) {
            const bool sameOp = r.prefix == door.sends.prefix && r.funid == door.sends.funid &&
                                (!door.sends.opType || r.opType() == door.sends.opType);
            if (sameOp && (!door.only || door.only(r.data))) ++n;
        }
        return n;
    }
};

std::string article() {
    return std::string(kDoorsSignedIn) +
           "tab 0\nwait 1\ntap 小保养自己做：机油滤芯更换全过程\nwait 2\nscroll down\nscroll down\nwait 1\n";
}
std::string question() {
    return std::string(kDoorsSignedIn) + "open questions\nwait 1\ntap 新车磨合期高速能跑120吗？\nwait 1\n";
}
std::string post() { return std::string(kDoorsSignedIn) + "open post {\"id\":6005,\"postUID\":\"10122\"}\nwait 2\n"; }
std::string gallery() { return std::string(kDoorsSignedIn) + "open imageNews {\"id\":8100}\nwait 2\n"; }
// A board's page; the demo account follows 102 and 103, not 101.
std::string board(int tagID) {
    return std::string(kDoorsSignedIn) + "open carPlate {\"tagID\":" + std::to_string(tagID) + "}\nwait 1\n";
}
std::string boardDetail(int tagID) { return board(tagID) + "tap 详情>>\nwait 1\n"; }

const std::vector<Door> kDoors = {
    {"question_comment", question() + "tap 评论\ntype 磨合期跑高速没问题\n", "发送", {"QA_platform", 21}},
    // The like button shows the question's count.
    {"question_like", question(), "12", {"QA_platform", 22}},
    {"question_report", question() + "tap im_conversation_more\n", "  举报", {"vantrel_report", 1}},
    {"article_collect", article(), "ne_collect_unselected", {"QA_platform", 30, 2}},
    {"article_like", article(), "ne_detail_favorite_normal", {"vantrel_news", 5}},
    {"article_comment",
     article() + "tapat 60 640\nwait 1\ntype 这篇保养教程很实用\n",
     "发表",
     {"vantrel_news", 4},
     [](const kit::Value& data) { return data["ctype"].intValue() == 1; }},
    {"gallery_collect", gallery(), "ne_collect_unselected", {"QA_platform", 30, 2}},
    {"post_like", post(), "ne_detail_favorite_normal", {"QA_platform", 24, 5}},
    {"post_collect", post(), "ne_collect_unselected", {"QA_platform", 30, 2}},
    {"post_reply", post() + "tap 说点什么...\nwait 1\ntype 同款车，油耗差不多\n", "发表", {"QA_platform", 24, 4}},
    {"post_report",
     post() + "tap im_conversation_more\ntap   举报此贴\nwait 1\ntap 发布虚假信息\n",
     "确定",
     {"vantrel_report", 2}},
    {"board_detail_follow", boardDetail(101), "关注", {"QA_platform", 24, 10}},
    {"board_detail_unfollow", boardDetail(102), "取消关注", {"QA_platform", 24, 10}},
    // The sign-in asks first whether the day is signed: the second tap comes
    // while that question is out.
    {"sign_in_user_tab", kDoorsSignedIn, "签到", {"experiences_scores", 1, 10}, {}, false, kSignedToday},
    {"sign_in_forum",
     std::string(kDoorsSignedIn) + "tab 1\nwait 1\n",
     "签到",
     {"experiences_scores", 1, 10},
     {},
     false,
     kSignedToday},
    {"user_follow", post() + "tapat 33 107\nwait 2\n", "立即关注", {"vantrel_account", 20}},
    {"login",
     "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\n",
     "登录",
     {"vantrel_account", 3}},
    {"sms_code",
     "wait 5\nopen register\nwait 1\ntype 请输入手机号 = 13700137000\n",
     "获取验证码",
     {"vantrel_account", 5}},
    {"article_floor_reply",
     article() + "tap 回复\nwait 1\ntype 同感，油耗确实低\n",
     "发表",
     {"vantrel_news", 4},
     [](const kit::Value& data) { return data["ctype"].intValue() == 2; }},
    {"board_follow", board(101), "关注", {"QA_platform", 24, 10}},
    {"board_cheer", board(103), "加油", {"QA_platform", 24, 10}},
    {"moderator_action",
     std::string(kDoorsSignedIn) + "open carPlate\nwait 2\nhold 小鹿开车\n",
     "加精",
     {"QA_platform", 24, 15}},
    {"manager_apply",
     boardDetail(101) + "tap 副版主\ntap 确定\nwait 1\ntapat 187 160\ntype 每天都在线，帮新车友答疑，清理广告帖。\n",
     "提交",
     {"QA_platform", 24, 12}},
    {"series_collect",
     std::string(kDoorsSignedIn) + "tab 2\ntap 品牌选车\nwait 1\ntap L\ntap 澜岳\nwait 1\ntap 澜岳 S5\nwait 2\n",
     "car_collect_w_unselected",
     {"vantrel_cardata", 4, 1}},
    {"community_notice_reply",
     std::string(kDoorsSignedIn) + "tap 消息\nwait 2\ntap 社区通知\nwait 1\ntap 回复\nwait 1\ntype 周末一起去千岛湖\n",
     "发表",
     {"QA_platform", 24, 4}},
    {"price_inquiry",
     "wait 5\nopen priceInquiry {\"carDic\":{\"id\":30101,\"name\":\"澜岳 S5 2026款 1.5T\",\"price\":\"13.98~15万\","
     "\"dealPrice\":\"14\",\"volumn\":\"1.5L\"}}\nwait 1\ntype 请输入用户昵称或真实姓名 = 王女士\n"
     "type 请输入您的联系方式 = 19912345678\n",
     "我要询价",
     {"vantrel_cardata", 7, 1}},
    {"feedback",
     std::string(kDoorsSignedIn) +
         "scroll down\ntap 意见反馈\nwait 2\ntap 请选择反馈类型\ntap 程序错误\n"
         "type 请输入您的邮箱，方便我们回复您 = car@example.com\ntapat 187 360\ntype 打开文章时闪退\n",
     "完成",
     {"vantrel_report", 4, 2}},
    {"live_comment",
     std::string(kDoorsSignedIn) + "open live {\"liveID\":\"33\",\"vodStyle\":1,\"chatRoomId\":\"20031\"}\nwait 2\n"
                              "tapat 337 643\nwait 1\ntap 发表评论\nwait 1\ntype 聚会的场地在哪里？\n",
     "发表",
     {"QA_platform", 27, 8},
     {},
     true},
};

void PrintTo(const Door& door, std::ostream* os) { *os << door.name; }

TEST_P(SendingDoorsTest, TwoQuickTapsSendOneRequest) {
    const Door& door = GetParam();
    ASSERT_TRUE(startShell({}, door.live)) << shell->error();
    std::istringstream reach(door.reach);
    std::ostringstream out;
    ASSERT_EQ(shell->runScript(reach, out), 0) << lastOf(out.str());
    // What typing moved comes to rest before the person taps.
    ASSERT_EQ(shell->execute("wait 1", out), DemoShell::Outcome::Done) << lastOf(out.str());
    auto view = find(door.button);
    ASSERT_TRUE(view) << shell->tree();
    const std::size_t before = received(door);

    // Two clicks on the button, the second 40 ms after the first, the first
    // request still out; whatever the first put up may take the second.
    kit::testing::Driver& driver = shell->driver();
    shell->backend().injectFault(door.holds.value_or(door.sends), backend::Fault::hold(), backend::Times::Once);
    const kit::Point at = view->frameInWindow().center();
    ASSERT_TRUE(driver.tapAt(at)) << driver.lastError();
    ASSERT_TRUE(driver.waitUntil([&] { return shell->backend().heldCount() == 1; }))
        << at.x << "," << at.y << " " << driver.lastError() << "\n"
        << lastOf(out.str());
    driver.advance(0.04);
    driver.tapAt(at);
    shell->backend().releaseHeld();
    std::ostringstream after;
    EXPECT_EQ(shell->execute("wait 1", after), DemoShell::Outcome::Done) << after.str();
    EXPECT_EQ(received(door) - before, 1u);
}

INSTANTIATE_TEST_SUITE_P(Doors, SendingDoorsTest, ::testing::ValuesIn(kDoors),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace client
