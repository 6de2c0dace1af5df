#pragma once
// Where the person stands and what the screen shows, read from the window:
// how many screens lie under the visible one, whether it is a tab's first
// screen, what covers it, and its look (the heights and counts of its
// lists), which the same way taken again must show again.

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit {
class View;
}
namespace kit::testing {
class Driver;
}

namespace client::explore {

class ScreenState {
public:
    // Screens under the visible one: pushed ones and presented ones.
    static int depth(const kit::testing::Driver& driver);
    // The visible screen is the first of its tab's stack, with nothing presented.
    static bool atTabRoot(const kit::testing::Driver& driver);
    // Views laid over the screens (pop-ups on the window), an alert.
    static int layers(const kit::testing::Driver& driver);
    // Every text in sight, once each.
    static std::set<std::string> wordsInSight(const kit::testing::Driver& driver);
    // Most of what shows is new: the screen turned to another page.
    static bool turnedPage(const std::set<std::string>& before, const std::set<std::string>& after);
    // Every text the window holds, in sight or not, in reading order (top
    // to bottom, then left to right, by where each lies in the window).
    static std::vector<std::string> wordsHeld(const kit::testing::Driver& driver);
    // Some words it held hold no more, or those it still holds read in
    // another order: it shows other things (a history that took in the
    // screen just visited, or moved it first), not the same drawn otherwise.
    static bool showsOtherWords(const std::vector<std::string>& before, const std::vector<std::string>& after);
    // The texts in sight, to tell later what was laid over them.
    static std::vector<std::weak_ptr<kit::View>> textsInSight(const kit::testing::Driver& driver);
    // A view in sight now that was not before lies over a text that still
    // shows: the box that holds it, else null.
    static const kit::View* laidOver(const kit::testing::Driver& driver,
                                     const std::vector<std::weak_ptr<kit::View>>& before);
    // The top-most of covers() spans enough of the window to close before the screens.
    static bool coversScreens(const kit::testing::Driver& driver);
    // The view is (inside) a menu or picker that opens over the screen and
    // that `back` closes first; other panels a screen lays over itself (a
    // composer's tools) go with the screen.
    static bool menu(const kit::View& v);
    // Those views, the top-most last.
    static std::vector<std::shared_ptr<kit::View>> covers(const kit::testing::Driver& driver);
    // "CLASS | list 375x1234 rows 12 | ..." for the visible screen.
    static std::string look(const kit::testing::Driver& driver);
    static std::string className(const kit::testing::Driver& driver);
    // Two looks of one screen differ in what is drawn, not in what is there:
    // the same lists with the same counts and widths, at other heights.  Rows
    // added or gone, and the pages of a paged strip, are the data's doing.
    static bool drawnDifferently(const std::string& was, const std::string& now);
    // The classes of every controller whose screen is in the window now: the
    // visible one, the containers around it, the pages embedded in it and
    // the pop-ups laid over the window.
    static std::vector<std::string> shownControllers(const kit::testing::Driver& driver);
};

}  // namespace client::explore
