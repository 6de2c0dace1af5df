/*
 * Finds tappable pictures on the current screen, opens them one after another and goes back after
 * each. pictures() picks candidates by what a finger would really hit, and open() compares layers
 * and navigation depth before and after the tap to tell a viewer laid over the screen from a
 * pushed page. The kinds already opened are remembered for the life of the object, so later visits
 * to a screen class skip them.
 */
#include "demo/explore/PictureViewing.h"

#include <cmath>

#include "demo/DemoShell.h"
#include "demo/explore/ScreenJudge.h"
#include "demo/explore/ScreenState.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

using kit::View;

// Smaller ones are icons and faces, which open pages of their own.
constexpr double kPictureSide = 60;

bool answersTap(const View& v) {
    for (const auto& g : v.gestureRecognizers()) {
        if (g->enabled && dynamic_cast<kit::TapGestureRecognizer*>(g.get())) return true;
    }
    return false;
}

// Shows a picture and no words.
bool onlyPicture(const View& v, bool& picture) {
    // A hidden view ends the search here, so words or pictures beneath it do not count.
    if (v.hidden) return true;
    if (!kit::testing::shownText(v).empty()) return false;
    // An image view with no image loaded does not count as a picture.
    if (auto* image = dynamic_cast<const kit::ImageView*>(&v); image && image->currentImage()) picture = true;
    for (const auto& sub : v.subviews()) {
        if (!onlyPicture(*sub, picture)) return false;
    }
    return true;
}

// Starts at the view itself, so a view that is a T counts as inside one.
template <class T>
bool inside(const View& v) {
    for (const View* p = &v; p; p = p->superview().get()) {
        if (dynamic_cast<const T*>(p)) return true;
    }
    return false;
}

}  // namespace

PictureViewing::PictureViewing(WalkSteps steps) : steps_(std::move(steps)) {}

std::vector<Element> PictureViewing::pictures(kit::testing::Driver& driver) {
    driver.settle();
    const auto& window = driver.window();
    std::vector<Element> out;
    std::set<std::string> kinds;
    for (const auto& view : driver.findIf([](View& v) {
             return v.userInteractionEnabled && answersTap(v) && !dynamic_cast<kit::Control*>(&v) &&
                    v.frame().width >= kPictureSide && v.frame().height >= kPictureSide;
         })) {
        bool picture = false;
        // Both tests are needed: an empty view shows no words and passes the first, but leaves
        // picture false.
        if (!onlyPicture(*view, picture) || !picture) continue;
        if (inside<kit::NavigationBar>(*view) || inside<kit::TabBar>(*view)) continue;
        const auto point = driver.fingerPoint(view);
        if (!point || !window->bounds().contains(*point)) continue;
        const auto hit = window->hitTest(*point);
        // Something else may cover the point, so the touch must hit the view itself or something
        // within it.
        if (!hit || (hit != view && !hit->isDescendantOf(view.get()))) continue;
        const bool inRow = inside<kit::TableViewCell>(*view) || inside<kit::CollectionViewCell>(*view);
        // The same class counts as two kinds, in a row and outside one, so a post's own picture
        // and one in a floor's row are both tried.
        const std::string kind = std::string(view->className()) + (inRow ? " in a row" : "");
        if (!kinds.insert(kind).second) continue;
        out.push_back({kind, "the picture " + kit::testing::ScreenTree::describe(*view),
                       {std::round(point->x), std::round(point->y)}, false});
    }
    return out;
}

bool PictureViewing::open(const std::vector<std::string>& path) {
    auto& d = steps_.shell().driver();
    const std::string screen = ScreenState::className(d);
    // Kept to check at the end of each round that the very same controller is showing again, not
    // merely one of its class.
    const auto controller = d.visibleController();
    const int depth = ScreenState::depth(d);
    const int layers = ScreenState::layers(d);
    for (const auto& e : pictures(d)) {
        // The screen's class is part of the key, so the same kind of picture is opened again on
        // another class of screen.
        if (!opened_.insert(screen + " " + e.kind).second) continue;
        std::vector<std::string> here = path;
        for (const auto& c : e.commented()) here.push_back(c);
        here.push_back(WalkSteps::kSettle);
        steps_.run(e.command());
        steps_.run(WalkSteps::kSettle);
        auto& after = steps_.shell().driver();
        // A picture that asks (where a new one comes from) is no viewer: a person cancels.
        if (after.alert()) {
            // If cancel is refused the alert still covers the screen, so the caller is told it is
            // not as it was.
            if (!steps_.run("tap 取消")) return false;
            steps_.run(WalkSteps::kSettle);
            continue;
        }
        if (ScreenState::layers(after) > layers) {
            for (const auto& b : ScreenJudge::blankCover(after)) steps_.report(b.kind, b.detail, here);
            for (const auto& b : ScreenJudge::viewer(after)) steps_.report(b.kind, b.detail, here);
            for (const auto& b : ScreenJudge::counters(after)) steps_.report(b.kind, b.detail, here);
        }
        // A page pushed instead of a viewer is left in the same way but not judged as a viewer.
        if (ScreenState::layers(after) > layers || ScreenState::depth(after) > depth) {
            steps_.run("back");
            steps_.run(WalkSteps::kSettle);
        }
        auto& back = steps_.shell().driver();
        if (ScreenState::layers(back) > layers) {
            here.push_back("back");
            here.push_back(WalkSteps::kSettle);
            steps_.report("cannot leave", "back does not close what the picture opened over the screen", here);
            return false;
        }
        // A back that went too far, or not far enough, ends the round: the remaining points were
        // measured on the original screen.
        if (back.visibleController() != controller || ScreenState::depth(back) != depth) return false;
    }
    return true;
}

}  // namespace client::explore
