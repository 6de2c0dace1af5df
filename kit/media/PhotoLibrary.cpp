/*
 * Serves a folder of picture files as the photo album. The folder, the access status and the count
 * of saved pictures live in one Library taken from the current Environment, and the static methods
 * all work on that. Listing reads the folder anew each time, so a saved picture appears in the
 * next call to assets. Images are decoded from their files on request, with no cache here.
 */
#include "kit/media/PhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"

namespace kit {

namespace {

struct Library {
    AuthorizationStatus status = AuthorizationStatus::Authorized;
    bool available = true;
    std::string folder;
    int saved = 0;
};

Library& library() { return Environment::current().get<Library>(); }

bool isPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The unsigned char matters: tolower is undefined for negative values, which a plain char can
    // give for non-ASCII names.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Fills targetSize (points at the main scale 1) keeping the aspect ratio, never enlarging.
ImagePtr scaledToFill(const ImagePtr& picture, Size target) {
    if (!picture || target.width <= 0 || target.height <= 0) return picture;
    // The larger ratio makes both sides cover the target. For 800 by 600 into 100 by 100 the
    // ratios are 0.125 and 0.167, so the result is 133 by 100; the excess width is kept, not
    // cropped.
    const double factor = std::max(target.width / picture->pixelWidth(), target.height / picture->pixelHeight());
    if (factor >= 1) return picture;
    const int w = std::max(1, static_cast<int>(std::lround(picture->pixelWidth() * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(picture->pixelHeight() * factor)));
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Takes the nearest source row at or above the exact spot: at a factor of 0.25, row 3
        // reads source row 12. The min keeps rounding from stepping past the last row.
        const int sy = std::min(picture->pixelHeight() - 1, static_cast<int>(y / factor));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(picture->pixelWidth() - 1, static_cast<int>(x / factor));
            const auto* s = &picture->pixels()[(static_cast<std::size_t>(sy) * picture->pixelWidth() + sx) * 4];
            std::copy(s, s + 4, &px[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
    }
    return Image::fromPixels(w, h, std::move(px));
}

}  // namespace

AuthorizationStatus PhotoLibrary::authorizationStatus() { return library().status; }
void PhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) { library().status = status; }
bool PhotoLibrary::isAvailable() { return library().available; }
void PhotoLibrary::setAvailable(bool available) { library().available = available; }
void PhotoLibrary::setAlbumFolder(const std::string& path) { library().folder = path; }
const std::string& PhotoLibrary::albumFolder() { return library().folder; }
int PhotoLibrary::savedCount() { return library().saved; }

std::vector<PhotoAsset> PhotoLibrary::assets() {
    std::vector<PhotoAsset> found;
    const std::string& folder = library().folder;
    std::error_code ec;
    // The error_code form makes a missing folder an empty album instead of an exception.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && isPicture(entry.path())) {
            found.push_back({entry.path().filename().string(), entry.path().string()});
        }
    }
    // Directory order is unspecified, and callers such as the picker pass indexes into this list,
    // so it needs a repeatable order.
    std::sort(found.begin(), found.end(), [](const PhotoAsset& a, const PhotoAsset& b) { return a.identifier < b.identifier; });
    return found;
}

ImagePtr PhotoLibrary::loadImage(const PhotoAsset& asset) {
    auto bytes = file::read(asset.path);
    return bytes ? ImageCodec::decode(*bytes) : nullptr;
}

void PhotoLibrary::requestImage(const PhotoAsset& asset, Size targetSize,
                                std::function<void(ImagePtr, const ImageRequestInfo&)> handler) {
    if (!handler) return;
    // Reading and scaling finish before this method returns; only the handler calls are posted to
    // the main queue. A failed load posts a single call with nullptr.
    ImagePtr picture = loadImage(asset);
    if (!picture) {
        dispatch::async_main([handler] { handler(nullptr, ImageRequestInfo{false, true, false}); });
        return;
    }
    ImagePtr finalPicture = scaledToFill(picture, targetSize);
    // An eighth of the target on each side: a 400 by 400 request previews at a size that fills 50
    // by 50. It is posted ahead of the final picture, so a handler must expect two calls.
    ImagePtr preview = scaledToFill(picture, {targetSize.width / 8, targetSize.height / 8});
    dispatch::async_main([handler, preview] { handler(preview, ImageRequestInfo{false, false, true}); });
    dispatch::async_main([handler, finalPicture] { handler(finalPicture, ImageRequestInfo{}); });
}

bool PhotoLibrary::saveToAlbum(const Image& picture) {
    auto& lib = library();
    if (lib.folder.empty()) return false;
    auto png = ImageCodec::encodePng(picture);
    if (!png) return false;
    std::error_code ec;
    // An error here is not reported by itself; the write below decides the result.
    std::filesystem::create_directories(lib.folder, ec);
    // A name no earlier picture has, so saving never replaces one.
    for (int n = 1;; ++n) {
        // Numbering starts at IMG_10001.png and takes the first free name, so a gap left by a
        // deleted file is filled again.
        const std::string path = lib.folder + "/IMG_" + std::to_string(10000 + n) + ".png";
        if (file::exists(path)) continue;
        if (!file::writeAtomically(path, *png)) return false;
        // Counted only after the write succeeds, so failed saves leave savedCount alone.
        ++lib.saved;
        return true;
    }
}

}  // namespace kit
