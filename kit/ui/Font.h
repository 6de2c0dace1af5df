#pragma once
// A font: a family name, a point size and a weight.  Text is measured by
// TextMetrics from the size alone, so every machine lays out the same.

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
    // ceil(size * 1.2): the height of one line of this font.
    double lineHeight() const;
    std::string description() const;
};

}  // namespace kit
