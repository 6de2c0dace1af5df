/*
 * Finds an image and encodes it as JPEG for upload. The staged file is tried first; the image
 * named in the user defaults is looked up only when that gives nothing, and its asset is read from
 * disk if its pixels aren't loaded yet.
 */
#include "src/net/UploadImage.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

constexpr double kUploadQuality = 0.5;

kit::ImagePtr decodedFile(const std::string& path) {
    // An empty path means no staged file and skips the read.
    if (path.empty()) return nullptr;
    auto bytes = kit::file::read(path);
    return bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
}

// A named image keeps only its asset's path until something draws it.
kit::ImagePtr namedWithPixels(const std::string& name) {
    auto image = kit::Image::named(name);
    if (!image) return nullptr;
    // Pixels already loaded are used directly, which saves a second read and decode.
    if (!image->pixels().empty()) return image;
    if (image->path().empty()) return nullptr;
    auto bytes = kit::file::read(image->path());
    return bytes ? kit::ImageCodec::decode(*bytes, image->scale()) : nullptr;
}

}  // namespace

std::optional<std::string> jpegDataForUpload(const std::string& path) {
    kit::ImagePtr image = decodedFile(path);
    // An unreadable file and one that doesn't decode both arrive here as null, so either leads to
    // the fallback.
    if (!image) {
        const std::string name = kit::UserDefaults::standard().stringForKey("userIcon");
        if (!name.empty()) image = namedWithPixels(name);
    }
    if (!image) return std::nullopt;
    return kit::ImageCodec::encodeJpeg(*image, kUploadQuality);
}

}  // namespace client
