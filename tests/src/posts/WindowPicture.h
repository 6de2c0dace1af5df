#pragma once
// A screen's window drawn as a person sees it, once its pictures have had
// time to arrive, and the checks made on such a picture.
// VANTREL_PICTURES=DIR keeps the pictures.

#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::testsupport {

inline bool near(kit::Color a, kit::Color b, double tolerance = 4.0 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Whether the rectangle holds drawn marks (text or icons) on its background.
inline bool inked(const kit::Image& picture, const kit::Rect& r, kit::Color background) {
    int marks = 0;
    for (int y = int(r.y); y < int(r.maxY()); ++y) {
        for (int x = int(r.x); x < int(r.maxX()); ++x) marks += near(picture.pixel(x, y), background, 0.1) ? 0 : 1;
    }
    return marks > 10;
}

inline kit::ImagePtr drawWindow(kit::testing::Driver& driver, const std::string& name) {
    driver.advance(1);
    EXPECT_TRUE(client::testsupport::repliesHandled());
    driver.advance(1);
    auto picture = kit::render::renderWindow(*driver.window(), 1);
    if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && picture) {
        kit::render::writePng(*picture, std::string(dir) + "/" + name);
    }
    return picture;
}

}  // namespace client::testsupport
