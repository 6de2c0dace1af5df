#pragma once
// "专家认证": a contact number and a certificate photo, staged as
// "selfExp.jpg" in the documents folder; "完成" sends both for review.

#include <memory>

#include "kit/media/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "src/ui/RightViewController.h"

namespace client {

class ExpertViewController : public RightViewController, public kit::ImagePickerControllerDelegate {
public:
    static constexpr const char* kFile = "selfExp.jpg";
    static constexpr const char* kPageName = "Expert_Certificate_Page";
    static constexpr int kChosenTag = 22;

    std::string_view className() const override { return "ExpertViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<kit::TextField> phoneTextField;
    std::shared_ptr<kit::ImageView> photoImg;

    void addPhotoClicked();
    void chooseSource(int choice);
    void initImg();
    // Writes the photo and shows it as read back; false (and no photo) when that fails.
    bool saveImage(const kit::Image& image);
    void finish(kit::Button& sender) override;

    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

private:
    void initView();
};

}  // namespace client
