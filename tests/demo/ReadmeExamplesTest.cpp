// The README's demo examples work as written: each example below is a run
// of command lines that the README or one of its pages under docs/ gives
// (each must still be found there, so an example changed there is changed
// here too), after the steps that bring the screen it is meant for, and the
// shell runs it to its end.  Every demo script they name is a file of
// demo/, which the screen check runs to its end.  The request the stand-in's
// page gives for trying it by hand is sent as written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "tests/demo/ScriptShellTest.h"
#include "tests/src/support/ClientTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

std::string checkoutRoot() {
    return kit::testsupport::FoundationTest::sourceRoot();
}

// The README and every page it links under docs/, each as written.
std::vector<std::string> readmePages() {
    const std::string root = checkoutRoot();
    std::vector<std::string> pages{kit::file::read(root + "/README.md").value_or("")};
    const std::regex page(R"(\]\((docs/[a-z-]+\.md)\))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(pages[0].begin(), pages[0].end(), page); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    for (const std::string& name : names) {
        const auto body = kit::file::read(root + "/" + name);
        EXPECT_TRUE(body) << "the README links " << name << ", which is not there";
        pages.push_back(body.value_or(""));
    }
    return pages;
}

// Their text, with line breaks as spaces: an example in the prose may wrap.
std::string readme() {
    std::string text;
    for (const std::string& page : readmePages()) text += page + "\n";
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// The demo's lines of the block of commands (indented four spaces) that holds
// `first` as a line of its own, as a person types them: a block that shows
// the demo's prompt ("> ") holds the demo's lines after it, the line that
// starts the demo before them.  Empty when no page holds such a block.
std::vector<std::string> blockFrom(const std::string& first) {
    for (const std::string& page : readmePages()) {
        std::vector<std::string> block;
        bool holds = false;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ') {
                block.push_back(line.substr(4));
                holds = holds || block.back() == first || block.back() == "> " + first;
                continue;
            }
            if (holds) break;
            block.clear();
        }
        if (!holds) continue;
        const bool prompted = std::any_of(block.begin(), block.end(), [](auto& l) { return l.rfind("> ", 0) == 0; });
        std::vector<std::string> lines;
        for (const std::string& line : block) {
            if (!prompted) lines.push_back(line);
            else if (line.rfind("> ", 0) == 0) lines.push_back(line.substr(2));
        }
        return lines;
    }
    return {};
}

struct Example {
    const char* name;
    // Steps that reach the screen the example is for; not the README's.
    const char* before;
    // The README's lines, one command each, found in its prose.
    std::vector<const char*> lines;
    // Steps after them, not the README's: the time the check below waits.
    const char* after = "";
    // What the screen after the last line shows (the controller, a text),
    // for examples that say what they open.
    std::vector<const char*> shows = {};
    // Files the run leaves in the --pictures folder the README names.
    std::vector<const char*> pictures = {};
    // Else a whole block of commands, found by its first line, run as typed.
    const char* block = nullptr;
};

constexpr const char* kSignedIn =
    "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\ntap 登录\nwait 1\n";

const Example kExamples[] = {
    {"SignIn", "", {}, "", {}, {}, "tap 手机号登录/注册"},
    {"Tour", "", {}, "", {}, {}, "tab 1"},
    {"DiscoverTour", "wait 5\n", {}, "", {}, {}, "tap 新车资讯专区"},
    {"PushOpensNothing", "wait 5\n", {R"(push {"type":10,"content":"hello"})", R"(push {"type":6})"}},
    {"NotificationOpensAPost", "wait 5\n", {R"(notification {"type":2001,"bizId":6005,"title":"轮毂换了18寸"})"},
     "wait 1\n", {"DiscussDetailController"}},
    {"NotificationOpensATopic", "wait 5\n", {R"(notification {"type":9,"op_type":2,"target":7})"}, "wait 1\n",
     {"TopicHomeController", "自驾318"}},
    {"NotificationsOpenALiveRoom", kSignedIn,
     {R"(notification {"type":9,"op_type":3,"target":31})", "back", R"(notification {"type":2002,"bizId":31})"},
     "wait 1\n", {"LiveViewerController"}},
    {"NotificationOpensMessages", "wait 5\n", {R"(notification {"type":6})"}},
    {"SearchByLabel", "wait 5\n", {"tap 搜索"}},
    // The question page's bullets: the layer is off once the last has crossed.
    {"BulletsSwitchThemselvesOff",
     "wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\ntap 登录\nwait 1\n"
     "open questions\nwait 1\ntap 新车磨合期高速能跑120吗？\nwait 1\ntap 弹幕\n",
     {"wait 35"}, "", {"di_barrage_off"}},
    {"WebPostAfterScroll", "wait 5\nopen posts\nwait 1\n", {"scroll down", "tap 改装控阿飞"}},
    {"ModeratorSheet", "wait 5\n", {R"(open posts {"tag_id":103,"role":1})", "wait 1", "hold 山城车友老周"}, "",
     {"置顶", "删帖"}},
    {"UserPage", "wait 5\n", {R"(open userInfo {"userID":"10088"})"}},
    {"ClubCheer", kSignedIn,
     {R"(open carSeries {"seriesId":"2003"})", "tap 车友会(点我开通)", "call vantrel.plateCheerUp"}},
    {"ExpertPhoto", "wait 5\n", {"album demo/album", "open expertCertify"}},
    {"PriceRange", "wait 5\n", {"open carConditions", "slide 15 30"}, "", {"15万-30万"}},
    {"Picture", "", {}, "", {}, {"user.png"}, "png user.png"},
    // The second call reaches the related article the first one pushes, once
    // its transition and load have had the time they take.
    {"ArticleMessages", "wait 5\ntab 0\nwait 1\ntap 小保养自己做：机油滤芯更换全过程\nwait 2\n", {}, "",
     {"posted scrollPosition 600", "RelatedViewController", "WebView \"城市通勤百公里电耗实测\""}, {},
     R"(message postNewsDetail = {"type": 1, "id": 13902, "image": ""})"},
};
class ReadmeExamplesTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<Example> {};

