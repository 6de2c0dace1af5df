/*
 * Sets three notice lists side by side in a paging scroll view under a segment bar and keeps the
 * two in step: selectIndex moves the pages, scrollViewDidScroll moves the slider. Red dots mark
 * unread community and system notices; they come from the saved counters at load or from a
 * notification later, and go when their page is reached. viewDidLoad must have run before the
 * paging methods, which use scroll and segment unchecked. The methods at the end open what a
 * notice points to.
 */
#include "src/user/CommunityNotiController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "src/media/ZHRecordTool.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/PostOpening.h"

namespace client {

namespace {

constexpr const char* kMessageCentrePage = "Forum_MessageCentre_Page";
// The segment's top of 64 plus its height of 40, so the pager begins right under it.
constexpr double kPagerTop = 104;

}  // namespace

CommunityNotiController::~CommunityNotiController() = default;

std::shared_ptr<CommunityNotiController> CommunityNotiController::self() {
    // Needs a shared_ptr owner, so it cannot be used in the constructor or the destructor.
    return std::static_pointer_cast<CommunityNotiController>(shared_from_this());
}

void CommunityNotiController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The observer blocks hold the screen weakly, so being registered does not keep it alive.
    std::weak_ptr<CommunityNotiController> weak = self();
    auto& center = kit::NotificationCenter::defaultCenter();
    activeObserver_ = center.addObserver(kit::Application::didBecomeActiveNotification, [weak](const kit::Notification&) {
        // Each return to the foreground loads the post replies again from page 1; the other two
        // lists are not asked for here.
        if (auto s = weak.lock()) s->httpRequest();
    });
    unreadObserver_ = center.addObserver("passPostNotification", [weak](const kit::Notification& note) {
        if (auto s = weak.lock()) s->setUnReadMessage(note);
    });
    setTitle("通知中心");
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;

    segment = RovoSegment::lceSwitchCGRect({0, 64, W, 40});
    segment->setCenter({W / 2, 84});
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"导购通知", "社区通知", "系统通知"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    view()->addSubview(segment);

    const double pagerHeight = screen.height - kPagerTop;
    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, kPagerTop, W, pagerHeight});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    scroll->showsHorizontalScrollIndicator = false;
    scroll->pagingEnabled = true;
    scroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Three pages wide: at W 320 the lists start at 0, 320 and 640.
    scroll->setContentSize({W * 3, pagerHeight});
    view()->addSubview(scroll);

    auto delegate = std::static_pointer_cast<HotViewDelegate>(self());
    newsView = NewsNotiView::initWithFrame({0, 0, W, pagerHeight});
    newsView->delegate = delegate;
    scroll->addSubview(newsView);
    notiView = CommunityNotiView::initWithFrame({W, 0, W, pagerHeight});
    notiView->delegate = delegate;
    notiView->fromController = self();
    scroll->addSubview(notiView);
    systemNoti = SystemNotiView::initWithFrame({W * 2, 0, W, pagerHeight});
    systemNoti->delegate = delegate;
    scroll->addSubview(systemNoti);

    if (CommunityFile::getSystemUnreadMessage() != 0) {
        // With the width split in thirds, the dot falls in the right part of its title's third: at
        // W 360 this one is at x 335 and the community dot at 215.
        systemUnreadView = makeDot(W * 8 / 9 + 15);
        // Added to the root view and not to the pager, so the dot stays over its title while the
        // pages scroll.
        view()->addSubview(systemUnreadView);
    }
    if (CommunityFile::getCommunityUnreadMessage() >= 1) {
        communityUnreadView = makeDot(W * 5 / 9 + 15);
        view()->addSubview(communityUnreadView);
    }
}

// A radius of half the 10-point side makes the square a circle. The caller adds the dot to a view
// and keeps the pointer.
std::shared_ptr<kit::View> CommunityNotiController::makeDot(double x) {
    auto dot = std::make_shared<kit::View>(kit::Rect{x, 69, 10, 10});
    dot->backgroundColor = kit::Color::red();
    dot->layer().cornerRadius = 5;
    return dot;
}

void CommunityNotiController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (carChooseData_.isNull()) return;
    // The car comes back once: the pick is cleared as it is handed over.
    const kit::Value car = carChooseData_;
    carChooseData_ = kit::Value();
    // The pick is already cleared at this point, so one that finds no composer is not tried again
    // at the next appearance.
    if (auto composer = notiView ? notiView->commentView() : nullptr) {
        composer->setCarChooseName(car["name"].stringValue(), car["type"].integerValue(), car["id"].integerValue());
    }
}

void CommunityNotiController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    clearUnreadCounters();
    kit::Analytics::pageBegin(kMessageCentrePage);
}

void CommunityNotiController::viewWillDisappear(bool animated) {
    // Cleared on leaving as well as on appearing, so that counts stored while the screen was
    // showing are reset too.
    clearUnreadCounters();
    BaseViewController::viewWillDisappear(animated);
}

