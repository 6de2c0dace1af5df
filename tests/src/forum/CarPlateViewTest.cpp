#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/CarPlateView.h"
#include "src/ui/BrandCarInfoCell.h"
#include "tests/src/forum/StandInBrandList.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace {

using kit::Value;

// Keeps the calls in the order they came, so a test can tell the first pick from the second; the
// flag beside each club says whether it was reported as open.
class ClubPicks : public CarPlateViewDelegate {
public:
    void didSelectedModel(const CarPlateModel& model, bool isOpen) override { picks.push_back({model, isOpen}); }
    void carPlatePanelHiddenSet(bool hidden) override { panelHidden.push_back(hidden); }
    std::vector<std::pair<CarPlateModel, bool>> picks;
    std::vector<bool> panelHidden;
};

class CarPlateViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // Has to come before the view is made: the view gets its brand list from this
        // registration, and madeLists then holds the very list it uses.
        madeLists = testsupport::registerStandInBrandList();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        clubs = CarPlateView::initWithFrame({0, 0, 375, 554});
        picks = std::make_shared<ClubPicks>();
        clubs->delegate = picks;
        host->view()->addSubview(clubs);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        clubs.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // A tap on a brand of the list, then the clubs' reply.
    void chooseBrand(const std::string& id) {
        // Reports the brand through the list's own delegate, as a tap in the real list would, so
        // the link between list and view is tested too. Loading also ends on a failed reply, so
        // this works with an injected fault.
        clubs->carbrand->delegate.lock()->didSelectedBrandID(id);
        ASSERT_TRUE(driver->waitUntil([&] { return !clubs->isLoading(); }));
        driver->advance(CarPlateView::kSlideSeconds);
    }
    // Reads a row of the second section, the waiting clubs. A row without a cell gives an empty
    // string, so a folded section fails the comparison instead of crashing.
    std::string detailOf(int row) {
        auto cell = clubs->rightTableView->cellForRow(kit::IndexPath::forRow(row, 1));
        return cell ? cell->detailTextLabel()->attributedText().string() : "";
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<CarPlateView> clubs;
    std::shared_ptr<ClubPicks> picks;
    std::shared_ptr<std::vector<std::shared_ptr<BrandListView>>> madeLists;
};

TEST_F(CarPlateViewTest, ABrandSlidesThePanelInWithItsClubs) {
    ASSERT_EQ(madeLists->size(), 1u);
    EXPECT_EQ(clubs->carbrand, madeLists->at(0)) << "the registered brand list fills the view";
    EXPECT_FALSE(clubs->notCarView->hidden) << "nothing before the first reply";
    chooseBrand("102");
    EXPECT_EQ(clubs->rightTableView->frame().x, 60);
    EXPECT_EQ(picks->panelHidden, std::vector<bool>{false});
    EXPECT_TRUE(clubs->notCarView->hidden);
    ASSERT_EQ(clubs->openArray.size(), 1u);
    ASSERT_EQ(clubs->unOpenArray.size(), 2u);
    EXPECT_FALSE(clubs->showUnOpen) << "with an open club the waiting ones start folded";
    // Both waiting clubs are loaded, but a folded section reports no rows; only its header tells
    // their number.
    EXPECT_EQ(clubs->rightTableView->numberOfRows(1), 0);
    auto open = std::dynamic_pointer_cast<BrandCarInfoCell>(clubs->rightTableView->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->carName->text(), "北辰 X3");
    EXPECT_EQ(open->carPrice->text(), "成员：7499") << "the count its board page shows";
    ASSERT_TRUE(driver->sees("待开通车友会(2)"));

    // The header unfolds the waiting clubs, the number still needed in orange.
    ASSERT_TRUE(driver->tap("待开通车友会(2)"));
    EXPECT_TRUE(clubs->showUnOpen);
    EXPECT_EQ(detailOf(0), "还差2人");
    auto detail = clubs->rightTableView->cellForRow(kit::IndexPath::forRow(0, 1))->detailTextLabel();
    // In 还差2人 the digit is at index 2, so that character has the orange and the first one no
    // colour of its own.
    EXPECT_EQ(detail->attributedText().attributesAt(2).color, kit::Color::rgb(255, 130, 0));
    EXPECT_EQ(detail->attributedText().attributesAt(0).color, std::nullopt);
    const kit::AffineTransform turn = clubs->morePlateImage->transform();
    // The angle is worked out from the matrix; a half turn may come out as plus or minus pi, hence
    // the absolute value.
    EXPECT_NEAR(std::fabs(std::atan2(turn.b, turn.a)), std::numbers::pi, 1e-9) << "the arrow turned";

    // A row of the second section is reported as not open and known by its carID; one of the first
    // section is reported as open and known by its tagID.
    ASSERT_TRUE(driver->selectRow(clubs->rightTableView, kit::IndexPath::forRow(1, 1)));
    ASSERT_EQ(picks->picks.size(), 1u);
    EXPECT_FALSE(picks->picks[0].second);
    EXPECT_EQ(picks->picks[0].first.carID, 2103);
    ASSERT_TRUE(driver->selectRow(clubs->rightTableView, kit::IndexPath::forRow(0, 0)));
    EXPECT_TRUE(picks->picks[1].second);
    EXPECT_EQ(picks->picks[1].first.tagID, 9101);

    ASSERT_TRUE(driver->tap("待开通车友会(2)"));
    EXPECT_EQ(clubs->rightTableView->numberOfRows(1), 0) << "folded again";
}

