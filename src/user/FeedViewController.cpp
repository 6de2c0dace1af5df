/*
 * Runs the feedback form from building its fields to posting them. The list of types is requested
 * on loading and fills two parallel arrays that the drop-down menu reads; choosing a row stores
 * the type's id. finish() has check() test the inputs and then send() posts them, with sending_
 * holding off a second post until the first is answered. Callbacks that touch the screen hold it
 * weakly, so an answer arriving after it has closed leaves it alone.
 */
#include "src/user/FeedViewController.h"

#include <cstdio>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/net/ReportRequest.h"
#include "src/net/RequestParams.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kFeedPageName = "Feedback_Page";
const kit::Color kText = kit::Color::rgb(51, 51, 51);
const kit::Color kHint = kit::Color::rgb(179, 179, 179);  // #b3b3b3

std::string remainingText(std::size_t length) {
    // Subtracted as signed numbers: with std::size_t a text over the limit would wrap round to a
    // huge remainder. A negative result is shown as 0.
    const long left = long(FeedViewController::kMaxLength) - long(length);
    char text[64];
    std::snprintf(text, sizeof text, "您还可以输入%ld位", left < 0 ? 0L : left);
    return text;
}

std::shared_ptr<kit::Label> caption(const kit::Rect& frame, const std::string& text) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(14);
    label->textColor = kText;
    label->setText(text);
    return label;
}

}  // namespace

// Length is counted in UTF-16 units, so a common Chinese character takes one and most emoji take
// two or more.
std::string FeedViewController::limitedText(const std::string& text) {
    if (kit::text::utf16Length(text) <= kMaxLength) return text;
    // The prefix leaves out a pair the cut would split: 149 units then.
    return kit::text::utf16Prefix(text, kMaxLength);
}

void FeedViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    // The views come first because the answer to requestTypes() reloads the menu, which must exist
    // by then.
    initView();
    requestTypes();
}

