// The my-cars list: rows with their certification status and default mark,
// the certification panel folding open under a row, the default car, swipe
// delete, the add button up to ten types, and the stored copy of the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/AlertBase.h"
#include "src/cars/CarCell.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/CarListViewController.h"
#include "src/cars/CarTypeViewController.h"
#include "src/cars/UserCarInfo.h"
#include "src/ui/ColorExtensions.h"
#include "tests/src/cars/MyCarsTest.h"

namespace client::mycarstest {
namespace {

using kit::testing::Query;

// Drives a CarListViewController through the simulated screen and server. A test normally sets up
// the server's list first, then calls open(), then acts through the tap and swipe helpers and
// checks the screen, the requests in carOps() and the stored copy. The operation numbers used
// throughout are 2 for the photo upload, 3 for delete, 4 for the default car and 5 for the list.
class CarListScreenTest : public MyCarsTest {
protected:
    // Server data, scripted replies and faults meant for the first load must be in place before
    // this call, since it pushes the screen and waits for the first list request and its reply. It
    // returns void because gtest's fatal assertions need that.
    void open() {
        screen = std::make_shared<CarListViewController>();
        screen->refreshCarListArr = true;
        // Each call to the screen's callback is recorded as one text, id, name and image joined by
        // bars, so a test can check both how often it was called and with what.
        screen->carBlock = [this](const std::string& id, const std::string& name, const std::string& img) {
            madeDefault.push_back(id + "|" + name + "|" + img);
        };
        ASSERT_TRUE(driver->push(screen, false));
        ASSERT_TRUE(waitForCarOps(5, 1));
        ASSERT_TRUE(waitForReplies());
    }
    // Another appearance's list, applied.
    void reloadList() {
        // The number of list requests is taken before asking again, so the wait is for a new one.
        // After open() it is 1, and the wait ends at 2 rather than at once on the old request.
        const auto before = carOps(5).size();
        screen->getCert_car_types();
        ASSERT_TRUE(waitForCarOps(5, before + 1));
        ASSERT_TRUE(waitForReplies());
    }
    // Each car type has a section of its own with a single row 0, so the section number is also
    // the index into carListArr. Settling first lets pending table changes finish. The result is
    // null when there is no such cell or it is not a CarCell.
    std::shared_ptr<CarCell> row(int section) {
        driver->settle();
        return std::dynamic_pointer_cast<CarCell>(screen->tableView->cellForRow(kit::IndexPath::forRow(0, section)));
    }
    bool tapRow(int section) {
        return driver->selectRow(screen->tableView, kit::IndexPath::forRow(0, section));
    }
    // A missing row gives false instead of a crash, so a caller's ASSERT_TRUE reports it.
    bool tapRadio(int section) {
        auto cell = row(section);
        return cell && driver->tap(cell->selectButton);
    }
    // Finds the certification badge by its tag. Null means there is no row or no badge view, which
    // differs from a badge that exists but is hidden.
    std::shared_ptr<kit::View> badge(int section) {
        auto cell = row(section);
        return cell ? cell->contentView()->viewWithTag(CarCell::kBadgeTag) : nullptr;
    }
    // Takes the row's swipe actions from the table and runs the handler directly, without a
    // gesture. False means the row does not offer exactly one action with the delete title, and
    // then nothing is run.
    bool swipeDelete(int section) {
        auto actions = screen->tableView->swipeActions(kit::IndexPath::forRow(0, section));
        if (actions.size() != 1 || actions[0].title != "删除") return false;
        actions[0].handler(kit::IndexPath::forRow(0, section));
        return true;
    }
    // Builds a reply whose result block reports success, while the outer status can still refuse
    // the request: 1 accepts, 0 refuses. A null passed as cars leaves the list key present with a
    // null value.
    static kit::Value listReply(kit::Value cars, int status = 1) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}, {"status", status}};
        reply["cert_car_types"] = std::move(cars);
        return reply;
    }

    std::shared_ptr<CarListViewController> screen;
    std::vector<std::string> madeDefault;
};

