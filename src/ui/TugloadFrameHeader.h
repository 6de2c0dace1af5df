#pragma once
// The header every list screen uses: 18 "fresh_up_N" frames that follow the
// pull, 18 "fresh_down_N" frames that loop once armed and while refreshing.

#include "src/ui/TugloadGifHeader.h"

namespace client {

class TugloadFrameHeader : public TugloadGifHeader {
public:
    std::string_view className() const override { return "TugloadFrameHeader"; }

protected:
    void prepare() override;
};

}  // namespace client
