/*
 * Filters the wanted code kinds, reads each frame for them within the region of interest, and
 * posts what it finds to the delegate.
 */
#include "kit/media/CaptureMetadataOutput.h"

#include <algorithm>

#include "kit/foundation/Dispatch.h"
#include "kit/media/QrReader.h"

namespace kit {

std::vector<std::string> CaptureMetadataOutput::availableMetadataObjectTypes() const {
    return QrReader::supportedTypes();
}

void CaptureMetadataOutput::setMetadataObjectTypes(std::vector<std::string> types) {
    const auto& known = QrReader::supportedTypes();
    // If no kind is known the list ends up empty, and process() then returns before reading the
    // frame.
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](const std::string& t) { return std::find(known.begin(), known.end(), t) == known.end(); }),
                types.end());
    types_ = std::move(types);
}

Rect CaptureMetadataOutput::regionInPicture() const {
    // Swaps the axes: x 0.1, y 0.2, width 0.5, height 0.3 becomes x 0.2, y 0.1, width 0.3, height
    // 0.5.
    return {rectOfInterest.y, rectOfInterest.x, rectOfInterest.height, rectOfInterest.width};
}

void CaptureMetadataOutput::process(const ImagePtr& frame) {
    if (!frame || types_.empty()) return;
    std::vector<MetadataObject> objects;
    for (auto& symbol : QrReader::read(*frame, types_, regionInPicture())) {
        objects.push_back({symbol.type, symbol.text});
    }
    if (objects.empty()) return;
    // Held weakly, so a delegate that is gone before the posted call runs is skipped.
    std::weak_ptr<CaptureMetadataOutputDelegate> target = delegate_;
    dispatch::async_main([target, objects = std::move(objects)] {
        if (auto d = target.lock()) d->captureOutputDidOutputMetadataObjects(objects);
    });
}

}  // namespace kit