TEST_F(CarListScreenTest, EachTypeShowsItsStatusTheDefaultAndTheCount) {
    // One row for each known status, 1, -1, 0 and -2, the last sent as text to show that the rows
    // read it like a number. Only the first is marked as default.
    followedOnServer(kit::Value::array({car(2107, "赤骁 C6", 1, 1), car(2102, "北辰 X5", -1), car(2001, "澜岳 S5", 0),
                                        car(2002, "澜岳 S7", "-2")}));
    open();
    EXPECT_TRUE(driver->sees("关注车型"));
    const auto pages = kit::Analytics::records();
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const kit::AnalyticsRecord& r) {
        return r.kind == kit::AnalyticsRecord::Kind::PageBegin && r.name == "Car_Attention_Page";
    }));
    ASSERT_EQ(screen->carListArr.size(), 4u);
    // True because one of the four, 2107, has status 1.
    EXPECT_TRUE(screen->is_cert_status);
    EXPECT_EQ(screen->countLabel->text(), "已关注 4/10");
    EXPECT_EQ(UserCarInfo::list().size(), 4u) << "the reply's list is the stored copy";

    // An empty status stands for a hidden status label, so its text is compared only when one is
    // expected.
    struct Expect {
        int section;
        bool badge;
        std::string status;
        bool isDefault;
    };
    for (const Expect& e : {Expect{0, true, "", true}, Expect{1, false, "", false}, Expect{2, false, "等待审核", false},
                            Expect{3, false, "审核未通过", false}}) {
        auto cell = row(e.section);
        ASSERT_TRUE(cell) << e.section;
        // The badge view must exist on uncertified rows too; what marks a certified type is that
        // it is not hidden.
        ASSERT_TRUE(badge(e.section)) << e.section;
        EXPECT_EQ(!badge(e.section)->hidden, e.badge) << e.section;
        EXPECT_EQ(cell->carStatus->hidden, e.status.empty()) << e.section;
        if (!e.status.empty()) {
            EXPECT_EQ(cell->carStatus->text(), e.status);
        }
        EXPECT_EQ(!cell->carDefault->hidden, e.isDefault) << e.section;
        EXPECT_EQ(cell->carSelectImg->image->name(), e.isDefault ? "us_cer_option_selected" : "us_cer_option_normal");
    }
    EXPECT_EQ(row(2)->carStatus->textColor, kit::Color::rgb(115, 188, 90));
    EXPECT_EQ(row(3)->carStatus->textColor, kit::Color::rgb(248, 100, 102));
    // The badge sits after the name.
    EXPECT_GT(badge(0)->frame().x, row(0)->carName->frame().x);
}

TEST_F(CarListScreenTest, ATypeWithoutAStatusIsShownWaitingAndOpensTheWaitingPanel) {
    // Null and the empty text both read as 0, so both rows must behave like a type whose photo is
    // awaiting review.
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", kit::Value()), car(2001, "澜岳 S5", "")}));
    open();
    ASSERT_EQ(screen->carListArr.size(), 2u);
    for (int section : {0, 1}) {
        auto cell = row(section);
        ASSERT_TRUE(cell) << section;
        EXPECT_FALSE(cell->carStatus->hidden) << section;
        EXPECT_EQ(cell->carStatus->text(), "等待审核") << section;
        ASSERT_TRUE(tapRow(section));
        ASSERT_TRUE(screen->tableView->isFolderOpen());
        EXPECT_EQ(screen->carView->hintLab->text(), "上传成功，等待审核");
        EXPECT_FALSE(screen->carView->certificationButton->isEnabled());
        EXPECT_FALSE(screen->carView->checkImg->hidden);
        // Closed before the next pass, because an open panel keeps the other rows from reacting to
        // a tap.
        screen->tableView->closeFolder();
    }
}

