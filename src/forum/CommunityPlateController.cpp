/*
 * Builds a board's page and keeps its rows and header in step with the server's replies.
 * viewDidLoad lays out the picture, the overlay on it and the sort bar; a sort button then turns
 * its index into a post style and an order and restarts the list. discussRequestWithType sends the
 * request, and the reply goes on to firstPageArrived, nextPageArrived or pageFailed. Once rows or
 * header have changed, refreshUI passes the new content size to the `scroll` relay. The paging
 * counter and the first-page generation are shared between the request and these handlers.
 */
#include "src/forum/CommunityPlateController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "src/forum/BoardName.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kTopicYellow = kit::Color::rgb(255, 205, 52);
const kit::Color kSortOrange = kit::Color::rgb(255, 130, 0);
const kit::Color kSortBorder = kit::Color::rgb(230, 230, 230);
constexpr int kSortTag = 200;
// The title stops short of the follow button whatever the board's name.
constexpr double kTitleRightMargin = 100;

}  // namespace

void CommunityPlateController::viewDidLoad() {
    DiscussBaseController::viewDidLoad();
    currentPostType = 0;
    plateStyle = 0;
    auto weak = weakSelf<CommunityPlateController>(this);
    loginToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->updatePlateInfo();
        });
    headerView->backgroundColor = kit::Color::rgb(245, 245, 245);
    navigationView->backgroundColor = kit::Color::black().withAlpha(0);
    // The order sets what lies on top: the picture goes into the header before the overlay, and
    // the sort bar joins the page before the navigation bar is brought to the front, or it would
    // cover that bar as it slides up.
    topImageViewLayout();
    topLayout();
    initSortView();
    view()->bringSubviewToFront(navigationView);
    // The list's drag ends stand in for the relay's, which takes no touches.
    discussView->discussTable->addObserver(this, [weak](kit::ScrollView& s, kit::ScrollView::Change change) {
        auto self = weak.lock();
        // A Dragging change counts only once the drag is over; settling the header while a finger
        // still holds the list would pull it away.
        if (self && change == kit::ScrollView::Change::Dragging && !s.isDragging()) self->setScrollOffY(s);
    });
}

void CommunityPlateController::viewDidAppear(bool animated) {
    DiscussBaseController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Forum_Special_Page");
}

void CommunityPlateController::viewDidDisappear(bool animated) {
    DiscussBaseController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Forum_Special_Page");
}

void CommunityPlateController::updatePlateInfo() { refreshHeader->beginRefreshing(); }

// Makes a new centred label and adds it to superView, in spite of its name. Callers keep the
// returned pointer only for labels whose text changes later; fixed captions ignore it.
std::shared_ptr<kit::Label> CommunityPlateController::setFrame(const kit::Rect& frame, const kit::Font& font,
                                                               const std::string& text, const kit::Color& color,
                                                               const std::shared_ptr<kit::View>& superView) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = font;
    label->setText(text);
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Center;
    superView->addSubview(label);
    return label;
}

void CommunityPlateController::topImageViewLayout() {
    const double w = kit::Screen::main().width;
    topImageView = std::make_shared<kit::ImageView>(kit::Rect(0, 0, w, kPictureHeight));
    topImageView->backgroundColor = kit::Color::rgb(4, 19, 27);
    topImageView->userInteractionEnabled = true;
    topImageView->contentMode = kit::ContentMode::ScaleAspectFill;
    topImageView->setClipsToBounds(true);
    headerView->addSubview(topImageView);
}

