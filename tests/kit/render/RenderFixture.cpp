/*
 * Gives each picture test an asset folder of its own and turns points into pixels by the picture's
 * scale, so colours can be checked by place.
 */
#include "tests/kit/render/RenderFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "kit/ui/AlertBase.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressHUDView.h"
#include "kit/ui/Toast.h"
#include "kit/ui/Window.h"

namespace kit::testsupport {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

void RenderTest::SetUp() {
    FoundationTest::SetUp();
    // home() comes from the base fixture, so its set-up runs first.
    assets_ = home() + "/assets";
    std::filesystem::create_directories(assets_);
    Image::setAssetsFolder(assets_);
}

void RenderTest::TearDown() {
    FoundationTest::TearDown();
}

// At scale 2, x = 157.5 reads column 315.
Rgb RenderTest::at(const Image& picture, Point p) {
    Color c = picture.pixel(int(std::floor(p.x * picture.scale())), int(std::floor(p.y * picture.scale())));
    return {c.red255(), c.green255(), c.blue255()};
}

// Each channel is judged alone, limit included; alpha plays no part.
bool RenderTest::near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int RenderTest::countUnlike(const Image& picture, const Rect& r, const Rgb& c, int tolerance) {
    double s = picture.scale();
    int count = 0;
    // Edges round outward, so partly covered pixels count: at scale 2, x from 10.3 to 12.3 scans
    // columns 20 to 24.
    for (int y = int(std::floor(r.y * s)); y < int(std::ceil(r.maxY() * s)); ++y) {
        for (int x = int(std::floor(r.x * s)); x < int(std::ceil(r.maxX() * s)); ++x) {
            Color p = picture.pixel(x, y);
            if (!near({p.red255(), p.green255(), p.blue255()}, c, tolerance)) ++count;
        }
    }
    return count;
}

}  // namespace kit::testsupport