TEST_F(CarListScreenTest, ARowOpensThePanelInTheLookOfItsStatusAndATapOutsideClosesIt) {
    followedOnServer(kit::Value::array({car(2001, "澜岳 S5", 0), car(2102, "北辰 X5", -1), car(2002, "澜岳 S7", -2)}));
    open();
    struct Look {
        int section;
        std::string hint;
        bool enabled;
        bool check;
        kit::Color background;
    };
    // The second and third colours are the same one written in two ways: FF is 255, C8 is 200 and
    // 00 is 0. Only the waiting look disables the button and shows the check mark.
    for (const Look& look : {Look{0, "上传成功，等待审核", false, true, kit::Color::rgb(217, 217, 217)},
                             Look{1, "上传图片", true, false, colorWithHexString("#FFC800", 1)},
                             Look{2, "审核未通过,重新上传", true, false, kit::Color::rgb(255, 200, 0)}}) {
        ASSERT_TRUE(tapRow(look.section));
        ASSERT_EQ(screen->tableView->openRow(), kit::IndexPath::forRow(0, look.section));
        // The panel is shared by the rows, so the id kept at opening is what ties it to a type;
        // for section 1 it must be 2102.
        EXPECT_EQ(screen->certificationCarID, screen->carListArr[std::size_t(look.section)].carIDValue());
        EXPECT_EQ(screen->carView->hintLab->text(), look.hint);
        EXPECT_EQ(screen->carView->certificationButton->isEnabled(), look.enabled);
        EXPECT_EQ(screen->carView->certificationButton->backgroundColor, look.background);
        EXPECT_EQ(!screen->carView->checkImg->hidden, look.check);
        EXPECT_EQ(screen->carView->photoImg->tag, CarCertifyPhoto::kNothingChosenTag);
        // The list must not scroll while the panel is open; the closing tap below has to turn
        // scrolling back on.
        EXPECT_FALSE(screen->tableView->scrollEnabled);
        EXPECT_EQ(row(look.section)->carFoldImg->image->name(), "us_cer_arrow_upward");
        // The rows below make room for the panel.
        if (look.section < 2) {
            // Section 2 is the last of the three and has no row below it to measure.
            const auto next = screen->tableView->rectForRow(kit::IndexPath::forRow(0, look.section + 1));
            EXPECT_GE(next.y, screen->carView->frame().y + CarFriendView::kHeight);
        }

        // The tap point is derived from the panel's place in the window, 30 above its top edge, so
        // it lands on the row that opened it.
        const auto panel = screen->carView->frameInWindow();
        // On the row above it, which the open panel keeps from being tapped.
        const auto shown = kit::ProgressHUD::history().size();
        ASSERT_TRUE(driver->tapAt({panel.x + 150, panel.y - 30}));
        EXPECT_EQ(kit::ProgressHUD::history().size(), shown) << "the row itself did nothing";
        EXPECT_FALSE(screen->tableView->isFolderOpen());
        EXPECT_TRUE(screen->tableView->scrollEnabled);
        EXPECT_EQ(row(look.section)->carFoldImg->image->name(), "us_cer_arrow_downward");
    }
}

