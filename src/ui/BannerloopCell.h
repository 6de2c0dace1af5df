#pragma once
// One page of the banner carousel: the picture, the white title bar under
// the picture area and, for live rooms, a coloured status badge in the
// picture's top-left corner.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

class BannerloopCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cycleCell";
    BannerloopCell();
    std::string_view className() const override { return "BannerloopCell"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::View> titleBar;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::View> liveBgView;        // made on first use
    std::shared_ptr<kit::ImageView> liveIconView;  // inside liveBgView
    std::shared_ptr<kit::Label> liveStatusLabel;  // inside liveBgView
    bool hasConfigured = false;
    // Handed over by the carousel once; they do not change the title label.
    kit::Color titleLabelTextColor;
    kit::Font titleLabelTextFont;
    kit::Color titleLabelBackgroundColor;
    double titleLabelHeight = 0;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // The picture stretched over the whole cell.
    void setFillImage(const kit::ImagePtr& image);
    // The picture at the cell's width, keeping its aspect ratio, centred in
    // the picture area; an image without a size changes nothing.
    void setFitImage(const kit::ImagePtr& image);
    // Shows the badge of a live-room record.
    void setLiveStatus(const kit::Value& record);
    void hideLiveStatus();

    // The height of the picture area: 211/375 of the main screen's width.
    static double pictureAreaHeight();
    void layoutSubviews() override;

private:
    void makeLiveBadge();
    void placeImage();
    std::string title_;
    bool fitsImage_ = false;
};

}  // namespace client
