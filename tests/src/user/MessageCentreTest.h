#pragma once
// The message centre pushed from a plain root as the user tab pushes it, for
// the signed-in 老司机阿杰 (10086), with an album and recordings for the
// composer, and its three lists' first pages awaited as a reader waits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "src/posts/PostScreens.h"
#include "src/session/PlistStore.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/CommunityNotiController.h"
#include "src/user/UserScreens.h"
#include "tests/src/posts/ComposerTest.h"

namespace client::user_test {

class MessageCentreTest : public testsupport::ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        registerUserScreens();
        registerPostScreens();
    }
    void TearDown() override {
        centre.reset();
        ComposerTest::TearDown();
    }
    // The counters the pushes left ("community,system,news").
    static void counters(const std::string& value) { PlistStore::setValue("community.plist", "10086", kit::Value(value)); }
    static std::string storedCounters() { return PlistStore::readDict("community.plist")["10086"].stringValue(); }

    void open() {
        auto shown = ScreenRouter::push(*nav, "messageCenter", "消息中心", kit::Value::dict());
        centre = std::dynamic_pointer_cast<CommunityNotiController>(shown);
        ASSERT_TRUE(centre);
        driver->advance(0.5);
        ASSERT_TRUE(settled());
    }
    // Every list's request has come back.
    bool settled() {
        auto resting = [&] {
            for (NoticeListView* list : lists()) {
                if (list->header->isRefreshing() || list->footer->isRefreshing()) return false;
            }
            return true;
        };
        for (int i = 0; i < 20; ++i) {
            driver->advance(0.2);
            if (resting()) {
                driver->advance(0.3);
                return true;
            }
            driver->waitUntil(resting, 0.5);
        }
        return false;
    }
    // A person brings the list into view and pulls past its end, or down from its top.
    void more(NoticeListView& list) {
        centre->scroll->setContentOffset({list.frame().x, 0});
        ASSERT_TRUE(driver->scrollToBottom(list.table, 80)) << driver->lastError();
        ASSERT_TRUE(settled());
    }
    void pull(NoticeListView& list) {
        centre->scroll->setContentOffset({list.frame().x, 0});
        ASSERT_TRUE(driver->pullDown(list.table, 120)) << driver->lastError();
        ASSERT_TRUE(settled());
    }
    // Waits on real time and moves the clock, as replies and animations need both.
    bool until(const std::function<bool()>& pred) {
        for (int i = 0; i < 40; ++i) {
            if (pred()) return true;
            driver->advance(0.2);
            driver->waitUntil(pred, 0.25);
        }
        return pred();
    }
    std::vector<NoticeListView*> lists() const {
        return {centre->newsView.get(), centre->notiView.get(), centre->systemNoti.get()};
    }
    bool dotShown(const std::shared_ptr<kit::View>& dot) const {
        return dot && dot->superview() == centre->view() && !dot->hidden;
    }
    static void push(int type) {
        kit::NotificationCenter::defaultCenter().post("passPostNotification", kit::Value{{"type", type}});
    }
    std::vector<kit::Value> requestsOf(const std::string& prefix, std::int64_t funid) {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == prefix && r.funid == funid) out.push_back(r.data);
        }
        return out;
    }
    std::vector<kit::Value> noticeRequests(std::int64_t op) {
        std::vector<kit::Value> out;
        for (const kit::Value& r : requestsOf("QA_platform", 24)) {
            if (r["op_type"].integerValue() == op) out.push_back(r);
        }
        return out;
    }
    // What the top screen was opened as: its class, or the placeholder's target.
    std::shared_ptr<kit::ViewController> top() const { return nav->topViewController(); }
    double width() const { return kit::Screen::main().width; }

    std::shared_ptr<CommunityNotiController> centre;
};

}  // namespace client::user_test