TEST_P(ReadmeExamplesTest, RunsAsWritten) {
    const Example& example = GetParam();
    const std::string text = readme();
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines(example.lines.begin(), example.lines.end());
    if (example.block) {
        lines = blockFrom(example.block);
        ASSERT_FALSE(lines.empty()) << "the README and its pages no longer hold a block with: " << example.block;
    }
    std::string script = example.before;
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << "the README and its pages no longer give: " << line;
        std::string command = line;
        // The album folder is named from the checkout's root.
        if (command.rfind("album ", 0) == 0) command = "album " + checkoutRoot() + "/" + command.substr(6);
        script += command + "\n";
    }
    script += example.after;
    // As the README starts it for pictures: scripts/run.sh --pictures DIR.
    const std::string pictures = home() + "/readme-pictures";
    if (!example.pictures.empty()) {
        EXPECT_NE(text.find("scripts/run.sh --pictures pictures"), std::string::npos);
    }
    ASSERT_TRUE(startShell(example.pictures.empty() ? "" : pictures)) << shell->error();
    std::istringstream in(script);
    std::ostringstream out;
    EXPECT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    const std::string last = out.str().substr(std::min(out.str().size(), out.str().rfind("> " + lines.back())));
    for (const char* shown : example.shows) EXPECT_NE(last.find(shown), std::string::npos) << shown << "\n" << lastOf(last);
    shell.reset();
    // The pictures outlast the run and its sandbox.
    for (const char* name : example.pictures) {
        EXPECT_TRUE(std::filesystem::is_regular_file(pictures + "/" + name)) << name;
    }
}
INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExamplesTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(ReadmeScriptsTest, EveryNamedScriptIsInTheDemoFolder) {
    const std::string text = readme();
    const std::regex named(R"(demo/([a-z]+)\.txt)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file(checkoutRoot() + "/demo/" + name + ".txt")) << name;
    }
}

// Every picture and page the README and its pages name is there, named from
// the page that names it.
TEST(ReadmeScriptsTest, EveryPictureAndPageNamedIsThere) {
    const std::string root = checkoutRoot();
    const std::regex named(R"((?:src="|\]\()([A-Za-z0-9_./-]+\.(?:png|md))[")])");
    std::vector<std::string> pages = {"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(root + "/docs")) {
        if (entry.path().extension() == ".md") pages.push_back("docs/" + entry.path().filename().string());
    }
    std::size_t seen = 0;
    for (const std::string& page : pages) {
        const std::string text = kit::file::read(root + "/" + page).value_or("");
        const std::filesystem::path folder = std::filesystem::path(root + "/" + page).parent_path();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
            ++seen;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / (*it)[1].str())) << page << " names " << (*it)[1].str();
        }
    }
    EXPECT_GE(seen, 20u);
}

// The request docs/standin.md gives for trying the stand-in by hand, read
// from the page and sent to the stand-in started from the same settings
// file (on a port of its own: the page's is the one it takes without
// --port); the reply is the page of the article the page names.
class ReadmeExamplesByHandTest : public testsupport::ClientTest {};

TEST_F(ReadmeExamplesByHandTest, TheRequestThePageGivesAnswersWithItsArticle) {
    const std::string page = kit::file::read(checkoutRoot() + "/docs/standin.md").value_or("");
    std::smatch request;
    ASSERT_TRUE(std::regex_search(page, request, std::regex(R"(\n {4}curl http://127\.0\.0\.1:(\d+)(/\S*)\n)")))
        << "docs/standin.md gives no request to try by hand";
    const auto settings = backend::StandInSettings::read(backend::BackendServer::defaultSettingsFile());
    ASSERT_TRUE(settings);
    EXPECT_EQ(request[1].str(), std::to_string(backend::StandInSettings::port(*settings)));
    const std::string title = "澜岳S5新款实拍：细节升级一览";
    EXPECT_NE(page.find(R"(the article ")" + title + R"(")"), std::string::npos)
        << "docs/standin.md no longer says what the request answers";

    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    get.url = "http://" + backend().hostAndPort() + request[2].str();
    std::optional<kit::HttpResponse> reply;
    bool done = false;
    kit::HttpClient::send(std::move(get), [&](const kit::HttpResponse* r, const kit::HttpError&) {
        if (r) reply = *r;
        done = true;
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
    ASSERT_TRUE(reply) << "no reply";
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("<h1>" + title + "</h1>"), std::string::npos) << reply->body.substr(0, 2000);
}

}  // namespace
}  // namespace client
