/*
 * Each check reads the screen a Driver shows and returns its complaints as Breach values, with an
 * empty vector meaning nothing to report. The checks look for views with findIf and weigh text,
 * pictures, frames or list counts; blankCover and viewer start from the cover wholeScreenCover
 * picks, and counters asks rowsOnScreen how much the lists hold. Only screenCheck needs an
 * instance, because it drops the findings held in known_. Failure messages need an order of calls:
 * take mark() before an action, then hand it to failures() to read what the toast and HUD
 * histories gained since.
 */
#include "demo/explore/ScreenJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "demo/explore/ExploreLog.h"
#include "demo/explore/ScreenState.h"
#include "kit/foundation/FileIO.h"
#include "kit/render/ScreenCheck.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

using kit::View;

// The words of a failure message: refused, wrong, the network.
const char* const kFailureWords[] = {"失败", "错误", "网络"};

// The same three fields, tab-separated and passed through withoutDigits, must stand in the known
// list's lines. Change the form here and listed findings stop matching, so they are reported
// again.
std::string keyOf(const kit::render::ScreenCheck::Finding& f) {
    return ExploreLog::withoutDigits(f.kind + "\t" + f.screen + "\t" + f.view);
}

// Climbs from the view itself through its superviews, so a label deep inside a navigation bar
// counts as much as the bar.
bool inBars(View& v) {
    for (View* p = &v; p; p = p->superview().get()) {
        if (dynamic_cast<kit::NavigationBar*>(p) || dynamic_cast<kit::TabBar*>(p) || dynamic_cast<kit::Toast*>(p)) {
            return true;
        }
    }
    return false;
}

// Judges the one view and not its subviews; callers reach those through findIf. An image view
// without text counts only while it holds an image, and a web view only when at least one of its
// nodes is visible.
bool readable(View& v) {
    if (!kit::testing::shownText(v).empty()) return true;
    if (auto* image = dynamic_cast<kit::ImageView*>(&v)) return image->currentImage() != nullptr;
    if (auto* web = dynamic_cast<kit::WebView*>(&v)) return !kit::testing::WebPageQuery::visibleNodes(*web).empty();
    return false;
}

bool failing(const std::string& text) {
    for (const char* word : kFailureWords) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

// The top-most view laid over the screens when it covers the whole screen
// (a viewer), not a panel over part of it.
std::shared_ptr<View> wholeScreenCover(kit::testing::Driver& driver) {
    // Covers come in the window's subview order, so the last is the top-most. Only that one is
    // measured: a small panel above a full-screen cover gives null.
    const auto covers = ScreenState::covers(driver);
    if (covers.empty()) return nullptr;
    const kit::Rect screen = driver.window()->bounds();
    const kit::Rect area = covers.back()->frameInWindow().intersection(screen);
    // On a 400x800 screen the bar is 288000: a cover of 400x760 (304000) counts, one of 400x600
    // (240000) does not. The cover is clipped to the screen first, so parts hanging outside add
    // nothing.
    return area.width * area.height < 0.9 * screen.width * screen.height ? nullptr : covers.back();
}

// The rows the visible screen's lists hold, or -1 when it shows no list.
long rowsOnScreen(kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    if (!top || !top->isViewLoaded()) return -1;
    const View* screen = top->view().get();
    long rows = -1;
    for (const auto& v : driver.findIf([screen](View& v) { return v.isDescendantOf(screen); })) {
        if (auto* table = dynamic_cast<kit::TableView*>(v.get())) {
            // Lifts the -1 to 0 at the first list, so an empty list reads as 0 and not as no list.
            // Later lists add to the sum: one of 0 rows and one of 5 give 5.
            rows = std::max(rows, 0L);
            for (int s = 0; s < table->numberOfSections(); ++s) rows += table->numberOfRows(s);
        } else if (auto* collection = dynamic_cast<kit::CollectionView*>(v.get())) {
            rows = std::max(rows, 0L);
            for (int s = 0; s < collection->numberOfSections(); ++s) rows += collection->numberOfItems(s);
        }
    }
    return rows;
}

}  // namespace

ScreenJudge::ScreenJudge(std::set<std::string> knownChecks) : known_(std::move(knownChecks)) {}

