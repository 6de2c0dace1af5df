/*
 * Loads one forum post and a page of its replies at a time, and shows both inside a single outer
 * scroll view. viewDidLoad builds the views and then starts the refresh header, which leads
 * through previousPage to loadPage; pageArrived stores the reply in the two floor lists and in
 * paging, and after a short fade layoutPage reloads and places the table. The table callbacks read
 * those lists and paging.currentPage, so both must be up to date before a reload. A web post also
 * reports its height on its own schedule, and each report runs placePage again once the first
 * layout is done. Callbacks hold the controller weakly and do nothing once it is gone.
 */
#include "src/posts/DiscussDetailController.h"

#include <algorithm>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/services/Analytics.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/PostText.h"
#include "src/session/BlockModel.h"
#include "src/session/CollectionData.h"
#include "src/session/RankingFile.h"
#include "src/session/Users.h"
#include "src/ui/AdvertViewController.h"

namespace client {

namespace {

constexpr const char* kAnalyticsPage = "Forum_Post_Detail_Page";
// Height given for a section without a header or footer: too small to see, but not zero.
constexpr double kNoHeader = 0.0001;
// Table height on page 1 when it has no floors, used in place of the table's own content height.
constexpr double kEmptyTableHeight = 162;

// floorAt returns a reference, so the "no such row" value has to outlive the call.
const kit::Value kNoFloor;

// The cast makes the argument match %lld whichever type std::int64_t stands for on the platform.
std::string idText(std::int64_t id) { return kit::text::format("%lld", static_cast<long long>(id)); }

// Rows of a reply list that are dictionaries: anything else in the list is dropped.
kit::Value floorRows(const kit::Value& list) {
    // A value that is no list gives an empty array, so callers can take size() or loop without
    // testing for null.
    kit::Value rows = kit::Value::array();
    if (!list.isArray()) return rows;
    for (const kit::Value& row : list.arr()) {
        if (row.isDict()) rows.push(row);
    }
    return rows;
}

// Liked floors are kept per post, under the post's ID as text. Floor 0 stands for the post itself,
// which is how processPost asks about it. Entries are compared as text.
bool likedFloor(std::int32_t postID, std::int64_t floor) {
    const kit::Value liked = RankingFile::returnPostIDs();
    const kit::Value& list = liked.get(idText(postID));
    if (!list.isArray()) return false;
    const std::string wanted = idText(floor);
    return std::any_of(list.arr().begin(), list.arr().end(),
                       [&](const kit::Value& v) { return v.stringValue() == wanted; });
}

std::shared_ptr<kit::View> sectionHeading(const std::string& text) {
    const double W = kit::Screen::main().width;
    auto heading = std::make_shared<kit::View>(kit::Rect(0, 0, W, 30));
    heading->backgroundColor = kit::Color::white();
    auto bar = std::make_shared<kit::View>(kit::Rect(0, 0, 6, 30));
    bar->backgroundColor = kit::Color::rgb(255, 205, 52);
    auto label = std::make_shared<kit::Label>(kit::Rect(16, 0, W - 32, 30));
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::black();
    label->textAlignment = kit::TextAlignment::Left;
    label->setText(text);
    auto line = std::make_shared<kit::View>(kit::Rect(6, 29.5, W - 6, 0.5));
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    heading->addSubview(bar);
    heading->addSubview(label);
    heading->addSubview(line);
    return heading;
}

}  // namespace

DiscussDetailController::~DiscussDetailController() = default;

// Needs the controller to be owned by a shared_ptr already, so it can't be called from a
// constructor.
std::shared_ptr<DiscussDetailController> DiscussDetailController::self() {
    return std::static_pointer_cast<DiscussDetailController>(shared_from_this());
}

// ---- Building ----

void DiscussDetailController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto me = self();
    std::weak_ptr<DiscussDetailController> weak = me;
    // The token is kept in a member for as long as the controller lives, while the callback holds
    // only a weak pointer and so doesn't prolong that life.
    stopVoiceToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        "ResignActiveStopVoice", [weak](const kit::Notification&) {
            if (auto s = weak.lock()) s->cancelRecord();
        });
    setTitle("帖子详情");
    identityPlateID = 0;
    showActionsheet = false;
    // The post's own entry stays when its author is blocked: unblocking the
    // author later must not unblock a post blocked for itself.
    isBlocked = BlockModel::blockStateOfPost(postID, postUID);

    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    moreBtn = std::make_shared<kit::Button>(kit::Rect(W - 44, 20, 44, 44));
    moreBtn->setImage(kit::Image::named("im_conversation_more"), kit::ControlState::Normal);
    moreBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->moreClicked();
    });
    navigationView->addSubview(moreBtn);

    // -1 means that no row waits to be scrolled to; heightForRow sets it when it meets the wanted
    // floor.
    offsetIndex = -1;
    paging = DetailPaging(index);
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Leaves 64 for the navigation bar and 48 for the bottom bar. On a screen 667 high the area is
    // 555 high and ends at 619.
    scroll = std::make_shared<kit::ScrollView>(kit::Rect(0, 64, W, screen.height - 64 - 48));
    view()->addSubview(scroll);

    // Starts with no height and hidden: the head gets its content in processPost and is shown by
    // placePage, on page 1 only.
    discussDetailView = DiscussDetailView::initWithFrame({0, 9, W, 0});
    discussDetailView->hidden = true;
    discussDetailView->delegate = std::static_pointer_cast<FavouritesSuccess>(me);
    auto avatarTap = std::make_shared<kit::TapGestureRecognizer>();
    avatarTap->addTarget(me, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->tapPostImage();
    });
    discussDetailView->photoImage->userInteractionEnabled = true;
    discussDetailView->photoImage->addGestureRecognizer(avatarTap);
    scroll->addSubview(discussDetailView);

    buildTable();
    buildBottomBar();
    // The cover is raised over the content first and the navigation bar after it, so the bar ends
    // up in front.
    if (isBlocked != 0) showBlockView(true);
    view()->bringSubviewToFront(navigationView);
    buildCommentView();

    // The first pull steps back to the page that holds `index`.
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(me, &DiscussDetailController::previousPage,
                                                                           "discussDetail");
    scroll->setRefreshHeader(header);
    // Kept as the last step because it sets off the first load, and the reply handlers use the
    // header, the page button and the comment view without testing for null.
    header->beginRefreshing();
}

