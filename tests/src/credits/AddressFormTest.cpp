// The shipping address form: the region picker in the keys' place with its
// toolbar, the six checks in order, and the address handed back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/ProgressHUD.h"
#include "src/credits/AddressViewController.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

// Drives the address form on a navigation stack and checks what it shows and what it hands back.
// open() pushes a fresh form, chooseRegion() raises the picker, toolbarDone() writes the wheels
// into the region field, and formDone() submits. A submit that passes the checks reaches the
// block, which appends to handedBack; a refused one leaves that list empty and puts a message in
// the progress HUD. The picker tests turn the wheels and compare the rows shown with the text that
// ends up in the field.
struct HandedBack {
    std::string consignee;
    std::string phone;
    std::string address;
    std::optional<std::string> id;
};

class AddressFormTest : public CreditsTest {
protected:
    // Path and block are set before the push, so the form has both when it comes on screen. Each
    // call replaces form but keeps what handedBack already holds, so a test that opens several
    // forms clears the list itself.
    void open(const std::string& listPath = AddressView::regionListPath(), bool withBlock = true) {
        form = std::make_shared<AddressViewController>();
        form->regionListPath = listPath;
        if (withBlock) {
            form->address_Block = [this](const std::string& c, const std::string& p, const std::string& a,
                                         const std::optional<std::string>& id) { handedBack.push_back({c, p, a, id}); };
        }
        nav->pushViewController(form, false);
        driver->settle();
    }
    // A tap into the region field raises the picker with its toolbar.
    void chooseRegion() {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(driver->tap(form->addressTextField));
        ASSERT_EQ(kit::InputArea::inputView(), form->addressView);
        ASSERT_EQ(kit::InputArea::accessoryView(), form->toolBar());
    }
    // The toolbar's "完成" (the navigation view has one too).
    bool toolbarDone() { return driver->tap(form->toolBar()->itemViews().back()); }
    // Sets the texts directly instead of typing them. The region is not among them, so a test that
    // needs one sets it separately.
    void fill(const std::string& name, const std::string& phone, const std::string& detail) {
        // The braced list needs three pairs of one type, so a field of another type cannot simply
        // be added to it.
        for (auto& [field, text] : {std::pair{form->nameTextField, name}, std::pair{form->phoneTextField, phone},
                                    std::pair{form->des_addressTextField, detail}}) {
            field->setText(text);
        }
    }
    // The navigation view's "完成".
    bool formDone() {
        // Looks only at the direct subviews of the navigation view, so the toolbar's button with
        // the same title is never the one tapped.
        for (const auto& v : form->navigationView->subviews()) {
            auto button = std::dynamic_pointer_cast<kit::Button>(v);
            if (button && button->currentTitle() == "完成") return driver->tap(button);
        }
        // No such button counts as failure, which the callers' ASSERT_TRUE reports.
        return false;
    }
    // One string for each wheel, in the order province, city, district.
    std::vector<std::string> wheels() const { return form->addressView->shownRows(); }

    std::shared_ptr<AddressViewController> form;
    std::vector<HandedBack> handedBack;
};

TEST_F(AddressFormTest, AFinishedFormHandsBackItsAddressAndCloses) {
    open();
    EXPECT_TRUE(driver->sees("填写收货地址"));
    ASSERT_TRUE(driver->type(form->nameTextField, "林晓"));
    ASSERT_TRUE(driver->type(form->phoneTextField, "13800001234"));
    chooseRegion();
    EXPECT_EQ(form->addressTextField->tintColor, kit::Color::white());
    EXPECT_EQ(form->toolBar()->barTintColor(), kit::Color::white());
    // Picked from left to right, because a turn of one wheel refills those to its right.
    ASSERT_TRUE(driver->pick("广东省"));
    ASSERT_TRUE(driver->pick("深圳市"));
    ASSERT_TRUE(driver->pick("南山区"));
    ASSERT_TRUE(toolbarDone());
    EXPECT_FALSE(form->addressTextField->isEditing());
    EXPECT_FALSE(kit::InputArea::inputView());
    EXPECT_EQ(form->addressTextField->text(), "广东省 深圳市 南山区");
    ASSERT_TRUE(driver->type(form->des_addressTextField, "科技园示例路 1 号"));
    ASSERT_TRUE(formDone());
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(handedBack[0].consignee, "林晓");
    EXPECT_EQ(handedBack[0].phone, "13800001234");
    // The region text comes first, then the detail in ASCII brackets: "R" and "D" give "R(D)".
    EXPECT_EQ(handedBack[0].address, "广东省 深圳市 南山区(科技园示例路 1 号)");
    // No id was given to this form, so none comes back.
    EXPECT_FALSE(handedBack[0].id);
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), root);
}

