#pragma once
// Image redrawing for upload and share: downscaling to a longest side,
// exact rescaling, aspect-fill and fit-to-width crops, a Gaussian blur and
// the JPEG quality that aims at about 100,000 bytes (the JPEG of a staged
// upload is net's, src/net/UploadImage.h).  Redrawn images are pixel images
// at scale 1 (a pixel per point).
// A named image is read from its asset file; a placeholder (no asset) has
// no pixels, so redrawing it gives a placeholder of the new size.

#include <optional>
#include <string>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

// The longer side brought down to 1000 points; the image itself when both
// sides are within the limit or either is 0.
kit::ImagePtr compressedImage(const kit::ImagePtr& image);
kit::ImagePtr compressedImage(const kit::ImagePtr& image, double limit);
// The limit of the WeChat share thumbnails: 200.
kit::ImagePtr compressedWeiXinImage(const kit::ImagePtr& image);

// 1.0 when the best-quality JPEG is at most 100,000 bytes, else
// 100,000 / its length: the quality shrinks in proportion to the size.
double compressionQuality(const kit::ImagePtr& image);
// JPEG bytes at compressionQuality(), or at the given quality (0 to 1).
std::optional<std::string> compressedData(const kit::ImagePtr& image);
std::optional<std::string> compressedData(const kit::ImagePtr& image, double quality);

// Redrawn to exactly that size; the aspect ratio is not kept.
kit::ImagePtr scaleToSize(const kit::ImagePtr& image, kit::Size size);
kit::ImagePtr imageByScalingToSize(const kit::ImagePtr& image, kit::Size size);

// Scaled to cover the target and centred, the overflow cut off equally on
// both sides; nullptr (logged) when nothing can be drawn.
kit::ImagePtr imageCompressForSize(const kit::ImagePtr& source, kit::Size targetSize);
// Scaled to the width with the aspect ratio kept.
kit::ImagePtr imageCompressForWidth(const kit::ImagePtr& source, double targetWidth);

// A Gaussian blur of radius 16 pixels whose edges are clamped, so the
// borders keep their colour instead of fading to transparent.
kit::ImagePtr blurring(const kit::ImagePtr& image);

// A picture of every window on the main screen, at the screen's scale.
kit::ImagePtr screenShots();
// The view drawn into an image of its size (one pixel per point).
kit::ImagePtr imageFromView(const kit::View& view);

// The image made stretchable around the point after its caps (see
// kit::Image::stretchable); nullptr for no image, or a name with no asset.
kit::ImagePtr stretchableImageName(const std::string& name, int leftCapWidth, int topCapHeight);
kit::ImagePtr stretchableImage(const kit::ImagePtr& image, int leftCapWidth, int topCapHeight);

// Shows the image with a one-second fade.
void fadeContent(kit::ImageView& view, kit::ImagePtr image);

}  // namespace client
