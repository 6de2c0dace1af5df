/*
 * Builds a page of buttons, each of which opens one shared pop-up control or screen. viewDidLoad
 * lays everything out once and wires the handlers, so nothing pops up until a tap. Pieces that a
 * later tap or callback needs again stay in members, while the bubble, alert, menu, recorder panel
 * and first-use card are made fresh for each tap. Two controls report back to the screen itself:
 * the pin dialog through finishTopic and the first-use card through clickCertainBtnInView. The
 * page can be opened by its router name only after registerTarget has run.
 */
#include "demo/ControlsScreen.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "kit/ui/Window.h"
#include "src/media/QRFirstInNoticeView.h"
#include "src/media/RecorderView.h"
#include "src/net/WebService.h"
#include "src/ui/BaseAlertView.h"
#include "src/ui/DUBubbleView.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/GDPopoverView.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {
// How long the hint bubble stays up before it is dismissed.
constexpr double kBubbleSeconds = 7;
}  // namespace

// The factory ignores the data it is opened with and makes a new screen on each call, owned by a
// shared_ptr as viewDidLoad requires.
void ControlsScreen::registerTarget() {
    ScreenRouter::registerScreen(kTarget, [](const kit::Value&) { return std::make_shared<ControlsScreen>(); });
}

// Attaches the button to parent before returning it, so callers may chain addTarget on the result
// without keeping it.
std::shared_ptr<kit::Button> ControlsScreen::addButton(kit::View& parent, const char* title, double y) {
    auto button = std::make_shared<kit::Button>(kit::Rect{20, y, 160, 36});
    button->setTitle(title);
    button->setTitleColor(kit::Color::rgb(4, 19, 27));
    button->backgroundColor = kit::Color::rgb(255, 205, 52);
    parent.addSubview(button);
    return button;
}

void ControlsScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("弹出控件");
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Handlers hold the screen weakly: sizeRow_, for one, is owned by the screen and owns buttons
    // whose handlers point back here, so a strong pointer would keep the screen alive for ever.
    std::weak_ptr<ControlsScreen> weak = std::static_pointer_cast<ControlsScreen>(shared_from_this());
    auto page = view();
    std::weak_ptr<kit::View> weakPage = page;

    addButton(*page, "提示气泡", 80)->addTarget(this, kit::ControlEvent::TouchUpInside, [weakPage] {
        auto page = weakPage.lock();
        if (!page) return;
        auto bubble = std::make_shared<DUBubbleView>("发帖成功，可在”最新“查看", 250, kit::Point{20, 116}, 2);
        page->addSubview(bubble);
        std::weak_ptr<DUBubbleView> b = bubble;
        // The animation block is empty; the call is there for its completion, which dismisses the
        // bubble if it still exists.
        kit::View::animate(kBubbleSeconds, [] {}, [b](bool) {
            if (auto s = b.lock()) s->dismiss();
        });
    });

    addButton(*page, "弹窗", 130)->addTarget(this, kit::ControlEvent::TouchUpInside, [] {
        auto window = kit::Window::keyWindow();
        if (!window) return;
        // Sized to the window and added to it rather than to the page, so the alert also covers
        // the bars around the page.
        auto alert = std::make_shared<BaseAlertView>(window->bounds());
        auto text = std::make_shared<kit::Label>(kit::Rect{20, 130, 240, 30});
        text->setText("加油成功");
        text->textAlignment = kit::TextAlignment::Center;
        alert->mainView->addSubview(text);
        window->addSubview(alert);
        alert->show();
    });

    // The condition row: a car-type button opens the size classes under it.
    auto area = std::make_shared<kit::View>(kit::Rect{0, 180, kit::Screen::main().width, 175});
    // The area spans y 180 to 355 on the page, ending above the menu button at 370. The car-type
    // button's y of 0 is relative to it.
    page->addSubview(area);
    auto carType = addButton(*area, "车型", 0);
    // Not added to any view here: the popover receives it as content at each showing, and the
    // member keeps it alive in between.
    sizeRow_ = std::make_shared<kit::View>(kit::Rect{0, 0, kit::Screen::main().width, 50});
    sizeRow_->backgroundColor = kit::Color::white();
    const char* classes[] = {"微型车", "小型车", "紧凑型车"};
    for (int i = 0; i < 3; ++i) {
        // The choices start at x 10, 100 and 190; at 80 wide, that leaves 10 points between them.
        auto choice = std::make_shared<kit::Button>(kit::Rect{10.0 + 90 * i, 10, 80, 30});
        choice->setTitle(classes[i]);
        choice->setTitleColor(kit::Color::darkGray());
        choice->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
            // pane_ is read at tap time, so wiring this before pane_ is assigned below is fine.
            if (auto s = weak.lock()) s->pane_->dismiss_car();
        });
        sizeRow_->addSubview(choice);
    }
    pane_ = Beakpane::popover();
    pane_->animationSpring = true;
    pane_->maskType = 1;
    std::weak_ptr<kit::View> weakArea = area;
    carType->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, weakArea] {
        auto s = weak.lock();
        auto a = weakArea.lock();
        // In the area the button covers x 20 to 180 and y 0 to 36, so {100, 40} is its horizontal
        // centre, 4 points under its bottom edge.
        if (s && a) s->pane_->showAtPointInCarView({100, 40}, Beakpane::kBelow, s->sizeRow_, a);
    });

    addButton(*page, "菜单", 370)->addTarget(this, kit::ControlEvent::TouchUpInside, [] {
        // The menu button's bottom edge is 370 + 36 = 406 and its centre is x 100, so the menu
        // hangs from the middle of that edge.
        auto menu = GDPopoverView::initWithPoint({100, 406}, {"分享", "举报此帖", "收藏"}, {});
        menu->selectRowAtIndex = [](int index) {
            // Must list the same titles in the same order as the menu above, since only the row's
            // index comes back.
            const char* picked[] = {"分享", "举报此帖", "收藏"};
            if (index >= 0 && index < 3) kit::Toast::show(std::string("选了：") + picked[index]);
        };
        menu->show();
    });

    avatar_ = std::make_shared<kit::ImageView>(kit::Rect{kit::Screen::main().width - 100, 420, 80, 80});
    avatar_->image = kit::Image::filled(kit::Color::rgb(200, 120, 40), {80, 80});
    avatar_->userInteractionEnabled = true;
    page->addSubview(avatar_);
    addButton(*page, "看大图", 440)->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        auto s = weak.lock();
        if (!s) return;
        // The image and its window frame are read at the tap, so the viewer gets the avatar's
        // position at that moment.
        DisplayImageView::initWithImage(s->avatar_->image, s->avatar_->frameInWindow(),
                                        "http://img.vantrel.test/car/1.jpg");
    });

    // The composers' media pieces, until the composers land: the hold-to-talk
    // panel and the web editor's first-use card (its confirm opens the scanner).
    addButton(*page, "按住说话", 510)->addTarget(this, kit::ControlEvent::TouchUpInside, [weakPage] {
        auto page = weakPage.lock();
        if (!page) return;
        const double w = kit::Screen::main().width;
        page->addSubview(std::make_shared<RecorderView>(kit::Rect{(w - 250) / 2, 200, 250, 200}));
    });
    // The zones page and the hot boards, until the community home hosts them.
    const double right = kit::Screen::main().width - 180;
    auto zones = addButton(*page, "专区页", 80);
    // Overrides the left-column frame from addButton. On a 375-point screen right is 195, so the
    // button ends at 355, 20 points from the edge.
    zones->setFrame({right, 80, 160, 36});
    zones->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto nav = s->navigationController()) ScreenRouter::push(*nav, "zones", "专区", kit::Value::dict());
    });
    auto hot = addButton(*page, "热门专区", 130);
    hot->setFrame({right, 130, 160, 36});
    hot->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->showHotBoards();
    });

    addButton(*page, "高级编辑提示", 560)->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        auto s = weak.lock();
        auto window = kit::Window::keyWindow();
        if (!s || !window) return;
        auto notice = QRFirstInNoticeView::make(window->bounds());
        // Set before the card is shown, so that its confirm reaches clickCertainBtnInView.
        notice->delegate = s;
        notice->showinView(window);
    });

    // The pin dialog, which no screen opens, and the head image's ripple.
    addButton(*page, "置顶标题", 610)->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        auto s = weak.lock();
        if (!s) return;
        // Each tap replaces the dialog; the member lets finishTopic find the current one.
        s->pinDialog_ = AddToTopView::initWithTitle("请输入置顶标题", s, "确定");
        s->view()->addSubview(s->pinDialog_);
        s->pinDialog_->setContent("");
        s->pinDialog_->show();
    });
    head_ = std::make_shared<HeadImageView>(kit::Rect{kit::Screen::main().width - 100, 560, 71, 71});
    head_->innerImage->image = kit::Image::named("di_plate_icon_normal", {69, 69});
    head_->userInteractionEnabled = true;
    auto ripple = std::make_shared<kit::TapGestureRecognizer>();
    // head_ will own the recognizer, so its handler must not own head_ in return.
    std::weak_ptr<HeadImageView> weakHead = head_;
    ripple->addTarget(head_, [weakHead](kit::GestureRecognizer&) {
        auto head = weakHead.lock();
        if (!head) return;
        if (head->isAnimating) {
            head->stopAnimating();
        } else {
            head->startAnimating();
        }
    });
    head_->addGestureRecognizer(ripple);
    page->addSubview(head_);
}

