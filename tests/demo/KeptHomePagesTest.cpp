// The screens that show a web page at its own height, read in a fresh home
// and again in the same home with the pictures kept (the second run's
// pictures come from the disk cache, at once): each page's scrolling
// reaches the page's whole height, pictures and foot included, the same both
// times.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoShell.h"
#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

struct PageWalk {
    const char* name;
    // From the screen before, to the page loaded.
    const char* steps;
    // The page's last text, drawn once the page is scrolled to its end.
    const char* foot;
    // What the screen lays over the page's bottom edge (the article's bar), in points.
    double coveredBelow = 0;
};

const PageWalk kPageWalks[] = {
    {"agreement", "open licence\nwait 2", "上海托凡信息科技有限公司"},
    {"advert", "open articleSkip {\"url\":\"http://www.vantrel.test/ad/1.html\"}\nwait 2", "活动最终解释权归托凡车友会所有"},
    {"level", "open articleSkip {\"url\":\"http://www.vantrel.test/QA_platform/experience.html?userId=10086\"}\nwait 2", ""},
    {"coins", "open articleSkip {\"url\":\"http://www.vantrel.test/QA_platform/car_icon.html?userId=10086\"}\nwait 2",
     "托凡币可在积分商城兑换洗车券、保养券和车品。"},
    {"expert", "open articleSkip {\"url\":\"http://www.vantrel.test/QA_platform/approve.html?userId=10086\"}\nwait 2", ""},
    {"club cheer", "open plateCheer {\"carId\":2003,\"max\":50}\nwait 2", ""},
    {"article", "tab 0\nwait 1\ntap 小保养自己做：机油滤芯更换全过程\nwait 2", "文中图片均为示意，转载请注明出处。", 48},
};

class KeptHomePagesTest : public testsupport::ScriptShellTest {
protected:
    struct Read {
        double content = 0;
        double page = -1;
        bool pictures = false;
        bool footDrawn = false;  // and clear of what lies over the page
    };

    std::string run(const std::string& line) {
        std::ostringstream out;
        EXPECT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << lastOf(out.str());
        return out.str();
    }
    void runAll(const std::string& steps) {
        std::istringstream in(steps);
        for (std::string line; std::getline(in, line);) run(line);
    }

    // The page on screen as it stands, and its foot after a scroll to its end,
    // clear of what lies over the page's bottom edge.
    Read read(const std::string& foot, double coveredBelow = 0) {
        Read r;
        auto web = shell->driver().first<kit::WebView>();
        EXPECT_TRUE(web);
        if (!web) return r;
        EXPECT_FALSE(web->isLoading()) << web->url();
        r.content = web->scrollView()->contentSize().height;
        r.page = web->document() ? web->document()->height() : -1;
        r.pictures = web->picturesArrived();
        const std::string end = run("scroll bottom");
        if (foot.empty()) {
            r.footDrawn = true;
            return r;
        }
        std::smatch at;
        const std::regex line("Paragraph \"" + foot + "\" \\([-0-9.]+,([-0-9.]+) [0-9.]+x([0-9.]+)\\)");
        if (std::regex_search(end, at, line)) {
            const double bottom = std::stod(at[1].str()) + std::stod(at[2].str());
            r.footDrawn = bottom <= kit::Screen::main().height - coveredBelow;
        }
        EXPECT_TRUE(r.footDrawn) << lastOf(end);
        return r;
    }
};

TEST_F(KeptHomePagesTest, EachPageReachesItsWholeHeightInAFreshHomeAndWithItsPicturesKept) {
    std::map<std::string, std::vector<Read>> reads;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a fresh home" : "the home kept, pictures and all");
        ASSERT_TRUE(startShell()) << shell->error();
        // In a kept home the launch shows the advert page the first run fetched.
        run("wait 2");
        if (round == 1) {
            ASSERT_NE(shell->tree().find("AdvertisementViewController"), std::string::npos) << shell->tree();
            reads["launch advert"].push_back(read("活动最终解释权归托凡车友会所有"));
        }
        run("wait 5");
        for (const PageWalk& walk : kPageWalks) {
            SCOPED_TRACE(walk.name);
            runAll(walk.steps);
            reads[walk.name].push_back(read(walk.foot, walk.coveredBelow));
            run("back");
            run("wait 1");
        }
        shell.reset();
    }
    for (const auto& [name, both] : reads) {
        SCOPED_TRACE(name);
        for (const Read& r : both) {
            EXPECT_TRUE(r.pictures);
            EXPECT_GT(r.page, 0);
            EXPECT_NEAR(r.content, r.page, 1) << "the scrolling reaches the page's end, no more and no less";
        }
        if (both.size() == 2) {
            EXPECT_EQ(both[0].page, both[1].page) << "kept pictures lay the page out as fetched ones";
        }
    }
    EXPECT_EQ(reads["launch advert"].front().page, reads["advert"].front().page);
}

}  // namespace
}  // namespace client