// A status the table does not name shows no status text and opens the panel
// as it was last opened, only its photo reset.
TEST_F(CarListScreenTest, AnUnknownStatusOpensThePanelInTheLookItHadLast) {
    putInAlbum("s7.png", 40, 30, kit::Color::rgb(20, 120, 220));
    followedOnServer(kit::Value::array({car(2002, "澜岳 S7", -2), car(2001, "澜岳 S5", 0), car(2102, "北辰 X5", 7)}));
    open();
    ASSERT_EQ(screen->carListArr.size(), 3u);
    ASSERT_TRUE(row(2));
    EXPECT_TRUE(row(2)->carStatus->hidden);
    // The parts of the panel that depend on the status. The defaulted comparison covers each
    // member, so a change in just one of them, such as the hint colour, makes two looks differ.
    struct Look {
        std::string hint;
        kit::Color hintColor;
        bool enabled;
        kit::Color background;
        bool check;
        bool operator==(const Look&) const = default;
    };
    auto look = [&] {
        const auto& panel = *screen->carView;
        return Look{panel.hintLab->text(), panel.hintLab->textColor, panel.certificationButton->isEnabled(),
                    panel.certificationButton->backgroundColor, !panel.checkImg->hidden};
    };
    // Runs once after the rejected row and once after the waiting row. With two different looks to
    // inherit, a fixed fallback look for status 7 could not pass both times.
    for (int last : {0, 1}) {
        SCOPED_TRACE(last);
        ASSERT_TRUE(tapRow(last));
        // Taken before the photo is chosen, as the look on opening is what the unknown row has to
        // show again.
        const Look before = look();
        chooseFromAlbum("s7.png");
        ASSERT_EQ(screen->carView->photoImg->tag, CarCertifyPhoto::kChosenTag);
        screen->tableView->closeFolder();

        ASSERT_TRUE(tapRow(2));
        ASSERT_EQ(screen->tableView->openRow(), kit::IndexPath::forRow(0, 2));
        // The look is left over from the other row, but the id is not: an upload from here would
        // concern 2102.
        EXPECT_EQ(screen->certificationCarID, 2102);
        EXPECT_TRUE(look() == before) << "the hint shows \"" << look().hint << "\"";
        EXPECT_EQ(screen->carView->photoImg->tag, CarCertifyPhoto::kNothingChosenTag);
        screen->tableView->closeFolder();
    }
}

TEST_F(CarListScreenTest, ACertifiedRowSaysSoAndOpensNoPanel) {
    // No list is set up here, so the fixture's own two types are used: the certified 赤骁 C6 first,
    // then the uncertified 2102.
    open();
    ASSERT_EQ(screen->carListArr.at(0).carName, "赤骁 C6");
    ASSERT_TRUE(tapRow(0));
    EXPECT_EQ(kit::ProgressHUD::status(), "您已通过该车型认证");
    EXPECT_FALSE(screen->tableView->isFolderOpen());
}

TEST_F(CarListScreenTest, ThePanelUploadsAPhotoChosenSinceItOpenedAndShowsTheTypeWaiting) {
    putInAlbum("x5.png", 40, 30, kit::Color::rgb(20, 120, 220));
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1), car(2002, "澜岳 S7", -2)}));
    open();
    ASSERT_TRUE(tapRow(0));
    // This photo belongs to the first row's panel and is deliberately not sent, so that the second
    // row can show that it does not inherit it.
    chooseFromAlbum("x5.png");
    ASSERT_EQ(screen->carView->photoImg->tag, CarCertifyPhoto::kChosenTag);

    // Another row's panel starts without a photo.
    screen->tableView->closeFolder();
    ASSERT_TRUE(tapRow(1));
    ASSERT_TRUE(driver->tap("提交认证"));
    EXPECT_EQ(kit::ProgressHUD::status(), "请上传相关图片");
    // Time is moved on before looking for requests, so that an upload started with a delay would
    // be noticed as well.
    driver->advance(1);
    EXPECT_TRUE(carOps(2).empty());
    screen->tableView->closeFolder();

    // The photo has to be chosen again, since opening a panel resets it.
    ASSERT_TRUE(tapRow(0));
    chooseFromAlbum("x5.png");
    ASSERT_TRUE(driver->tap("提交认证"));
    ASSERT_TRUE(waitForCarOps(2, 1));
    EXPECT_EQ(carOps(2)[0].data["car_type_id"], kit::Value(2102));
    // The checks below depend on the reply having been handled, so the success message is awaited,
    // not just the request.
    ASSERT_TRUE(waitForHud(CarCertifyPhoto::kUploadedText));
    EXPECT_EQ(screen->carView->hintLab->text(), "上传成功，等待审核");
    EXPECT_EQ(screen->carView->hintLab->textAlignment, kit::TextAlignment::Left);
    EXPECT_FALSE(screen->carView->certificationButton->isEnabled());
    // The new status must reach both the stored copy and the rows in memory: -1 becomes 0 in each,
    // without a reload being asked for by the test.
    EXPECT_EQ(UserCarInfo::list().at(0)["cert_status"], kit::Value(0));
    EXPECT_EQ(screen->carListArr.at(0).certStatus(), CarItem::kWaiting);
    // Closed before searching, because the panel's own hint also contains the words 等待审核 and the
    // row's label is the one meant.
    screen->tableView->closeFolder();
    EXPECT_TRUE(driver->sees("等待审核"));
}