void DiscussDetailController::buildTable() {
    const double W = kit::Screen::main().width;
    discussDetailTable = std::make_shared<kit::TableView>(kit::Rect(0, 0, W, 0), kit::TableView::Style::Plain);
    discussDetailTable->backgroundColor = kit::Color::white();
    discussDetailTable->layer().borderWidth = 0.5;
    discussDetailTable->layer().borderColor = kit::Color::rgb(230, 230, 230);
    // The outer scroll view does all the scrolling. placePage makes the table as tall as its
    // content, so head and floors move as one.
    discussDetailTable->scrollEnabled = false;
    discussDetailTable->scrollsToTop = false;
    discussDetailTable->separatorInset = {0, 0, 0, 0};
    // Has to come before the first reload, since cellForRow dequeues by this identifier.
    discussDetailTable->registerCellClass<DiscussDetailCell>(kCellIdentifier);
    auto me = self();
    discussDetailTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(me));
    discussDetailTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(me));
    scroll->addSubview(discussDetailTable);

    // Centred by width and placed inside the table, so it moves with the table's top edge;
    // placePage decides when it shows.
    noCommentsImage = std::make_shared<kit::ImageView>(kit::Rect((W - 47.5) / 2, 110.75, 47.5, 53.5));
    noCommentsImage->image = kit::Image::named("di_discussion_nocomment");
    noCommentsImage->hidden = true;
    discussDetailTable->addSubview(noCommentsImage);
}