void CommunityPlateController::topLayout() {
    const double w = kit::Screen::main().width;
    auto self = std::static_pointer_cast<CommunityPlateController>(shared_from_this());
    discussView->discussViewDelegate = std::static_pointer_cast<DiscussViewDelegate>(self);
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));

    auto overlay = std::make_shared<kit::View>(kit::Rect(0, 0, w, kPictureHeight));
    headerView->addSubview(overlay);

    plateImageView = std::make_shared<HeadImageView>(kit::Rect(16, 75, 71, 71), true);
    plateImageView->innerImage->image = kit::Image::named("di_plate_icon_normal", {69, 69});
    overlay->addSubview(plateImageView);

    const kit::Color white = kit::Color::white();
    titleLabel = setFrame({96, 92, 80, 20}, kit::Font::system(16), "", white, overlay);
    setFrame({96, 116, 45, 15}, kit::Font::system(13), "详情>>", white, overlay);
    const char* const titles[] = {"成员", "活跃度", "今日帖子"};
    // Three equal columns: on a width of 375 the captions start at 0, 125 and 250, each 21 points
    // below the count of its column.
    for (int i = 0; i < 3; ++i) setFrame({i * w / 3, 180, w / 3, 15}, kit::Font::system(13), titles[i], white, overlay);

    auto weak = weakSelf<CommunityPlateController>(this);
    detailBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // Spans the full width from y 64 to 139. activeBtn lies inside that strip and is added later,
    // so it stays on top and takes its own taps.
    detailBtn->setFrame({0, 64, w, 75});
    detailBtn->accessibilityIdentifier = "plateDetail";
    detailBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->plateDetail();
    });
    overlay->addSubview(detailBtn);

    activeBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    activeBtn->setFrame({w - 90, 95, 75, 30});
    activeBtn->setTitleColor(kit::Color::rgb(51, 51, 51));
    activeBtn->backgroundColor = kTopicYellow;
    activeBtn->layer().cornerRadius = 14;
    activeBtn->titleLabel()->font = kit::Font::system(16);
    // Hidden until refreshTopData knows whether the board is followed, since the caption depends
    // on it.
    activeBtn->hidden = true;
    activeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->activePlate();
    });
    overlay->addSubview(activeBtn);

    memberLabel = setFrame({0, 159, w / 3, 15}, kit::Font::system(14), "", white, overlay);
    activityLabel = setFrame({w / 3, 159, w / 3, 15}, kit::Font::system(14), "", white, overlay);
    postCountLabel = setFrame({2 * w / 3, 159, w / 3, 15}, kit::Font::system(14), "", white, overlay);

    discussView->discussTable->setTableHeaderView(headerView);
}

void CommunityPlateController::initSortView() {
    const double w = kit::Screen::main().width;
    // Added to the page and not to headerView, so that layoutHeaderForOffset can hold it below the
    // navigation bar while the header scrolls away.
    sortView = std::make_shared<kit::View>(kit::Rect(0, kPictureHeight, w, kSortHeight));
    sortView->backgroundColor = kit::Color::white();
    sortView->layer().borderWidth = 0.5;
    sortView->layer().borderColor = kSortBorder;
    view()->addSubview(sortView);
    // topicID has to be set before the view loads, as the caption is chosen once here. It matches
    // postFilterIndex, where index 2 is an order of its own in a topic but the fine style on a
    // board.
    const std::string third = topicID > 0 ? "最热" : "精华";
    const std::string titles[] = {"最新回复", "最新发帖", third};
    auto weak = weakSelf<CommunityPlateController>(this);
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        button->setFrame({i * w / 3, 0, w / 3, kSortHeight});
        button->backgroundColor = kit::Color::white();
        button->titleLabel()->font = kit::Font::system(14);
        button->tag = kSortTag + i;
        button->setTitle(titles[i]);
        button->setTitleColor(i == 0 ? kSortOrange : kit::Color::black());
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            if (auto s = weak.lock()) s->postFilterAction(static_cast<kit::Button&>(sender));
        });
        sortView->addSubview(button);
    }
    // The dividers are added after the buttons, whose white backgrounds would otherwise cover
    // them.
    for (int i = 1; i < 3; ++i) {
        auto line = std::make_shared<kit::View>(kit::Rect(i * w / 3, 10, 1, 20));
        line->backgroundColor = kSortBorder;
        sortView->addSubview(line);
    }
}

