/*
 * Meters a page's log output with a byte credit that refills with time. line() asks admits(),
 * which refills and tests the credit; a line turned away only raises leftOut_, and an admitted one
 * reports that count first, then goes to say(), which cuts, charges and logs it. lastLine() and
 * end() call say() without asking, so they can push the credit below zero.
 */
#include "kit/web/PageLog.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/OneLine.h"
#include "kit/foundation/Text.h"

namespace kit {

PageLog::PageLog(const std::string& address, PageLogBounds bounds)
    : head_("web page " + text::oneLine(text::utf16Prefix(address, kAddressLength))),
      bounds_(bounds),
      credit_(double(bounds.burstBytes)),
      earnedAt_(Clock::now()) {}

std::string PageLog::cut(const std::string& words, std::size_t cutOff) {
    // No more units than bytes: a short text needs no count.
    if (cutOff == 0 && words.size() <= kLineLength) return words;
    const std::size_t length = text::utf16Length(words) + cutOff;
    if (length <= kLineLength) return words;
    return text::utf16Prefix(words, kLineLength) + "… (a line of " + std::to_string(length) + " characters)";
}

bool PageLog::admits() {
    const double now = Clock::now();
    // A clock that steps back earns nothing, not a negative sum. At 4096 bytes a second, a credit
    // of -8192 needs just over two seconds to admit a line.
    credit_ = std::min(double(bounds_.burstBytes), credit_ + bounds_.bytesPerSecond * std::max(0.0, now - earnedAt_));
    earnedAt_ = now;
    return credit_ > 0;
}

bool PageLog::line(const std::string& words, std::size_t cutOff) {
    if (!admits()) {
        leaveOut();
        return false;
    }
    sayLeftOut();
    say(words, cutOff);
    return true;
}

void PageLog::lastLine(const std::string& words) {
    sayLeftOut();
    say(words, 0);
}

void PageLog::refuse(const std::string& kind, const std::string& what) {
    // The count rises even when line() leaves the words out, so a kind first met without credit is
    // not logged at its second refusal either.
    if (refusals_[kind]++ == 0) line(": refused " + what);
}

void PageLog::end() {
    for (const auto& [kind, count] : refusals_) {
        if (count > 1) say(": " + std::to_string(count) + " refusals of this kind in all: " + kind, 0);
    }
    refusals_.clear();
    sayLeftOut();
}

void PageLog::say(const std::string& words, std::size_t cutOff) {
    std::string whole = head_ + text::oneLine(cut(words, cutOff));
    // What is logged is paid for; the line that tips the page over is still whole.
    credit_ -= double(whole.size());
    log::line(whole);
}

void PageLog::sayLeftOut() {
    if (leftOut_ == 0) return;
    const std::size_t count = std::exchange(leftOut_, 0);
    log::line(head_ + ": " + std::to_string(count) + (count == 1 ? " line" : " lines") +
              " left out, past what a page may log");
}

}  // namespace kit