void FeedViewController::initView() {
    setTitle("意见反馈");
    // -1 stands for no choice yet; check() refuses any negative value.
    feedbackType_ = -1;
    const double width = kit::Screen::main().width;
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    auto scroll = std::make_shared<BaseScrollView>(
        kit::Rect{0, kNavigationHeight, width, kit::Screen::main().height - kNavigationHeight});
    scroll->alwaysBounceVertical = true;
    view()->addSubview(scroll);
    scrollView = scroll;
    // views_ keeps strong references, while members such as emailTextField are weak and have to be
    // locked at each use.
    views_.push_back(scroll);
    // The handlers below are stored in views this screen holds, so a strong capture would form a
    // cycle and the screen would never be freed.
    auto weak = weakSelf<FeedViewController>(this);

    auto typeCaption = caption({18, 46.5, width - 36, 25}, "反馈类型");
    scroll->addSubview(typeCaption);

    auto chosen = std::make_shared<kit::Label>(kit::Rect{28, 76.5, width - 56, 40});
    chosen->font = kit::Font::system(14);
    chosen->textColor = kHint;
    chosen->setText("请选择反馈类型");
    chosen->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectTypeClicked();
    });
    chosen->addGestureRecognizer(tap);
    selectType = chosen;

    auto emailCaption = caption({18, 126.5, width - 36, 25}, "联系邮箱");
    auto email = std::make_shared<kit::TextField>(kit::Rect{18, 156.5, width - 36, 40});
    email->backgroundColor = kit::Color::white();
    email->layer().cornerRadius = 7;
    email->placeholder = "请输入您的邮箱，方便我们回复您";
    email->placeholderColor = kHint;
    emailTextField = email;

    auto textCaption = caption({18, 206.5, width - 36, 25}, "补充说明");
    auto text = std::make_shared<kit::TextView>(kit::Rect{18, 236.5, width - 36, 150});
    // White like the platform's text view, so the box shows where to type on the grey page.
    text->backgroundColor = kit::Color::white();
    text->layer().cornerRadius = 7;
    text->setDelegate(std::dynamic_pointer_cast<kit::TextViewDelegate>(shared_from_this()));
    feedbackTextField = text;
    auto hint = std::make_shared<kit::Label>(kit::Rect{26, 244.5, width - 52, 20});
    hint->font = kit::Font::system(14);
    hint->textColor = kHint;
    hint->setText("请详细描述您遇到的问题或建议");
    // The hint lies over the text box, so it must let touches through; otherwise a tap on its
    // words would not start editing.
    hint->userInteractionEnabled = false;
    hintLab = hint;
    auto counter = std::make_shared<kit::Label>(kit::Rect{18, 391.5, width - 36, 20});
    counter->font = kit::Font::system(12);
    counter->textColor = kHint;
    counter->textAlignment = kit::TextAlignment::Right;
    counter->setText(remainingText(0));
    hintTextLab = counter;

    auto phone = std::make_shared<kit::Button>(kit::Rect{18, 426.5, width - 36, 40});
    phone->setTitle("客服电话：" + kit::Settings::string("support.phone"));
    phone->setTitleColor(kit::Color::rgb(255, 132, 0));
    phone->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->callPhone();
    });

    // The order is also the stacking order: the hint follows the text view and so is drawn above
    // its white background.
    for (const auto& v : std::vector<std::shared_ptr<kit::View>>{emailCaption, email, textCaption, text, hint,
                                                                 counter, phone}) {
        scroll->addSubview(v);
        views_.push_back(v);
    }
    // The content ends 20 points below the phone button: 426.5 + 40 + 20 = 486.5.
    scroll->setContentSize({width, phone->frame().maxY() + 20});

    // Added to the scroll view after the form fields, so it is stacked above them where they
    // overlap.
    menu = std::make_shared<kit::DropDownMenu>(kit::Rect{18, 76.5, width - 36, 40});
    menu->layer().cornerRadius = 7;
    menu->setClipsToBounds(true);
    menu->dataSource = std::dynamic_pointer_cast<kit::DropDownMenuDataSource>(shared_from_this());
    menu->delegate = std::dynamic_pointer_cast<kit::DropDownMenuDelegate>(shared_from_this());
    scroll->addSubview(menu);
    // The label lies over the menu's own title bar and takes its taps.
    scroll->addSubview(chosen);
    scroll->bringSubviewToFront(chosen);
    views_.push_back(typeCaption);
    views_.push_back(chosen);
}

void FeedViewController::requestTypes() {
    auto weak = weakSelf<FeedViewController>(this);
    ReportRequest::getReportListWithOp_type(
        1,
        [weak](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self) return;
            // Both arrays are emptied and refilled in step, so a row has the same index in titles
            // and ids; the menu methods depend on this. An answer without the array leaves the
            // menu empty.
            self->typeArr.clear();
            self->titArr.clear();
            const kit::Value& types = reply["feedbackTypes"];
            if (types.isArray()) {
                for (const kit::Value& type : types.arr()) {
                    self->titArr.push_back(type["typeName"].stringValue());
                    self->typeArr.push_back(type["id"].integerValue());
                }
            }
            self->menu->reloadData();
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void FeedViewController::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    // Begin and end must use the same page name for the visit to be paired.
    kit::Analytics::pageBegin(kFeedPageName);
}

void FeedViewController::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kFeedPageName);
}

void FeedViewController::selectTypeClicked() {
    // Ends typing first, so the keyboard is not left up over the menu.
    view()->endEditing(true);
    menu->toggle();
}

int FeedViewController::menuNumberOfRowsInColumn(kit::DropDownMenu&, int) { return int(titArr.size()); }

std::string FeedViewController::menuTitleForRowAtIndexPath(kit::DropDownMenu&, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= titArr.size()) return "";
    return titArr[std::size_t(indexPath.row)];
}

