/*
 * Checks the QR reader by painting a known text into a picture and comparing what is read back.
 * The cases pass through a full-size frame, a search region, a wanted-type list and a PNG round
 * trip. Pictures without a code or without pixels must give an empty result.
 */
#include "kit/media/QrReader.h"

#include <gtest/gtest.h>

#include "kit/media/ImageCodec.h"
#include "tests/support/FoundationFixture.h"
#include "kit/testing/QrPicture.h"

namespace kit {
namespace {

class QrReaderTest : public testsupport::FoundationTest {};

TEST_F(QrReaderTest, ReadsACodeOnAFullFrameAndOnlyInsideTheRegionAskedFor) {
    // A 750 x 1334 frame with the code in its upper middle.
    auto frame = kit::testing::qrPicture("edit-login:Zq81", 6, 750, 1334, 200, 300);
    ASSERT_TRUE(frame);

    auto all = QrReader::read(*frame);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, QrReader::kQR);
    EXPECT_EQ(all[0].text, "edit-login:Zq81");
    EXPECT_GT(all[0].bounds.x, 200);
    EXPECT_LT(all[0].bounds.y, 600);

    // Regions are fractions of the picture: on 750 x 1334 this one spans x 150 to 600 and y about
    // 200 to 734, which holds the code. The next one starts at y 800.
    EXPECT_EQ(QrReader::read(*frame, {}, Rect{0.2, 0.15, 0.6, 0.4}).size(), 1u);
    EXPECT_TRUE(QrReader::read(*frame, {}, Rect{0, 0.6, 1, 0.4}).empty()) << "the code lies above the region";
    EXPECT_TRUE(QrReader::read(*frame, {QrReader::kEAN13}).empty()) << "QR codes were not asked for";
}

TEST_F(QrReaderTest, SurvivesAPngRoundTripAndChineseText) {
    auto code = kit::testing::qrPicture("高级编辑 login", 4);
    ASSERT_TRUE(code);
    auto png = ImageCodec::encodePng(*code);
    ASSERT_TRUE(png);
    auto decoded = ImageCodec::decode(*png);
    ASSERT_TRUE(decoded);
    auto found = QrReader::read(*decoded);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "高级编辑 login");
}

TEST_F(QrReaderTest, PicturesWithoutACodeOrWithoutPixelsReadNothing) {
    EXPECT_TRUE(QrReader::read(*Image::filled(Color::rgb(255, 255, 255), {300, 300})).empty());
    EXPECT_TRUE(QrReader::read(*Image::named("di_QR_pc")).empty());
    EXPECT_TRUE(QrReader::read(Image()).empty());
    auto code = kit::testing::qrPicture("x");
    // The region starts at twice the width and height, so it shares no pixel with the picture.
    EXPECT_TRUE(QrReader::read(*code, {}, Rect{2, 2, 1, 1}).empty()) << "a region outside the picture";
}

}  // namespace
}  // namespace kit