void CommunityNotiController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kMessageCentrePage);
    // Stops playback both when the screen is closed and when another one covers it.
    ZHRecordTool::shareZHRecordTool()->stopPlayAudio();
}

void CommunityNotiController::clearUnreadCounters() {
    // Replaces the user's whole entry at once. Dots already on the screen are left alone;
    // selectIndex and scrolling take them off.
    PlistStore::setValue("community.plist", Users::getUID(), kit::Value("0,0,0"));
}

// ---- Dots ----

void CommunityNotiController::setUnReadMessage(const kit::Notification& note) {
    const double W = kit::Screen::main().width;
    const std::int64_t type = note.object["type"].integerValue();
    // Points at the member itself, so the code below can fill whichever dot the type selects: 6
    // for community, 8 for system. Other types are ignored.
    std::shared_ptr<kit::View>* dot = type == 6 ? &communityUnreadView : type == 8 ? &systemUnreadView : nullptr;
    if (!dot) return;
    // Made and shown on first use; a dot taken off the screen stays off.
    if (!*dot) {
        *dot = makeDot(type == 6 ? W * 5 / 9 + 15 : W * 8 / 9 + 15);
        view()->addSubview(*dot);
    }
    (*dot)->hidden = false;
}

// The first page has no dot. The pointers stay set after removal, and that is how setUnReadMessage
// knows not to make a second dot.
void CommunityNotiController::selectIndex(std::int64_t index) {
    if (index == 1 && communityUnreadView) communityUnreadView->removeFromSuperview();
    if (index == 2 && systemUnreadView) systemUnreadView->removeFromSuperview();
    scroll->setContentOffset({double(index) * kit::Screen::main().width, 0}, false);
}

void CommunityNotiController::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // Offsets of any other scroll view say nothing about the page shown.
    if (&scrollView != scroll.get()) return;
    // Measured in pages: an offset of 480 at width 320 gives 1.5.
    const float progress = float(scrollView.contentOffset().x / kit::Screen::main().width);
    segment->setProgress(progress);
    // A page counts as reached once more than half of it shows: 0.6 takes off the community dot
    // and 1.6 the system dot, while exactly 1.5 still belongs to the middle page. A jump straight
    // to the last page leaves the community dot in place.
    if (progress > 1.5f) {
        if (systemUnreadView) systemUnreadView->removeFromSuperview();
    } else if (progress > 0.5f) {
        if (communityUnreadView) communityUnreadView->removeFromSuperview();
    }
}

// ---- Opening ----

void CommunityNotiController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                                  const std::string& postUID, const std::string& title,
                                                  const std::string& content, bool isFinePost) {
    // The braces fill the post's values by position, so their order matters.
    openListedPost(navigationController().get(), {postID, userName, index, postUID, title, content, isFinePost});
}

// Returns the text between the first two double quotes without its last two characters: "ABCDE" in
// quotes gives ABC. The result is empty when there is no quote or fewer than three characters
// follow it; without a closing quote the text runs to the end.
std::string CommunityNotiController::boardName(const std::string& content) {
    const auto open = content.find('"');
    if (open == std::string::npos) return "";
    const auto close = content.find('"', open + 1);
    const std::string quoted = content.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // Characters, not bytes: a Chinese name loses its last two characters whole.
    std::size_t cut = quoted.size();
    int characters = 0;
    for (std::size_t i = quoted.size(); i > 0; --i) {
        // In UTF-8 the second and later bytes of a character start with the bits 10. Skipping them
        // counts each character once, at its first byte.
        if ((static_cast<unsigned char>(quoted[i - 1]) & 0xC0) == 0x80) continue;
        // Going backwards, cut stops at the start of the second character from the end. For three
        // Chinese characters of three bytes each it moves from 9 to 6 to 3, and the first three
        // bytes remain.
        if (++characters <= 2) cut = i - 1;
    }
    return characters < 3 ? std::string() : quoted.substr(0, cut);
}

void CommunityNotiController::pushToNextControllerWithType(std::int64_t type, const kit::Value&,
                                                           const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav) return;
    switch (type) {
        case 0: {
            // The board's name is cut out of the notice's own text, while its id comes from
            // "target".
            const std::string name = boardName(dataInfo["content"].stringValue());
            ScreenRouter::push(*nav, "carPlate", name,
                               kit::Value{{"tagID", dataInfo["target"].integerValue()}, {"platename", name}});
            break;
        }
        case 1: ScreenRouter::push(*nav, "creditMall", "积分商城", kit::Value::dict()); break;
        case 2: {
            if (!dataInfo.isDict()) return;
            // Type 2 passes the record on as it is; any other type goes to the article screen,
            // wrapped under "newsInfo".
            if (dataInfo["type"].integerValue() == 2) {
                // A record with its pictures opens at once; otherwise the gallery fetches it by id.
                ScreenRouter::push(*nav, "imageNews", "图集", dataInfo);
            } else {
                ScreenRouter::push(*nav, "article", "文章", kit::Value{{"newsInfo", dataInfo}, {"newsType", 1}});
            }
            break;
        }
        default: break;
    }
}

}  // namespace client
