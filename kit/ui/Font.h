#pragma once
// A font: a family name, a point size and a weight.  Text is measured by
// TextMetrics in the face the renderer draws for the size and weight.

#include <string>

namespace kit {

struct Font {
    std::string name = "System";
    double size = 17;
    bool bold = false;

    bool operator==(const Font&) const = default;

    static Font system(double size) { return {"System", size, false}; }
    static Font boldSystem(double size) { return {"System-Bold", size, true}; }
    // A named face; names that say "Bold" or "Medium"/"Semibold" count as bold.
    static Font named(const std::string& name, double size);

    Font withSize(double s) const { return {name, s, bold}; }
    // The height of one line of this font, in whole points.
    double lineHeight() const;
    std::string description() const;
};

}  // namespace kit
