// A post-reply notice and a row of 我的回帖, tapped as a person taps them,
// open the post at the floor they name: its page counter reads "n/m页" with
// n no more than m and the floor's text is on the screen; a floor deleted
// since the notice came opens the post's last page.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/Store.h"
#include "tests/demo/ShellAppTest.h"

namespace client {
namespace notice_floors_script_test {

class NoticeFloorsScriptTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        DemoShell::Options options;
        options.liveServers = false;  // no live rooms on these screens
        options.home = home();
        shell = std::make_unique<DemoShell>(options);
        ASSERT_TRUE(shell->start()) << shell->error();
        for (const char* line : {"wait 5", "tab 3", "tap 手机号登录/注册", "type 请输入手机号 = 13800138000",
                                 "type 请输入密码 = demo1234", "tap 登录", "wait 1"}) {
            run(line);
        }
    }
    bool sees(const std::string& text) const { return shell->tree().find("\"" + text + "\"") != std::string::npos; }
    // The post detail's page counter as "n/m页", empty when none is on screen.
    std::string pageCounter() const {
        static const std::regex counter("\"([0-9]+)/([0-9]+)页\"");
        const std::string tree = shell->tree();
        std::smatch m;
        if (!std::regex_search(tree, m, counter)) return "";
        EXPECT_LE(std::stoi(m[1]), std::stoi(m[2])) << "a page past the post's last: " << m[0];
        return m[1].str() + "/" + m[2].str() + "页";
    }
    void openNotices() {
        run("tap 消息");
        run("wait 2");
        run("tap 社区通知");
        run("wait 1");
    }
    // Taps a row by a text it shows and expects the post open at the floor.
    void opensAtFloor(const std::string& row, const std::string& floorText, const std::string& counter) {
        SCOPED_TRACE(row);
        run("tap " + row);
        run("wait 2");
        EXPECT_NE(shell->tree().find("DiscussDetailController"), std::string::npos) << shell->tree();
        EXPECT_EQ(pageCounter(), counter);
        EXPECT_TRUE(sees(floorText)) << shell->tree();
        run("back");
        run("wait 1");
    }
};

TEST_F(NoticeFloorsScriptTest, EachOfTheFirstNoticesOpensItsPostAtTheFloorItNames) {
    openNotices();
    struct Case {
        const char* row;  // what the person taps: the title row, or the reply itself
        const char* floor;
        const char* counter;
    };
    const Case cases[] = {
        {"我的主贴“周末带娃去千岛湖，油耗意外地低”", "羡慕，我也想去千岛湖。", "1/1页"},
        {"油耗确实不错。", "油耗确实不错。", "1/1页"},
        {"技师王师傅 的主贴“首保到底该不该去4S店？”", "外面的店能开保养记录吗？怕以后理赔麻烦。", "1/1页"},
    };
    for (const Case& c : cases) opensAtFloor(c.row, c.floor, c.counter);
}

TEST_F(NoticeFloorsScriptTest, EachOfMyRepliesOpensItsPostAtMyFloor) {
    run("tap 我的帖子");
    run("wait 2");
    run("tap 我的回帖");
    run("wait 2");
    struct Case {
        const char* row;
        const char* floor;
        const char* counter;
    };
    const Case cases[] = {
        {"是的，全程开了经济模式。", "是的，全程开了经济模式。", "1/1页"},
        {"技师王师傅 的主贴“首保到底该不该去4S店？”", "同意，机滤和机油我都自己买原厂的带过去。", "1/1页"},
        {"长途跑者 的主贴“318 沿途充电桩比想象的少”", "哈哈，油车在318上也得算好加油站。", "1/1页"},
    };
    for (const Case& c : cases) opensAtFloor(c.row, c.floor, c.counter);
}

TEST_F(NoticeFloorsScriptTest, ANoticeWhoseFloorWasDeletedOpensThePostsLastPage) {
    // 山路慢行 has written floors 4 to 16 of my post 6001, the last just now.
    shell->backend().withStore([](backend::Store& store) {
        kit::Value& thread = store.at("post_floors")["posts"]["6001"];
        kit::Value floor = thread["floors"].arr().back();
        for (std::int64_t index = 4; index <= 16; ++index) {
            floor["index"] = index;
            floor["uid"] = "10089";
            floor["nickname"] = "山路慢行";
            floor["icon"] = "http://img.vantrel.test/avatar/10089.jpg";
            floor["car_type"] = "";
            floor["qIndex"] = 0;
            floor["content"] = index == 16 ? "十六楼来了" : "路过 " + std::to_string(index);
            floor["time_gap"] = index == 16 ? 0 : 3600000;
            thread["floors"].arr().push_back(floor);
        }
        for (kit::Value& post : store.at("forum_posts")["posts"].arr()) {
            if (post["id"].integerValue() == 6001) post["followCount"] = 16;
        }
    });
    openNotices();
    // Floor 16 is on the second page.
    opensAtFloor("十六楼来了", "十六楼来了", "2/2页");

    // A moderator deletes it while the notice is still on the list.
    shell->backend().withStore([](backend::Store& store) {
        kit::Array& floors = store.at("post_floors")["posts"]["6001"]["floors"].arr();
        floors.pop_back();
        for (kit::Value& post : store.at("forum_posts")["posts"].arr()) {
            if (post["id"].integerValue() == 6001) post["followCount"] = std::int64_t(floors.size());
        }
    });
    run("tap 十六楼来了");
    run("wait 2");
    EXPECT_EQ(pageCounter(), "1/1页");
    EXPECT_FALSE(sees("十六楼来了"));
    EXPECT_TRUE(sees("羡慕，我也想去千岛湖。")) << shell->tree();
}

}  // namespace notice_floors_script_test
}  // namespace client