void FeedViewController::menuDidSelectRowAtIndexPath(kit::DropDownMenu& chosenMenu, const kit::IndexPath& indexPath) {
    // A row outside the loaded ids keeps the earlier choice. Testing typeArr also covers the
    // titArr access below, as the two are equally long. What is stored is the service's id, not
    // the row number.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= typeArr.size()) return;
    feedbackType_ = typeArr[std::size_t(indexPath.row)];
    // The label lying over the bar shows the choice; the bar's own copy would
    // show through the clear label, ten points off.
    chosenMenu.titleBar()->setTitle("");
    if (auto label = selectType.lock()) {
        label->setText(titArr[std::size_t(indexPath.row)]);
        label->textColor = kit::Color::black();
    }
}

// The hint goes as soon as editing begins, before anything is typed, and returns at the end of
// editing only if the box is empty.
bool FeedViewController::textViewShouldBeginEditing(kit::TextView&) {
    if (auto hint = hintLab.lock()) hint->hidden = true;
    return true;
}

bool FeedViewController::textViewShouldEndEditing(kit::TextView& textView) {
    if (auto hint = hintLab.lock()) hint->hidden = !textView.text().empty();
    return true;
}

void FeedViewController::textViewDidChange(kit::TextView& textView) {
    const std::string limited = limitedText(textView.text());
    // Written back only when it was cut, so ordinary typing is not replaced under the cursor. The
    // counter then reads the text as kept: when the cut would split a pair, 149 units stay and it
    // shows 1 left.
    if (limited != textView.text()) textView.setText(limited);
    if (auto counter = hintTextLab.lock()) counter->setText(remainingText(kit::text::utf16Length(textView.text())));
}

// Returns the message for the first problem found, or an empty string when the form can be sent.
// The order follows the tests: email present, email format, type, description.
std::string FeedViewController::check() const {
    const auto email = emailTextField.lock();
    const std::string address = email ? email->text() : "";
    if (address.empty()) return "请输入您的邮箱";
    if (!CommonUtils::validateEmail(address)) return "邮箱格式错误";
    if (feedbackType_ < 0) return "请您选择反馈类型";
    const auto text = feedbackTextField.lock();
    if (!text || text->text().empty()) return "请您填写补充说明";
    return "";
}

void FeedViewController::finish(kit::Button&) {
    // A tap while a post is under way is ignored; both answers in send() lift this again.
    if (sending_) return;
    const std::string problem = check();
    if (!problem.empty()) {
        kit::ProgressHUD::showErrorWithStatus(problem);
        return;
    }
    send();
}

void FeedViewController::send() {
    sending_ = true;
    auto weak = weakSelf<FeedViewController>(this);
    // Relies on check() having just passed: it found both fields alive and filled, so the locks
    // are used here without a null test.
    ReportRequest::userFeedbackWithOp_type(
        2, feedbackType_, emailTextField.lock()->text(), feedbackTextField.lock()->text(),
        [weak](kit::Value, kit::Value status) {
            auto self = weak.lock();
            // Cleared before the status is looked at, so a refused post can be tried again too.
            if (self) self->sending_ = false;
            if (status.intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus("反馈失败");
                return;
            }
            kit::ProgressHUD::showSuccessWithStatus("我们已收到您的反馈,谢谢您的支持");
            // The result is announced even if the screen has gone; only going back needs it alive.
            if (!self) return;
            if (auto nav = self->navigationController()) nav->popViewController(true);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->sending_ = false;
            kit::ProgressHUD::showErrorWithStatus("网络异常");
        });
}

void FeedViewController::callPhone() {
    const std::string number = kit::Settings::string("support.phone");
    // Without a configured number the button does nothing. On iOS the telprompt scheme asks the
    // user before dialling.
    if (!number.empty()) kit::Application::shared().openURL("telprompt://" + number);
}

}  // namespace client