// Lays the bar out from right to left, each control placed from the one before it, and the reply
// box takes what is left. At a width of 375, share is at 326, favourite at 277, like at 228 and
// the page button at 156, so the box runs from 13 to 143.
void DiscussDetailController::buildBottomBar() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    auto me = self();
    std::weak_ptr<DiscussDetailController> weak = me;
    bottomView = std::make_shared<kit::View>(kit::Rect(0, screen.height - 49, W, 49));
    bottomView->backgroundColor = PostText::colorFromHexText(std::string("#F8F8F8"));
    bottomView->layer().borderWidth = 0.5;
    bottomView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    // Stays hidden until the first layoutPage, so its buttons can't be used before a post has
    // arrived.
    bottomView->hidden = true;
    view()->addSubview(bottomView);

    shareBtn = std::make_shared<kit::Button>(kit::Rect(W - 49, 0, 46, 48));
    shareBtn->setImage(kit::Image::named("ne_detail_share"), kit::ControlState::Normal);
    shareBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->share();
    });
    favouriteBtn = std::make_shared<kit::Button>(kit::Rect(W - 49 - 49, 0, 46, 48));
    // The stored collection decides both the selected flag and the picture. The picture is set for
    // the normal state only, so whoever changes the flag has to change the picture too.
    const bool collected = CollectionData::hasCollectPost(idText(postID));
    favouriteBtn->setSelected(collected);
    favouriteBtn->setImage(kit::Image::named(collected ? "ne_collect_selected" : "ne_collect_unselected"),
                           kit::ControlState::Normal);
    favouriteBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->collectPost();
    });
    likeBtn = std::make_shared<kit::Button>(kit::Rect(W - 49 - 98, 0, 46, 48));
    likeBtn->setImage(kit::Image::named("ne_detail_favorite_normal"), kit::ControlState::Normal);
    likeBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->favouritePost();
    });
    // Shows the like count beside the like button. It reaches under the favourite button: at a
    // width of 375 it covers 264 to 319, and that button begins at 277.
    favouriteLabel = std::make_shared<kit::Label>(kit::Rect(likeBtn->frame().maxX() - 10, 9, 55, 9));
    favouriteLabel->font = kit::Font::system(9);
    favouriteLabel->textColor = PostText::colorFromHexText(std::string("#808080"));
    favouriteLabel->textAlignment = kit::TextAlignment::Left;
    pageBtn = std::make_shared<kit::Button>(kit::Rect(likeBtn->frame().x - 72, 0, 70, 48));
    pageBtn->titleLabel()->font = kit::Font::system(14);
    pageBtn->setTitleColor(kit::Color::rgb(102, 102, 102), kit::ControlState::Normal);
    pageBtn->layer().cornerRadius = 4;
    pageBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->togglePagePicker();
    });
    updatePageButton();
    const double boxRight = pageBtn->frame().x - 13;
    // The width is held at zero or more, for a screen too narrow to leave the box any room.
    replyBox = std::make_shared<kit::Button>(kit::Rect(13, 8, std::max(0.0, boxRight - 13), 32));
    replyBox->backgroundColor = kit::Color::white();
    replyBox->layer().cornerRadius = 4;
    replyBox->layer().borderWidth = 0.3;
    replyBox->layer().borderColor = kit::Color::rgb(153, 153, 153);
    replyBox->setBackgroundImage(kit::Image::named("di_dicussion_comment_btn_selected"), kit::ControlState::Highlighted);
    auto hint = std::make_shared<kit::Label>(kit::Rect(10, 0, replyBox->frame().width - 10, 32));
    hint->font = kit::Font::system(13);
    hint->textColor = kit::Color::rgb(178, 178, 178);
    hint->setText("说点什么...");
    replyBox->addSubview(hint);
    // The order sets the stacking: the favourite button is added after the like count that
    // overlaps it, and so lies on top.
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{replyBox, pageBtn, likeBtn, favouriteLabel,
                                                                          favouriteBtn, shareBtn}) {
        bottomView->addSubview(v);
    }
    replyBox->addTarget(replyBox.get(), kit::ControlEvent::TouchUpInside, [weakBar = std::weak_ptr<DiscussDetailController>(self())] {
        if (auto s = weakBar.lock()) s->commentPost();
    });
}

// Builds the cover on first use and afterwards only shows or hides it. It reaches from under the
// navigation bar to the bottom edge, so it also hides the bottom bar.
void DiscussDetailController::showBlockView(bool shown) {
    if (!blockView) {
        const kit::Screen& screen = kit::Screen::main();
        blockView = std::make_shared<kit::View>(kit::Rect(0, 64, screen.width, screen.height - 64));
        blockView->backgroundColor = kit::Color::rgb(245, 245, 245);
        auto notice = std::make_shared<kit::Label>(kit::Rect(0, (blockView->frame().height - 50) / 2, screen.width, 50));
        notice->font = kit::Font::boldSystem(15);
        notice->textAlignment = kit::TextAlignment::Center;
        notice->textColor = PostText::colorFromHexText(std::string("#a8a8a8"));
        notice->setText("该帖子内容或用户已被你屏蔽");
        blockView->addSubview(notice);
        view()->addSubview(blockView);
    }
    blockView->hidden = !shown;
    // Raised each time it is shown, as other views may have been brought to the front since.
    if (shown) view()->bringSubviewToFront(blockView);
}

// ---- Appearing ----