// Called with the title entered in the pin dialog; the null check covers a call made before any
// dialog exists.
void ControlsScreen::finishTopic(const std::string& title) {
    kit::Toast::show("置顶标题：" + title);
    if (pinDialog_) pinDialog_->dismiss();
}

// Creates the pop-up on first use and reuses it afterwards. It joins the window at once, but
// show() waits for the server's reply, which may come after the screen or pop-up is gone.
void ControlsScreen::showHotBoards() {
    auto window = kit::Window::keyWindow();
    if (!window) return;
    if (!hotBoards_) {
        hotBoards_ = FocusPlateView::initWithFrame(window->bounds());
        std::weak_ptr<FocusPlateView> weakPopup = hotBoards_;
        // Wired inside the creation branch, so reopening the pop-up does not add a second handler
        // to the button.
        hotBoards_->changePlatesBtn->addTarget(hotBoards_, kit::ControlEvent::TouchUpInside, [weakPopup] {
            if (auto p = weakPopup.lock()) {
                p->show();
                p->changeFocusWithAnimate(true);
            }
        });
    }
    window->addSubview(hotBoards_);
    std::weak_ptr<FocusPlateView> weakPopup = hotBoards_;
    WebService::getTagsOfCommunityWithOp_type(
        11, 0, 1,
        [weakPopup](kit::Value reply, kit::Value) {
            auto popup = weakPopup.lock();
            // as_const selects read-only access, so looking up a missing key cannot alter the
            // reply.
            const kit::Value& boards = std::as_const(reply)["postTags"];
            if (!popup) return;
            // A missing, non-array or empty list ends in an error message, leaving the pop-up's
            // previous boards untouched.
            if (!boards.isArray() || boards.empty()) {
                kit::ProgressHUD::showErrorWithStatus("暂时还没有热门专区");
                return;
            }
            // The boards are set before showing, so the pop-up never opens on the previous list;
            // this first change passes false, the button's later ones true.
            popup->setDataSource(boards);
            popup->show();
            popup->changeFocusWithAnimate(false);
        },
        [](const kit::HttpError&) {});
}

// Does nothing when the screen is not inside a navigation controller.
void ControlsScreen::clickCertainBtnInView(kit::View*) {
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "webEditorScan", "进入高级编辑模式", kit::Value::dict());
}

}  // namespace client
