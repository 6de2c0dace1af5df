/*
 * Writes each new screen and finding to the stream once, flushing as it goes, and counts them for
 * the summary.
 */
#include "demo/explore/ExploreLog.h"

#include <ostream>

namespace client::explore {

// Replaces digit by digit, so "row 12" and "row 34" both become "row ##", while "row 7" stays
// apart as "row #".
std::string ExploreLog::withoutDigits(std::string s) {
    for (char& c : s) {
        if (c >= '0' && c <= '9') c = '#';
    }
    return s;
}

std::string ExploreLog::steps(const std::vector<std::string>& path) {
    std::string out;
    for (const auto& line : path) {
        if (line.empty() || line[0] == '#') continue;
        if (!out.empty()) out += " ; ";
        out += line;
    }
    return out;
}

void ExploreLog::reached(const std::string& screen, const std::vector<std::string>& path) {
    // Only the first path to a screen is logged.
    if (!screens_.insert(screen).second) return;
    out_ << "screen " << screen << " via " << steps(path) << std::endl;
}

void ExploreLog::found(Finding finding) {
    if (!findingKeys_.insert(withoutDigits(finding.kind + "|" + finding.screen + "|" + finding.detail)).second) return;
    out_ << finding.report() << std::flush;
    // Moved last, since the key and the report both read the finding.
    findings_.push_back(std::move(finding));
}

std::string ExploreLog::summary() const {
    return "explored: " + std::to_string(screens()) + " screens, " + std::to_string(taps_) + " taps, " +
           std::to_string(findings()) + " findings";
}

}  // namespace client::explore