void DiscussDetailController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A choice without a name mentions nothing.
    if (carChooseData_.isDict() && !carChooseData_["name"].stringValue().empty() && commentView) {
        commentView->setCarChooseName(carChooseData_["name"].stringValue(), carChooseData_["type"].integerValue(),
                                      carChooseData_["id"].integerValue());
    }
    // The choice is used up here, so coming back to the screen a second time doesn't insert the
    // same name again.
    carChooseData_ = kit::Value();
    // The author may have been blocked or unblocked on the author's page.
    const bool authorBlocked = !postUID.empty() && BlockModel::contains(BlockModel::kUsers, postUID);
    // Only a block that came from the author is lifted here, and the post's own entry then
    // decides. With state 2, the author unblocked and the post itself listed, the state becomes 1
    // and the cover stays. State 1 is left alone whatever happens to the author.
    if (isBlocked == 2 && !authorBlocked) {
        isBlocked = BlockModel::contains(BlockModel::kPost, idText(postID)) ? 1 : 0;
        showBlockView(isBlocked != 0);
    } else if (isBlocked == 0 && authorBlocked) {
        isBlocked = 2;
        showBlockView(true);
    }
}

void DiscussDetailController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (showCommentView && commentView) {
        // Cleared before showing, so the composer opens once for each request and not on every
        // later return.
        showCommentView = false;
        commentView->show();
    }
    kit::Analytics::pageBegin(kAnalyticsPage);
}

void DiscussDetailController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // A spinner left by this screen goes; a result message ends by itself,
    // so "此贴已被删除" stays readable after the screen has left.
    const kit::ProgressHUD::Kind hud = kit::ProgressHUD::kind();
    if (hud == kit::ProgressHUD::Kind::Spinner || hud == kit::ProgressHUD::Kind::Progress) kit::ProgressHUD::dismiss();
    // Must use the same page name as pageBegin in viewDidAppear, so that the two form a pair.
    kit::Analytics::pageEnd(kAnalyticsPage);
    stopVoice();
}

// Runs before each page change as well as when the screen leaves, so no clip plays on for a floor
// whose row is about to be replaced.
void DiscussDetailController::stopVoice() {
    ZHRecordTool::shareZHRecordTool()->stopPlayAudio();
    if (discussDetailView) discussDetailView->stopNetWorkVocie();
    // The floor player is held weakly; if it has already gone there is nothing to stop.
    if (auto player = currentVoiceView.lock(); player && player->isPlaying) player->stopNetPlayVoice();
}

// ---- Pages ----

void DiscussDetailController::previousPage() {
    stopVoice();
    // Also the retry behind the no-network view. paging records the new page only in pageArrived,
    // so a failed request leaves the page on screen as the current one.
    loadPage(paging.previousPage());
}

void DiscussDetailController::nextPage() {
    stopVoice();
    loadPage(paging.nextPage());
}

// Asks for one page of floors. The last number is 1 until the post's own detail has been processed
// and 0 from then on. The page asked for travels with the callback, because paging still holds the
// page on screen.
void DiscussDetailController::loadPage(std::int32_t page) {
    loading_ = true;
    std::weak_ptr<DiscussDetailController> weak = self();
    WebService::getDiscussionPostsWithOp_type(
        2, page, postID, hasPost_ ? 0 : 1,
        [weak, page](kit::Value reply, kit::Value) {
            if (auto s = weak.lock()) s->pageArrived(page, std::move(reply));
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) s->pageFailed();
        });
}

