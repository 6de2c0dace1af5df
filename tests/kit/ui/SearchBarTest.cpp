// The search bar as a person uses it: typing, deleting and clearing reach
// the delegate as text changes, the search key as a search, and text set by
// the program reaches no one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/ViewController.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace search_bar_test {

// Keeps what the bar reports in the order it came. The tests compare whole vectors, so a callback
// that is missing, doubled or out of order fails them.
class Listener : public SearchBarDelegate {
public:
    bool searchBarShouldBeginEditing(SearchBar&) override { return allowEditing; }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { changes.push_back(text); }
    // The callback carries no text, so the bar's text is read at the moment of the search.
    void searchBarSearchButtonClicked(SearchBar& bar) override { searches.push_back(bar.text()); }
    bool allowEditing = true;
    std::vector<std::string> changes;
    std::vector<std::string> searches;
};

class SearchBarTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        screen = std::make_shared<ViewController>();
        driver = std::make_unique<testing::Driver>(screen);
        bar = std::make_shared<SearchBar>(Rect{10, 20, 315, 44});
        listener = std::make_shared<Listener>();
        // The fixture holds the listener too, so it lives through the test body however the bar
        // keeps its delegate.
        bar->setDelegate(listener);
        screen->view()->addSubview(bar);
        driver->settle();
    }
    void TearDown() override {
        // The driver goes before the base class tears down. The screen, bar and listener stay
        // until the fixture itself is destroyed.
        driver.reset();
        UITest::TearDown();
    }
    std::shared_ptr<ViewController> screen;
    std::unique_ptr<testing::Driver> driver;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<Listener> listener;
};

TEST_F(SearchBarTest, TypingDeletingAndClearingAreChangesAndTheSearchKeyIsASearch) {
    ASSERT_TRUE(driver->type(bar->searchField(), "车展"));
    // One change for each character typed, each carrying the whole text so far and not just the
    // new character.
    EXPECT_EQ(listener->changes, (std::vector<std::string>{"车", "车展"}));
    EXPECT_EQ(bar->searchField()->returnKeyType, ReturnKeyType::Search);
    ASSERT_TRUE(driver->pressReturn());
    EXPECT_EQ(listener->searches, (std::vector<std::string>{"车展"}));
    // The search key leaves the keyboard to the delegate.
    EXPECT_TRUE(bar->searchField()->isFirstResponder());

    ASSERT_TRUE(driver->deleteBackward(bar->searchField()));
    ASSERT_TRUE(driver->clearText(bar->searchField()));
    // The list grows across the test: deleting one character leaves "车", clearing reports the
    // empty string, and the two entries from typing stay in front.
    EXPECT_EQ(listener->changes, (std::vector<std::string>{"车", "车展", "车", ""}));

    bar->setText("quiet");
    EXPECT_EQ(bar->text(), "quiet");
    // Still the four entries from above: setText changed the text without a callback.
    EXPECT_EQ(listener->changes.size(), 4u);

    // Asked of the bar, seen on the field: the bar passes both responder calls on to its search
    // field.
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(bar->searchField()->isFirstResponder());
    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->searchField()->isFirstResponder());
}

TEST_F(SearchBarTest, TheDelegateMayRefuseEditing) {
    // Must be set before typing, since the bar asks as editing begins. A refusal makes the
    // driver's type fail and leaves no text behind.
    listener->allowEditing = false;
    EXPECT_FALSE(driver->type(bar->searchField(), "a"));
    EXPECT_TRUE(bar->text().empty());
    EXPECT_TRUE(listener->changes.empty());
}

TEST_F(SearchBarTest, IconBackgroundPlaceholderAndColoursDressTheField) {
    auto icon = Image::named("kit_search_icon_for_test", {14, 14});
    auto background = Image::named("kit_search_bg_for_test", {20, 28});
    bar->setSearchIcon(icon);
    bar->setSearchFieldBackgroundImage(background);
    bar->setPlaceholder("搜索");
    bar->setPlaceholderColor(Color::lightGray());
    bar->setTextColor(Color::white());
    bar->searchBarStyle = SearchBarStyle::Minimal;
    driver->settle();

    auto field = bar->searchField();
    EXPECT_EQ(bar->searchIcon(), icon);
    auto leftView = std::dynamic_pointer_cast<ImageView>(field->leftView());
    // The cast gives null for a left view of another kind, so the test stops here before reading
    // its image.
    ASSERT_TRUE(leftView);
    EXPECT_EQ(leftView->image, icon);
    EXPECT_EQ(field->leftViewMode, TextFieldViewMode::Always);
    EXPECT_EQ(field->textColor, Color::white());
    EXPECT_EQ(field->placeholder, "搜索");
    ASSERT_TRUE(field->attributedPlaceholder);
    EXPECT_EQ(field->attributedPlaceholder->attributesAt(0).color, Color::lightGray());

    // The picture lies right under the field, which sits centred in the bar.
    std::shared_ptr<ImageView> drawn;
    // The background is found among the subviews by its image, which tells it apart from the
    // icon's view.
    for (const auto& v : bar->subviews()) {
        if (auto iv = std::dynamic_pointer_cast<ImageView>(v); iv && iv->image == background) drawn = iv;
    }
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->frame(), field->frame());
    // Centred in the 44 point bar with 8 points above, so 8 below and 28 for the field. The width
    // is the bar's 315 less the inset on both sides.
    EXPECT_EQ(field->frame(), (Rect{SearchBar::kFieldInset, 8, 315 - 2 * SearchBar::kFieldInset, SearchBar::kFieldHeight}));
    // Both frames are equal, so the order of the subviews decides which covers the other: the
    // picture has to come first.
    EXPECT_TRUE(bar->subviews().front() == drawn);
}

}  // namespace search_bar_test
}  // namespace kit::testsupport
