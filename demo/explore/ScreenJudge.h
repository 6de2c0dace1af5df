#pragma once
// What a person would call wrong on the screen as it stands, once its
// requests have answered: nothing readable in its content area, what the
// screen check calls unreadable, overlapping or cut (beyond the reviewed
// list the demo's screen check keeps), a page counter or index past its end
// or on a page with nothing on it, a picture viewer without the page it
// says it shows, and a web page laid out at a height not its own.  Also the failure messages shown since a mark.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace kit::testing {
class Driver;
}

namespace client::explore {

struct Breach {
    std::string kind;
    std::string detail;
};

class ScreenJudge {
public:
    // knownChecks: the screen check's reviewed findings, one key a line
    // (kind, screen and view separated by tabs, digits as "#"); a key ending
    // in "*" takes every view that begins with what comes before it.
    explicit ScreenJudge(std::set<std::string> knownChecks);
    static std::set<std::string> readKnownChecks(const std::string& file);

    std::vector<Breach> screenCheck(kit::testing::Driver& driver) const;
    static std::vector<Breach> blank(kit::testing::Driver& driver);
    // What a tap laid over the screen shows nothing readable (a black viewer
    // with no picture).
    static std::vector<Breach> blankCover(kit::testing::Driver& driver);
    static std::vector<Breach> counters(kit::testing::Driver& driver);
    // A web page that does not scroll itself (a post's or an article's body
    // in its screen's page) laid out at another height than its content's:
    // cut, or followed by blank.
    static std::vector<Breach> webPages(kit::testing::Driver& driver);
    // What a tap laid over the whole screen pages through pictures: it has
    // none, or stands past the last.
    static std::vector<Breach> viewer(kit::testing::Driver& driver);

    // Where the toasts and the HUD stand now; failures() reads what came since.
    struct Mark {
        std::size_t toasts = 0;
        std::size_t huds = 0;
    };
    static Mark mark();
    static std::vector<Breach> failures(const Mark& since);

private:
    bool known(const std::string& key) const;
    std::set<std::string> known_;
};

}  // namespace client::explore
