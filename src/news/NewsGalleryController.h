#pragma once
// The full-screen gallery of an image-news article: its photos page sideways
// over black, a dark caption panel in the lower half shows the title, the
// page index and the photo's caption (a long caption drags the panel up and
// then scrolls inside it), a download button saves the photo, and a bottom
// bar comments, opens the comment list, likes, keeps and shares the article.
// Sources: NewsGalleryController.cpp (photos, caption panel, controls) and
// NewsGalleryController+Bar.cpp (the bottom bar and its actions).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/media/BrowserPhoto.h"
#include "kit/media/PhotoBrowser.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "src/posts/CommentView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class NewsGalleryController : public BaseViewController,
                              public kit::PhotoBrowserDelegate,
                              public kit::ScrollViewDelegate,
                              public CommentViewDelegate {
public:
    static constexpr double kHideControlsAfter = 45;
    static constexpr double kPanelGap = 110;

    explicit NewsGalleryController(std::vector<kit::BrowserPhotoPtr> photos);
    ~NewsGalleryController() override;
    std::string_view className() const override { return "NewsGalleryController"; }

    std::int32_t articleID = 0;
    std::string titleStr;
    std::string commentsStr;
    std::string likesStr;
    bool isCollection = false;
    bool isLike = false;
    kit::Value photoDic;

    std::shared_ptr<kit::PhotoBrowser> browser;
    std::shared_ptr<kit::ScrollView> rootScrollView;
    std::shared_ptr<kit::View> contentBg;
    std::shared_ptr<kit::Label> contentlabel;
    std::shared_ptr<kit::Label> titleLab;
    std::shared_ptr<kit::Label> indexLab;
    std::shared_ptr<kit::View> maskView;
    std::shared_ptr<kit::Button> downloadBtn;
    double maxHeight = 0;
    std::int32_t oldIndex = 0;
    bool flagA = false;

    // The bottom bar.
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::Button> commentBtn;
    std::shared_ptr<kit::Button> lookCommentBtn;
    std::shared_ptr<kit::Button> likeBtn;
    std::shared_ptr<kit::Label> likeLab;
    std::shared_ptr<kit::Label> commentLab;
    std::shared_ptr<kit::Button> shareBtn;
    std::shared_ptr<kit::Button> collectionBtn;
    std::shared_ptr<CommentView> commentView;

    const std::vector<kit::BrowserPhotoPtr>& photos() const { return photos_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // After a rotation the caption panel is laid out again for the new screen.
    void viewDidLayoutSubviews() override;
    void keyboardHide(kit::GestureRecognizer&) override {}
    bool prefersStatusBarHidden() const override { return browser && browser->controlsHidden(); }
    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }
    unsigned supportedOrientations() const override { return kit::Orientation::All; }
    bool shouldAutorotate() const override { return true; }

    void updateNewsStatus();
    void resetContentView();
    void updateTitleAndIndex();
    void savePhoto();

    // The bar's actions.
    void commentClicked();
    void lookComment();
    void supportClicked();
    void collectionClicked();
    void shareBtnClicked();
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void didCommentContent(const std::string& text, const std::shared_ptr<CommentView>& composer);

    // The photos' browser.
    void photoBrowserDidChangeIndex(kit::PhotoBrowser&, std::size_t index) override;
    void photoBrowserControlsChanged(kit::PhotoBrowser&, bool hidden, bool animated) override;
    void photoBrowserWillBeginDragging(kit::PhotoBrowser&) override;
    void photoBrowserDidEndDecelerating(kit::PhotoBrowser&) override;
    // The caption panel.
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

private:
    void buildPanel();
    // The caption container, title and index, in their order on screen.
    std::vector<std::shared_ptr<kit::View>> panelViews() const;
    void buildBottomBar();
    void refreshCounts();
    // Puts the current caption in and sizes the panel for it; returns its height.
    double fitCaption();
    void applyCaptionSize(double h, bool setLabelFrame);
    void showLiked();
    void setCollected(bool collected);
    std::shared_ptr<NewsGalleryController> self();

    void layoutForScreen();

    std::vector<kit::BrowserPhotoPtr> photos_;
    double captionHeight_ = 0;
    // The screen size the panel was last laid out for.
    kit::Size laidOutFor_;
    // The status bar style to give back when the gallery leaves.
    std::optional<kit::StatusBarStyle> previousStatusBar_;
};

}  // namespace client