TEST_F(CarPlateViewTest, SectionsByWhatTheBrandHas) {
    struct Case {
        const char* brand;
        std::size_t open, waiting;
        bool expanded;
        bool emptyShown;
    };
    const Case cases[] = {
        {"103", 0, 2, true, false},   // only clubs to be opened: unfolded at once
        {"107", 0, 0, true, true},    // no clubs at all
        {"108", 1, 0, false, false},  // a "1" as text counts as open
    };
    // The same view takes all three brands in turn, so the folding must be set anew by each reply:
    // 108 has to fold what 103 and 107 left unfolded.
    for (const Case& c : cases) {
        chooseBrand(c.brand);
        EXPECT_EQ(clubs->openArray.size(), c.open) << c.brand;
        EXPECT_EQ(clubs->unOpenArray.size(), c.waiting) << c.brand;
        EXPECT_EQ(clubs->showUnOpen, c.expanded) << c.brand;
        EXPECT_EQ(clubs->notCarView->hidden, !c.emptyShown) << c.brand;
    }
    // Open clubs only: a thin grey line heads the empty second section.
    auto line = clubs->viewForHeader(*clubs->rightTableView, 1);
    EXPECT_EQ(line->frame().height, 0.5);
    EXPECT_EQ(line->backgroundColor, kit::Color::rgb(230, 230, 230));
}

TEST_F(CarPlateViewTest, OnlyAStatusOfOneIsOpen) {
    kit::Value list = kit::Value::array();
    const Value statuses[] = {Value(1), Value("1"), Value(2), Value("2"), Value(-1), Value(0)};
    int i = 0;
    for (const Value& status : statuses) {
        // The items in braces are evaluated from left to right, so the ++i in the name comes first
        // and the ids use the raised number: the first club is 车友会1 with id 2201 and ptid 9201.
        list.push(Value{{"name", "车友会" + std::to_string(++i)}, {"id", 2200 + i}, {"bid", 102}, {"ptid", 9200 + i},
                        {"members", 10}, {"status", status}, {"max", 50}, {"number", 3}});
    }
    backend().script({"QA_platform", 32, 1}, Value{{"result", {{"status", 1}}}, {"carClubs", list}});
    chooseBrand("102");
    // Only the number 1 and the text "1" are open. The other four, with 2, "2", -1 and 0, all go
    // to the waiting clubs.
    ASSERT_EQ(clubs->openArray.size(), 2u);
    EXPECT_EQ(clubs->openArray[0]["name"], Value("车友会1"));
    EXPECT_EQ(clubs->openArray[1]["name"], Value("车友会2"));
    EXPECT_EQ(clubs->unOpenArray.size(), 4u);
    EXPECT_TRUE(driver->sees("待开通车友会(4)"));
}

TEST_F(CarPlateViewTest, AShortDragSpringsBackALongOneHides) {
    chooseBrand("101");
    auto pan = std::dynamic_pointer_cast<kit::PanGestureRecognizer>(clubs->rightTableView->gestureRecognizers().at(0));
    ASSERT_TRUE(pan);
    const double shown = clubs->rightTableView->center().x;

    // The limit is 80 points: this drag stops one short of it, and the one at the end of the test
    // just reaches it.
    ASSERT_TRUE(pan->drag({100, 200}, {79, 0}, 1));
    driver->advance(CarPlateView::kSlideSeconds);
    EXPECT_EQ(clubs->rightTableView->center().x, shown) << "79 points spring back";
    EXPECT_FALSE(clubs->rightTableView->hidden);

    // The recognizer turns down a mostly vertical movement, which leaves the drag to the table so
    // that the clubs can still be scrolled.
    EXPECT_FALSE(pan->drag({100, 200}, {10, 120}, 1)) << "a vertical swipe is the list's, not the panel's";
    EXPECT_EQ(clubs->rightTableView->center().x, shown);
    EXPECT_TRUE(driver->drag(clubs->rightTableView, {0, -120}));

    ASSERT_TRUE(pan->drag({100, 200}, {80, 0}, 1));
    driver->advance(CarPlateView::kSlideSeconds);
    EXPECT_TRUE(clubs->rightTableView->hidden) << "80 points put it away";
    EXPECT_EQ(picks->panelHidden.back(), true);
}

TEST_F(CarPlateViewTest, AFailedOrLateReplyNeverShowsAnotherBrandsClubs) {
    chooseBrand("101");
    ASSERT_EQ(clubs->openArray.size(), 2u);
    backend().injectFault({"QA_platform", 32, 1}, backend::Fault::http500(), backend::Times::Once);
    // Brand 101's two open clubs are on show when this request fails; they have to go, or they
    // would pass for brand 103's.
    chooseBrand("103");
    EXPECT_TRUE(clubs->openArray.empty());
    EXPECT_TRUE(clubs->unOpenArray.empty());
    EXPECT_FALSE(clubs->notCarView->hidden);

    // A slow reply for one brand arrives after the next brand's.
    backend().injectFault({"QA_platform", 32, 1}, backend::Fault::hold(), backend::Times::Once);
    // Not chooseBrand(), which would wait for the very reply that is being held.
    clubs->didSelectedBrandID("104");
    // The fault holds one request only, so 104's must have reached the back end before the next
    // brand is chosen; otherwise 102's could be held in its place.
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.funid == 32 && r.data["id"] == Value(104); }));
    chooseBrand("102");
    ASSERT_TRUE(driver->waitUntil([&] { return clubs->openArray.size() == 1; }));
    backend().releaseHeld();
    // The held reply for the earlier brand arrives now, and is dropped.
    ASSERT_TRUE(testsupport::repliesHandled());
    ASSERT_EQ(clubs->openArray.size(), 1u);
    EXPECT_EQ(clubs->openArray[0]["bid"].integerValue(), 102);
}

}  // namespace
}  // namespace client
