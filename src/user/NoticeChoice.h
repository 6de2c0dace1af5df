#pragma once
// The three notice and privacy choices of 0, 1 or 2: the screen title, the
// text of each value (the same on the summary labels and the choice rows),
// the value shown while unknown, and where the store keeps it.

#include <array>
#include <string>

namespace client {

struct NoticeChoice {
    const char* title;
    std::array<const char*, 3> texts;
    int unknownShownAs;
    int (*get)();
    void (*set)(int);

    // The value a screen shows: the stored one, or the unknown default for
    // -1 and anything outside 0 to 2.
    int shownValue() const;
    std::string shownText() const { return texts[static_cast<std::size_t>(shownValue())]; }

    static const NoticeChoice& live();
    static const NoticeChoice& receiveDynamic();
    static const NoticeChoice& dynamic();
};

}  // namespace client
