/*
 * Builds and runs a pop-up that shows a topic's prizes on a white panel over a dimmed layer. The
 * contents are laid out once from a copy of the topic, and the panel then waits, shrunk to almost
 * nothing, until show animates it open. Scrolling the picture strip picks the prize whose name
 * stands in the first text line, with the state tag placed right after it. Opening and closing
 * share a closing flag and a count of show calls, which let a late end-of-animation callback tell
 * whether it still applies.
 */
#include "src/forum/TopicGoodsView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/media/ImageLoader.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

namespace {

constexpr double kGoodsW = TopicGoodsView::kPanelWidth;
constexpr double kStripHeight = 96;
constexpr double kLineX = 16;
constexpr double kLineWidth = 248;
// Line i starts at 115 + 28 * i, so the prize, date and places lines sit at 115, 143 and 171, and
// the rules begin at 199.
constexpr double kFirstLineY = 115;
constexpr double kLineStep = 28;
constexpr double kLineHeight = 16;
constexpr double kRulesHeight = 32;
// Panel height beside the rules: everything above and below them.
constexpr double kPanelBesideRules = 297;
// Leaves room for the state tag: a prize line cut at 208 ends at 16 + 208 = 224, and the tag then
// runs from 229 to 273.5, still inside the 280 wide panel.
constexpr double kPrizeLineMax = kGoodsW - 72;
constexpr double kStateTagGap = 5;
constexpr double kStateTagWidth = 44.5;
constexpr double kStateTagHeight = 15;
constexpr double kButtonHeight = 51;
constexpr double kGoodsAnimation = 0.25;
// Not quite 0, so that the scale can be undone.
constexpr double kShrunk = 0.0001;
const kit::Color kGoodsOrange = kit::Color::rgb(255, 130, 0);

// The title keeps the label's own colour; the grey applies to the appended value alone.
kit::AttributedString titledLine(const std::string& title, const std::string& value) {
    kit::AttributedString text(title);
    kit::TextAttributes grey;
    grey.color = kit::Color::lightGray();
    text.append(value, grey);
    return text;
}

}  // namespace

// Layout is a second step because it calls shared_from_this, which needs a shared_ptr to own the
// object already; called from the constructor it would fail.
std::shared_ptr<TopicGoodsView> TopicGoodsView::initWithFrame(const kit::Rect& frame, const TopicModel& model) {
    auto view = std::make_shared<TopicGoodsView>(Built{}, frame, model);
    view->layout();
    return view;
}

TopicGoodsView::TopicGoodsView(const Built&, const kit::Rect& frame, TopicModel topic)
    : kit::View(frame), model(std::move(topic)) {
    backgroundColor = kit::Color::black().withAlpha(0);
    // The recognizers belong to the views they sit on, so `this` outlives them.
    auto outside = std::make_shared<kit::TapGestureRecognizer>();
    outside->addTarget(this, [this](kit::GestureRecognizer&) { dismiss(); });
    addGestureRecognizer(outside);
}

std::shared_ptr<kit::Label> TopicGoodsView::setFrame(const kit::Rect& frame, const kit::AttributedString& text,
                                                     const std::shared_ptr<kit::View>& superView) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(13);
    label->textAlignment = kit::TextAlignment::Left;
    label->setAttributedText(text);
    superView->addSubview(label);
    return label;
}

