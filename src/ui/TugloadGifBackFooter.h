#pragma once
// The back footer with frame pictures beside its state text: while pulled in
// idle the frame follows the pulled distance; armed or loading the state's
// frames loop; with no more data only the text shows.

#include <memory>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/ui/TugloadBackStateFooter.h"
#include "src/ui/TugloadStateFrames.h"

namespace client {

class TugloadGifBackFooter : public TugloadBackStateFooter {
public:
    std::string_view className() const override { return "TugloadGifBackFooter"; }

    // Made on first use and owned by the footer as a subview.
    std::shared_ptr<kit::ImageView> gifView();
    // No images are ignored; a first image taller than the footer makes it that tall.
    void setImages(const std::vector<kit::ImagePtr>& images, double duration, int state);
    // 0.1 s a frame.
    void setImages(const std::vector<kit::ImagePtr>& images, int state);

    void setPullingPercent(double percent) override;
    void setState(int state) override;

protected:
    void placeSubviews() override;

private:
    TugloadStateFrames frames_;
    std::weak_ptr<kit::ImageView> gifView_;
};

}  // namespace client
