#pragma once
// The phone's photo library, stood in for by a folder of pictures that a
// test or the demo names: its PNG and JPEG files, in name order, are the
// album's assets.  Pictures saved to the album are written into that folder.

#include <functional>
#include <string>
#include <vector>

#include "kit/media/CaptureDevice.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

struct PhotoAsset {
    std::string identifier;  // the file's name
    std::string path;
    bool operator==(const PhotoAsset&) const = default;
};

struct ImageRequestInfo {
    bool cancelled = false;
    bool error = false;
    // A quick low-quality preview; the final picture follows.
    bool degraded = false;
};

class PhotoLibrary {
public:
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Whether the library can be picked from at all (a source the device offers).
    static bool isAvailable();
    static void setAvailable(bool available);

    // The album's folder; none set: the album is empty.
    static void setAlbumFolder(const std::string& path);
    static const std::string& albumFolder();
    static std::vector<PhotoAsset> assets();

    // The asset's picture, at most targetSize points scaled to fill (never
    // larger than the picture): first a degraded preview, then the final
    // picture (or an error), each later on the run loop.
    static void requestImage(const PhotoAsset& asset, Size targetSize,
                             std::function<void(ImagePtr, const ImageRequestInfo&)> handler);
    // Decodes an asset's file at once; nullptr when it does not decode.
    static ImagePtr loadImage(const PhotoAsset& asset);

    // Writes the picture into the album folder as a new PNG; false without a folder.
    static bool saveToAlbum(const Image& picture);
    static int savedCount();
};

}  // namespace kit
