#pragma once
// A list screen wired as the list screens wire their refresh controls: a
// full-screen table of 44-point rows with the frame header (action dropView)
// and the load-more footer (action loadMore), and an application shell whose
// network status the test sets.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "src/ui/AppShell.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"
#include "tests/src/ui/UiTest.h"

namespace client::refreshtest {

class NetworkShell : public kit::ApplicationDelegate, public AppShell {
public:
    std::int64_t status = 2;
    kit::Value takePushInfo(PushTab) override { return {}; }
    void newsPageShown() override {}
    bool takeUserInfoChanged() override { return false; }
    std::int64_t currentNetworkStatus() const override { return status; }
    void finishWxRegister(std::function<void(const kit::Value&)>) override {}
    void restoreRootToTabBar() override {}
};

class RefreshListScreen : public kit::ViewController, public kit::TableViewDataSource {
public:
    int rows = 30;
    int loads = 0;
    int drops = 0;
    std::string listKey = "test";
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<TugloadBackNormalFooter> footer;
    std::shared_ptr<TugloadFrameHeader> header;

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<RefreshListScreen>(shared_from_this());
        table = std::make_shared<kit::TableView>(view()->bounds());
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        view()->addSubview(table);
        header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &RefreshListScreen::dropView,
                                                                                 listKey);
        table->setRefreshHeader(header);
        footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &RefreshListScreen::loadMore);
        table->setRefreshFooter(footer);
        table->reloadData();
    }
    void loadMore() { ++loads; }
    void dropView() { ++drops; }

    int numberOfRows(kit::TableView&, int) override { return rows; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row", ip);
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
};

class RefreshListTest : public client::testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        shell = std::make_shared<NetworkShell>();
        kit::Application::shared().launch(shell);
    }
    void TearDown() override {
        driver.reset();
        UiTest::TearDown();
    }
    // Boots a screen of `rows` rows on a 375 x 667 screen.
    std::shared_ptr<RefreshListScreen> open(int rows, const std::string& listKey = "test") {
        auto screen = std::make_shared<RefreshListScreen>();
        screen->rows = rows;
        screen->listKey = listKey;
        driver = std::make_unique<kit::testing::Driver>(screen);
        driver->settle();
        return screen;
    }
    // The finger moves the content so the offset lands on y, in one move.
    bool dragTo(const std::shared_ptr<RefreshListScreen>& s, double y) {
        return driver->drag(s->table, {0, s->table->contentOffset().y - y}, 1);
    }

    std::shared_ptr<NetworkShell> shell;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::refreshtest
