#pragma once
// What one page makes the app log, bounded in one place.  Every line a
// page's scripts cause passes here: the errors they leave uncaught (in a
// script, a timer, a handler, a reply, a promise job), the promises they
// leave rejected, what they say on the console, what their bounds refuse,
// why their jobs or reports were dropped or the page stopped, the messages
// and scripts the app could not take, and the text the app's own error
// handler hears.
//
// A line keeps at most kLineLength characters (UTF-16 code units, as the
// page's strings count them) after the page's address; the rest is cut and
// the line says how long it was.  A page logs at most burstBytes at once and
// earns bytesPerSecond of the app's clock back, up to burstBytes again: the
// lines past that are left out, and one line says how many before the
// page's next line that is logged, or when the page ends.  A refusal that
// repeats is logged once, with a count when the page ends.

#include <cstddef>
#include <map>
#include <string>

namespace kit {

struct PageLogBounds {
    std::size_t burstBytes = 64u * 1024;
    double bytesPerSecond = 4096;
};

class PageLog {
public:
    static constexpr std::size_t kLineLength = 4000;
    // Of the page's address, which begins each of its lines.
    static constexpr std::size_t kAddressLength = 200;

    explicit PageLog(const std::string& address = {}, PageLogBounds bounds = {});

    // The words of a line as the page's lines keep them: past kLineLength
    // characters they are cut, saying how long they were.  cutOff: the
    // characters of the page's text its door already left out (a long
    // string is not copied whole to be cut here).
    static std::string cut(const std::string& words, std::size_t cutOff = 0);

    // Whether a line may be logged now.  A door whose words cost work to
    // make asks first, and when not calls leaveOut() instead of making them.
    bool admits();
    void leaveOut() { ++leftOut_; }
    // "web page <address><words>", cut, when the page may log now; else it
    // is left out and counted.  Whether it was logged.
    bool line(const std::string& words, std::size_t cutOff = 0);
    // The page's last line (why its scripts stopped), cut but never left out.
    void lastLine(const std::string& words);
    // Logged the first time of its kind only (when the page may log then),
    // counted after.
    void refuse(const std::string& kind, const std::string& what);
    // The page ended: how many of each kind of refusal there were, and the
    // lines left out since the last such count.
    void end();

private:
    void say(const std::string& words, std::size_t cutOff);
    void sayLeftOut();

    std::string head_;  // "web page <address>"
    PageLogBounds bounds_;
    double credit_ = 0;  // bytes the page may still log
    double earnedAt_ = 0;
    std::size_t leftOut_ = 0;
    std::map<std::string, std::size_t> refusals_;
};

}  // namespace kit