std::set<std::string> ScreenJudge::readKnownChecks(const std::string& file) {
    std::set<std::string> known;
    // A file that cannot be read counts as empty text, which gives an empty set: every finding is
    // then reported.
    std::istringstream in(kit::file::read(file).value_or(""));
    for (std::string line; std::getline(in, line);) {
        // Lines are kept whole, tabs and trailing spaces included, since known() compares them
        // byte for byte.
        if (!line.empty() && line[0] != '#') known.insert(line);
    }
    return known;
}

bool ScreenJudge::known(const std::string& key) const {
    if (known_.count(key)) return true;
    // A line ending in "*" stands for every text that begins as it does (the
    // walk's own long text, as each way of typing leaves it).
    for (const auto& line : known_) {
        // The size test keeps a lone "*" from matching every key. Only the part before the star is
        // compared: "a\tb\tLabel*" takes "a\tb\tLabel x", while a key shorter than that part never
        // matches.
        if (line.size() > 1 && line.back() == '*' && key.compare(0, line.size() - 1, line, 0, line.size() - 1) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<Breach> ScreenJudge::screenCheck(kit::testing::Driver& driver) const {
    driver.settle();
    const auto& window = driver.window();
    std::vector<Breach> out;
    for (const auto& f : kit::render::ScreenCheck::run(window, kit::testing::ScreenTree::accountsFor(window))) {
        // The key only decides whether to report; the breach carries the finding's own full line,
        // digits included.
        if (!known(keyOf(f))) out.push_back({"screen check", f.line()});
    }
    return out;
}

std::vector<Breach> ScreenJudge::blank(kit::testing::Driver& driver) {
    auto vc = driver.visibleController();
    // No screen at all is itself a breach here, whereas webPages returns nothing in the same case.
    if (!vc || !vc->isViewLoaded()) return {{"blank", "no screen is shown"}};
    const kit::Rect area = vc->view()->frameInWindow().intersection(driver.window()->bounds());
    // The search is not tied to the controller's view: one readable view outside the bars that
    // meets the content area is enough to pass.
    const auto seen = driver.findIf([&](View& v) {
        return !inBars(v) && readable(v) && !v.frameInWindow().intersection(area).isEmpty();
    });
    if (!seen.empty()) return {};
    return {{"blank", "nothing readable in the content area once its requests answered"}};
}

std::vector<Breach> ScreenJudge::blankCover(kit::testing::Driver& driver) {
    const auto cover = wholeScreenCover(driver);
    if (!cover) return {};
    const kit::Rect area = cover->frameInWindow().intersection(driver.window()->bounds());
    // The cover is tested along with its descendants, since it may itself be the view that holds
    // the text or picture.
    const auto seen = driver.findIf([&](View& v) {
        return (&v == cover.get() || v.isDescendantOf(cover.get())) && readable(v) &&
               !v.frameInWindow().intersection(area).isEmpty();
    });
    if (!seen.empty()) return {};
    return {{"blank", "what the tap laid over the screen (" + kit::testing::ScreenTree::describe(*cover) +
                          ") shows nothing readable"}};
}

std::vector<Breach> ScreenJudge::counters(kit::testing::Driver& driver) {
    // "2/1页": a page counter past the pages it counts, or before the first;
    // a text that is only "N/M" is a viewer's index ("1/0": none to show).
    static const std::regex counter(R"((\d+)\s*/\s*(\d+)\s*页|^(\d+)/(\d+)$)");
    std::vector<Breach> out;
    long rows = -2;  // read once, where a page counter asks
    // A button and its title show one counter.
    std::set<std::string> seen;
    for (const auto& view : driver.findIf([](View& v) { return !kit::testing::shownText(v).empty(); })) {
        const std::string text = kit::testing::shownText(*view);
        for (std::sregex_iterator it(text.begin(), text.end(), counter), end; it != end; ++it) {
            // Keyed by the matched text and not by the view, so the same counter in two places is
            // reported once, with the first view found.
            if (!seen.insert(it->str()).second) continue;
            // Groups 1 and 2 belong to the "页" form and 3 and 4 to the bare one, so whether group
            // 3 matched tells which pair to read.
            const bool index = (*it)[3].matched;
            const long page = std::stol((*it)[index ? 3 : 1]), pages = std::stol((*it)[index ? 4 : 2]);
            const std::string where = "\"" + it->str() + "\" in " + kit::testing::ScreenTree::describe(*view);
            // A bare "N/M" may count from 0 (characters typed of a limit).
            if (page > pages || (index ? pages == 0 : page < 1)) {
                out.push_back({"counter", where});
                continue;
            }
            // A later page that holds nothing lies past the list's end, whatever the counter says of it.
            if (index || page < 2) continue;
            // The -2 means not read yet and differs from the -1 for no list. "2/3页" over an empty
            // table is reported; on a screen without lists it is not.
            if (rows == -2) rows = rowsOnScreen(driver);
            if (rows == 0) out.push_back({"counter", where + " over lists that hold no row: a page past the end"});
        }
    }
    return out;
}

std::vector<Breach> ScreenJudge::webPages(kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    if (!top || !top->isViewLoaded()) return {};
    const View* screen = top->view().get();
    std::vector<Breach> out;
    for (const auto& v : driver.findIf([screen](View& v) { return v.isDescendantOf(screen); })) {
        const auto* web = dynamic_cast<const kit::WebView*>(v.get());
        // A web view that scrolls itself can show all its content at another height, and one still
        // loading has no final height to compare.
        if (!web || web->isLoading() || web->scrollView()->scrollEnabled) continue;
        const double page = web->scrollView()->contentSize().height, laid = web->frame().height;
        // A height of zero or less gives nothing to compare, and a difference of up to 1 is let
        // through: 1200.6 against 1200 passes, 1200 against 1150 is reported.
        if (page <= 0 || std::abs(page - laid) <= 1) continue;
        char detail[96];
        std::snprintf(detail, sizeof detail, "a web page %.0f high laid out %.0f high: ", page, laid);
        out.push_back({"web page height", detail + kit::testing::ScreenTree::describe(*v)});
    }
    return out;
}

std::vector<Breach> ScreenJudge::viewer(kit::testing::Driver& driver) {
    const auto cover = wholeScreenCover(driver);
    if (!cover) return {};
    const kit::Rect area = cover->frameInWindow().intersection(driver.window()->bounds());
    std::vector<Breach> out;
    // A strip of pages as wide as the screen, each a picture, turned sideways.
    for (const auto& v : driver.findIf([&](View& v) { return v.isDescendantOf(cover.get()); })) {
        const auto* strip = dynamic_cast<const kit::ScrollView*>(v.get());
        const kit::Rect f = v->frame();
        // Content taller than the frame means the view scrolls up and down, so it is no strip of
        // pages. The width test also keeps the divisions below from dividing by zero, as the cover
        // spans most of the screen.
        if (!strip || f.width < 0.9 * area.width || strip->contentSize().height > f.height + 1) continue;
        // With a frame 390 wide, content of 1170 is 3 pages. An offset of 780 is page index 2, the
        // last; 1170 gives index 3 and is reported as page 4 of 3.
        const double pages = strip->contentSize().width / f.width;
        const long page = std::lround(strip->contentOffset().x / f.width);
        // Content that is not a whole number of frames wide, such as 1000 over 390, is not paged.
        if (std::abs(pages - std::round(pages)) > 0.01) continue;
        const long count = std::lround(pages);
        // A picture's own zoom has no pages: it holds the picture.
        if (count == 0) {
            const bool holdsPicture =
                !driver.findIf([&](View& p) { return p.isDescendantOf(v.get()) && readable(p); }).empty();
            if (!holdsPicture) {
                out.push_back({"counter", "a picture viewer of 0 pages: " + kit::testing::ScreenTree::describe(*cover)});
            }
        } else if (page < 0 || page >= count) {
            out.push_back({"counter", "a picture viewer on page " + std::to_string(page + 1) + " of " +
                                          std::to_string(count) + ": " + kit::testing::ScreenTree::describe(*cover)});
        }
    }
    return out;
}

// The marks are history lengths, which failures() uses as the first index to read.
ScreenJudge::Mark ScreenJudge::mark() {
    return {kit::Toast::history().size(), kit::ProgressHUD::history().size()};
}

std::vector<Breach> ScreenJudge::failures(const Mark& since) {
    std::vector<Breach> out;
    const auto toasts = kit::Toast::history();
    // Starts at the first toast after the mark; when none was added the loop does not run.
    for (std::size_t i = since.toasts; i < toasts.size(); ++i) {
        if (failing(toasts[i])) out.push_back({"failure message", "toast \"" + toasts[i] + "\""});
    }
    const auto huds = kit::ProgressHUD::history();
    for (std::size_t i = since.huds; i < huds.size(); ++i) {
        if (failing(huds[i])) out.push_back({"failure message", "HUD \"" + huds[i] + "\""});
    }
    return out;
}

}  // namespace client::explore
