#pragma once
// The forum's composer: a post (optionally in a board, with cars
// mentioned), a topic post or a board notice, with a title where the kind
// has one, a body of up to 500 UTF-16 units with car mentions, tags from
// the board tree, up to eight pictures and one voice clip.  The opener sets
// the inputs before the screen loads; after a post the screen clears itself
// and leaves, so an opener that keeps it reuses it empty.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/media/AssetPickerController.h"
#include "kit/media/ImagePickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "src/media/AddImageDelegate.h"
#include "src/media/DistributeCollectionView.h"
#include "src/posts/CarMentions.h"
#include "src/posts/PlateSelectView.h"
#include "src/posts/PostSuccessSubmit.h"
#include "src/posts/PostTag.h"
#include "src/posts/TagDetailModel.h"
#include "src/posts/TopicModel.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CarChoiceReceiver.h"
#include "src/ui/DUBubbleView.h"
#include "src/ui/ZanButton.h"

namespace client {

class PlayVoiceBubble;
class PopupController;
class RecorderView;

class DiscussDistributeController : public BaseViewController,
                                    public kit::TextViewDelegate,
                                    public kit::TextFieldDelegate,
                                    public kit::CollectionViewDataSource,
                                    public kit::CollectionViewDelegate,
                                    public AddImageDelegate,
                                    public kit::ImagePickerControllerDelegate,
                                    public kit::AssetPickerControllerDelegate,
                                    public CarChoiceReceiver {
public:
    static constexpr std::size_t kTitleLimit = 50;
    static constexpr std::size_t kBodyLimit = 500;
    static constexpr std::size_t kShortestBody = 15;
    static constexpr const char* kTagCellIdentifier = "writePost_tags";

    DiscussDistributeController() = default;
    ~DiscussDistributeController() override;
    std::string_view className() const override { return "DiscussDistributeController"; }

    // ---- Inputs, set before the screen loads ----
    std::string platename;
    std::int64_t tagID = 0;
    std::optional<TopicModel> topicModel;
    std::optional<TagDetailModel> tagModel;
    bool isNoticePost = false;
    bool isTopicPost = false;
    bool isPlatePost = false;
    // A car to mention {"name", "type", "id"}; taken when the screen is about to show.
    kit::Value carChooseData;
    std::weak_ptr<PostSuccessSubmit> delegate;
    std::string originContent;
    int isAnonymous() const { return isAnonymous_; }
    void setIsAnonymous(int value);

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Closes the composer when it was presented rather than pushed.
    void cancel();

    // ---- Text ----
    void setCarChooseName(const std::string& name, std::int64_t type, std::int64_t carID);
    void setAttributeString(const std::string& body);
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range, const std::string& text) override;
    void textViewDidChange(kit::TextView& view) override;
    void textViewDidBeginEditing(kit::TextView& view) override;
    void scrollViewDidScroll(kit::ScrollView& view) override;
    // The body cut to the limit, never inside a surrogate pair.
    static std::string cutToLimit(const std::string& text, std::size_t limit);

    // ---- Input bar ----
    void keyboardTypeButtonClicked();
    void changeEmojiToKeyboard();
    void chooseCar();
    void barAction();
    void gotoScanBar();
    void anonymousAction();
    void setAnonymousImage();
    void dismissLongPostNotice();

    // ---- After a post ----
    void checkNoticeSet();
    // The card asking to allow comment reminders, shown over `over` once per
    // app version while notifications are off; null when not shown.
    static std::shared_ptr<PopupController> showCommentReminderOnce(kit::View& over);
    virtual void clear();
    void dismiss();

