#pragma once
// An RGBA colour with components from 0 to 1.

#include <cstdint>
#include <string>

namespace kit {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    bool operator==(const Color&) const = default;

    // Components from 0 to 255, alpha from 0 to 1.
    static Color rgb(int red, int green, int blue, double alpha = 1.0);
    // 0xRRGGBB.
    static Color hex(std::uint32_t rgb, double alpha = 1.0);
    static Color gray(double white, double alpha = 1.0) { return {white, white, white, alpha}; }

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color lightGray() { return gray(2.0 / 3); }
    static Color darkGray() { return gray(1.0 / 3); }
    static Color grayColor() { return gray(0.5); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    // Components rounded to 0..255.
    int red255() const;
    int green255() const;
    int blue255() const;
    // "#RRGGBB", or "#RRGGBBAA" when not opaque.
    std::string description() const;
};

}  // namespace kit
