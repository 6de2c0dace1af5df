#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/foundation/Gzip.h"

namespace gz = kit::gzip;

namespace {
std::string sampleText() {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += "{\"status\":1,\"msg\":\"成功\",\"n\":" + std::to_string(i) + "}";
    return s;
}
}  // namespace

TEST(Gzip, InflatesBothWrappersOfAnySize) {
    for (const std::string& text : {std::string("x"), std::string("中文内容"), sampleText()}) {
        auto gzipped = gz::compress(text);
        auto zlibbed = gz::compressZlib(text);
        ASSERT_TRUE(gzipped && zlibbed);
        EXPECT_EQ(std::uint8_t((*gzipped)[0]), 0x1f);
        EXPECT_EQ(std::uint8_t((*gzipped)[1]), 0x8b);
        EXPECT_EQ(std::uint8_t((*zlibbed)[0]), 0x78);
        EXPECT_EQ(gz::inflate(*gzipped), text);
        EXPECT_EQ(gz::inflate(*zlibbed), text);
    }
    // Highly compressible input grows far past the first output buffer.
    std::string zeros(4 << 20, '\0');
    EXPECT_EQ(gz::inflate(*gz::compress(zeros)), zeros);
}

TEST(Gzip, TruncatedOrPlainDataYieldsNothing) {
    const std::string text = sampleText();
    const std::string gzipped = *gz::compress(text);
    for (std::size_t keep : {std::size_t(1), std::size_t(10), gzipped.size() / 2, gzipped.size() - 1}) {
        EXPECT_FALSE(gz::inflate(gzipped.substr(0, keep))) << keep;
    }
    EXPECT_FALSE(gz::inflate("{\"status\":1}"));
    EXPECT_FALSE(gz::inflate("<html>500</html>"));
    EXPECT_EQ(gz::inflate(""), std::string());
    EXPECT_FALSE(gz::compress(""));
}

TEST(Gzip, TrailerLengthOnlySizesTheBuffer) {
    const std::string text = sampleText();
    const std::string gzipped = *gz::compress(text);
    // Bytes after the stream are ignored, even though they sit where the
    // length would be read from.
    EXPECT_EQ(gz::inflate(gzipped + "junk"), text);
    EXPECT_EQ(gz::inflate(gzipped + std::string(4, '\xFF')), text);
    // A length that does not match the data fails zlib's own check, whether
    // it claims too little or 4 GiB.
    for (const std::string& length : {std::string("\x01\x00\x00\x00", 4), std::string(4, '\xFF')}) {
        std::string lying = gzipped;
        lying.replace(lying.size() - 4, 4, length);
        EXPECT_FALSE(gz::inflate(lying));
    }
}

TEST(Gzip, AStreamInflatingPastTheCeilingIsRefused) {
    // Up to the ceiling inflates; one byte more is a bomb, whatever the
    // trailer claims and however the buffer grew.
    const std::string text = sampleText();
    for (const std::string& packed : {*gz::compress(text), *gz::compressZlib(text)}) {
        EXPECT_EQ(gz::inflate(packed, text.size()), text);
        EXPECT_FALSE(gz::inflate(packed, text.size() - 1));
        EXPECT_FALSE(gz::inflate(packed, 100));
    }
    std::string lying = *gz::compress(text);
    lying.replace(lying.size() - 4, 4, std::string("\x10\x00\x00\x00", 4));
    EXPECT_FALSE(gz::inflate(lying, 1000));
    EXPECT_EQ(gz::kMaxInflated, std::size_t(64) << 20);
}

TEST(Gzip, OneThreadInflatesStreamsOfEveryKindInTurn) {
    // The decompressor a thread keeps carries nothing from one stream to the
    // next: each, after any other, inflates as it would alone.
    const std::string text = sampleText();
    const std::string zeros(1 << 20, '\0');
    const std::string gzipped = *gz::compress(text);
    struct Turn {
        std::string packed;
        std::size_t maxBytes;
        std::optional<std::string> inflated;
    };
    const Turn turns[] = {
        {gzipped, gz::kMaxInflated, text},
        {gzipped.substr(0, gzipped.size() / 2), gz::kMaxInflated, std::nullopt},
        {*gz::compressZlib(text), gz::kMaxInflated, text},
        // No length up front: the room grows from a guess.
        {*gz::compressZlib(zeros), gz::kMaxInflated, zeros},
        {*gz::compressZlib(zeros), zeros.size() - 1, std::nullopt},
        {"{\"status\":1}", gz::kMaxInflated, std::nullopt},
        {*gz::compress("中文内容"), gz::kMaxInflated, std::string("中文内容")},
        {gzipped + "junk", gz::kMaxInflated, text},
        {*gz::compress(zeros), zeros.size(), zeros},
    };
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(turns); ++i) {
            const auto inflated = gz::inflate(turns[i].packed, turns[i].maxBytes);
            EXPECT_EQ(inflated.has_value(), turns[i].inflated.has_value()) << i;
            if (inflated && turns[i].inflated) {
                EXPECT_TRUE(*inflated == *turns[i].inflated) << i;
            }
        }
    }
}
