/*
 * Checks the plain MD5 digest against known values and the salted one against a digest assembled
 * by hand. The salted digest depends on the clock and on the process-wide settings, so the fixture
 * fixes the first and clears the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "src/net/MD5.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class MD5Test : public kit::testsupport::FoundationTest {
protected:
    void TearDown() override {
        // Settings outlive a test, so the salt set below is removed before the next one runs.
        kit::Settings::set(kit::Value::dict());
        FoundationTest::TearDown();
    }
};

TEST_F(MD5Test, DigestsUtf8BytesInLowerCaseHex) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        // UTF-8 bytes, not UTF-16 units.
        {"车友社区", "40b64f260193cc63daaa5735efc9e2b6"},
        // A zero byte ends the text.
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const auto& c : cases) EXPECT_EQ(MD5::md5(c.text), c.digest) << c.text;
}

TEST_F(MD5Test, SaltedDigestUsesTheTimeAndTheConfiguredSaltWithoutLoggingIt) {
    kit::Settings::set(kit::Value{{"digest", kit::Value{{"uci_salt", "uci.q.test"}}}});

    std::string digest = MD5::uciDencryptionMD5("13912345678");

    // The hashed text is the input, the clock's time in whole seconds and the salt, joined in this
    // order without separators.
    std::string expected = MD5::md5("13912345678" "1773540000" "uci.q.test");
    // The salted digest is in upper case, unlike md5. The cast is needed because toupper is
    // undefined for negative char values.
    for (auto& ch : expected) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(digest, expected);
    ASSERT_EQ(kit::log::captured().size(), 1u);
    // One line is logged, and it must not reveal the salt.
    EXPECT_EQ(kit::log::captured()[0].find("uci.q.test"), std::string::npos) << kit::log::captured()[0];
}

}  // namespace
}  // namespace client