// Checks the reply in steps, and each early return leaves the lists and paging untouched: a bad
// status is a failure, a missing floor list means the post is gone, and a page past the end is
// asked for again as another page.
void DiscussDetailController::pageArrived(std::int32_t page, kit::Value reply) {
    loading_ = false;
    // A server error (-1, -2) is a failed load, not a deleted post.
    if (reply.get("result").get("status").intValue() != 1) return pageFailed();
    // Only a missing list counts as a deleted post. An empty list is a valid reply and leads to
    // the "no comments" picture.
    if (!reply.get("postFollowDetails").isArray()) {
        kit::ProgressHUD::showErrorWithStatus("此贴已被删除");
        header->endRefreshing();
        if (footer) footer->endRefreshing();
        if (auto nav = navigationController()) nav->popViewController(true);
        return;
    }
    // A floor named before it was deleted (or a page picked before the post
    // shrank) lies past the last page: that page is shown instead.
    const std::int32_t last = DetailPaging::lastPageInstead(page, reply.get("follow_count").integerValue(),
                                                            !reply.get("postFollowDetails").empty());
    // Zero means the page can be used as it is. Otherwise this reply is dropped and the refresh
    // spinner keeps running until the replacement arrives.
    if (last != 0) return loadPage(last);
    // Each reply replaces the rows and never adds to them. A reply without a hot list empties the
    // old one, as floorRows turns a missing list into an empty array.
    dataArray = floorRows(reply.get("postFollowDetails"));
    hotCommentArray = floorRows(reply.get("hotPostFollowDetails"));
    if (noNetworkView) noNetworkView->hidden = true;
    bool webBodyStarted = false;
    // The head is filled once, from the first reply that carries the post; later pages leave it as
    // it is.
    if (!hasPost_ && reply.get("postDetail").isDict()) {
        processPost(reply.get("postDetail"));
        webBodyStarted = webBody != nullptr;
    }
    // Must come before the page button, the picker and the table are refreshed, since they all
    // read the current page or the page count.
    paging.loaded(page, reply.get("follow_count").integerValue());
    // A post whose replies may not be anonymous offers no toggle.
    if (reply.get("anonymousFollow").integerValue() == 0) commentView->hideAnonymous();
    updatePageButton();
    // A picker that was opened before keeps its own page count, so it is brought up to date here.
    if (pagePicker) {
        pagePicker->pages = paging.commentsPages;
        pagePicker->picker->reloadAllComponents();
    }
    std::weak_ptr<DiscussDetailController> weak = self();
    // The table fades out first and its rows are reloaded only in the completion, so the change of
    // page isn't seen; layoutPage sets alpha back to 1.
    kit::View::animate(0.15, [t = discussDetailTable] { t->alpha = 0; }, [weak, webBodyStarted](bool) {
        auto s = weak.lock();
        if (!s) return;
        // A web body is laid out at its first size until its page reports
        // a height, so a page that never does still leaves a usable screen.
        if (webBodyStarted && !s->webHeightKnown_) {
            s->discussDetailView->setContentHeight(s->webBody->webView()->frame().height);
        }
        s->layoutPage();
        // The footer is made after the first layout, so until then it is null. That is why the
        // failure and deleted-post paths test it before use.
        if (!s->footerAdded_) {
            s->footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(
                s, &DiscussDetailController::nextPage);
            s->footer->setNormalRefreshOffY(0);
            s->scroll->setRefreshFooter(s->footer);
            s->footerAdded_ = true;
        }
        // Decided anew after every load, as the picker can jump to the last page or away from it.
        if (s->paging.atEnd()) {
            s->footer->endRefreshingWithNoMoreData();
        } else {
            s->footer->endRefreshing();
        }
    });
}

void DiscussDetailController::pageFailed() {
    loading_ = false;
    // The page on screen stays the current one: a retry steps from there.
    showNoNetwork();
    header->endRefreshing();
    if (footer) footer->endRefreshing();
}

// Built on the first failure and reused after that; pageArrived hides it when a page loads.
void DiscussDetailController::showNoNetwork() {
    if (!noNetworkView) {
        const kit::Screen& screen = kit::Screen::main();
        noNetworkView = NoDataView::initWithFrame({0, 64, screen.width, screen.height - 64}, view(), "网络出问题了",
                                                  std::string("请检查您的网络设置哟"));
        noNetworkView->clickToRefresh();
        std::weak_ptr<DiscussDetailController> weak = self();
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        tap->addTarget(self(), [weak](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->previousPage();
        });
        noNetworkView->addGestureRecognizer(tap);
    }
    noNetworkView->hidden = false;
    view()->bringSubviewToFront(noNetworkView);
    // The notice has just been raised above everything, so a visible block cover has to go back
    // over it. The navigation bar comes last, in front of both.
    if (blockView && !blockView->hidden) view()->bringSubviewToFront(blockView);
    view()->bringSubviewToFront(navigationView);
}

// With no pages the label reads "1/0页"; on the second of five pages it reads "2/5页".
void DiscussDetailController::updatePageButton() {
    const std::int32_t shown = paging.commentsPages == 0 ? 1 : paging.currentPage;
    pageBtn->setTitle(kit::text::format("%d/%d页", shown, paging.commentsPages), kit::ControlState::Normal);
}

// Works as a switch on the hidden flag. A new picker starts hidden, so the first tap falls through
// to showing it, and a tap while it is open closes it.
void DiscussDetailController::togglePagePicker() {
    if (!pagePicker) {
        const kit::Screen& screen = kit::Screen::main();
        pagePicker = PagePickerView::initWithFrame({0, 64, screen.width, screen.height - 64});
        pagePicker->hidden = true;
        pagePicker->pages = paging.commentsPages;
        std::weak_ptr<DiscussDetailController> weak = self();
        pagePicker->sureBtn->addTarget(self(), kit::ControlEvent::TouchUpInside, [weak] {
            if (auto s = weak.lock()) s->sureBtnClicked();
        });
        view()->addSubview(pagePicker);
    }
    if (!pagePicker->hidden) {
        pagePicker->dismiss();
        return;
    }
    pagePicker->pages = paging.commentsPages;
    pagePicker->picker->reloadAllComponents();
    // Picker rows count from 0 and pages from 1, so page 3 selects row 2. The max keeps a current
    // page of 0 from asking for row -1.
    pagePicker->picker->selectRow(std::max(0, paging.currentPage - 1), 0, false);
    view()->bringSubviewToFront(pagePicker);
    pagePicker->show();
}

