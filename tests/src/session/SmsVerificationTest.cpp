// How an entered code is read and compared.

#include <gtest/gtest.h>

#include "src/session/SmsVerification.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

class SmsVerificationTest : public testsupport::ClientTest {};

TEST_F(SmsVerificationTest, AnEntryMatchesByItsLeadingDigits) {
    struct Row {
        std::string entered;
        bool matches;
    };
    // Reading skips leading blanks, a plus sign and zeros and stops at the first other character,
    // so "4821a" gives 4821. "48210" is read to its end and is a different number.
    const Row rows[] = {
        {"4821", true},     {" 4821", true},  {"4821a", true},   {"04821", true},  {"+4821", true},
        {"482", false},     {"48210", false}, {"-4821", false},  {"", false},      {"abcd", false},
        {"四八二一", false}, {"😀4821", false}, {"99999999999999999999999", false},
    };
    for (const Row& row : rows) {
        auto read = SmsVerification::readCode(row.entered);
        // An entry that gives no number and one that gives another number both count as no match;
        // testing read first keeps the dereference valid.
        EXPECT_EQ(read && *read == 4821, row.matches) << row.entered;
    }
}

TEST_F(SmsVerificationTest, NothingMatchesBeforeACodeIsIssued) {
    SmsVerification sms;
    // Before any code exists, neither a zero nor an empty entry may pass, even with an empty phone
    // number.
    EXPECT_FALSE(sms.matches("0", ""));
    EXPECT_FALSE(sms.matches("", ""));
    EXPECT_FALSE(sms.hasCode());
}

TEST_F(SmsVerificationTest, IssuedCodesAreFourDigitsForTheirNumber) {
    SmsVerification sms;
    for (int i = 0; i < 20; ++i) {
        sms.getVerifyCode("13800138000");
        // The assertion stops the test before an empty code is dereferenced below.
        ASSERT_TRUE(sms.verifyCode);
        EXPECT_GE(*sms.verifyCode, 1000);
        EXPECT_LE(*sms.verifyCode, 9999);
        const std::string code = std::to_string(*sms.verifyCode);
        EXPECT_TRUE(sms.matches(code, "13800138000"));
        // The right digits with a phone number that differs only in its last digit must fail.
        EXPECT_FALSE(sms.matches(code, "13800138001"));
    }
    sms.stop();
}

}  // namespace
}  // namespace client
