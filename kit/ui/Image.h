#pragma once
// An image: either named (looked up in the assets folder; a missing one is a
// placeholder that keeps its name and an optional size) or raw RGBA pixels
// with a scale.  Images are immutable and shared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

namespace kit {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // Looks the name up in the assets folder ("name@2x.png", "name.png",
    // "name@3x.png", "name.jpg", or the name itself when it has an extension).
    // A missing image is a placeholder with the name and the given size.
    static ImagePtr named(const std::string& name, Size placeholderSize = {});
    // width * height RGBA pixels (4 bytes each, row by row).
    static ImagePtr fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale = 1);
    // The same, handing the pixels to `recycle` when the last owner lets the
    // image go, so that a maker of many pictures can reuse their memory.
    using Recycle = void (*)(std::vector<std::uint8_t>&& rgba);
    static ImagePtr fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale, Recycle recycle);
    // cairo's premultiplied native-endian ARGB turned, in place, into
    // straight RGBA, as pictures hold their pixels.
    static void straightenArgb(std::uint8_t* data, std::size_t pixels);
    // Pixels that keep a name for the screen tree, without the copy a rename makes.
    static ImagePtr namedPixels(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                                double scale);
    // A plain image of one colour.
    static ImagePtr filled(Color color, Size size, double scale = 1);
    // The same pixels with another name (images made by drawing code keep a name for the screen tree).
    ImagePtr renamed(const std::string& name) const;
    // The same image drawn stretched around its middle: the left and top caps
    // (points) and the parts right of and below a 1-point band after them
    // keep their size; a cap of 0 stretches that whole direction.
    ImagePtr stretchable(double leftCapWidth, double topCapHeight) const;
    // The parts kept at their size when drawn larger (all 0: scaled whole).
    const EdgeInsets& capInsets() const { return capInsets_; }

    // The folder of named images (default: "assets" at the repository root).
    static void setAssetsFolder(const std::string& path);
    static const std::string& assetsFolder();
    static void clearCache();

    const std::string& name() const { return name_; }
    // The asset file read for a named image ("" for placeholders and pixel images).
    const std::string& path() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    // Size in points: pixels divided by the scale.
    Size size() const;
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    // Raw RGBA pixels; empty for named images (they are not decoded here).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The colour at a pixel (clear outside or without pixels).
    Color pixel(int x, int y) const;

    // "name", "name (placeholder)" or "<pixels WxH>".
    std::string description() const;

    Image() = default;

private:
    std::string name_;
    std::string path_;
    bool placeholder_ = false;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
    EdgeInsets capInsets_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace kit