void DiscussDetailController::sureBtnClicked() {
    pagePicker->dismiss();
    // Turns the row back into a page number: row 2 is page 3. Anything below 1, or the page
    // already shown, closes the picker without a request.
    const std::int32_t chosen = pagePicker->picker->selectedRow(0) + 1;
    if (chosen < 1 || chosen == paging.currentPage) return;
    stopVoice();
    loadPage(chosen);
}

// ---- The post ----

void DiscussDetailController::processPost(const kit::Value& detail) {
    // From here on loadPage stops asking for the post's detail and pageArrived no longer calls
    // this method.
    hasPost_ = true;
    post_ = std::make_shared<DiscussDetailPost>(detail);
    discussDetailView->setPost(post_);
    discussDetailView->setData(detail, false);
    discussDetailView->goodPost->hidden = !isFinePost;
    // A post of display type 1 takes its body from a web page, which reports its height later. For
    // the others the extra content height is 0.
    if (post_->displayType == 1) {
        startWebBody(post_->postUrl);
    } else {
        discussDetailView->setContentHeight(0);
    }
    // Stops at the first tag whose lookup gives 1 or more: results of 0, 3 and 5 leave 3. If none
    // does, the last result stays. cellForRow offers deletion only for a value above 0.
    for (const PostTag& tag : post_->postTags) {
        identityPlateID = Users::getCommunityIdentityAtPlateID(tag.tagID);
        if (identityPlateID >= 1) break;
    }
    favouriteLabel->setText(kit::text::format("%d", post_->favourites));
    if (likedFloor(postID, 0)) markPostLiked();
}

// The button is switched off as well as recoloured, so a liked post can't be liked a second time
// from here.
void DiscussDetailController::markPostLiked() {
    likeBtn->setImage(kit::Image::named("ne_detail_favorite_selected"), kit::ControlState::Normal);
    likeBtn->userInteractionEnabled = false;
    favouriteLabel->textColor = PostText::colorFromHexText(std::string("#ff3737"));
}

// Sets up the web body and its callbacks, and calls load last, so no height, link or failure can
// be reported before there is a handler for it.
void DiscussDetailController::startWebBody(const std::string& url) {
    webBody = PostWebBody::make(kit::Screen::main().width);
    webBody->readerPage = scroll;
    std::weak_ptr<DiscussDetailController> weak = self();
    // Each new height lays the head and the page out again; the body keeps the reader's place.
    webBody->onHeight = [weak](double height) {
        auto s = weak.lock();
        if (!s) return;
        s->webHeightKnown_ = true;
        s->discussDetailView->setContentHeight(height);
        // The floors stay as they are: only the head grows, so the page is
        // placed again without reloading them.  Before the first layout the
        // arriving page lays everything out.
        if (s->bottomShown_) s->placePage();
    };
    webBody->onOpenUrl = [weak](const std::string& address) {
        auto s = weak.lock();
        // With the controller gone, or outside a navigation stack, the link is ignored.
        auto nav = s ? s->navigationController() : nullptr;
        if (!nav) return;
        auto page = std::make_shared<AdvertViewController>();
        page->adUrl = address;
        nav->pushViewController(page, true);
    };
    // Only the body has failed here. loading_ follows the request for floors, so it is left alone.
    webBody->onFail = [weak](const std::string&) {
        auto s = weak.lock();
        if (!s) return;
        s->showNoNetwork();
        s->header->endRefreshing();
    };
    discussDetailView->webView = webBody->webView();
    discussDetailView->addSubview(webBody->webView());
    webBody->load(url);
}

// ---- Laying the page out ----

