#pragma once
// The article page: a native header (the article's square picture, its
// title, source, time and reads) over the service's web body, a floating
// back button, a loading cover, and a bottom bar on the key window with the
// comment field, the comments, like, collect and share buttons.  The
// header shrinks and darkens as the reader scrolls into the article and the
// bar fades in once the header is mostly gone.  The page answers six script
// messages of its body, only from the service's own hosts.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"
#include "src/news/CommentModel.h"
#include "src/news/NewsCommonController.h"
#include "src/news/NewsModel.h"
#include "src/posts/CommentView.h"
#include "src/posts/FavouritesSuccess.h"

namespace client {

class DetailsViewController : public NewsCommonController,
                              public kit::WebViewDelegate,
                              public kit::ScrollViewDelegate,
                              public CommentViewDelegate,
                              public FavouritesSuccess {
public:
    static constexpr const char* kShowUpImgKey = "ShowUpImg";
    static constexpr int kHintOpenings = 3;
    // The six messages of the article body.
    static constexpr const char* kOpenUrl = "originalArticleGetUrl";
    static constexpr const char* kSourceCheck = "sourceCheck";
    static constexpr const char* kPostNewsDetail = "postNewsDetail";
    static constexpr const char* kWebReply = "webReply";
    static constexpr const char* kWebUserImg = "webUserImg";
    static constexpr const char* kScrollPosition = "scrollPosition";

    DetailsViewController();
    ~DetailsViewController() override;
    std::string_view className() const override { return "DetailsViewController"; }

    // ---- Set by the opener ----
    kit::Value newsInfo;
    // Non-zero: the article is the record's "id"; zero (a banner): its "articleOnlineId".
    int newsType = 1;
    int fatherType = 0;
    // The list that zoomed the page in; its picture stands in for the header's until the large one arrives.
    std::shared_ptr<NewsCommonController> popController;

    int articleID = 0;
    bool isCollection = false;

    // ---- Views ----
    std::shared_ptr<kit::WebView> wkWebView;
    std::shared_ptr<kit::View> headView;
    std::shared_ptr<kit::View> imageflurView;
    std::shared_ptr<kit::View> titleView;
    std::shared_ptr<kit::Label> titleLab;
    std::shared_ptr<kit::Label> sourceLab;
    std::shared_ptr<kit::Label> timeLab;
    std::shared_ptr<kit::ImageView> upImgView;
    std::shared_ptr<kit::ImageView> loadImgView;
    std::shared_ptr<kit::ActivityIndicator> activityView;
    std::shared_ptr<kit::ProgressView> progressView;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::Button> commentBtn;
    std::shared_ptr<kit::Button> lookCommentBtn;
    std::shared_ptr<kit::Label> commentLab;
    std::shared_ptr<kit::Button> likeBtn;
    std::shared_ptr<kit::Label> likeLab;
    std::shared_ptr<kit::Button> collectionBtn;
    std::shared_ptr<kit::Button> shareBtn;
    std::shared_ptr<kit::Button> backBtn;
    std::shared_ptr<CommentView> commentView;

    // ---- State ----
    NewsModel model;
    std::string orgUrl;
    double headerSide = 0;    // G: 0.75 of the screen height
    double headerOverhang = 0;  // R: G minus the screen width
    // 1 a comment on the article, 2 a reply to commentModel's floor.
    int commentType = 1;
    std::shared_ptr<CommentModel> commentModel;
    // Floors liked during this visit.
    kit::Value favouritesArray = kit::Value::array();
    bool isHintRunning() const { return theTimer_.isValid(); }
    bool isSnapArmed() const { return flag_; }

    // ---- Screen ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void back() override;
    void keyboardHide(kit::GestureRecognizer& tap) override;

    virtual void loadRequestWebPageWithAid(int aid);
    // The counts, and with updateTitleInfo the header, from the article's detail.
    virtual void getArticleHotCommentWithActicleID(int aid, bool updateTitleInfo);
    void lookComment();
    // The article body's address (the service's web base, "news_detail.html").
    static std::string webBase();

    // ---- The body's messages (only from the service's hosts) ----
    void didReceiveScriptMessage(const std::string& name, const kit::Value& body);
    void didFinishLoad(kit::WebView& view) override;

    // ---- Header ----
    void scrollViewDidScroll(kit::ScrollView& scroll) override;
    void scrollViewDidEndDragging(kit::ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scroll) override;
    void setScrollOffY(kit::ScrollView& scroll);
    void timeEnd();

    // ---- Actions ----
    void commentClicked();
    void commentReplyAction();
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override;
    void supportClicked();
    void collectionClicked();
    void shareBtnClicked();
    std::string shareLink() const;
    void successFavouriteIndex(std::int32_t index) override;

protected:
    // Likes and collections as the local stores have them.
    void showLikedState();
    void showCollectedState();
    void setTitleText(const std::string& title);

private:
    std::shared_ptr<DetailsViewController> self();
    void buildHeader();
    void buildLoadingCover();
    void startHint();
    void upImgAnimated();
    void buildTitle();
    void buildWebView();
    void buildBottomBar();
    void applyDetail(const kit::Value& record, bool updateTitleInfo);
    void showArticleState(bool article);
    void showBackButton(bool shown);

    bool flag_ = false;
    double lastScrollY_ = 0;
    kit::Timer theTimer_;
    bool barOnWindow_ = false;
};

}  // namespace client
