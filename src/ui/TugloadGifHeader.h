#pragma once
// The two-line header with frame pictures beside the text: while pulled in
// idle the frame follows the pulled distance; armed or refreshing the
// state's frames loop.

#include <memory>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/ui/TugloadStateFrames.h"
#include "src/ui/TugloadStateHeader.h"

namespace client {

class TugloadGifHeader : public TugloadStateHeader {
public:
    std::string_view className() const override { return "TugloadGifHeader"; }

    // Made on first use and owned by the header as a subview.
    std::shared_ptr<kit::ImageView> gifView();
    // No images are ignored; a first image taller than the header makes it that tall.
    void setImages(const std::vector<kit::ImagePtr>& images, double duration, int state);
    // 0.05 s a frame.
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