void CommunityPlateController::postFilterAction(kit::Button& button) {
    if (button.tag == currentPostType + kSortTag) return;
    currentPostType = int(button.tag) - kSortTag;
    for (int i = 0; i < 3; ++i) {
        auto b = std::dynamic_pointer_cast<kit::Button>(sortView->viewWithTag(kSortTag + i));
        if (b) b->setTitleColor(i == currentPostType ? kSortOrange : kit::Color::black());
    }
    postFilterIndex(currentPostType);
}

// On a board, index 0 gives the main style with order 1, index 1 the main style with order 0, and
// index 2 the fine style with order 1. In a topic the style is left alone and indices 0, 1 and 2
// become orders 1, 0 and 2. Both values must be in place before restartList, because the request
// reads them.
void CommunityPlateController::postFilterIndex(std::int64_t index) {
    if (topicID < 1) {
        discussView->postStyle = index == 2 ? DiscussionView::kStyleFine : DiscussionView::kStyleMain;
        discussView->orderStyle = index == 2 ? 1 : 1 - index;
    } else {
        discussView->orderStyle = index > 1 ? index : 1 - index;
    }
    restartList();
}

// ---- Pages ----

void CommunityPlateController::discussRequestWithType(int type, DiscussionView& list) {
    list.discussTable->scrollEnabled = true;
    // Type 0 asks for page 1 whatever the counter says; other types take discussionPage as already
    // stepped to the page wanted.
    const std::int64_t page = type == 0 ? 1 : discussionPage;
    // A first-page request takes a new number and its reply carries it along; a next page leaves
    // the number alone.
    const std::uint64_t generation = type == 0 ? ++firstPageGeneration_ : firstPageGeneration_;
    auto weak = weakSelf<CommunityPlateController>(this);
    WebService::getCommunityPostsWithtagID(
        tagID, int(list.postStyle), page, 0, int(list.orderStyle), topicID,
        [weak, type, generation](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self) return;
            // A server error (-1/-2) is no page: what the board shows stays.
            if (reply["result"]["status"].intValue() != 1) {
                self->pageFailed(type);
                return;
            }
            if (type != 0) {
                self->nextPageArrived(reply);
                return;
            }
            // The refresh icon finishes its turn first.
            kit::RunLoop::main().schedule(kFirstPageDelay, [weak, reply, generation] {
                if (auto s = weak.lock()) s->firstPageArrived(reply, generation);
            });
        },
        [weak, type](const kit::HttpError&) {
            if (auto self = weak.lock()) self->pageFailed(type);
        });
}

void CommunityPlateController::endFooter(std::size_t count) {
    footer->endRefreshingForPage(count);
}

void CommunityPlateController::nextPageArrived(const kit::Value& reply) {
    const kit::Value& posts = reply["postDetail"];
    const std::size_t count = posts.isArray() ? posts.size() : 0;
    if (count > 0) {
        kit::Value& rows = discussView->postStyle == DiscussionView::kStyleMain ? discussView->latestArray
                                                                                : discussView->hotArray;
        // A style that hasn't been filled yet may hold no array, so one is made before rows are
        // pushed.
        if (!rows.isArray()) rows = kit::Value::array();
        for (const kit::Value& p : posts.arr()) {
            kit::Value post = p;
            CommonUtils::convertNullData(post);
            rows.push(std::move(post));
        }
    }
    // An empty page leaves paging open; the counter keeps its step.
    if (count == 0) {
        footer->endRefreshing();
    } else {
        endFooter(count);
    }
    discussView->showDiscussViewWithAnimate(false);
    refreshUI();
}

// Runs after kFirstPageDelay, so the check also catches a request sent during those 0.2 seconds:
// if reply 3 is waiting when request 4 goes out, 3 is dropped and the page waits for 4.
void CommunityPlateController::firstPageArrived(const kit::Value& reply, std::uint64_t generation) {
    // A later first page is on its way (a new sort, a reload): this one is stale.
    if (generation != firstPageGeneration_) return;
    showFirstPage(reply);
}

