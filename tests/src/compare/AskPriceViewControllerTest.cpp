/*
 * Exercises the ask-price screen from its cost sheet to the answered inquiry, mostly through a
 * driver that taps, types and lets time pass. AskPriceTest holds the screen, its navigation
 * controller and the driver, and a test calls open() or builds the three itself before using them.
 * Amounts go in through the number keyboard; the contact form is filled and then sent with 我要询价.
 * An accepted reply shows in finishAskView and is kept in CollectionData and UserDefaults, so a
 * test that opens the screen repeatedly depends on what is still stored there.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "backend/server/Operation.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/compare/AskPriceScreen.h"
#include "src/compare/AskPriceViewController.h"
#include "src/compare/CompareScreens.h"
#include "src/compare/FinishAskPriceView.h"
#include "kit/ui/Keyboard.h"
#include "src/compare/NumberKeyboard.h"
#include "src/compare/PurchaseTaxView.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/session/CollectionData.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace askprice_test {

// The expected sums of the screen tests hang on this row. Prices are in 万 while the sheet works in
// yuan: the guide price is the upper end of the range, 150000, and the floor price 140000.
// Changing either, or the 1.5L, moves the 5983, 14.73万 and 30000 expected below.
kit::Value modelRow() {
    return kit::Value{{"id", 30101}, {"name", "澜岳 S5 2026款 1.5T"}, {"price", "13.98~15万"}, {"dealPrice", "14"},
                      {"volumn", "1.5L"}};
}

// Fixture for the tests that need a live screen. open() may be called again within one test: it
// replaces all three handles, while what the earlier screen stored stays, which is how reopening
// an answered model is tested.
class AskPriceTest : public testsupport::ClientTest {
protected:
    // Builds from the inside out: the screen, a navigation controller around it, then the driver
    // on that controller. settle() comes last, so a test reads the sheet only once the screen has
    // come to rest.
    void open(const kit::Value& row = modelRow()) {
        screen = makeAskPriceScreen(kit::Value{{"carDic", row}});
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    // Releases the handles in the reverse order of open(). Left to the destructors they would
    // outlive ClientTest::TearDown(), because gtest destroys the fixture object after it.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // Types digits on a sheet field's number keyboard, then "计算".
    bool enter(const std::shared_ptr<kit::TextField>& field, const std::string& digits) {
        // The tap starts editing, and the clear removes the amount the sheet had filled in;
        // otherwise the digits would join the old ones.
        driver->tap(field);
        driver->clearText(field);
        auto keyboard = screen->keyboardOf(*field);
        for (char c : digits) keyboard->pressKey(std::string(1, c));
        // True when the amount is taken and the sheet computed, false when it is refused. The
        // answers to the single digit keys are not passed on.
        return keyboard->pressReturn();
    }

    std::shared_ptr<AskPriceViewController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

// The discount is guide less floor, 150000 - 140000 = 10000. The total adds floor price, purchase
// tax, vessel tax and licence fee: 140000 + 5983 + 360 + 1000 = 147343, shown in 万 with two
// decimals. The guide label keeps the row's own wording, range included.
TEST_F(AskPriceTest, SheetIsFilledFromTheModelRow) {
    open();
    EXPECT_EQ(screen->concessions_price->text(), "10000");
    EXPECT_EQ(screen->min_price->text(), "140000");
    EXPECT_EQ(screen->purchase_tax_price->text(), "5983");
    EXPECT_EQ(screen->car_tax_price->text(), "360");
    EXPECT_EQ(screen->licence_price->text(), "1000");
    EXPECT_EQ(screen->total_price->text(), "14.73万");
    EXPECT_EQ(screen->priceLab->text(), "指导价 13.98~15万");
}

// Needs no fixture, as the conversion takes a row and no screen. For a range the guide is the
// upper end, 165800 for 12.98万~16.58万, whether or not the lower end carries its own 万. The
// displacement is the number in volumn with the unit cut off.
TEST(AskPriceInputsTest, AModelRowGivesTheGuideAndFloorPricesInYuan) {
    struct Row {
        const char* price;
        // A Value, since a deal price may come as text or as a number; volumn may even be null.
        kit::Value dealPrice;
        kit::Value volumn;
        double guide;
        double floor;
        const char* displacement;
    };
    // Deal prices count in 万 too, so 13.5 becomes 135000. The empty one and the 0.8 fall back on
    // the guide price, which makes floor and guide equal. A usable deal price stands on its own:
    // 暂无 gives a guide of 0, yet 14 still gives 140000.
    const Row rows[] = {
        {"14.58万", "", "2.0L", 145800, 145800, "2.0"},
        {"12.98万~16.58万", 13.5, "1.5T", 165800, 135000, "1.5"},
        {"12.98~16.58万", "0.8", kit::Value(), 165800, 165800, ""},
        {"", "", "", 0, 0, ""},
        {"暂无", "14", "1.6升", 0, 140000, "1.6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.price);
        auto in = askPriceInputsFromRow(kit::Value{{"price", row.price}, {"dealPrice", row.dealPrice}, {"volumn", row.volumn}});
        // 14.58 has no exact binary form, so its yuan value may differ in the last bits; this
        // comparison allows for that.
        EXPECT_DOUBLE_EQ(in.guidePrice, row.guide);
        EXPECT_DOUBLE_EQ(in.floorPrice, row.floor);
        EXPECT_EQ(in.displacement, row.displacement);
    }
}

// Without a displacement the purchase tax is about twice the 5983 of the 1.5L row. The vessel tax
// cannot be told at all, so its field stays empty and the placeholder says why, instead of a 0
// that would read as an amount.
TEST_F(AskPriceTest, MissingDisplacementLeavesTheVesselTaxOpen) {
    kit::Value row = modelRow();
    row["volumn"] = "";
    open(row);
    EXPECT_EQ(screen->purchase_tax_price->text(), "11966");
    EXPECT_EQ(screen->car_tax_price->text(), "");
    EXPECT_EQ(screen->car_tax_price->placeholder, "排量未知");
}

// 160000 is more than the guide price of 150000. The field keeps the focus so the amount can be
// corrected at once, and the floor price stays at 140000 because a refused amount does not reach
// the rest of the sheet.
TEST_F(AskPriceTest, DiscountAboveGuideIsRefusedAndTheKeyboardStays) {
    open();
    EXPECT_FALSE(enter(screen->concessions_price, "160000"));
    ASSERT_FALSE(kit::Toast::history().empty());
    EXPECT_EQ(kit::Toast::history().back(), "优惠价不能大于厂商指导价");
    EXPECT_TRUE(screen->concessions_price->isEditing());
    EXPECT_EQ(screen->min_price->text(), "140000");
}

// Computing derives the purchase tax from the floor price again, so the typed 1 turns back into
// 5983, while the typed 500 is kept. The total is then 140000 + 5983 + 500 + 1000 = 147483,
// rounded to 14.75万.
TEST_F(AskPriceTest, ComputeReplacesTypedPurchaseTaxAndKeepsTypedFees) {
    open();
    EXPECT_TRUE(enter(screen->car_tax_price, "500"));
    EXPECT_TRUE(enter(screen->purchase_tax_price, "1"));
    EXPECT_EQ(screen->purchase_tax_price->text(), "5983");
    EXPECT_EQ(screen->car_tax_price->text(), "500");
    EXPECT_EQ(screen->total_price->text(), "14.75万");
    // The guide price ties discount and floor together: 150000 - 120000 = 30000.
    EXPECT_TRUE(enter(screen->min_price, "120000"));
    EXPECT_EQ(screen->concessions_price->text(), "30000");
}

// Presses the keys without enter(), because the answer to the single 0 is what counts and nothing
// is to be computed. A field takes at most eight digits, so the ninth 9 leaves the text as it was.
TEST_F(AskPriceTest, LeadingZeroRefusedAndNinthDigitDropped) {
    open();
    driver->tap(screen->licence_price);
    driver->clearText(screen->licence_price);
    auto keyboard = screen->keyboardOf(*screen->licence_price);
    EXPECT_FALSE(keyboard->pressKey("0"));
    for (int i = 0; i < 9; ++i) keyboard->pressKey("9");
    EXPECT_EQ(screen->licence_price->text(), "99999999");
}

// Where a field scrolls the sheet depends on the field and on whether the
// screen is 1242 x 2208 pixels; a tap on the screen puts the keys away and
// brings each of those places back to its own.
TEST_F(AskPriceTest, ScrollOffsetsFollowTheFieldAndTheScreenAndReturnOnATap) {
    // sheet and form are the offsets while a cost field or the name is edited, the Back values
    // those after the tap that ends editing. The second and third rows have the same size in
    // points: 414 x 736 is 1242 x 2208 pixels at scale 3 but 828 x 1472 at scale 2, and that alone
    // changes the offsets.
    const struct {
        kit::Size size;
        double scale;
        double sheet, sheetBack, form, formBack;
    } screens[] = {{{375, 667}, 2, 99, 0, 315, 98},
                   {{414, 736}, 3, 0, 0, 130, 0},
                   {{414, 736}, 2, 99, 0, 315, 98},
                   {{320, 568}, 2, 99, 0, 315, 98}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.size.width << " x " << s.size.height << " at " << s.scale);
        // Built by hand, since open() takes no screen size. The scale is set before settle(), so
        // the screen comes to rest under this row's values.
        screen = makeAskPriceScreen(kit::Value{{"carDic", modelRow()}});
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav, s.size);
        kit::Screen::main().scale = s.scale;
        driver->settle();
        // A point at half width near the top edge, away from the fields, so that tapping it just
        // ends editing.
        const kit::Point title{s.size.width / 2, 42};

        ASSERT_TRUE(driver->tap(screen->min_price)) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(screen->scrollerView->contentOffset().y, s.sheet);
        ASSERT_TRUE(driver->tapAt(title)) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_EQ(screen->scrollerView->contentOffset().y, s.sheetBack);

        // The form rests elsewhere than the sheet: in the first row it goes from 315 back to 98,
        // not to the sheet's 0.
        ASSERT_TRUE(driver->tap(screen->name_textField)) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(screen->scrollerView->contentOffset().y, s.form);
        ASSERT_TRUE(driver->tapAt(title)) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_EQ(screen->scrollerView->contentOffset().y, s.formBack);
    }
}

// One contact that has to be refused, with the HUD text expected for it.
struct FormCase {
    const char* name;
    const char* phone;
    const char* failure;
};

// In each row just one of the two inputs is wrong. Eleven units are too many for a name, Chinese
// or Latin alike, so the length is not counted in UTF-8 bytes, where ten Chinese characters take
// 30. 王 with four emoji is nine UTF-16 units but 19 bytes, and passes. Eleven characters are not
// enough for a phone: the comma and the leading 12 both fail.
TEST_F(AskPriceTest, FormChecksRunInOrderAndSendNothing) {
    open();
    const FormCase cases[] = {{"   ", "13800138000", "请输入您的姓名"},
                              {"一二三四五六七八九十十", "13800138000", "您输入的姓名太长啦"},
                              {"abcdefghijk", "13800138000", "您输入的姓名太长啦"},
                              // Ten units pass the name check and reach the phone's.
                              {"一二三四五六七八九十", "12800138000", "手机号格式错误"},
                              {"王😀😀😀😀", "12800138000", "手机号格式错误"},
                              {"张先生", "", "请输入您的联系方式"},
                              {"张先生", "1380013800,", "手机号格式错误"},
                              {"张先生", "12800138000", "手机号格式错误"}};
    for (const FormCase& c : cases) {
        screen->name_textField->setText(c.name);
        screen->phone_textField->setText(c.phone);
        driver->tap("我要询价");
        EXPECT_EQ(kit::ProgressHUD::status(), c.failure) << c.name << " / " << c.phone;
    }
    driver->advance(1);
    // funid 7 is the inquiry. Other requests may be in the list, so it is searched and not
    // expected to be empty.
    for (const auto& r : backend().requests()) EXPECT_NE(r.funid, 7);
}

// Blanks around a name count towards its length and are kept: the leading one in " 王女士" is sent,
// stored and shown again when the screen is reopened.
TEST_F(AskPriceTest, AskingSendsStoresAndMarksTheModel) {
    open();
    screen->name_textField->setText(" 一二三四五六七八九 ");  // 11 with blanks is too long
    screen->phone_textField->setText("19912345678");
    driver->tap("我要询价");
    EXPECT_EQ(kit::ProgressHUD::status(), "您输入的姓名太长啦");
    screen->name_textField->setText(" 王女士");
    driver->tap("我要询价");
    // finishAskView stays null until an inquiry is accepted, so its appearance marks the end of
    // the round trip.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->finishAskView != nullptr; }))
        << testing::PrintToString(kit::ProgressHUD::history());
    const auto sent = backend().requests().back();
    // The id is sent as the number from the row, while CollectionData is asked for the same id as
    // a string.
    EXPECT_EQ(sent.data["query_infos"]["carModelId"], kit::Value(30101));
    EXPECT_EQ(sent.data["query_infos"]["name"], kit::Value(" 王女士"));
    EXPECT_EQ(sent.data["query_infos"]["phone"], kit::Value("19912345678"));
    EXPECT_TRUE(CollectionData::hasAskCar("30101"));
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("_askname"), " 王女士");
    EXPECT_TRUE(screen->hint1Lab->hidden);

    // Asking again hides the answer view without dropping it. From here on the hidden flag, not
    // the pointer, tells whether the form or the answer is showing.
    driver->tap("再次询价");
    EXPECT_FALSE(screen->hint1Lab->hidden);
    EXPECT_TRUE(screen->finishAskView->hidden);

    // Opened again, the model starts answered with the contact filled in.
    open();
    // No inquiry was sent from this new screen, so its answer view comes from what the first one
    // stored.
    ASSERT_TRUE(screen->finishAskView);
    EXPECT_FALSE(screen->finishAskView->hidden);
    EXPECT_EQ(screen->name_textField->text(), " 王女士");
    EXPECT_EQ(screen->phone_textField->text(), "19912345678");
}

// Only a reply whose status reads as 1 marks the model as asked: any other
// leaves the form open, with nothing stored and no word from the screen.
TEST_F(AskPriceTest, AnAnswerWithAnyOtherStatusDoesNothing) {
    open();
    // All five replies carry status 1 inside result, so just the outer status varies: 0, 2, -1, a
    // text, or none.
    const kit::Value replies[] = {
        kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}},
        kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 2}},
        kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", -1}},
        kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", "已询价"}},
        kit::Value{{"result", kit::Value{{"status", 1}}}},
    };
    for (const kit::Value& reply : replies) {
        SCOPED_TRACE(reply.description());
        backend().script(backend::Operation("vantrel_cardata", 7, 1), reply);
        screen->name_textField->setText("王女士");
        screen->phone_textField->setText("19912345678");
        // Both counts are taken before the tap, because the lists still hold the entries of
        // earlier rounds.
        const std::size_t huds = kit::ProgressHUD::history().size();
        const std::size_t sent = backend().requests().size();
        ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
        ASSERT_TRUE(driver->waitUntil([&] {
            // inFlight() is also 0 before the request has left, so the grown request count has to
            // go with it; together they mean sent and finished.
            return backend().requests().size() > sent && kit::HttpClient::inFlight() == 0;
        }));
        // Gives a delayed message or answer view time to appear before its absence is checked.
        driver->advance(0.5);
        EXPECT_EQ(kit::ProgressHUD::history().size(), huds);
        EXPECT_FALSE(driver->sees("询价成功"));
        EXPECT_EQ(screen->finishAskView, nullptr);
        EXPECT_FALSE(screen->hint1Lab->hidden);
        EXPECT_FALSE(CollectionData::hasAskCar("30101"));
        EXPECT_TRUE(kit::UserDefaults::standard().get("_askname").isNull());
        EXPECT_TRUE(kit::UserDefaults::standard().get("_askphone").isNull());
    }
}

// 我要询价 tapped while typing the phone: the screen's tap puts the keys
// away, and the answer shows with nothing over it.
TEST_F(AskPriceTest, AskingWhileTypingPutsTheKeysAwayOverTheAnswer) {
    open();
    ASSERT_TRUE(driver->type(screen->name_textField, "王女士"));
    ASSERT_TRUE(driver->type(screen->phone_textField, "19912345678"));
    // Without these checks the test could pass with no keyboard to put away.
    ASSERT_TRUE(kit::Keyboard::isVisible());
    ASSERT_EQ(screen->scrollerView->contentOffset().y, 315);

    ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->finishAskView != nullptr; }))
        << testing::PrintToString(kit::ProgressHUD::history());
    driver->advance(0.5);
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    EXPECT_FALSE(screen->finishAskView->hidden);
}

// Two quick taps on 我要询价, the first answer held at the stand-in while
// the second comes: one inquiry goes.
TEST_F(AskPriceTest, TwoQuickTapsSendOneInquiry) {
    open();
    screen->name_textField->setText("王女士");
    screen->phone_textField->setText("19912345678");
    const backend::Operation inquiry("vantrel_cardata", 7, 1);
    // Cleared so that the wait for exactly two requests at the end counts nothing from opening the
    // screen.
    backend().clearRequests();
    backend().injectFault(inquiry, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    // The point is fixed before the first tap and used again, so the second lands on the same
    // place whatever the first has changed.
    auto title = driver->find(kit::testing::Query::text("我要询价"));
    ASSERT_TRUE(title) << driver->tree();
    const kit::Point at = title->frameInWindow().center();
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    // Waiting for the held request makes sure that the second tap falls between sending and
    // answer.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    driver->advance(0.04);
    // The tap's result is left unchecked: what matters is how many inquiries go out, not whether
    // it hits something.
    driver->tapAt(at);
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->finishAskView != nullptr; }))
        << testing::PrintToString(kit::ProgressHUD::history());
    ASSERT_TRUE(driver->waitUntil([&] { return kit::HttpClient::inFlight() == 0; }));
    driver->advance(1);
    std::size_t sent = 0;
    for (const auto& r : backend().requests()) sent += r.funid == 7 ? 1 : 0;
    EXPECT_EQ(sent, 1u);
    EXPECT_FALSE(screen->finishAskView->hidden);

    // Once answered, 再次询价 lets the person ask again.
    ASSERT_TRUE(driver->tap("再次询价")) << driver->lastError();
    ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
    // Two in total, the first inquiry and this one, as the list was not cleared in between.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() == 2 && kit::HttpClient::inFlight() == 0; }));
}

// An inquiry lost on the way leaves the form as it was, and the next tap
// sends it again.
TEST_F(AskPriceTest, AfterAFailureOnTheWayTheInquiryCanBeSentAgain) {
    open();
    screen->name_textField->setText("王女士");
    screen->phone_textField->setText("19912345678");
    const backend::Operation inquiry("vantrel_cardata", 7, 1);
    // Counts afresh at each call, so the waits below notice requests as they arrive.
    const auto sent = [&] {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 7 ? 1 : 0;
        return n;
    };
    // Spent after one inquiry, so the second tap meets the normal reply.
    backend().injectFault(inquiry, backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return sent() == 1 && kit::HttpClient::inFlight() == 0; }));
    driver->advance(1);
    EXPECT_EQ(screen->finishAskView, nullptr);
    EXPECT_FALSE(CollectionData::hasAskCar("30101"));

    ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->finishAskView != nullptr; }))
        << testing::PrintToString(kit::ProgressHUD::history());
    EXPECT_EQ(sent(), 2u);
    EXPECT_TRUE(CollectionData::hasAskCar("30101"));
}

// The answer scrolls the form to its end, and 再次询价 scrolls back to the
// form's end, the ask button's 52 points included: on a 320 x 480 screen the
// button each one brings is in sight; on a taller one the content is shorter
// than the view and the offsets go above it by as much, as computed. On a
// 1242 x 2208 screen neither moves the sheet or changes its length.
TEST_F(AskPriceTest, TheAnswerAndAskingAgainScrollToTheEndOfWhatTheyShow) {
    // Has to come before the push below, which finds landedCost through the router.
    registerCompareScreens();
    // Each offset is the content length less the view height, which works out at 64 less than the
    // screen's. With 480 that is 589 - 416 = 173 and 578 - 416 = 162, with 667 it is 589 - 603 =
    // -14 and 578 - 603 = -25. The lengths are 397 + 180 + 12 and 514 + 12 + 52.
    const struct {
        kit::Size size;
        double scale;
        // None: the sheet stays where the tap on 我要询价 left it as it put the keys away.
        std::optional<double> answered, again;
    } screens[] = {{{320, 480}, 2, 173, 162}, {{375, 667}, 2, -14, -25}, {{414, 736}, 3, {}, {}}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.size.width << " x " << s.size.height << " at " << s.scale);
        // Each screen asks afresh.
        kit::UserDefaults::standard().remove("_askname");
        kit::UserDefaults::standard().remove("_askphone");
        // Left in place, the previous round's mark would open the next screen already answered,
        // and the wait for finishAskView would end before anything was sent.
        CollectionData::removeCollectValue({"30101"}, "carAsk");
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav, s.size);
        kit::Screen::main().scale = s.scale;
        driver->settle();
        // The cast gives null if the route makes another kind of screen, which the ASSERT below
        // catches.
        screen = std::dynamic_pointer_cast<AskPriceViewController>(
            ScreenRouter::push(*nav, "landedCost", "询底价", kit::Value{{"carDic", modelRow()}}));
        ASSERT_TRUE(screen);
        driver->advance(0.5);
        // The form lies under the cost sheet.
        ASSERT_TRUE(driver->scrollToBottom(screen->scrollerView)) << driver->lastError();
        driver->advance(0.5);
        ASSERT_TRUE(driver->type(screen->name_textField, "王女士")) << driver->lastError();
        driver->advance(0.5);
        ASSERT_TRUE(driver->type(screen->phone_textField, "19912345678"));
        driver->advance(0.5);
        const auto scroll = screen->scrollerView;
        // The length before asking is the reference for the 1242 x 2208 screen, where it must not
        // change.
        const double length = scroll->contentSize().height;
        ASSERT_TRUE(driver->tap("我要询价")) << driver->lastError();
        ASSERT_TRUE(driver->waitUntil([&] { return screen->finishAskView != nullptr; }))
            << testing::PrintToString(kit::ProgressHUD::history());
        driver->advance(0.5);
        // Checked with ASSERT because the expected length is built on this 397.
        ASSERT_EQ(screen->finishAskView->frame().y, 397);
        EXPECT_EQ(scroll->contentSize().height, s.answered ? 397 + 180 + 12 : length);
        EXPECT_EQ(scroll->contentOffset().y, s.answered.value_or(0));
        EXPECT_TRUE(driver->canSee(*screen->finishAskView->askBtn));

        ASSERT_TRUE(driver->tap("再次询价")) << driver->lastError();
        driver->advance(0.5);
        ASSERT_EQ(screen->bottomView->frame().maxY(), 514);
        EXPECT_EQ(scroll->contentSize().height, s.again ? 514 + 12 + 52 : length);
        EXPECT_EQ(scroll->contentOffset().y, s.again.value_or(0));
        auto ask = driver->find(kit::testing::Query::text("我要询价"));
        ASSERT_TRUE(ask);
        EXPECT_TRUE(driver->canSee(*ask));
    }
}

// The cards are opened by calling the screen directly, 103 for the vessel tax and 104 for the
// licence fee; the first is closed by a tap before the second opens.
TEST_F(AskPriceTest, CaptionsOpenTheirCardsAndCloseDismisses) {
    open();
    screen->showPriceExplainInfo(103);
    driver->settle();
    ASSERT_TRUE(screen->carTaxInfoView);
    EXPECT_TRUE(driver->sees("车船税说明"));
    driver->tap("知道了");
    driver->advance(1);
    EXPECT_FALSE(driver->sees("车船税说明"));
    screen->showPriceExplainInfo(104);
    driver->settle();
    EXPECT_TRUE(driver->sees("上牌费说明"));
    EXPECT_EQ(screen->carTaxView->hintLab->frame().x, 20);
}

}  // namespace askprice_test
}  // namespace client