TEST_F(AddressFormTest, TheChecksRunInOrderAndTheFirstFailureShows) {
    // The longest name and detail that pass; the cases add one letter to each, giving 16 and 161,
    // to see them refused.
    const std::string name15(15, 'a');
    const std::string detail160(160, 'b');
    struct Case {
        std::string name;
        std::string phone;
        std::string region;
        std::string detail;
        const char* shown;  // nullptr: passes
    };
    // The first row breaks several rules at once, yet only the name's message may show, which
    // proves that check runs first. The later failing rows break one rule each: ten digits instead
    // of eleven, then eleven full-width digits, which are not accepted as a phone number. In the
    // last row 158 letters and an emoji of two units make exactly 160.
    const std::vector<Case> cases = {
        {"", "123", "", "", "请您输入收货人"},
        {name15 + "a", "13800001234", "北京市 北京市 东城区", "x", "收货人名称过长"},
        {"林晓", "1380000123", "北京市 北京市 东城区", "x", "手机号格式错误"},
        {"林晓", "１３８００００１２３４", "北京市 北京市 东城区", "x", "手机号格式错误"},
        {"林晓", "13800001234", "", "x", "请您选择省市区"},
        {"林晓", "13800001234", "北京市 北京市 东城区", "", "请您输入详细地址"},
        {"林晓", "13800001234", "北京市 北京市 东城区", detail160 + "b", "详细地址过长"},
        // Fifteen and 160 units pass; an emoji counts two.
        {name15, "13800001234", "北京市 北京市 东城区", detail160, nullptr},
        {"林晓😀", "13800001234", "北京市 北京市 东城区", std::string(158, 'c') + "😀", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "passes");
        open();
        // The list and the HUD's history outlast a single form, so both are emptied before each
        // case.
        handedBack.clear();
        kit::ProgressHUD::reset();
        fill(c.name, c.phone, c.detail);
        // Set directly, so an empty region can be tried without the picker, whose Done would fill
        // it in.
        form->addressTextField->setText(c.region);
        ASSERT_TRUE(formDone());
        if (c.shown) {
            // Compares the whole history, so a second message from a later check would fail too.
            EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{std::string("error:") + c.shown});
            EXPECT_TRUE(handedBack.empty());
            EXPECT_EQ(driver->visibleController(), form);
        } else {
            EXPECT_TRUE(kit::ProgressHUD::history().empty());
            ASSERT_EQ(handedBack.size(), 1u);
            EXPECT_EQ(handedBack[0].address, c.region + "(" + c.detail + ")");
        }
        // A refused form is still on the stack; without this the next one would be pushed on top
        // of it.
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(AddressFormTest, DoneWithoutTurningAWheelTakesTheRowsShown) {
    open();
    chooseRegion();
    // The first province has a city of the same name, so "北京市" rightly stands twice.
    EXPECT_EQ(wheels(), (std::vector<std::string>{"北京市", "北京市", "东城区"}));
    ASSERT_TRUE(toolbarDone());
    EXPECT_EQ(form->addressTextField->text(), "北京市 北京市 东城区");
}

TEST_F(AddressFormTest, ANewProvinceStartsItsCityAndDistrictAtTheTop) {
    open();
    chooseRegion();
    // Moves the district wheel off its first row, so that the reset after the next pick can be
    // seen.
    ASSERT_TRUE(driver->pick("海淀区"));
    ASSERT_TRUE(driver->pick("广东省"));
    EXPECT_EQ(wheels(), (std::vector<std::string>{"广东省", "广州市", "荔湾区"}));
    EXPECT_EQ(form->addressView->areaArray.size(), 11u);
    ASSERT_TRUE(driver->pick("珠海市"));
    // A new city resets the district alone; the province stays.
    EXPECT_EQ(wheels(), (std::vector<std::string>{"广东省", "珠海市", "香洲区"}));
    ASSERT_TRUE(driver->pick("上海市"));
    EXPECT_EQ(wheels(), (std::vector<std::string>{"上海市", "上海市", "黄浦区"}));
    ASSERT_TRUE(toolbarDone());
    EXPECT_EQ(form->addressTextField->text(), "上海市 上海市 黄浦区");
}

TEST_F(AddressFormTest, ACityWithoutDistrictsEndsTheRegionAfterTheCity) {
    open();
    chooseRegion();
    ASSERT_TRUE(driver->pick("广东省"));
    ASSERT_TRUE(driver->pick("东莞市"));
    EXPECT_TRUE(form->addressView->areaArray.empty());
    EXPECT_EQ(form->addressView->pickerView->numberOfRows(2), 0);
    // The district is present but empty, not nullopt.
    EXPECT_EQ(form->addressView->area, std::optional<std::string>(""));
    ASSERT_TRUE(toolbarDone());
    // The three parts are joined by spaces even when the last is empty, hence the space at the
    // end.
    EXPECT_EQ(form->addressTextField->text(), "广东省 东莞市 ");
}

TEST_F(AddressFormTest, ADamagedOrMissingRegionListGivesEmptyWheels) {
    const std::string damaged = kit::Sandbox::documentPath("area.plist");
    // The first text breaks off inside a dictionary; the second is complete, but its root is a
    // dictionary where an array is expected.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><plist><array><dict><key>state</key>",
        "<?xml version=\"1.0\"?><plist><dict><key>state</key><string>北京市</string></dict></plist>",
    };
    for (const std::string& text : cases) {
        ASSERT_TRUE(kit::file::writeAtomically(damaged, text));
        open(damaged);
        chooseRegion();
        EXPECT_EQ(form->addressView->pickerView->numberOfRows(0), 0);
        ASSERT_TRUE(toolbarDone());
        // With no province at all the field stays empty, without even the joining spaces.
        EXPECT_EQ(form->addressTextField->text(), "");
        nav->popToRootViewController(false);
        driver->settle();
    }
    // Provinces of the wrong shape: names where there are any, no crash.
    ASSERT_TRUE(kit::file::writeAtomically(
        damaged, "<?xml version=\"1.0\"?><plist><array><string>x</string><dict><key>state</key><string>河北省</string>"
                 "<key>cities</key><string>none</string></dict><dict><key>cities</key><array><integer>4</integer>"
                 "</array></dict></array></plist>"));
    open(damaged);
    chooseRegion();
    // Each entry keeps its row: the plain string and the dictionary without "state" become empty
    // names, so rows still match the list's positions.
    EXPECT_EQ(form->addressView->provinces, (std::vector<std::string>{"", "河北省", ""}));
    ASSERT_TRUE(driver->pick("河北省"));
    // Here "cities" is a string, which counts as no cities.
    EXPECT_TRUE(form->addressView->cityArray.empty());
    // Chosen by row, since two provinces share the empty name. Its one city is the integer 4,
    // which yields a single empty name.
    form->addressView->pickerView->userSelectRow(2, 0);
    EXPECT_EQ(form->addressView->cityArray, std::vector<std::string>{""});
    ASSERT_TRUE(toolbarDone());
}

TEST_F(AddressFormTest, WithoutABlockAValidFormStillCloses) {
    // With no block set there is nobody to take the address, and closing must not depend on one.
    open(AddressView::regionListPath(), false);
    fill("林晓", "13800001234", "示例路 1 号");
    form->addressTextField->setText("北京市 北京市 东城区");
    ASSERT_TRUE(formDone());
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), root);
}

}  // namespace
}  // namespace client::credits_test
