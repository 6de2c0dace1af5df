#include <gtest/gtest.h>

#include "src/ui/ShapePath.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::UiTest;

ShapePath roundedBox(double w, double h, double r) {
    ShapePath p;
    p.moveTo({r, 0});
    p.lineTo({w - r, 0});
    p.addArc({w - r, r}, r, 270, 0, true);
    p.lineTo({w, h - r});
    p.addArc({w - r, h - r}, r, 0, 90, true);
    p.lineTo({r, h});
    p.addArc({r, h - r}, r, 90, 180, true);
    p.lineTo({0, r});
    p.addArc({r, r}, r, 180, 270, true);
    p.close();
    return p;
}

TEST_F(UiTest, ShapeArcsRoundTheCornersAway) {
    auto box = roundedBox(100, 60, 20);
    EXPECT_TRUE(box.contains({50, 30}));
    EXPECT_TRUE(box.contains({20, 2}));
    EXPECT_FALSE(box.contains({2, 2}));
    EXPECT_FALSE(box.contains({98, 58}));
    EXPECT_FALSE(box.contains({101, 30}));
    // A clockwise quarter from 270 to 0 is the short way round, not three quarters.
    ShapePath quarter;
    quarter.moveTo({0, 0});
    quarter.addArc({0, 10}, 10, 270, 0, true);
    quarter.close();
    EXPECT_TRUE(quarter.contains({6, 3}));
    EXPECT_FALSE(quarter.contains({-3, 6}));
}

TEST_F(UiTest, ShapePictureFillsInsideAndLeavesOutsideClear) {
    auto box = roundedBox(40, 20, 8);
    ShapePath::Style style;
    style.fill = kit::Color::rgb(10, 200, 30);
    style.stroke = kit::Color::red();
    style.strokeWidth = 1;
    auto image = box.render({40, 20}, 2, style, "box");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), "box");
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->pixelHeight(), 40);
    kit::Color inside = image->pixel(40, 20);
    EXPECT_EQ(inside.green255(), 200);
    EXPECT_EQ(inside.a, 1);
    EXPECT_EQ(image->pixel(0, 0).a, 0);  // the rounded corner
    kit::Color edge = image->pixel(40, 0);  // the top edge, under the stroke
    EXPECT_EQ(edge.red255(), 255);
    EXPECT_EQ(edge.green255(), 0);
    // Nothing to draw into, or far too large: no picture.
    EXPECT_FALSE(box.render({0, 20}, 2, style, "none"));
    EXPECT_FALSE(box.render({10000, 20}, 2, style, "huge"));
}

}  // namespace
}  // namespace client
