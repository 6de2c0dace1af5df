/*
 * Compares MD5 and Base64 results with fixed expected texts. Inputs are held as std::string, so
 * their length travels with them and zero bytes count as data. MD5 is checked one way, on short
 * texts and then on sizes around its 64-byte blocks, while Base64 is checked in both directions.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Digest.h"

namespace dg = kit::digest;

TEST(Digest, Md5OfKnownTexts) {
    struct Case { std::string text; const char* hex; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The UTF-8 bytes of "中文": E4 B8 AD E6 96 87.
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
        {std::string("\xe4\xb8\xad\xe6\x96\x87"), "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& c : cases) EXPECT_EQ(dg::md5Hex(c.text), c.hex) << c.text;
}

// Lengths on each side of where the padding and the length take a second
// block, and of whole blocks; the bytes are (7 i + 3) mod 256.
TEST(Digest, Md5AroundBlockEdges) {
    struct Case { std::size_t size; const char* hex; };
    // Padding takes at least 9 bytes, one marker and eight of length: 55 + 9 fills one block
    // exactly, while 56 spills into a second. 119 and 120 repeat this one block later.
    const Case cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {57, "1c805dd236c35cab25fcb1bc73802c51"},  {63, "a62f6d59e837867693f042f5b8f5a236"},
        {64, "7160b8fb5e9e4023d549c3971fbaeead"},  {65, "70bd662e7aefbda85a0f7244167b7897"},
        {119, "e84905d4214f4d1ca56c2cdcc152b143"}, {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb"},
    };
    for (const auto& c : cases) {
        std::string bytes(c.size, '\0');
        // Stepping by 7 gives no repeated byte within 256, so misplaced or swapped input changes
        // the digest.
        for (std::size_t i = 0; i < c.size; ++i) bytes[i] = char((i * 7 + 3) % 256);
        EXPECT_EQ(dg::md5Hex(bytes), c.hex) << c.size << " bytes";
    }
    // 1000000 is 15625 * 64, so the padding gets a block of its own.
    EXPECT_EQ(dg::md5Hex(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Digest, Base64RoundTripsAndToleratesStrayCharacters) {
    struct Case { std::string bytes; const char* text; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {"中文", "5Lit5paH"}, {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dg::base64Encode(c.bytes), c.text);
        EXPECT_EQ(dg::base64Decode(c.text), c.bytes);
    }
    // Line breaks are skipped wherever they stand, even between groups of four.
    EXPECT_EQ(dg::base64Decode("Zm9v\nYmFy\r\n"), "foobar");
}