    // ---- Tags ----
    void getConfigData();
    // Asks for the server's board tree when the device holds only the
    // built-in one, whose ids name no board.
    void askForBoardTree();
    // The server's tree stored and, while no tag is chosen, shown.
    void boardTreeArrived(const kit::Value& tree);
    void platePostWrite();
    void tagChoose(int groupTag);
    void tagCollectionDismiss();
    kit::Value handleExtraPlates() const;
    void clearSelected();
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath&) override;

    // ---- Pictures and voice ----
    void addImage() override;
    void deleteImage() override;
    void refreshUI();
    void delayToSaveImage(const kit::ImagePtr& picture);
    void addPicture(const kit::ImagePtr& picture);
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;
    void assetPickerDidSelectAsset(kit::AssetPickerController& picker, const kit::PhotoAsset& asset) override;
    void assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                     const std::vector<kit::PhotoAsset>& assets) override;
    void assetPickerDidCancel(kit::AssetPickerController& picker) override;
    void showRecorder();
    void recordFinishPlayWithPath(const std::string& name, int seconds);
    void playVoiceWithPath();
    void deleteVoiceWithPath(const std::string& name);
    void cancelRecord();

    // ---- Sending ----
    void getQiNiuToken();
    void distribute();
    void upload();

    // ---- CarChoiceReceiver ----
    bool receivesCarChoice(int chooseStyle) const override { return chooseStyle == CarChooseStyle::postCompose; }
    void setCarChooseData(const kit::Value& record) override { carChooseData = record; }

    // ---- Views and state ----
    std::shared_ptr<kit::Button> rightButton;
    std::shared_ptr<kit::ScrollView> scrollView;
    std::shared_ptr<kit::View> topTagView;
    std::shared_ptr<kit::View> contentBgView;
    std::shared_ptr<kit::TextField> topicText;
    std::shared_ptr<kit::TextView> contentText;
    std::shared_ptr<kit::Label> placeholder;
    std::shared_ptr<kit::Label> editNumberLabel;
    std::shared_ptr<kit::View> inputBar;
    std::shared_ptr<kit::Button> keyboardTypeButton;
    std::shared_ptr<kit::View> emojiKeyboard;
    std::shared_ptr<kit::Button> visualContentBtn;
    std::shared_ptr<ZanButton> anonymousBtn;
    std::shared_ptr<DUBubbleView> bubbleView;
    std::shared_ptr<PopupController> alert;
    std::shared_ptr<kit::CollectionView> tagCollection;
    std::shared_ptr<PlateSelectView> topicSelectView, carSelectView, areaSelectView;
    std::shared_ptr<DistributeCollectionView> collectionView;
    std::shared_ptr<RecorderView> speechView;
    std::shared_ptr<PlayVoiceBubble> playView;

    CarMentions mentions;
    std::vector<PostTag> topicArray, carArray, areaArray;
    std::vector<std::string> plateTitleArray;
    int currentGroup = 0;
    std::vector<std::int64_t> selectTags{0, 0, 0};
    std::vector<std::string> urlArray;
    std::int64_t uploadedCount = 0;
    std::int64_t maxImageNumber = 8;
    std::string voiceBase64;
    std::int64_t voiceFlag = 0;
    std::string voicePath;
    double imageHeight = 0;
    double imageRadius = 0;

protected:
    std::shared_ptr<DiscussDistributeController> self();

private:
    void topLayout();
    void mainLayout();
    std::shared_ptr<kit::View> keyboardInputView();
    void buildTagBar();
    void buildTagList();
    std::shared_ptr<kit::Label> addNorlLabel(const std::string& text);
    std::vector<PostTag>& group(int k);
    std::shared_ptr<PlateSelectView> chip(int k) const;
    std::shared_ptr<ZanButton> groupButton(int k) const;
    void resizeTagList(int k);
    void contentHeightFor(std::size_t pictures);
    void uploadPending();
    void uploadImage(const kit::ImagePtr& picture, std::size_t batchSize);
    void finishBatch();
    void sendEnabled(bool on);
    // Every picture's address, in grid order, when each has one.
    std::optional<std::vector<std::string>> pictureAddresses() const;

    int isAnonymous_ = 0;
    int keyboardType_ = 0;
    std::map<const kit::Image*, std::string> addressOf_;
    std::int64_t batchSize_ = 0;
    std::int64_t batchGeneration_ = 0;
    bool waitingForToken_ = false;
    kit::ObserverToken resignObserver_;
};

}  // namespace client