// Rows come first, then the header, then the layout. refreshTopData may change the header's
// height, so refreshUI has to follow it, and the empty state comes after both because its place is
// measured from that height.
void CommunityPlateController::showFirstPage(const kit::Value& reply) {
    refreshHeader->endRefreshing();
    discussionPage = 1;
    if (noNetworkView) noNetworkView->hidden = true;
    discussView->discussTable->scrollEnabled = true;
    const kit::Value& posts = reply["postDetail"];
    const kit::Value list = posts.isArray() ? posts : kit::Value::array();
    if (discussView->postStyle == DiscussionView::kStyleFine) {
        kit::Value rows = kit::Value::array();
        for (const kit::Value& p : list.arr()) {
            kit::Value post = p;
            CommonUtils::convertNullData(post);
            rows.push(std::move(post));
        }
        discussView->hotArray = std::move(rows);
    } else {
        discussView->discussDataProcess(list, tagID);
    }
    refreshTopData(reply["postTagUserInfo"]);
    // Read after refreshTopData, which may just have made tagModel; the pointer is still null if
    // no reply has carried the board's details, hence the 0.
    discussView->plateIdentifier = tagModel ? tagModel->plateIdentifier : 0;
    endFooter(list.size());
    discussView->showDiscussViewWithAnimate(true);
    refreshUI();
    discussView->discussTable->setContentOffset({0, 0});
    scroll->setContentOffset({0, 0});
    if (list.empty()) noNetworkWithtype(0);
    // Set directly as well, so the bar is in its open place even if the offsets were already 0 and
    // no scroll event follows.
    sortView->setFrame({0, kPictureHeight, kit::Screen::main().width, kSortHeight});
}

void CommunityPlateController::pageFailed(int type) {
    // Gives back the step taken for the page that failed: with the counter at 3 it returns to 2,
    // so the next attempt asks for page 3 again. Page 1 is the floor.
    if (type == 1 && discussionPage > 1) discussionPage -= 1;
    refreshHeader->endRefreshing();
    footer->endRefreshing();
    discussView->showDiscussViewWithAnimate(false);
    refreshUI();
    const bool main = discussView->postStyle == DiscussionView::kStyleMain;
    // In the main style, entries in topArray alone are enough to count as content. A hotArray that
    // isn't an array yet counts as empty.
    const bool empty = main ? discussView->latestArray.empty() && discussView->topArray.empty()
                            : !discussView->hotArray.isArray() || discussView->hotArray.empty();
    if (empty && (main || discussView->postStyle == DiscussionView::kStyleFine)) noNetworkWithtype(1);
}

// Hands the header over again so the table takes its present height, then copies the content size
// to the relay, which must be able to reach the same offsets as the table. The order matters, as
// the header is part of that size.
void CommunityPlateController::refreshUI() {
    discussView->discussTable->setTableHeaderView(headerView);
    scroll->setContentSize(discussView->discussTable->contentSize());
}

// ---- Header ----

std::string CommunityPlateController::boardTitle() const { return boardDisplayName(platename, plateStyle == 1); }

