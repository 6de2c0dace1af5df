#pragma once
// A load-more footer 50 high with the logo hanging below it, a switch, a
// spinner while loading and a label turning from orange to blue as the pull grows.

#include <memory>

#include "src/ui/TugloadBackFooter.h"
#include "src/ui/TugloadLogoParts.h"

namespace client {

class TugloadCustomBackFooter : public TugloadBackFooter {
public:
    std::string_view className() const override { return "TugloadCustomBackFooter"; }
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
