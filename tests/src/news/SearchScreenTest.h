#pragma once
// A search screen test: the news tab with the search screen, the car list
// and the screens results open registered, and helpers that search as a
// person would and read the search requests the stand-in received.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/TextField.h"
#include "src/cars/CarScreens.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/SearchScreens.h"
#include "src/news/SearchViewController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/SearchResultList.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {

class SearchScreenTest : public NewsTabTest {
protected:
    static constexpr const char* kQA = "QA_platform";

    void SetUp() override {
        NewsTabTest::SetUp();
        registerSearchScreens();
        registerImageNewsScreens();
        registerCarScreens();
        launch();
        backend().clearRequests();
    }
    void TearDown() override {
        screen.reset();
        NewsTabTest::TearDown();
    }

    // The news tab's search button.
    void openFromNewsTab() {
        ASSERT_TRUE(driver->tap(home->searchBtn));
        driver->settle();
        screen = driver->visibleController<SearchViewController>();
        ASSERT_TRUE(screen);
    }
    // The search screen as another tab opens it.
    void openWithType(int searchType) {
        ScreenRouter::push(*nav, "search", "搜索", kit::Value{{"searchType", searchType}});
        driver->settle();
        screen = driver->visibleController<SearchViewController>();
        ASSERT_TRUE(screen);
    }
    std::shared_ptr<kit::TextField> field() const { return screen->search->search->searchField(); }
    // Empties the field (the results give way to the kinds), chooses the kind,
    // types the text and presses the search key; the reply is not awaited.
    void startSearch(const char* kind, const std::string& text) {
        ASSERT_TRUE(driver->clearText(field()));
        ASSERT_TRUE(driver->tap(kind)) << driver->lastError();
        ASSERT_TRUE(driver->paste(field(), text));
        ASSERT_TRUE(driver->pressReturn(field()));
    }
    void searchFor(const char* kind, const std::string& text) {
        startSearch(kind, text);
        settleReplies();
        driver->advance(1);
    }
    // Scrolls the shown list to its end, so its footer asks for the next page.
    void loadMore(SearchResultList& list) {
        ASSERT_TRUE(driver->scrollToBottom(std::static_pointer_cast<kit::ScrollView>(list.table().shared_from_this()), 60));
        driver->advance(1);
        settleReplies();
        // The footer's end animation runs out.
        driver->advance(1);
    }
    // The search requests sent, decoded.
    std::vector<kit::Value> searches() {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == kQA && r.funid == 31) out.push_back(r.data);
        }
        return out;
    }
    std::vector<std::string> shownLists() const {
        std::vector<std::string> out;
        const std::vector<std::pair<std::string, std::shared_ptr<SearchResultList>>> lists{
            {"articles", screen->articleList}, {"posts", screen->postList}, {"cars", screen->carList}};
        for (const auto& [name, list] : lists) {
            if (list && !list->view()->hidden) out.push_back(name);
        }
        return out;
    }
    static kit::Value rowsOf(const char* key, std::size_t n, const char* title = "巡峰") {
        kit::Value rows = kit::Value::array();
        for (std::size_t i = 0; i < n; ++i) {
            rows.push(kit::Value{{"id", int(3000 + i)},
                                 {"series", std::string(title) + std::to_string(i)},
                                 {"title", std::string(title) + std::to_string(i)},
                                 {"content", std::string(title) + std::to_string(i)},
                                 {"type", 1}});
        }
        return kit::Value{{"result", kit::Value{{"status", 1}}}, {key, rows}};
    }

    std::shared_ptr<SearchViewController> screen;
};

}  // namespace client::news_test
