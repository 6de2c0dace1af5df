// The stand-in's recent compressed replies: every body inflates to its own
// text, and what is kept stays within its bounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/CompressedReplies.h"
#include "kit/foundation/Gzip.h"

namespace {

using backend::CompressedReplies;

TEST(CompressedReplies, EachTextGetsItsOwnBodyWithinTheBounds) {
    const std::string big(300'000, 'x');
    const struct Case {
        const char* name;
        std::size_t maxEntries;
        std::size_t maxBytes;
        std::vector<std::string> texts;
        std::size_t kept;
    } cases[] = {
        {"the same text again is one entry", 4, 1 << 20, {"{\"a\":1}", "{\"a\":1}", "{\"a\":1}"}, 1},
        {"texts differing in a byte are two", 4, 1 << 20, {"{\"a\":1}", "{\"a\":2}"}, 2},
        {"the oldest goes past the count", 2, 1 << 20, {"{\"a\":1}", "{\"a\":2}", "{\"a\":3}"}, 2},
        {"a text over a quarter of the bytes is not kept", 4, 1 << 20, {"{\"a\":1}", big}, 1},
        // Five texts of 50 bytes and their bodies (about 25 bytes each) pass 320 bytes.
        {"the oldest goes past the bytes", 8, 320, {std::string(50, 'a'), std::string(50, 'b'), std::string(50, 'c'),
                                                    std::string(50, 'd'), std::string(50, 'e')}, 4},
        {"nothing kept at all", 0, 1 << 20, {"{\"a\":1}"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompressedReplies replies(c.maxEntries, c.maxBytes);
        for (const std::string& text : c.texts) {
            EXPECT_EQ(kit::gzip::inflate(replies.gzip(text)), text);
        }
        // Asked again, each text still gets its own body, kept or made anew.
        for (const std::string& text : c.texts) {
            EXPECT_EQ(kit::gzip::inflate(replies.gzip(text)), text);
        }
        EXPECT_EQ(replies.size(), c.kept);
    }
    EXPECT_EQ(CompressedReplies().gzip(""), "");
}

}  // namespace
