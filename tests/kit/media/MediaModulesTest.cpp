#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/media/AmrCodec.h"
#include "kit/media/QrCodeGenerator.h"
#include "kit/testing/QrPicture.h"
#include "tests/support/NoFileOpens.h"

namespace {

// Each coder whose library is loaded on first use, when its module cannot be
// opened: the child process that runs it exits 0 when every call gave its
// "nothing made" value, and the log names the module and why.
TEST(MediaModules, WithoutTheirModulesTheCodersMakeNothingAndSayWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!kit::testsupport::forbidFileOpens()) std::_Exit(2);
            const std::string noFrames = "#!AMR\n" + std::string(1, char(15 << 3));
            const bool none = kit::AmrCodec::encode(std::vector<std::int16_t>(480, 1000)) == "#!AMR\n" &&
                              !kit::AmrCodec::decode(noFrames);
            std::_Exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "voice codec: .*kit_amr_module.*Permission denied");
    EXPECT_EXIT(
        {
            if (!kit::testsupport::forbidFileOpens()) std::_Exit(2);
            const bool none = !kit::QrCodeGenerator::encode("https://vantrel.test/app") &&
                              kit::testing::qrPicture("https://vantrel.test/app") == nullptr;
            std::_Exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "QR codes: .*kit_qrencode_module.*Permission denied");
}

}  // namespace
