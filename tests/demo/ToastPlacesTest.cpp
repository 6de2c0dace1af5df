// Toasts where their screens show them, reached as a person reaches them
// through the app's tabs and screens: the words, how far above the bottom
// of the screen each stands and how long it stays.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/net/Reachability.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/Application.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "src/live/DanmuInputBar.h"
#include "tests/demo/ScriptShellTest.h"
#include "tests/src/support/ToastCheck.h"

namespace client {
namespace {

using kit::Value;

const std::string kSignIn =
    "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\ntap 登录\nwait 1\n";
// The news tab's picture article, whose bar collects, comments and saves.
const std::string kGallery = kSignIn + "tab 0\nscroll down\ntap 改装圈热议：轮毂尺寸越大越好吗\nwait 2\n";
// The news tab's first article, scrolled until its bottom bar is in.
const std::string kArticle = kSignIn + "tab 0\ntap 小保养自己做：机油滤芯更换全过程\nwait 2\nscroll down\nscroll down\nwait 1\n";
// A recommended post of the discover tab.
const std::string kPost = kSignIn + "tab 1\nwait 1\ntap 全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。\nwait 2\n";

struct Place {
    // Plain: the text toast; Rising: the bar that grows from a dot (rewards, the live rooms).
    enum Kind { Plain, Rising } kind;
    const char* where;
    // Demo commands from the launch; the last one makes the toast.
    std::string steps;
    // A reward toast's text is known by its start: the figures are the stand-in's.
    const char* text;
    double aboveBottom;
    double seconds;
    // What the stand-in is told before the steps, if anything.
    std::function<void(backend::BackendServer&, const std::string& home)> before;
    // The chat broker and the stream server run (a live room is on the way).
    bool liveRooms;
    // After the steps, what no demo command does (the network changing, a
    // control the shell cannot name); it makes the toast.
    std::function<void(DemoShell&)> then;
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.where; }

// The service turns the request down, saying nothing more.
Value refused() { return Value{{"result", Value{{"status", 1}}}, {"status", 0}}; }

// A gallery's picture saved into an album that is there.
std::string withAlbum(const std::string& home) { return home + "/album"; }

// A live room as the news tab's banner opens it, its chat room joined.
const std::string kLiveRoom = kSignIn + "open live {\"liveID\":\"31\",\"vodStyle\":0,\"chatRoomId\":\"20017\"}\nwait 3\n";
// The room's comment bar, open with a text typed.
const std::string kLiveBar = kLiveRoom + "tap di_live_comment_btn\nwait 1\ntype 输入评论(弹幕消耗2个托凡币) = 前方路况如何\n";

// The network reaches the app as it says, and the shell lets the loop turn.
void networkBecomes(DemoShell& shell, kit::Reachability::Status status) {
    kit::Reachability::shared().simulate(status);
    std::ostringstream out;
    ASSERT_EQ(shell.execute("wait 0", out), DemoShell::Outcome::Done) << out.str();
}

// Sends the comment bar's text, as a bullet when asked (the switch is a
// bare button over its picture, which the shell cannot name).
void sendFromBar(DemoShell& shell, bool bullet) {
    auto bar = DanmuInputBar::sharedView();
    if (bullet) {
        ASSERT_TRUE(shell.driver().tap(bar->stateBtn)) << shell.driver().lastError();
    }
    ASSERT_TRUE(shell.driver().tap(bar->BtnSave)) << shell.driver().lastError();
    std::ostringstream out;
    ASSERT_EQ(shell.execute("wait 0", out), DemoShell::Outcome::Done) << out.str();
}

// The compare list with models of the picker added, one series' models in the order given.
std::string compareListWith(const std::vector<std::pair<std::string, std::string>>& models) {
    std::string steps = "wait 5\nopen compareList\nwait 1\n";
    for (const auto& [series, model] : models) {
        steps += "tap 添加更多\nwait 1\nscroll down\ntap 澜岳\nwait 1\ntap " + series + "\nwait 1\ntap " + model + "\nwait 1\n";
    }
    return steps;
}
const std::string kCompareOne = compareListWith({{"澜岳 S5", "2026款 1.5T 自动豪华型"}});
const std::string kCompareFive = compareListWith({{"澜岳 S5", "2026款 1.5T 手动舒适型"},
                                                  {"澜岳 S5", "2026款 1.5T 自动豪华型"},
                                                  {"澜岳 S5", "2025款 2.0T 自动旗舰型"},
                                                  {"澜岳 S7", "2026款 2.0T 两驱尊享型"},
                                                  {"澜岳 S7", "2026款 2.0T 四驱旗舰型"}});

// WeChat, having sent the share, hands back to the app as it does through its address.
void weChatSharesAndReturns(DemoShell& shell) {
    const std::string url = kit::WeChatApi::finishShare();
    ASSERT_FALSE(url.empty()) << "no share was asked for";
    auto& app = kit::Application::shared();
    ASSERT_TRUE(app.delegate());
    app.delegate()->openURL(app, url, "com.tencent.xin", Value());
    std::ostringstream out;
    ASSERT_EQ(shell.execute("wait 0", out), DemoShell::Outcome::Done) << out.str();
}

const Place kPlaces[] = {
    {Place::Plain, "gallery collect", kGallery + "tap ne_collect_unselected", "收藏成功", 55, 1, {}, false, {}},
    {Place::Plain, "gallery uncollect", kGallery + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "已取消收藏", 55, 1,
     {}, false, {}},
    {Place::Plain, "gallery without comments",
     // As a push or a link opens a gallery by its id; no feed lists this one.
     kSignIn + "open imageNews {\"id\":8201}\nwait 2\ntap ne_detail_comment_normal",
     "暂无评论", 55, 1, {}, false, {}},
    {Place::Plain, "gallery saved", kGallery + "album ALBUM\ntap car_photo_download", "保存图片成功", 55, 2,
     [](backend::BackendServer&, const std::string& home) { std::filesystem::create_directories(withAlbum(home)); }, false, {}},
    {Place::Plain, "gallery not saved", kGallery + "tap car_photo_download", "保存图片失败", 55, 2, {}, false, {}},
    {Place::Plain, "article collect", kArticle + "tap ne_collect_unselected", "收藏成功", 55, 1, {}, false, {}},
    {Place::Plain, "article uncollect", kArticle + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "已取消收藏", 55, 1,
     {}, false, {}},
    {Place::Plain, "post collect", kPost + "tap ne_collect_unselected", "收藏成功", 55, 1, {}, false, {}},
    {Place::Plain, "post uncollect", kPost + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "取消收藏成功", 55, 1, {}, false, {}},
    {Place::Plain, "discover sign-in done today",
     kSignIn + "tab 1\nwait 1\ntab 3\ntap 签到\nwait 1\ntapat 20 40\nwait 1\ntab 1\nwait 1\ntap 签到", "您今天已经签到过啦",
     55, 3, {}, false, {}},
    {Place::Plain, "user tab sign-in refused", kSignIn + "tap 签到", "签到失败", 55, 3,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("experiences_scores", 1, 10),
                  Value{{"result", Value{{"status", 1}}}, {"status", 0}, {"message", "签到失败了"}},
                  backend::Times::Always);
     }, false, {}},
    {Place::Plain, "fans list follow refused", kSignIn + "open socialList {\"toFans\":true}\nwait 2\ntapat 334 94",
     "关注失败,请重试", 15, 2,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("vantrel_account", 20, 1), refused(),
                  backend::Times::Always);
     }, false, {}},
    {Place::Plain, "registration refused",
     "wait 5\ntab 3\ntap 手机号登录/注册\ntap 注册\ntype 请输入手机号 = 13700137000\ntap 获取验证码\n"
     "type 请输入验证码 = CODE\ntap 下一步\nwait 1\ntype 请设置密码（6-23位） = abc12345\ntap 完成注册",
     "注册失败，请稍后再试", 15, 2,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("vantrel_account", 1), refused(),
                  backend::Times::Always);
     }, false, {}},
    {Place::Rising, "user tab sign-in", kSignIn + "tap 签到", "成功签到，经验值增加", 55, 2, {}, false, {}},
    {Place::Rising, "discover sign-in", kSignIn + "tab 1\nwait 1\ntap 签到", "成功签到，经验值增加", 55, 2, {}, false, {}},
    {Place::Rising, "article comment", kArticle + "tapat 60 640\nwait 1\ntype 这篇保养教程很实用\ntap 发表",
     "评论成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "question comment",
     kSignIn + "open questions\nwait 1\ntap 新车磨合期高速能跑120吗？\nwait 1\ntap 评论\ntype 磨合期跑高速没问题\nwait 1\ntap 发送",
     "评论精选问题，经验值+", 55, 2, {}, false, {}},
    {Place::Plain, "login refused",
     "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = wrong999\ntap 登录",
     "用户名或密码错误，请重新输入", 15, 2, {}, false, {}},
    {Place::Rising, "gallery comment", kSignIn + "open imageNews {\"id\":8100}\nwait 2\ntap 说点什么吧...\nwait 1\n"
     "type 这组图拍得真好\ntap 发表", "评论成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "comment detail comment",
     kSignIn + "open imageNews {\"id\":8100}\nwait 2\ntap ne_detail_comment_normal\nwait 2\ntap 说点什么吧...\nwait 1\n"
     "type 同意楼上的看法\ntap 发表", "评论成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "post reply", kSignIn + "open post {\"id\":6005}\nwait 2\ntap 说点什么...\nwait 1\ntype 同款车，油耗差不多\ntap 发表",
     "评论成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "new post",
     kSignIn + "open postCompose\nwait 1\ntap 选话题\nwait 1\ntap 自驾游\nwait 1\ntapat 187 210\ntype 周末带家人去千岛湖，一路高速，油耗七点二\ntap 发表",
     "发帖成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "notice reply", kSignIn + "tap 消息\nwait 2\ntap 社区通知\nwait 1\ntap 回复\nwait 1\ntype 周末一起去千岛湖\ntap 发表",
     "评论成功,托凡币+", 55, 2, {}, false, {}},
    {Place::Plain, "user tab sign-in history not on this phone", kSignIn + "tap 签到", "暂时无法查看签到记录", 55, 3,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("experiences_scores", 13),
                  Value{{"result", Value{{"status", 1}}}, {"status", 1}, {"signInStatus", 1}}, backend::Times::Always);
     },
     false, {}},
    {Place::Plain, "fans list unfollow refused",
     // A fan followed back, then dropped.
     kSignIn + "open socialList {\"toFans\":true}\nwait 2\ntapat 334 94\nwait 1\ntapat 334 94\ntap 取消关注", "取消关注失败,请重试", 15, 2,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("vantrel_account", 20, 2), refused(),
                  backend::Times::Always);
     },
     false, {}},
    {Place::Plain, "compare list edited empty", "wait 5\nopen compareList\nwait 1\ntap 编辑", "未添加任何车型，不能编辑", 55, 3,
     {}, false, {}},
    {Place::Plain, "compare list deleting nothing ticked", kCompareOne + "tap 编辑\nwait 1\ntap 删除", "至少勾选一个车型方可删除", 55, 3, {},
     false, {}},
    {Place::Plain, "compare list comparing fewer than two", kCompareOne + "tap 去对比", "至少选择两个车型方可对比", 55, 3, {}, false,
     {}},
    {Place::Plain, "compare list full", kCompareFive + "tap 添加更多", "最多同时对比5个车型", 55, 3, {}, false, {}},
    {Place::Plain, "compare table correction sent", "wait 5\nopen compareTable\nwait 1\nhold 紧凑型SUV\nwait 1\ntap 确定",
     "我们稍后会对该参数进行审核修正", 55, 4, {}, false, {}},
    {Place::Plain, "cost sheet discount above the guide price", "wait 5\nopen priceInquiry\nwait 1\nclear 13000\ntype 999999\ntap 计算",
     "优惠价不能大于厂商指导价", 230, 1.5, {}, false, {}},
    {Place::Plain, "cost sheet floor above the guide price", "wait 5\nopen priceInquiry\nwait 1\nclear 132800\ntype 999999\ntap 计算",
     "拒绝加价买车，从我做起", 230, 1.5, {}, false, {}},
    {Place::Rising, "award claimed after a reply",
     kSignIn + "open post {\"id\":6005}\nwait 2\ntap 说点什么...\nwait 1\ntype 同款车，油耗差不多\ntap 发表\nwait 3\ntap 领取奖励",
     "托凡币+", 55, 2, {}, false, {}},
    {Place::Rising, "achievement prize claimed", kSignIn + "open achievementTitles\nwait 2\ntap 领奖", "托凡币+", 55, 2, {}, false, {}},
    {Place::Plain, "series collect", kSignIn + "open carSeries {\"seriesId\":2001,\"seriesName\":\"澜岳 S5\"}\nwait 2\n"
     "tap car_collect_w_unselected", "收藏成功", 15, 1, {}, false, {}},
    {Place::Plain, "series uncollect", kSignIn + "open carSeries {\"seriesId\":2001,\"seriesName\":\"澜岳 S5\"}\nwait 2\n"
     "tap car_collect_w_unselected\nwait 2\ntap car_collect_w_selected", "取消收藏成功", 15, 1, {}, false, {}},
    {Place::Plain, "model collect", kSignIn + "open carModelParams {\"modelId\":30011,\"modelName\":\"澜岳 S5 2026款 1.5T 手动舒适型\"}\n"
     "wait 2\ntap car_btn_collect_unselected", "收藏成功", 15, 1, {}, false, {}},
    {Place::Plain, "series compare full",
     kCompareFive + "open carSeries {\"seriesId\":2003,\"seriesName\":\"澜岳 E3 纯电\"}\nwait 2\ntap 加入对比", "最多同时对比5个车型", 55,
     3, {}, false, {}},
    {Place::Rising, "post shared", kPost + "tap ne_detail_share\nwait 1\ntap co_share_wechat_normal", "分享成功，托凡币+", 55, 2,
     {}, false, weChatSharesAndReturns},
    {Place::Rising, "live room network lost", kLiveRoom, "网络异常", 55, 3, {}, true,
     [](DemoShell& shell) { networkBecomes(shell, kit::Reachability::Status::NotReachable); }},
    {Place::Rising, "live room on a mobile network", kLiveRoom, "移动网络连接", 55, 3, {}, true,
     [](DemoShell& shell) { networkBecomes(shell, kit::Reachability::Status::ViaWWAN); }},
    // Opened by its id alone (a link), the room that may not be entered is left with no chat room.
    {Place::Rising, "live room left without a chat room",
     kSignIn + "open live {\"liveID\":\"31\",\"vodStyle\":0}\nwait 2\ntap 确定", "加入聊天室失败", 55, 3,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("QA_platform", 27, 4), refused(), backend::Times::Always);
     },
     // It says so once it has left the stack.
     true, [](DemoShell& shell) { shell.driver().advance(kit::ViewController::transitionDuration); }},
    {Place::Rising, "live room comment offline", kLiveBar, "网络已断开，请检查网络设置", 55, 3, {}, true,
     [](DemoShell& shell) {
         networkBecomes(shell, kit::Reachability::Status::NotReachable);
         sendFromBar(shell, false);
     }},
    {Place::Rising, "live room bullet without coins", kLiveBar, "弹幕失败，请检查您的托凡币", 55, 3,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("experiences_scores", 15, 11), refused(),
                  backend::Times::Always);
     },
     true, [](DemoShell& shell) { sendFromBar(shell, true); }},
};

class ToastPlacesTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<Place> {};

TEST_P(ToastPlacesTest, TheToastStandsAndStaysAsItsScreenSays) {
    const Place& place = GetParam();
    ASSERT_TRUE(startShell({}, place.liveRooms)) << shell->error();
    if (place.before) place.before(shell->backend(), home());
    std::string steps = place.steps;
    if (const auto at = steps.find("ALBUM"); at != std::string::npos) steps.replace(at, 5, withAlbum(home()));
    std::istringstream in(steps);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        // The code the stand-in texted, as the demo prints it.
        if (const auto at = line.find("CODE"); at != std::string::npos) {
            const std::string shown = out.str();
            const auto texted = shown.rfind("收到验证码 ");
            ASSERT_NE(texted, std::string::npos) << lastOf(shown);
            line.replace(at, 4, shown.substr(texted + std::string("收到验证码 ").size(), 4));
        }
        ASSERT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << lastOf(out.str());
    }
    if (place.then) place.then(*shell);
    if (place.kind == Place::Rising) {
        testsupport::expectRewardToast(shell->driver(), place.text, place.aboveBottom, place.seconds);
    } else {
        testsupport::expectToast(shell->driver(), place.text, place.aboveBottom, place.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ToastPlacesTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (char c : std::string(info.param.where)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace client