// The order matters: awardLabel has to exist before updateAwardAtIndex fills it, and the rules
// have to be measured before the panel height, and with it the place of the bottom row, is known.
// The height mainView gets first is provisional.
void TopicGoodsView::layout() {
    mainView = std::make_shared<kit::View>(kit::Rect{0, 0, kGoodsW, kPanelBesideRules + kRulesHeight});
    mainView->backgroundColor = kit::Color::white();
    mainView->layer().cornerRadius = 5;
    mainView->setClipsToBounds(true);
    addSubview(mainView);
    auto inside = std::make_shared<kit::TapGestureRecognizer>();
    // tapMain does nothing. The recognizer is there to take taps on the panel, so that they do not
    // count as taps on the layer behind, which dismiss.
    inside->addTarget(this, [this](kit::GestureRecognizer&) { tapMain(); });
    mainView->addGestureRecognizer(inside);

    // The check is needed because front() on an empty vector is undefined; without prizes
    // awardModel stays empty.
    if (prizeCount() > 0) awardModel = model.awardArray.front();

    const double n = static_cast<double>(prizeCount());
    prizeStrip = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, kGoodsW, kStripHeight});
    // One panel width per prize: three prizes give 840, and none gives 0, a strip with nothing to
    // page through.
    prizeStrip->setContentSize({kGoodsW * n, kStripHeight});
    prizeStrip->pagingEnabled = true;
    prizeStrip->showsHorizontalScrollIndicator = false;
    prizeStrip->setDelegate(std::static_pointer_cast<TopicGoodsView>(shared_from_this()));
    mainView->addSubview(prizeStrip);

    if (prizeCount() >= 2) {
        pageControl = std::make_shared<DotPageControl>();
        pageControl->setFrame({0, 66, kGoodsW, 30});
        pageControl->dotSize = {7, 7};
        pageControl->setNumberOfPages(static_cast<int>(prizeCount()));
        pageControl->setCurrentPage(0);
        pageControl->pageIndicatorTintColor = kit::Color::lightGray();
        pageControl->currentPageIndicatorTintColor = kit::Color::rgb(255, 205, 52);
        // Dots running past the panel would hide the current one: the prize line alone tells the page.
        const double dots = pageControl->sizeForNumberOfPages(pageControl->numberOfPages()).width;
        pageControl->hidden = dots > kGoodsW - 2 * kLineX;
        mainView->addSubview(pageControl);
    }

    const auto placeholder = kit::Image::named("co_carInfo_default");
    for (std::size_t i = 0; i < prizeCount(); ++i) {
        auto picture = std::make_shared<kit::ImageView>(
            kit::Rect{static_cast<double>(i) * kGoodsW, 0, kGoodsW, kStripHeight});
        kit::ImageLoader::shared().setImage(picture, model.awardArray[i].awardImageString, placeholder);
        prizeStrip->addSubview(picture);
    }

    const auto lineFrame = [](int i) {
        return kit::Rect{kLineX, kFirstLineY + kLineStep * i, kLineWidth, kLineHeight};
    };
    awardLabel = setFrame(lineFrame(0), titledLine("奖品：", awardModel ? awardModel->awardname : ""), mainView);
    // Fits the first line to its text and creates the state tag. Without prizes it returns at
    // once, so the line keeps its full width with just its title, and no tag is made.
    updateAwardAtIndex(0);
    // Without dates there is no span to show, not even its dash.
    const bool dated = !model.startDateTime.empty() || !model.endDateTime.empty();
    setFrame(lineFrame(1), titledLine("活动时间：", dated ? model.topicTime : ""), mainView);
    setFrame(lineFrame(2), titledLine("获奖名额：", std::to_string(model.awardsCount)), mainView);

    // Long rules scroll inside the panel rather than pushing its button off the screen.
    rulesLabel = setFrame({0, 0, kLineWidth, kRulesHeight}, titledLine("活动规则：", model.topicRule), mainView);
    rulesLabel->numberOfLines = 0;
    // Measured with practically unlimited height to get the whole wrapped text, which becomes the
    // scroll content even when less of it is shown.
    const double fitted = std::ceil(rulesLabel->sizeThatFits({kLineWidth, 1e6}).height);
    rulesLabel->setFrame({0, 0, kLineWidth, fitted});
    // On a 667 high frame the room is 667 - 40 - 297 = 330: rules of 500 show 330 and scroll, and
    // the panel is 627 high with 20 free above and below. Rules of 16 show 16 and give a panel of
    // 313. On a very short frame the room does not fall below 32.
    const double room = std::max(kRulesHeight, frame().height - 2 * kScreenMargin - kPanelBesideRules);
    const double shown = std::min(fitted, room);
    rulesView = std::make_shared<kit::ScrollView>(kit::Rect{kLineX, kFirstLineY + kLineStep * 3, kLineWidth, shown});
    rulesView->setContentSize({kLineWidth, fitted});
    rulesView->showsHorizontalScrollIndicator = false;
    rulesView->addSubview(rulesLabel);
    mainView->addSubview(rulesView);

    // The 297 is the 199 above the rules plus 98 below them for the hint and the button; moving
    // either part means changing the constant too.
    const double panelHeight = shown + kPanelBesideRules;
    layoutBottom(panelHeight);
    // Size and centre are set before the shrinking transform, so both describe the panel at full
    // size.
    mainView->setFrame({0, 0, kGoodsW, panelHeight});
    mainView->setCenter({frame().width / 2, frame().height / 2});
    mainView->setTransform(kit::AffineTransform::scale(kShrunk, kShrunk));
}

