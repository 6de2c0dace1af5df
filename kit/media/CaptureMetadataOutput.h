#pragma once
// Reads codes from the frames of a capture session.  The region of interest
// is in the camera's own normalised coordinates, which are the portrait
// picture's turned a quarter: (y, x, height, width) as fractions of the
// picture.  Its delegate hears the codes of a frame on the run loop.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

struct MetadataObject {
    std::string type;
    std::string stringValue;
};

class CaptureMetadataOutputDelegate {
public:
    virtual ~CaptureMetadataOutputDelegate() = default;
    virtual void captureOutputDidOutputMetadataObjects(const std::vector<MetadataObject>& objects) = 0;
};

class CaptureMetadataOutput {
public:
    void setDelegate(std::weak_ptr<CaptureMetadataOutputDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CaptureMetadataOutputDelegate> delegate() const { return delegate_.lock(); }

    // The kinds this output can read (QrReader's kinds).
    std::vector<std::string> availableMetadataObjectTypes() const;
    // Unknown kinds are ignored; none: the output reports nothing.
    void setMetadataObjectTypes(std::vector<std::string> types);
    const std::vector<std::string>& metadataObjectTypes() const { return types_; }

    Rect rectOfInterest{0, 0, 1, 1};
    // The region of interest in the portrait picture's fractions.
    Rect regionInPicture() const;

    // Reads the frame and, when it holds codes, tells the delegate later on the run loop.
    void process(const ImagePtr& frame);

private:
    std::weak_ptr<CaptureMetadataOutputDelegate> delegate_;
    std::vector<std::string> types_;
};

}  // namespace kit
