#pragma once
// A back footer of frames: 60 "dropdown_anim__000N" frames that follow the
// pull, and the three "dropdown_loading_0N" frames once armed and while loading.

#include "src/ui/TugloadGifBackFooter.h"

namespace client {

class TugloadFrameBackFooter : public TugloadGifBackFooter {
public:
    std::string_view className() const override { return "TugloadFrameBackFooter"; }

protected:
    void prepare() override;
};

}  // namespace client
