#pragma once
// What an exploration met: the screens reached (a line for each class, the
// first time, with the way there), the taps made and the findings, each
// printed once with the demo script that leads to it.

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo/explore/Finding.h"

namespace client::explore {

class ExploreLog {
public:
    explicit ExploreLog(std::ostream& out) : out_(out) {}

    void reached(const std::string& screen, const std::vector<std::string>& path);
    void tapped(int taps = 1) { taps_ += taps; }
    // A finding like one already reported (digits aside) is counted once.
    void found(Finding finding);

    int screens() const { return int(screens_.size()); }
    int taps() const { return taps_; }
    int findings() const { return int(findings_.size()); }
    const std::set<std::string>& screenClasses() const { return screens_; }
    const std::vector<Finding>& allFindings() const { return findings_; }
    // "explored: S screens, T taps, F findings"
    std::string summary() const;
    // The commands of a path joined on one line ("tab 3 ; tapat 40 200").
    static std::string steps(const std::vector<std::string>& path);
    // Digits as "#": counts and times that change from run to run.
    static std::string withoutDigits(std::string s);

private:
    std::ostream& out_;
    std::set<std::string> screens_;
    std::set<std::string> findingKeys_;
    std::vector<Finding> findings_;
    int taps_ = 0;
};

}  // namespace client::explore
