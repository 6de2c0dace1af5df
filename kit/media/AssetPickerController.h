#pragma once
// The multi-picture picker, stood in for: the album's pictures, tapped on and
// off up to a limit, then "完成" hands the chosen assets (in the order they
// were chosen) to the delegate; "取消" cancels.  The delegate dismisses it.

#include <memory>
#include <vector>

#include "kit/media/PhotoLibrary.h"
#include "kit/ui/ViewController.h"

namespace kit {

class AssetPickerController;
class Button;

class AssetPickerControllerDelegate {
public:
    virtual ~AssetPickerControllerDelegate() = default;
    virtual void assetPickerDidSelectAsset(AssetPickerController& /*picker*/, const PhotoAsset& /*asset*/) {}
    virtual void assetPickerDidFinishPicking(AssetPickerController& picker, const std::vector<PhotoAsset>& assets) = 0;
    virtual void assetPickerDidCancel(AssetPickerController& picker) = 0;
};

class AssetPickerController : public ViewController {
public:
    std::string_view className() const override { return "AssetPickerController"; }

    // The most pictures that can be chosen (0 or less: none).
    int maximumNumberOfSelection = 9;
    bool showsNumberOfSelectedAssets = true;
    std::weak_ptr<AssetPickerControllerDelegate> delegate;

    const std::vector<PhotoAsset>& selectedAssets() const { return selected_; }

    // What a person's taps do.  Toggling past the limit is refused (false).
    bool toggleAsset(std::size_t index);
    void done();
    void cancel();

protected:
    void viewDidLoad() override;

private:
    void updateDoneTitle();
    std::vector<PhotoAsset> assets_;
    std::vector<PhotoAsset> selected_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<View> grid_;
};

}  // namespace kit
