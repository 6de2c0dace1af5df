#pragma once
// What a picture page of the image viewer asks of its host.

#include "kit/ui/Geometry.h"

namespace client {

class DXSingleLoadingImage;

class DXSingleLoadingDelegate {
public:
    virtual ~DXSingleLoadingDelegate() = default;
    // The page asks to close; rect is where its picture flies back to.
    virtual void dismissView(DXSingleLoadingImage& page, const kit::Rect& rect) = 0;
};

}  // namespace client
