/*
 * Checks LFCGzipUtillity in both directions: inflating gzip and zlib bodies, and packing text into
 * gzip. Bodies are produced with kit::gzip, so inflating is tested independently of the class's
 * own compression, and a final round trip joins the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/Log.h"
#include "src/net/LFCGzipUtillity.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class LFCGzipUtillityTest : public kit::testsupport::FoundationTest {
protected:
    const std::string json = R"({"result":{"status":1,"reason":"成功"},"posts":[{"pid":1,"content":"今天试驾"}]})";
};

TEST_F(LFCGzipUtillityTest, InflatesGzipAndZlibBodies) {
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(*kit::gzip::compress(json)), json);
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(*kit::gzip::compressZlib(json)), json);
    // A body far larger than its compressed form.
    std::string big(300000, 'a');
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(*kit::gzip::compress(big)), big);
}

TEST_F(LFCGzipUtillityTest, PlainOrCutShortBodiesYieldNothing) {
    std::string zipped = *kit::gzip::compress(json);
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(json), std::nullopt);
    // A gzip stream ends in eight bytes of checksum and length. Cutting six leaves the compressed
    // data whole but the trailer incomplete, and that must still count as failure.
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(zipped.substr(0, zipped.size() - 6)), std::nullopt);
    // Ten bytes are just the gzip header, with no compressed data behind it.
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(zipped.substr(0, 10)), std::nullopt);
    // Empty input is a success with an empty text, not a missing value; compressing empty input,
    // by contrast, yields nothing and logs an error.
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(""), std::string());
    EXPECT_TRUE(kit::log::captured().empty());
}

TEST_F(LFCGzipUtillityTest, CompressesIntoGzip) {
    auto zipped = LFCGzipUtillity::gzipData(json);
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(LFCGzipUtillity::uncompressZippedData(*zipped), json);

    EXPECT_EQ(LFCGzipUtillity::gzipData(""), std::nullopt);
    ASSERT_EQ(kit::log::captured().size(), 1u);
    EXPECT_EQ(kit::log::captured()[0], "gzipData: Error: Can't compress an empty or nil NSData object");
}

}  // namespace
}  // namespace client