// A refused upload from the panel changes nothing there, and no message of
// the screen's own follows the spinner.
TEST_F(CarListScreenTest, ARefusedUploadLeavesThePanelAndTheListAsTheyWere) {
    putInAlbum("x5.png", 40, 30, kit::Color::rgb(20, 120, 220));
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1)}));
    open();
    // The result block reports success and only the outer status 0 refuses, so the screen has to
    // look at both. The server's message must not be shown either, as the check on the HUD history
    // proves.
    backend().script(backend::Operation("QA_platform", 23, 2),
                     kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "照片不清晰"}});
    ASSERT_TRUE(tapRow(0));
    chooseFromAlbum("x5.png");
    const std::size_t before = kit::ProgressHUD::history().size();
    ASSERT_TRUE(driver->tap("提交认证"));
    ASSERT_TRUE(waitForCarOps(2, 1));
    ASSERT_TRUE(waitForReplies());
    // Comparing the whole list since the tap proves that the spinner was the single HUD shown,
    // which a look at the latest one could not.
    EXPECT_EQ(hudsSince(before), std::vector<std::string>{"spinner:加载中..."});
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_TRUE(screen->tableView->isFolderOpen());
    EXPECT_EQ(screen->carView->hintLab->text(), "上传图片");
    EXPECT_TRUE(screen->carView->certificationButton->isEnabled());
    EXPECT_TRUE(screen->carView->checkImg->hidden);
    EXPECT_EQ(UserCarInfo::list().at(0)["cert_status"], kit::Value(-1));
    EXPECT_EQ(screen->carListArr.at(0).certStatus(), CarItem::kNotSubmitted);
}

TEST_F(CarListScreenTest, OnceOneTypeIsCertifiedOnlyCertifiedTypesMayBecomeTheDefault) {
    open();
    ASSERT_TRUE(screen->is_cert_status);
    // Row 1 is 2102, which is not certified, while row 0 is. The refusal must come at once, with
    // no confirmation and no request.
    ASSERT_TRUE(tapRadio(1));
    EXPECT_EQ(kit::ProgressHUD::status(), "只能设置认证过的车型为常用车辆哦");
    EXPECT_EQ(driver->alert(), nullptr);
    driver->advance(1);
    EXPECT_TRUE(carOps(4).empty());

    ASSERT_TRUE(tapRadio(0)) << "the certified one is offered";
    ASSERT_TRUE(driver->alert());
    EXPECT_TRUE(driver->answerAlert("取消"));
}

