#pragma once
// A fresh UI for each picture test (no windows, HUD, alerts or toasts left
// over, assets read from the test's own home) and ways to read a picture's
// pixels by points.

#include <iosfwd>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c);

class RenderTest : public FoundationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& assets() const { return assets_; }

    // The pixel under a point of a picture drawn at the picture's scale.
    static Rgb at(const Image& picture, Point p);
    static bool near(const Rgb& a, const Rgb& b, int tolerance = 3);
    // Pixels in a rectangle (in points) that differ from a colour by more than the tolerance.
    static int countUnlike(const Image& picture, const Rect& r, const Rgb& c, int tolerance = 8);

private:
    std::string assets_;
};

}  // namespace kit::testsupport
