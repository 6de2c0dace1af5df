// Toasts where their screens show them, reached as a person reaches them
// through the app's tabs and screens: the words, how far above the bottom
// of the screen each stands and how long it stays.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/ui/Toast.h"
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
    enum Kind { Plain, Reward } kind;
    const char* where;
    // Demo commands from the launch; the last one makes the toast.
    std::string steps;
    // A reward toast's text is known by its start: the figures are the stand-in's.
    const char* text;
    double aboveBottom;
    double seconds;
    // What the stand-in is told before the steps, if anything.
    std::function<void(backend::BackendServer&, const std::string& home)> before;
};

void PrintTo(const Place& place, std::ostream* os) { *os << place.where; }

// A gallery's picture saved into an album that is there.
std::string withAlbum(const std::string& home) { return home + "/album"; }

const Place kPlaces[] = {
    {Place::Plain, "gallery collect", kGallery + "tap ne_collect_unselected", "收藏成功", 55, 1, {}},
    {Place::Plain, "gallery uncollect", kGallery + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "已取消收藏", 55, 1,
     {}},
    {Place::Plain, "gallery without comments",
     // As a push or a link opens a gallery by its id; no feed lists this one.
     kSignIn + "open imageNews {\"id\":8201}\nwait 2\ntap ne_detail_comment_normal",
     "暂无评论", 55, 1, {}},
    {Place::Plain, "gallery saved", kGallery + "album ALBUM\ntap car_photo_download", "保存图片成功", 55, 2,
     [](backend::BackendServer&, const std::string& home) { std::filesystem::create_directories(withAlbum(home)); }},
    {Place::Plain, "gallery not saved", kGallery + "tap car_photo_download", "保存图片失败", 55, 2, {}},
    {Place::Plain, "article collect", kArticle + "tap ne_collect_unselected", "收藏成功", 55, 1, {}},
    {Place::Plain, "article uncollect", kArticle + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "已取消收藏", 55, 1,
     {}},
    {Place::Plain, "post collect", kPost + "tap ne_collect_unselected", "收藏成功", 55, 1, {}},
    {Place::Plain, "post uncollect", kPost + "tap ne_collect_unselected\nwait 2\ntap ne_collect_selected", "取消收藏成功", 55, 1, {}},
    {Place::Plain, "discover sign-in done today",
     kSignIn + "tab 1\nwait 1\ntab 3\ntap 签到\nwait 1\ntapat 20 40\nwait 1\ntab 1\nwait 1\ntap 签到", "您今天已经签到过啦",
     55, 3, {}},
    {Place::Plain, "user tab sign-in refused", kSignIn + "tap 签到", "签到失败", 55, 3,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("experiences_scores", 1, 10),
                  Value{{"result", Value{{"status", 1}}}, {"status", 0}, {"message", "签到失败了"}},
                  backend::Times::Always);
     }},
    {Place::Plain, "fans list follow refused", kSignIn + "open socialList {\"toFans\":true}\nwait 2\ntapat 334 94",
     "关注失败,请重试", 15, 2,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("vantrel_account", 20, 1), Value{{"result", Value{{"status", 1}}}, {"status", 0}},
                  backend::Times::Always);
     }},
    {Place::Plain, "registration refused",
     "wait 5\ntab 3\ntap 手机号登录/注册\ntap 注册\ntype 请输入手机号 = 13700137000\ntap 获取验证码\n"
     "type 请输入验证码 = CODE\ntap 下一步\nwait 1\ntype 请设置密码（6-23位） = abc12345\ntap 完成注册",
     "注册失败，请稍后再试", 15, 2,
     [](backend::BackendServer& b, const std::string&) {
         b.script(backend::Operation("vantrel_account", 1), Value{{"result", Value{{"status", 1}}}, {"status", 0}},
                  backend::Times::Always);
     }},
    {Place::Reward, "user tab sign-in", kSignIn + "tap 签到", "成功签到，经验值增加", 55, 2, {}},
    {Place::Reward, "discover sign-in", kSignIn + "tab 1\nwait 1\ntap 签到", "成功签到，经验值增加", 55, 2, {}},
    {Place::Reward, "article comment", kArticle + "tapat 60 640\nwait 1\ntype 这篇保养教程很实用\ntap 发表",
     "评论成功,托凡币+", 55, 2, {}},
    {Place::Reward, "question comment",
     kSignIn + "open questions\nwait 1\ntap 新车磨合期高速能跑120吗？\nwait 1\ntap 评论\ntype 磨合期跑高速没问题\ntap 发送",
     "评论精选问题，经验值+", 55, 2, {}},
};

class ToastPlacesTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<Place> {};

TEST_P(ToastPlacesTest, TheToastStandsAndStaysAsItsScreenSays) {
    const Place& place = GetParam();
    ASSERT_TRUE(startShell()) << shell->error();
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
    if (place.kind == Place::Reward) {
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