TEST_F(CarListScreenTest, WithNothingCertifiedAnyTypeBecomesTheDefaultAfterTheConfirmation) {
    // The current default is the first row, so choosing the second has to move both the mark and
    // the order.
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1, 1), car(2002, "澜岳 S7", -2)}));
    open();
    ASSERT_FALSE(screen->is_cert_status);
    ASSERT_TRUE(tapRadio(1));
    auto alert = driver->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "设为【常用】将会自动置顶该车型");
    // Cancelling must send nothing; the same row is then tapped again to show that the
    // confirmation can be repeated.
    ASSERT_TRUE(driver->answerAlert("取消"));
    driver->advance(1);
    EXPECT_TRUE(carOps(4).empty());

    ASSERT_TRUE(tapRadio(1));
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(waitForCarOps(4, 1));
    EXPECT_EQ(carOps(4)[0].data["car_type_id"], kit::Value(2002));
    // The callback is awaited separately, because the request being sent does not mean its reply
    // has been handled.
    ASSERT_TRUE(driver->waitUntil([&] { return madeDefault.size() == 1; }));
    EXPECT_EQ(madeDefault[0], "2002|澜岳 S7|http://img.vantrel.test/series/2002.jpg");
    driver->settle();
    // The server put it on top.
    EXPECT_EQ(screen->carListArr.at(0).carName, "澜岳 S7");
    EXPECT_FALSE(row(0)->carDefault->hidden);
    EXPECT_TRUE(row(1)->carDefault->hidden);
}

TEST_F(CarListScreenTest, ARefusedDefaultSaysSo) {
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1), car(2002, "澜岳 S7", -2)}));
    // The refusal carries the unchanged list, so serverList() has to be read after
    // followedOnServer(). Only operation 4 is scripted; the first load in open() still gets its
    // normal reply.
    backend().script(backend::Operation("QA_platform", 23, 4), listReply(serverList(), 0));
    open();
    ASSERT_TRUE(tapRadio(0));
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(waitForHud("设置默认车型失败"));
    EXPECT_TRUE(madeDefault.empty());
}

TEST_F(CarListScreenTest, ASwipeDeletesTheType) {
    open();
    ASSERT_EQ(screen->carListArr.size(), 2u);
    ASSERT_TRUE(swipeDelete(1));
    ASSERT_TRUE(waitForCarOps(3, 1));
    EXPECT_EQ(carOps(3)[0].data["car_type_id"], kit::Value(2102));
    // The row goes away after the server's reply, not at the swipe, so the shorter list is awaited
    // before the stored copy and the server's list are compared.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->carListArr.size() == 1; }));
    EXPECT_EQ(UserCarInfo::list().size(), 1u);
    EXPECT_EQ(serverList().size(), 1u);
    driver->settle();
    EXPECT_FALSE(driver->sees("北辰 X5"));
}

TEST_F(CarListScreenTest, DeletingTheOnlyCertifiedTypeLetsAnyTypeBecomeTheDefault) {
    open();
    ASSERT_TRUE(screen->carListArr.at(0).isCertified());
    ASSERT_TRUE(swipeDelete(0));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->carListArr.size() == 1; }));
    // The flag must be worked out again from what remains. If it stayed true, the last type, being
    // uncertified, could not be made the default.
    EXPECT_FALSE(screen->is_cert_status);
    ASSERT_TRUE(tapRadio(0));
    EXPECT_TRUE(driver->alert()) << "the uncertified type is offered as default";
    EXPECT_NE(kit::ProgressHUD::status(), "只能设置认证过的车型为常用车辆哦");
}

TEST_F(CarListScreenTest, DeletingTheLastTypeShowsTheEmptyState) {
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1)}));
    open();
    ASSERT_TRUE(swipeDelete(0));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->carListArr.empty(); }));
    driver->settle();
    EXPECT_TRUE(driver->sees("您还没有关注车型哟"));
    EXPECT_TRUE(driver->sees("点击下面的按钮去选择车型吧"));
    // An empty list from the server is stored as an empty array, unlike a null one, which removes
    // the stored value.
    EXPECT_EQ(kit::UserDefaults::standard().get(UserCarInfo::kKey), kit::Value::array());
}

TEST_F(CarListScreenTest, DeletingWithANullListInTheReplyRemovesTheStoredCopy) {
    followedOnServer(kit::Value::array({car(2102, "北辰 X5", -1)}));
    // Accepted, but with null where the list should be. The rows must still empty, and the stored
    // copy must be gone rather than be an empty array.
    backend().script(backend::Operation("QA_platform", 23, 3), listReply(kit::Value()));
    open();
    ASSERT_TRUE(swipeDelete(0));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->carListArr.empty(); }));
    EXPECT_TRUE(kit::UserDefaults::standard().get(UserCarInfo::kKey).isNull());
    EXPECT_TRUE(driver->sees("您还没有关注车型哟"));
}

