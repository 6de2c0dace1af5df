#pragma once
// The one comment and reply composer: a full-size overlay a host screen adds
// hidden over its content and shows when the person writes.  A dimmed layer
// and an edit bar riding on the keyboard; in image mode also pictures (up to
// four, uploaded before the comment goes out), a voice button, a car button
// and the anonymous toggle.  The bar sends nothing itself: its delegate gets
// the text, the picture addresses and the car mentions and builds the request.
// Sources: CommentView.cpp (bar, states, text) and CommentView+Images.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/media/AssetPickerController.h"
#include "kit/media/ImagePickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"
#include "src/media/AddImageDelegate.h"
#include "src/media/DistributeCollectionView.h"
#include "src/posts/CarMentions.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/ZanButton.h"

namespace client {

class CommentViewDelegate {
public:
    virtual ~CommentViewDelegate() = default;
    // The person sent: the text as typed, the picture addresses in grid order
    // and the car mentions the text holds ("type#id#position#length").
    virtual void didCommentContent(const std::string& /*text*/, const std::vector<std::string>& /*urls*/,
                                   const kit::Value& /*cars*/) {}
    virtual void didSelectedCarChoose() {}
};

class CommentView : public kit::View,
                    public kit::TextViewDelegate,
                    public AddImageDelegate,
                    public kit::ImagePickerControllerDelegate,
                    public kit::AssetPickerControllerDelegate {
public:
    static constexpr double kImagePanelHeight = 143;
    static constexpr int kLibraryLimit = 4;

    // Text mode unless commentImage.
    static std::shared_ptr<CommentView> make(const kit::Rect& frame, bool commentImage = false);
    ~CommentView() override;
    std::string_view className() const override { return "CommentView"; }

    // ---- Host settings ----
    std::weak_ptr<CommentViewDelegate> delegate;
    std::int64_t maxTextCount = 500;
    double navitionHeight = 0;
    double originOffsetY = 0;
    std::function<void()> showRecorderView;
    // The clip as base64 AMR, written by the host; empty: no clip.
    std::string voice_Base64;
    // A clip is being converted: sending waits for it.
    bool voicePending = false;
    void setMaxImageCount(std::int64_t count);
    int isAnonymous() const { return isAnonymous_; }
    void setIsAnonymous(int value);

    // ---- Operations ----
    void show();
    void dismiss();
    void clear();
    void addVoiceView();
    void setCarChooseName(const std::string& name, std::int64_t type, std::int64_t carID);
    void showAnonymous();
    void hideAnonymous();
    void checkSendStatus();
    void commentQustion();
    void keyboardTypeButtonClicked();
    void imageSelect();
    void anonymousAction();
    void chooseCar();
    void showRecorder();
    void keyboardWillChangeFrame(const kit::Notification& n);

    // ---- Text ----
    void textViewDidChange(kit::TextView& view) override;
    void setAttributeString(const std::string& text);

    // ---- Pictures ----
    void addImage() override;
    void deleteImage() override;
    void addPicture(const kit::ImagePtr& picture);
    void delayToSaveImage(const kit::ImagePtr& picture);
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;
    void assetPickerDidSelectAsset(kit::AssetPickerController& picker, const kit::PhotoAsset& asset) override;
    void assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                     const std::vector<kit::PhotoAsset>& assets) override;
    void assetPickerDidCancel(kit::AssetPickerController& picker) override;
    void getQiNiuToken();
    // Every picture's address in grid order, or none while one lacks it.
    std::optional<std::vector<std::string>> pictureAddresses() const;

    // ---- Views and state (read by hosts and tests) ----
    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::View> editView;
    std::shared_ptr<PlaceholderTextView> textView;
    std::shared_ptr<kit::Button> keyboardTypeButton;
    std::shared_ptr<kit::View> keyboard;
    std::shared_ptr<kit::View> imageAreaView;
    std::shared_ptr<kit::Button> imageChooseBtn;
    std::shared_ptr<kit::Button> speechBtn;
    std::shared_ptr<kit::Button> carBtn;
    std::shared_ptr<ZanButton> anonymousBtn;
    std::shared_ptr<kit::Button> send;
    std::shared_ptr<DistributeCollectionView> collectionView;
    CarMentions mentions;
    std::vector<std::string> urlArray;
    std::int64_t uploadedCount = 0;
    std::int64_t MaxImageCount = 4;
    double viewHeight = 0;
    double originY = 140;
    double imageRadius = 0;
    bool isKeyboard = false;
    // 0 closed, 1 open, -1 closed because the keyboard came up.
    int isImageShow = 0;
    bool commentType = false;

private:
    CommentView(const kit::Rect& frame, bool commentImage);
    std::shared_ptr<CommentView> self();
    void build();
    void buildImageMode(double w);
    kit::Rect restFrame() const;
    void placePanel();
    void sendUsable(bool on);
    void uploadPending();
    void uploadImage(const kit::ImagePtr& picture, std::int64_t generation);
    void finishBatch();

    int isAnonymous_ = 0;
    int keyboardTag_ = 0;
    std::map<const kit::Image*, std::string> addressOf_;
    std::int64_t batchSize_ = 0;
    std::int64_t batchGeneration_ = 0;
    kit::ObserverToken keyboardObserver_;
};

}  // namespace client
