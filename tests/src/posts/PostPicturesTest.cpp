// A reader taps a picture of a post: of its head, of a floor and of the
// floor a reply quotes.  The viewer opens on that picture among all of its
// group, shows it, and closes again by a tap or by going back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/ui/ScrollView.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/DiscussDetailView.h"
#include "src/ui/DXSingleLoadingImage.h"
#include "src/ui/DiscussImageView.h"
#include "src/ui/DisplayImageView.h"
#include "tests/src/posts/DiscussDetailFixture.h"
#include "tests/src/posts/WindowPicture.h"

namespace client {
namespace post_pictures {

using testsupport::DiscussDetailFixture;

// Runs one tap, view and close scenario over six parameter rows, each giving a picture group,
// which picture of it to tap and how to leave. The fixture opens the post, group() gathers the
// sibling picture views, and the tapped view's own index and address lists then serve as the
// expected values for the viewer. Progress depends on moving the driver's clock: scrolling,
// opening and closing have to run their time before positions and pixels are read. Window drawings
// after opening and after closing check what the model values can't show.
enum class Group { Head, Floor, Quote };
enum class Pick { First, Later };
enum class Closing { ByTap, ByBack };

// The name ends up both in the test's name and in the two drawing file names, so it must be unique
// among the rows.
struct PictureCase {
    const char* name;
    Group group;
    Pick pick;
    Closing closing;
};

class PostPicturesTest : public DiscussDetailFixture, public ::testing::WithParamInterface<PictureCase> {
protected:
    // The pictures of the first group of this kind on the screen, in order.
    std::vector<std::shared_ptr<DiscussImageView>> group(Group kind) {
        // The first matching picture fixes the holder, and later ones count only if they share
        // that parent. Without this, pictures of several floors would merge into one group and
        // their indices would repeat.
        std::vector<std::shared_ptr<DiscussImageView>> out;
        const kit::View* holder = nullptr;
        for (const auto& v : driver->findIf([](kit::View& v) { return dynamic_cast<DiscussImageView*>(&v); }, true)) {
            auto picture = std::static_pointer_cast<DiscussImageView>(v);
            auto parent = picture->superview();
            if (!parent || (holder && parent.get() != holder) || !in(*picture, kind)) continue;
            holder = parent.get();
            out.push_back(picture);
        }
        // Views are found in tree order, which need not be picture order, so the position in the
        // result is made to follow index.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
        return out;
    }
    // Tells the kinds apart by the direct parent: the detail view itself means Head, a cell's
    // contentView means Floor, and a deeper view inside a cell means Quote. A picture outside both
    // the detail view and a cell belongs to no group.
    bool in(const DiscussImageView& picture, Group kind) const {
        auto parent = picture.superview();
        const bool head = parent == screen->discussDetailView;
        auto* cell = dynamic_cast<const DiscussDetailCell*>(nearestCell(picture));
        if (kind == Group::Head) return head;
        if (!cell) return false;
        const bool own = parent == cell->contentView();
        return kind == Group::Floor ? own : !own;
    }
    // Walks up from the parent, never testing the view itself, and gives null when no ancestor is
    // a DiscussDetailCell.
    static const kit::View* nearestCell(const kit::View& v) {
        for (auto up = v.superview(); up; up = up->superview()) {
            if (dynamic_cast<const DiscussDetailCell*>(up.get())) return up.get();
        }
        return nullptr;
    }
    // The page of the viewer at an index, once it is built.
    std::shared_ptr<DXSingleLoadingImage> page(const DisplayImageView& viewer, int index) {
        for (const auto& v : viewer.scroll->subviews()) {
            auto p = std::dynamic_pointer_cast<DXSingleLoadingImage>(v);
            // Pages lie side by side, each 375 wide, so index 2 is the page whose frame starts at
            // x 750.
            if (p && p->frame().x == 375.0 * index) return p;
        }
        return nullptr;
    }
    static bool dark(kit::Color c) { return c.r < 0.05 && c.g < 0.05 && c.b < 0.05; }
    static bool light(kit::Color c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9; }
};

TEST_P(PostPicturesTest, ATappedPictureOpensAmongItsGroupAndCloses) {
    const PictureCase& c = GetParam();
    open(6005);
    const auto pictures = group(c.group);
    ASSERT_GE(pictures.size(), 2u) << driver->tree();
    // Later means the last picture: in a group of three, at is 2 and the viewer should rest at
    // offset 750. The check for at least two pictures above keeps First and Later from being the
    // same one.
    const std::size_t at = c.pick == Pick::First ? 0 : pictures.size() - 1;
    const auto tapped = pictures[at];
    ASSERT_EQ(tapped->index, int(at));
    const std::vector<std::string> urls = tapped->urls;
    ASSERT_EQ(urls.size(), pictures.size());
    ASSERT_EQ(tapped->url, urls[at]);
    // The picture may lie below the visible part, so it is scrolled into view before the tap,
    // which needs it on the screen.
    screen->scroll->scrollRectToVisible(screen->scroll->convertRectFrom(tapped->frameInWindow(), nullptr), false);
    driver->advance(0.5);

    ASSERT_TRUE(driver->tap(tapped)) << driver->lastError();
    auto viewer = driver->first<DisplayImageView>();
    ASSERT_TRUE(viewer) << driver->tree();
    EXPECT_EQ(viewer->pageCount, int(urls.size()));
    EXPECT_EQ(viewer->imagePage, int(at));
    EXPECT_EQ(viewer->scroll->contentOffset().x, 375.0 * double(at));
    std::shared_ptr<DXSingleLoadingImage> shown;
    // The page is looked up anew at each poll because it may not be built yet, and both the shown
    // image and the loader's image must have arrived before anything is compared.
    ASSERT_TRUE(driver->waitUntil([&] {
        shown = page(*viewer, int(at));
        return shown && shown->imageView->image && shown->loaderView()->image;
    })) << driver->tree();
    EXPECT_EQ(shown->originUrl, tapped->originUrls[at]);
    // No rectangle to fly from: the picture opens in the middle of the screen.
    driver->advance(1);
    // Half of a 375 by 667 screen.
    EXPECT_EQ(shown->imageView->frame().center(), (kit::Point{187.5, 333.5}));
    auto open = testsupport::drawWindow(*driver, std::string("post-picture-") + c.name + "-open.png");
    ASSERT_TRUE(open);
    EXPECT_FALSE(dark(open->pixel(187, 333))) << "the picture shows";
    EXPECT_TRUE(dark(open->pixel(5, 300))) << "over black";

    if (c.closing == Closing::ByTap) {
        ASSERT_TRUE(driver->tapAt({187.5, 333.5})) << driver->lastError();
    } else {
        ASSERT_TRUE(driver->back()) << driver->lastError();
    }
    // Each poll moves the clock by half a second so that the closing animation can finish. The
    // test's own pointer keeps the viewer alive, so its window can still be asked for after it has
    // left the screen.
    ASSERT_TRUE(driver->waitUntil([&] {
        driver->advance(0.5);
        return !viewer->window();
    })) << driver->tree();
    EXPECT_FALSE(driver->first<DisplayImageView>());
    EXPECT_EQ(nav->topViewController(), screen) << "the post stays";
    auto closed = testsupport::drawWindow(*driver, std::string("post-picture-") + c.name + "-closed.png");
    ASSERT_TRUE(closed);
    // The same point that was dark under the viewer must now be light, so a leftover black layer
    // would fail here.
    EXPECT_TRUE(light(closed->pixel(5, 300))) << "the post shows again";
}

// Six of the twelve possible combinations: within each group both picks and both ways of closing
// occur once.
const PictureCase kPictureCases[] = {
    {"head_first", Group::Head, Pick::First, Closing::ByTap},
    {"head_later", Group::Head, Pick::Later, Closing::ByBack},
    {"floor_first", Group::Floor, Pick::First, Closing::ByBack},
    {"floor_later", Group::Floor, Pick::Later, Closing::ByTap},
    {"quote_first", Group::Quote, Pick::First, Closing::ByTap},
    {"quote_later", Group::Quote, Pick::Later, Closing::ByBack},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PostPicturesTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace post_pictures
}  // namespace client