TEST_F(CarListScreenTest, ARefusedDeleteKeepsTheRow) {
    // The refused reply carries an empty list on purpose: a screen that applied it regardless of
    // status 0 would end with no rows instead of two.
    backend().script(backend::Operation("QA_platform", 23, 3), listReply(kit::Value::array(), 0));
    open();
    ASSERT_TRUE(swipeDelete(1));
    ASSERT_TRUE(waitForHud("删除车型失败"));
    EXPECT_EQ(screen->carListArr.size(), 2u);
    EXPECT_EQ(UserCarInfo::list().size(), 2u);
}

TEST_F(CarListScreenTest, TheAddButtonOpensThePickerBelowTenTypes) {
    kit::Value nine = kit::Value::array();
    // Gives nine types with ids 2110 to 2118, one below the limit of ten.
    for (int i = 0; i < 9; ++i) nine.push(car(2110 + i, "车型" + std::to_string(i), -1));
    followedOnServer(nine);
    open();
    ASSERT_TRUE(driver->tap("添加车型"));
    driver->advance(0.5);
    auto picker = std::dynamic_pointer_cast<CarTypeViewController>(nav->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->carCoutn, 9);
    // Calls the picker's callback directly in place of a choice on its screen, to check that the
    // list keeps the chosen id and is marked for a refresh.
    picker->carBlock(2130, "知行 Z3", "http://img.vantrel.test/brand/118.png");
    EXPECT_EQ(screen->carID, 2130);
    EXPECT_TRUE(screen->refreshCarListArr);
}

TEST_F(CarListScreenTest, TheAddButtonRefusesAnEleventhType) {
    kit::Value ten = kit::Value::array();
    // Ids 2110 to 2119 make exactly ten, the first count at which adding is refused.
    for (int i = 0; i < 10; ++i) ten.push(car(2110 + i, "车型" + std::to_string(i), -1));
    followedOnServer(ten);
    open();
    ASSERT_TRUE(driver->tap("添加车型"));
    EXPECT_EQ(kit::ProgressHUD::status(), "您最多可关注10个车型");
    // Leaves time for a push to happen, so that the list still being on top means the picker was
    // not opened.
    driver->advance(0.5);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(CarListScreenTest, AnErrorListReplyKeepsTheStoredCopyAndItsRows) {
    open();
    const kit::Value stored = UserCarInfo::list();
    ASSERT_EQ(stored.size(), 2u);
    const kit::Value serverError{{"result", {{"status", -1}, {"reason", "db"}}}};
    const kit::Value refused{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "请先登录"}};
    // Covers both ways a reply can fail: the result block reporting -1, and a successful result
    // block with an outer status of 0. Neither may touch the copy or the rows.
    for (const kit::Value& reply : {serverError, refused}) {
        backend().script(backend::Operation("QA_platform", 23, 5), reply);
        reloadList();
        EXPECT_EQ(UserCarInfo::list(), stored);
        EXPECT_EQ(screen->carListArr.size(), 2u);
        EXPECT_TRUE(driver->sees("赤骁 C6"));
        EXPECT_FALSE(driver->sees("您还没有关注车型哟"));
    }
}

TEST_F(CarListScreenTest, AListReplyWithoutAListEmptiesTheCopy) {
    open();
    // This reply counts as successful, so its null list is taken at its word and clears the copy,
    // where a failed reply would have kept it.
    backend().script(backend::Operation("QA_platform", 23, 5), listReply(kit::Value()));
    reloadList();
    EXPECT_TRUE(kit::UserDefaults::standard().get(UserCarInfo::kKey).isNull());
    EXPECT_TRUE(screen->carListArr.empty());
    EXPECT_TRUE(driver->sees("您还没有关注车型哟"));
}

