#pragma once
// A topic's page opened as the other screens open it ("topic"), through the
// board pages' fixture.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Value.h"
#include "src/forum/TopicHomeController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client::testsupport {

class TopicPageTest : public BoardPageTest {
protected:
    void TearDown() override {
        page.reset();
        BoardPageTest::TearDown();
    }
    void open(const kit::Value& data) {
        page = std::dynamic_pointer_cast<TopicHomeController>(ScreenRouter::make("topic", "话题", data));
        ASSERT_TRUE(page);
        show(page);
    }
    // A pull on the list: the posts and the topic's detail again.
    void refresh() {
        page->refreshHeader->beginRefreshing();
        ASSERT_TRUE(idle());
    }

    std::shared_ptr<TopicHomeController> page;
};

}  // namespace client::testsupport
