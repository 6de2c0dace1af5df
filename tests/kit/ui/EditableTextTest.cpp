// The edited text finds UTF-16 places from the last one it found: every
// clamp, replacement and delete key (either way) gives what the same edit
// gives worked out over the whole text, and a key at the caret (a caret's
// step too) walks only a few bytes of a long text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/EditableText.h"
#include "kit/ui/TextEditing.h"

namespace kit {
namespace {

// The same edits worked out over the whole text each time.
TextRange wholeClamp(std::string_view s, TextRange range) {
    const std::size_t n = text::utf16Length(s);
    std::size_t from = std::min(range.location, n);
    // The length is cut to n before it is added, so a huge length at an ordinary location cannot
    // wrap the sum round. The outer max keeps the end from falling before the start when the
    // location is past the text.
    std::size_t to = std::max(from, std::min(range.location + std::min(range.length, n), n));
    // An edge inside a surrogate pair moves outward. In a text of one emoji, two units long, {1,
    // 0} gets from 0 and to 2, so an empty caret in the middle becomes the range {0, 2}.
    if (from > 0 && text::splitsPair(s, from)) --from;
    if (to > 0 && to < n && text::splitsPair(s, to)) ++to;
    return {from, to - from};
}
std::string wholeReplace(std::string_view s, TextRange range, std::string_view replacement) {
    const TextRange r = wholeClamp(s, range);
    return text::utf16Prefix(s, r.location) + std::string(replacement) +
           text::utf16Substring(s, r.end(), text::utf16Length(s) - r.end());
}
// A selection is deleted as it stands, and a caret at 0 gives back its own empty range, which
// removes nothing. Otherwise the last character of the text before the caret goes.
TextRange wholeDeletion(std::string_view s, TextRange selection) {
    if (selection.length > 0 || selection.location == 0) return selection;
    return TextEditing::lastCharacterRange(text::utf16Prefix(s, selection.location));
}

TextRange wholeForwardDeletion(std::string_view s, TextRange selection) {
    const std::size_t n = text::utf16Length(s);
    if (selection.length > 0 || selection.location >= n) return selection;
    const std::string after = text::utf16Substring(s, selection.location, n - selection.location);
    // The range was found in the text cut off at the caret, where it starts at 0, so its length is
    // kept and the caret gives the place.
    return {selection.location, TextEditing::firstCharacterRange(after).length};
}

std::string joined(int people) {  // emoji joined by zero-width joiners, as one character
    std::string s = "👩";
    for (int k = 1; k < people; ++k) s += "\u200D👩";
    return s;
}

TEST(EditableText, EveryEditMatchesTheEditOverTheWholeText) {
    const std::vector<std::string> starts = {
        "",
        "车友会 Vantrel 2026😀👍 and some Latin",
        "家人" + joined(3) + "在" + joined(40) + "后面 1️⃣ 👍🏻 👩🏽\u200D💻\n下一段",
        std::string("stray \xE4 bytes \xFF\xF0\x9F in \xE4\xB8 the middle 😀"),
        "末尾 " + joined(40),
        "旗 🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵🇨🇳🇯🇵 e\xCC\x81 末",
    };
    // Two pieces are broken UTF-8: the first two bytes of a three-byte character, and a
    // continuation byte alone. When the second lands right after the first they make one whole
    // character, so an edit can change how the bytes before it are read.
    const std::vector<std::string> typed = {"好", "😀", "", "\n", joined(2), "a🏽", std::string("\xE4\xB8"), "\xAD"};
    for (const std::string& start : starts) {
        SCOPED_TRACE(start);
        EditableText edited(start);
        std::string whole = start;
        const TextRange end{text::utf16Length(start), 0};
        ASSERT_EQ(edited.deletionRange(end), wholeDeletion(whole, end));
        std::uint32_t seed = 7;
        // A fixed seed and step give the same draws on each run, so a failing step can be
        // repeated. The low eight bits are dropped because they repeat soonest, and a bound of 0
        // gives 0 instead of a division by zero.
        auto next = [&](std::size_t bound) {
            seed = seed * 1103515245u + 12345u;
            return bound ? (seed >> 8) % bound : 0;
        };
        for (int step = 0; step < 300; ++step) {
            const std::size_t n = text::utf16Length(whole);
            // The location reaches two past the end. About one draw in four may have a length up
            // to n + 1, and the rest have at most 2.
            ASSERT_EQ(edited.length(), n);
            // Places near the last one, far from it, past the end.
            const TextRange range{next(n + 3), next(4) == 0 ? next(n + 2) : next(3)};
            ASSERT_EQ(edited.clamp(range), wholeClamp(whole, range)) << step;
            const TextRange caret{next(n + 1), 0};
            // A caret drawn inside a pair is widened by the clamp, and the deletion then returns
            // that pair as a selection.
            ASSERT_EQ(edited.deletionRange(edited.clamp(caret)), wholeDeletion(whole, wholeClamp(whole, caret))) << step;
            const TextRange at = wholeClamp(whole, caret);
            ASSERT_EQ(edited.forwardDeletionRange(edited.clamp(caret)), wholeForwardDeletion(whole, at)) << step;
            // Every fifth step is a backspace, the others type a piece over the drawn range. Both
            // copies are given the same range, so a difference afterwards comes from the
            // replacement.
            if (step % 5 == 4) {
                const TextRange removed = wholeDeletion(whole, wholeClamp(whole, caret));
                whole = wholeReplace(whole, removed, "");
                edited.replace(removed, "");
            } else {
                const std::string& replacement = typed[next(typed.size())];
                whole = wholeReplace(whole, range, replacement);
                edited.replace(range, replacement);
            }
            ASSERT_EQ(edited.string(), whole) << step;
        }
    }
}

TEST(EditableText, FlagsPairFromTheStartOfARunLongerThanWhatIsLookedAt) {
    // Flags pair up from the first letter of their run, however long it is.
    std::string flags = "旗";
    // Each flag is two letters of two units, so the 40 flags fill units 1 to 160 and the closing
    // character sits at 161.
    for (int k = 0; k < 40; ++k) flags += k % 2 ? "🇨🇳" : "🇯🇵";
    const std::string s = flags + "末";
    const EditableText edited(s);
    for (std::size_t caret = 0; caret <= edited.length(); ++caret) {
        SCOPED_TRACE(caret);
        const TextRange at = edited.clamp({caret, 0});
        ASSERT_EQ(edited.deletionRange(at), wholeDeletion(s, at));
        ASSERT_EQ(edited.forwardDeletionRange(at), wholeForwardDeletion(s, at));
    }
    // The text is 162 units long: the caret at 161 stands right after the last flag, which is the
    // range {157, 4}.
    EXPECT_EQ(edited.deletionRange({edited.length() - 1, 0}), (TextRange{edited.length() - 5, 4})) << "a whole flag";
}

TEST(EditableText, AKeyAtTheCaretWalksOnlyAFewBytesOfALongText) {
    std::string start;
    while (start.size() < 100 * 1024) start += "这台车开了三年，油耗和空间都满意 and the ride is quiet 😀👍。\n";
    EditableText edited(start);
    const std::size_t middle = edited.length() / 2;
    // This clamp goes to the middle of the text before counting begins, so its walk is not charged
    // to the first key.
    TextRange caret = edited.clamp({middle, 0});
    for (int k = 0; k < 100; ++k) {
        // The counter is a running total, so the cost of one key is the difference across it.
        const std::size_t before = edited.bytesWalked();
        if (k % 10 == 9) {
            caret = {edited.replace(edited.deletionRange(caret), "").location, 0};
        } else if (k % 10 == 8) {
            caret = {edited.replace(edited.forwardDeletionRange(caret), "").location, 0};
        } else if (k % 10 == 7) {
            caret = {edited.stepped(caret, k % 20 == 7), 0};
        } else {
            // The typed character is one UTF-16 unit, so the caret after it is one past where the
            // replacement began.
            caret = {edited.replace(edited.clamp(caret), "好").location + 1, 0};
        }
        EXPECT_LT(edited.bytesWalked() - before, 200u) << k;
    }
    EXPECT_EQ(edited.length(), text::utf16Length(edited.string()));
}

}  // namespace
}  // namespace kit