TEST_F(CarListScreenTest, AFailedListOffersARetryThatCanShowTheEmptyState) {
    // The fault strikes once, so the first load fails and the retry reaches the server, which has
    // no types to return.
    backend().injectFault(backend::Operation("QA_platform", 23, 5), backend::Fault::http500(), backend::Times::Once);
    followedOnServer(kit::Value::array());
    open();
    ASSERT_TRUE(driver->waitUntil([&] { return driver->sees("您的网络出问题了~"); }));
    EXPECT_TRUE(driver->sees("点击刷新"));
    ASSERT_TRUE(driver->tap("点击刷新"));
    // Two requests in total: the failed one from open() and the one from the retry.
    ASSERT_TRUE(waitForCarOps(5, 2));
    ASSERT_TRUE(driver->waitUntil([&] { return driver->sees("您还没有关注车型哟"); }));
    EXPECT_TRUE(driver->sees("点击下面的按钮去选择车型吧"));
    // The retry texts must be gone once the empty state is shown, as both states replace the rows.
    EXPECT_FALSE(driver->sees("点击刷新"));
    EXPECT_FALSE(driver->sees("您的网络出问题了~"));
}

TEST_F(CarListScreenTest, OnASmallScreenTheEmptyPictureMovesUp) {
    // The old driver is destroyed before its successor is built on the same navigation controller.
    // Assigning alone would construct the new one while the old one still existed.
    driver.reset();
    driver = std::make_unique<kit::testing::Driver>(nav, kit::Size{320, 480});
    followedOnServer(kit::Value::array());
    open();
    ASSERT_TRUE(screen->noDataView);
    EXPECT_FALSE(screen->noDataView->hidden);
    EXPECT_EQ(screen->noDataView->backView->frame().y, 7);
    // The table gets what remains of the 480 high window, which is 287.
    EXPECT_EQ(screen->tableView->frame().height, 480 - 64 - 75 - 54);
}

TEST_F(CarListScreenTest, ARowActionForARowNoLongerListedDoesNothing) {
    open();
    // The list has two rows, so index 5 is out of range. The methods are called directly, since
    // the table offers no such row to tap, and must return without an alert or a request.
    screen->setDefault(5);
    screen->deleteCar(5);
    EXPECT_EQ(driver->alert(), nullptr);
    driver->advance(1);
    EXPECT_TRUE(carOps(3).empty());
}

// The whole road: follow a new type from the list, certify it with an album
// photo, and find it in the list waiting for review.
TEST_F(CarListScreenTest, FollowCertifyAndFindTheNewTypeWaiting) {
    putInAlbum("c8.png", 64, 40, kit::Color::rgb(220, 60, 40));
    open();
    ASSERT_TRUE(followFromList("赤骁", "赤骁 C8 PHEV")) << driver->lastError();
    EXPECT_EQ(screen->carID, 2108);

    chooseFromAlbum("c8.png");
    ASSERT_TRUE(driver->tap("提交认证"));
    // A successful submission returns to the list by itself, so the test waits for the screen to
    // be on top again instead of going back.
    ASSERT_TRUE(driver->waitUntil([&] { return nav->topViewController() == screen; }));
    driver->advance(0.5);
    // The fixture's two types plus the new one; the count shows that the list was loaded again
    // after the return.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->carListArr.size() == 3; }));
    driver->settle();
    EXPECT_TRUE(driver->sees("赤骁 C8 PHEV"));
    // The new type comes last, and its uploaded photo makes it waiting rather than not submitted.
    EXPECT_EQ(screen->carListArr.back().certStatus(), CarItem::kWaiting);
    EXPECT_TRUE(driver->sees("等待审核"));
    EXPECT_EQ(screen->countLabel->text(), "已关注 3/10");
}

}  // namespace
}  // namespace client::mycarstest