void CommunityPlateController::refreshTopData(const kit::Value& info) {
    if (!info.isDict()) return;
    const double w = kit::Screen::main().width;
    activeBtn->hidden = false;
    tagModel = std::make_shared<TagDetailModel>(TagDetailModel::initWithData(info));
    // Must be set before boardTitle is called below, since the displayed name depends on it.
    plateStyle = tagModel->carSeriesID > 0 ? 1 : 0;
    // Opened by id alone: the board names itself.
    if (platename.empty()) platename = tagModel->tagname;

    titleLabel->numberOfLines = 0;
    titleLabel->setText(boardTitle());
    const kit::Rect f = titleLabel->frame();
    // The huge width measures the name unwrapped. On a screen 375 wide with the label at x 96 the
    // cap is 375 - 96 - 100 = 179: a name needing 120.3 gets 121, one needing 210 gets 179.
    const double fitted = titleLabel->sizeThatFits({1e6, f.height}).width;
    titleLabel->setFrame({f.x, f.y, std::min(std::ceil(fitted), w - f.x - kTitleRightMargin), f.height});
    // Made once, on the first reply with details; later replies change only its text and size.
    // Until then layoutHeaderForOffset finds it null and skips it.
    if (!titleImageView) {
        titleImageView = std::make_shared<kit::Label>(titleLabel->frame());
        titleImageView->font = titleLabel->font;
        titleImageView->textColor = titleLabel->textColor;
        titleImageView->textAlignment = kit::TextAlignment::Center;
        titleImageView->hidden = true;
        // In the bar, so it stays above the list as the header collapses.
        navigationView->addSubview(titleImageView);
    }
    titleImageView->setText(boardTitle());
    // Bounds rather than a frame, so the centre that layoutHeaderForOffset moves with the scroll
    // isn't reset.
    titleImageView->setBounds({0, 0, titleLabel->frame().width, titleLabel->frame().height});

    auto& loader = kit::ImageLoader::shared();
    if (!tagModel->plateBgImageString.empty()) loader.setImage(topImageView, tagModel->plateBgImageString);
    loader.setImage(plateImageView->innerImage, tagModel->plateImageString,
                    kit::Image::named("di_plate_icon_normal", {69, 69}));

    activeBtn->setTitle(tagModel->isFocused ? "加油" : "关注");
    if (tagModel->isFocused) {
        checkActiveStatus();
    } else {
        activeBtn->backgroundColor = kTopicYellow;
    }
    memberLabel->setText(tagModel->members);
    postCountLabel->setText(tagModel->postCount);
    activityLabel->setText(tagModel->activity);

    kit::Rect header = headerView->frame();
    // noticeView() makes the row on its first call, in either branch. Only the header's frame
    // changes here; the table takes the new height when refreshUI hands it the header.
    if (discussView->noticeModel) {
        noticeView()->topTitleLabel->setText(discussView->noticeModel->topic);
        noticeView()->hidden = false;
        header.height = kNoticeHeaderHeight;
    } else {
        noticeView()->hidden = true;
        header.height = kHeaderHeight;
    }
    headerView->setFrame(header);
}

// The base has to go first, since placeStateView returns false while there is no noNetworkView.
// The second call happens only when the view was moved, and it goes to the base, so it can't loop.
void CommunityPlateController::noNetworkWithtype(int type) {
    DiscussBaseController::noNetworkWithtype(type);
    // Laid out again for its new height.
    if (placeStateView()) DiscussBaseController::noNetworkWithtype(type);
}

bool CommunityPlateController::placeStateView() {
    if (!noNetworkView) return false;
    const kit::Size screen{kit::Screen::main().width, kit::Screen::main().height};
    // The state view starts at kStateTop under a header of kHeaderHeight and moves down by
    // whatever the header has beyond that; a shorter header doesn't lift it.
    const double top = std::max(kStateTop, headerView->frame().height + kStateTop - kHeaderHeight);
    const kit::Rect below{0, top, screen.width, screen.height - top};
    if (noNetworkView->frame() == below) return false;
    noNetworkView->setFrame(below);
    return true;
}

// Made on first use and hidden until refreshTopData finds a notice. The tap holds the page weakly,
// because the page owns this row and a strong capture would keep both alive.
std::shared_ptr<DiscussTopCell> CommunityPlateController::noticeView() {
    if (noticeView_) return noticeView_;
    const double w = kit::Screen::main().width;
    noticeView_ = DiscussTopCell::initWithTitle("公告");
    noticeView_->setFrame({0, kStateTop, w, 36});
    noticeView_->backgroundColor = kit::Color::white();
    noticeView_->layer().borderWidth = 0.5;
    noticeView_->layer().borderColor = kSortBorder;
    noticeView_->hidden = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    auto weak = weakSelf<CommunityPlateController>(this);
    tap->addTarget(noticeView_, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->noticeTap();
    });
    noticeView_->addGestureRecognizer(tap);
    headerView->addSubview(noticeView_);
    return noticeView_;
}

}  // namespace client
