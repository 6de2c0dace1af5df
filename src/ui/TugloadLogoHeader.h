#pragma once
// A pull-down header 50 high with the logo showing above it, a switch that
// follows the pull, a spinner while refreshing and a label turning from
// orange to blue as the pull grows.

#include <memory>

#include "src/ui/TugloadHeader.h"
#include "src/ui/TugloadLogoParts.h"

namespace client {

class TugloadLogoHeader : public TugloadHeader {
public:
    std::string_view className() const override { return "TugloadLogoHeader"; }
    void setState(int state) override;
    void setPullingPercent(double percent) override;
    const TugloadLogoParts& parts() const { return *parts_; }

protected:
    void prepare() override;
    void placeSubviews() override;

private:
    std::unique_ptr<TugloadLogoParts> parts_;
};

}  // namespace client
