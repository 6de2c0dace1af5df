// Article pages stacked one on another: a related article opened from the
// body is pushed over the article, whose page stays alive below it, off
// screen.  The page below has its timers slowed and a smaller part of the
// pages' script budget; the page on top keeps its pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/foundation/Log.h"
#include "src/news/RelatedViewController.h"
#include "tests/src/news/ArticlePageTest.h"

namespace client::news_test {
namespace {

class ArticleStackScriptsTest : public ArticlePageTest {
protected:
    kit::Value eval(kit::WebView& view, const std::string& script, std::string* error = nullptr) {
        kit::Value result;
        bool done = false;
        view.evaluateJavaScript(script, [&](const kit::Value& v, const std::string& e) {
            result = v;
            if (error) *error = e;
            done = true;
        });
        driver->settle();
        EXPECT_TRUE(done);
        return result;
    }
    static bool logged(const std::string& part) {
        auto lines = kit::log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(ArticleStackScriptsTest, ThePageBelowARelatedArticleIsSlowedAndHasLessScriptTime) {
    signIn();
    open(kit::Value{{"id", 8000}, {"title", "澜岳S5新款实拍"}, {"brief", "细节升级"},
                    {"url", "http://www.vantrel.test/news/8000.html"}});
    auto below = page->wkWebView;
    ASSERT_TRUE(driver->tapLink("小保养自己做：机油滤芯更换全过程"));
    driver->advance(1);
    auto related = std::dynamic_pointer_cast<RelatedViewController>(nav->topViewController());
    ASSERT_TRUE(related);
    auto top = related->wkWebView;
    ASSERT_TRUE(driver->waitUntil([&] { return !top->isLoading() && top->document(); }));
    driver->settle();
    ASSERT_FALSE(below->window()) << "the article is off screen, its page alive";

    const std::string ticking = "var ticks = 0; setInterval(function () { ticks++; }, 10); true";
    ASSERT_EQ(eval(*below, ticking), kit::Value(true));
    ASSERT_EQ(eval(*top, ticking), kit::Value(true));
    driver->advance(3);
    EXPECT_LE(eval(*below, "ticks").integerValue(), 4) << "once a second";
    EXPECT_GE(eval(*top, "ticks").integerValue(), 200);

    // Its part of the pages' budget is less than one entry may take: a loop
    // runs out of it before the entry's own limit.
    std::string error;
    eval(*below, "for (;;) {}", &error);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(logged("web page " + below->url() + ": scripts stopped, it used up its script time"));
    // The page on top goes on, and the article shows what it had when the reader comes back.
    EXPECT_GT(eval(*top, "ticks").integerValue(), 0);
    nav->popViewController(false);
    driver->settle();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(below->window());
    EXPECT_NE(below->html().find("澜岳"), std::string::npos);
}

}  // namespace
}  // namespace client::news_test