// Places everything up from the bottom edge, using the height passed in because mainView still has
// its provisional frame. For h = 313 the hint starts at 228 and the button at 262.
void TopicGoodsView::layoutBottom(double h) {
    auto dot = std::make_shared<kit::View>(kit::Rect{16, h - 80, 6, 6});
    dot->layer().cornerRadius = 3;
    dot->backgroundColor = kGoodsOrange;
    mainView->addSubview(dot);

    auto hint = std::make_shared<kit::Label>(kit::Rect{28, h - 85, 236, 16});
    hint->font = kit::Font::system(13);
    hint->textColor = kGoodsOrange;
    hint->setText("评论或评论点赞数越多，热度越高哦");
    mainView->addSubview(hint);

    checkRankbtn = std::make_shared<kit::Button>(kit::Rect{0, h - kButtonHeight, kGoodsW, kButtonHeight});
    checkRankbtn->setTitle("查看排名");
    checkRankbtn->setTitleColor(kit::Color::black());
    checkRankbtn->titleLabel()->font = kit::Font::system(15);
    mainView->addSubview(checkRankbtn);

    auto hairline = std::make_shared<kit::View>(kit::Rect{0, h - kButtonHeight, kGoodsW, 0.5});
    hairline->backgroundColor = kit::Color::rgb(230, 230, 230);
    mainView->addSubview(hairline);
}

// An index outside the list, which is any index when there are no prizes, changes nothing.
void TopicGoodsView::updateAwardAtIndex(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= prizeCount()) return;
    const TopicAwardModel& prize = model.awardArray[static_cast<std::size_t>(index)];
    awardLabel->setAttributedText(titledLine("奖品：", prize.awardname));
    awardLabel->numberOfLines = 0;
    // Text measuring 100.3 takes 101, so the tag starts at 16 + 101 + 5 = 122; longer text stops
    // at 208.
    const double width = std::min(kPrizeLineMax, std::ceil(awardLabel->sizeThatFits({1e6, kLineHeight}).width));
    awardLabel->setFrame({kLineX, kFirstLineY, width, kLineHeight});
    setTagName(model.isEnd ? "已结束" : "进行中", {kLineX + width + kStateTagGap, kFirstLineY, kStateTagWidth, kStateTagHeight},
               "di_topic_type_bg_orange");
}

// The button is made on the first call and kept, so switching prizes moves and retitles one tag
// instead of stacking new ones.
std::shared_ptr<kit::Button> TopicGoodsView::setTagName(const std::string& text, const kit::Rect& frame,
                                                        const std::string& backImage) {
    if (!awardBtn) {
        awardBtn = std::make_shared<kit::Button>();
        awardBtn->titleLabel()->font = kit::Font::system(12);
        awardBtn->titleEdgeInsets = {0, 3, 0, 0};
        mainView->addSubview(awardBtn);
    }
    awardBtn->setFrame(frame);
    awardBtn->setBackgroundImage(kit::Image::named(backImage));
    awardBtn->setTitle(text);
    return awardBtn;
}

void TopicGoodsView::scrollViewDidScroll(kit::ScrollView& scrollView) {
    if (&scrollView != prizeStrip.get() || prizeCount() == 0) return;
    // The prize whose picture covers the middle of the panel.
    const double x = scrollView.contentOffset().x;
    const auto last = static_cast<std::int64_t>(prizeCount()) - 1;
    // The page changes halfway across a picture: an offset of 139 gives page 0 and 140 gives page
    // 1. The clamp catches offsets dragged past the ends, such as -150, which would come out as
    // -1.
    const auto page = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((x - kGoodsW / 2) / kGoodsW)) + 1,
                                               0, last);
    // Many scroll events fall on the same page; leaving here saves measuring and placing the same
    // text again.
    if (page == awardPage) return;
    updateAwardAtIndex(page);
    awardPage = static_cast<std::int32_t>(page);
    if (pageControl) pageControl->setCurrentPage(awardPage);
}

void TopicGoodsView::show() {
    hidden = false;
    closing_ = false;
    // Makes the end callback of an earlier dismiss step aside, since it compares this count with
    // the one it remembered.
    ++shown_;
    auto self = std::static_pointer_cast<TopicGoodsView>(shared_from_this());
    kit::View::animate(kGoodsAnimation, [self] {
        self->backgroundColor = kit::Color::black().withAlpha(0.3);
        self->mainView->setTransform(kit::AffineTransform::identity());
    });
}

void TopicGoodsView::dismiss() {
    if (hidden || closing_) return;
    closing_ = true;
    // Starts the shrinking from full size, even if the opening animation has not finished.
    mainView->setTransform(kit::AffineTransform::identity());
    auto self = std::static_pointer_cast<TopicGoodsView>(shared_from_this());
    // If this is 1 and show runs before the animation ends, the count becomes 2; the callback sees
    // the difference and leaves hidden and closing_ as show set them.
    const unsigned opening = shown_;
    kit::View::animate(
        kGoodsAnimation,
        [self] {
            self->backgroundColor = kit::Color::black().withAlpha(0);
            self->mainView->setTransform(kit::AffineTransform::scale(kShrunk, kShrunk));
        },
        // A show during the animation keeps the pop-up open.
        [self, opening](bool) {
            if (self->shown_ != opening) return;
            self->closing_ = false;
            self->hidden = true;
        });
}

}  // namespace client
