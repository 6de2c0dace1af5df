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
    EXPECT_EQ(dg::base64Decode("Zm9v\nYmFy\r\n"), "foobar");
}
