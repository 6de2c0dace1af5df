#pragma once
// "车友认证": certifies that the user owns a car type they follow, with a
// photo from the camera or the album.  The car-type picker pushes it right
// after a follow; a successful upload returns to the my-cars list.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/cars/CarCertifyPhoto.h"
#include "src/ui/BaseImageView.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class CarFriendController : public BaseViewController {
public:
    std::string_view className() const override { return "CarFriendController"; }
    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    // Set by the opener.
    std::int64_t carID = 0;
    std::string carNameStr;
    std::string carIcon;

    std::shared_ptr<BaseScrollView> scrollView;
    std::shared_ptr<kit::ImageView> carImgView;
    std::shared_ptr<kit::Label> carNameLab;
    std::shared_ptr<kit::ImageView> photoImg;
    std::shared_ptr<BaseImageView> exampleImg;
    std::shared_ptr<CarCertifyPhoto> photo;

    void viewDidLoad() override;
    void initView();
    void addPhotoClicked();
    void cancelClicked();
    void confirmClicked();
    // Sends the staged photo, or says one is needed.
    void finish();

private:
    void uploaded();
};

}  // namespace client