void DiscussDetailController::layoutPage() {
    // The order matters: the reload and placePage make the table measure its rows, and
    // heightForRow sets offsetIndex while it does, so the scroll position can be worked out only
    // after both.
    header->endRefreshing();
    if (!bottomShown_) {
        // Also tells the web body's height callback that a first layout exists and that it may
        // call placePage by itself.
        bottomShown_ = true;
        bottomView->hidden = false;
    }
    // Replies to such a post start anonymous, whoever writes them.
    if (post_ && post_->needAnonymousFollow) commentView->setIsAnonymous(1);
    discussDetailTable->reloadData();
    placePage();
    discussDetailTable->alpha = 1;
    // No floor is wanted, so a newly loaded page opens at its top.
    if (offsetIndex < 0) {
        scroll->setContentOffset({0, 0});
        return;
    }
    // On page 1 the ordinary floors are section 1, below the hot ones; on other pages they are the
    // only section.
    const int section = paging.currentPage == 1 ? 1 : 0;
    const kit::Rect row = discussDetailTable->rectForRow(kit::IndexPath::forRow(offsetIndex, section));
    const double largest = std::max(0.0, scroll->contentSize().height - scroll->frame().height);
    // The row's position is inside the table, so the table's own top is added. A row at 900 in a
    // table at 300 gives 1200; with content 1500 high in a view 555 high, the offset is limited to
    // 945, so the page doesn't stop beyond its end.
    scroll->setContentOffset({0, std::min(row.y + discussDetailTable->frame().y, largest)});
    // Used once. Without the reset, every later page would scroll to the same row number.
    offsetIndex = -1;
}

// Moves and sizes only, without a reload, so it can run for each new web height while someone is
// reading.
void DiscussDetailController::placePage() {
    discussDetailTable->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
    noCommentsImage->hidden = !dataArray.empty();
    const double W = kit::Screen::main().width;
    double tableTop = 0;
    double tableHeight = discussDetailTable->contentSize().height;
    if (paging.currentPage == 1) {
        discussDetailView->hidden = false;
        // Leaves a gap of 9 under the head: a head at 9 that is 200 high ends at 209, and the
        // table starts at 218. On other pages the head is hidden and the table starts at 0.
        tableTop = discussDetailView->frame().maxY() + 9;
        if (dataArray.empty()) {
            tableHeight = kEmptyTableHeight;
            discussDetailTable->separatorStyle = kit::TableView::SeparatorStyle::None;
            noCommentsImage->hidden = false;
        }
    } else {
        discussDetailView->hidden = true;
    }
    discussDetailTable->setFrame({0, tableTop, W, tableHeight});
    discussDetailTable->layoutIfNeeded();
    // At least one point taller than the view, so a page with few floors can still be dragged to
    // reach the refresh header and footer.
    const double contentHeight = std::max(discussDetailTable->frame().maxY(), scroll->frame().height + 1);
    scroll->setContentSize({W, contentHeight});
}

// ---- The floors table ----

const kit::Value& DiscussDetailController::floorAt(const kit::IndexPath& ip) const {
    const kit::Value& list = isHotSection(ip.section) ? hotCommentArray : dataArray;
    // A row outside the list gives the shared null value instead of reading past the end. The
    // returned reference points into the current list, so it mustn't be kept across a page load.
    if (ip.row < 0 || std::size_t(ip.row) >= list.size()) return kNoFloor;
    return list.at(std::size_t(ip.row));
}

// Page 1 has two sections even when there are no hot floors; section 0 is then empty and the
// ordinary floors stay in section 1.
int DiscussDetailController::numberOfSections(kit::TableView&) { return paging.currentPage == 1 ? 2 : 1; }

int DiscussDetailController::numberOfRows(kit::TableView&, int section) {
    return int(isHotSection(section) ? hotCommentArray.size() : dataArray.size());
}

// Cells are reused, so whatever depends on the floor is set again each time, in both directions:
// colours, the like button's state, the reply action and the long press.
std::shared_ptr<kit::TableViewCell> DiscussDetailController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<DiscussDetailCell>(table.dequeueReusableCell(kCellIdentifier, ip));
    auto floor = std::make_shared<DiscussCommentPost>(DiscussCommentPost::initWithData(floorAt(ip)));
    floor->postID = postID;
    cell->delegate = std::static_pointer_cast<FavouritesSuccess>(self());
    cell->setPost(floor);
    cell->commentBtn->tag = floor->index;
    // Without this a reused cell would keep the action of the floor it showed before, and one tap
    // would answer both.
    cell->commentBtn->removeTarget(cell->commentBtn.get());
    cell->commentBtn->addTarget(cell->commentBtn.get(), kit::ControlEvent::TouchUpInside,
                                [weakSelf = std::weak_ptr<DiscussDetailController>(self()), index = floor->index] {
                                    if (auto s = weakSelf.lock()) s->commentAction(index);
                                });
    const bool liked = likedFloor(postID, floor->index);
    cell->zanBtn->zanImage->image = kit::Image::named(liked ? "di_favourite_select" : "di_favourite_normal");
    cell->zanBtn->number->textColor = liked ? kit::Color::rgb(255, 55, 55) : kit::Color::lightGray();
    // A floor already liked can't be liked again; the other case has to switch the button back on
    // for a reused cell.
    cell->zanBtn->userInteractionEnabled = !liked;

    // A reused cell keeps its gestures; they act on whatever floor it shows then.
    std::weak_ptr<DiscussDetailController> weak = self();
    std::weak_ptr<DiscussDetailCell> weakCell = cell;
    if (cell->photoImage->gestureRecognizers().empty()) {
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        tap->addTarget(cell, [weak, weakCell](kit::GestureRecognizer&) {
            auto s = weak.lock();
            auto c = weakCell.lock();
            // Reads the cell's post at the moment of the tap, so the gesture needs no new target
            // when the cell is reused.
            if (s && c && c->post()) s->tapView(*c->post());
        });
        cell->photoImage->userInteractionEnabled = true;
        cell->photoImage->addGestureRecognizer(tap);
    }
    // A hot floor offers no deletion, even to a moderator; its row number refers to the hot list,
    // not to dataArray.
    const bool canDelete = identityPlateID > 0 && !isHotSection(ip.section);
    for (const auto& g : cell->gestureRecognizers()) {
        if (std::dynamic_pointer_cast<kit::LongPressGestureRecognizer>(g)) cell->removeGestureRecognizer(g);
    }
    if (canDelete) {
        auto press = std::make_shared<kit::LongPressGestureRecognizer>();
        press->addTarget(cell, [weak, weakCell](kit::GestureRecognizer& g) {
            auto s = weak.lock();
            auto c = weakCell.lock();
            // A long press passes through several states; acting on the first alone gives one
            // request for each press.
            if (!s || !c || g.state() != kit::GestureRecognizer::State::Began) return;
            // The row is looked up when the press happens, since earlier deletions may have moved
            // the cell since it was set up.
            if (auto path = s->discussDetailTable->indexPathForCell(*c)) s->deleteComment(*path);
        });
        cell->addGestureRecognizer(press);
    }
    return cell;
}

// Besides measuring, it finds the floor the screen was opened at. If index is 23 and row 7 holds
// floor 23, offsetIndex becomes 7 for layoutPage and index becomes 0, so measuring again doesn't
// cause another jump. Hot rows are passed over, as the same floor may also be listed there.
std::optional<double> DiscussDetailController::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    const kit::Value& row = floorAt(ip);
    const DiscussCommentPost floor = DiscussCommentPost::initWithData(row);
    if (index != 0 && !isHotSection(ip.section) && floor.index == index) {
        offsetIndex = ip.row;
        index = 0;
    }
    return DiscussDetailCell::rowHeight(floor);
}

// Must agree with viewForHeader: 30 wherever that returns a heading. On page 1 the comments
// section has one even with no floors, the hot section only when it has rows.
std::optional<double> DiscussDetailController::heightForHeader(kit::TableView&, int section) {
    if (paging.currentPage != 1) return kNoHeader;
    if (section == 1 || !hotCommentArray.empty()) return 30.0;
    return kNoHeader;
}

std::optional<double> DiscussDetailController::heightForFooter(kit::TableView&, int section) {
    // The strip that separates the hot floors from the rest; viewForFooter fills it under the same
    // condition.
    if (isHotSection(section) && !hotCommentArray.empty()) return 9.0;
    return kNoHeader;
}

std::shared_ptr<kit::View> DiscussDetailController::viewForHeader(kit::TableView&, int section) {
    if (paging.currentPage != 1) return nullptr;
    // Shows the post's total from paging, not the number of rows on this page.
    if (section == 1) return sectionHeading(kit::text::format("评论（%d）", paging.commentCount));
    if (!hotCommentArray.empty()) return sectionHeading("热门评论");
    return nullptr;
}

std::shared_ptr<kit::View> DiscussDetailController::viewForFooter(kit::TableView&, int section) {
    if (!isHotSection(section) || hotCommentArray.empty()) return nullptr;
    auto gap = std::make_shared<kit::View>(kit::Rect(0, 0, kit::Screen::main().width, 9));
    // The same grey as the screen's background, so the strip looks like a gap between two blocks.
    gap->backgroundColor = kit::Color::rgb(245, 245, 245);
    return gap;
}

}  // namespace client
