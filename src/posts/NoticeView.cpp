/*
 * Builds a prompt card from one of two constant sets of wording and pictures, and reports its
 * buttons to a single handler as numbers. The factory constructs the view first and fills it
 * afterwards, because filling calls shared_from_this, which needs an owning shared_ptr. A click
 * does nothing but call the handler, so closing the card is up to the host.
 */
#include "src/posts/NoticeView.h"

#include <tuple>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"
#include "src/posts/CardButtonBar.h"

namespace client {

namespace {

struct NoticeKind {
    const char* picture;
    const char* title;
    const char* text;
    const char* left;
    const char* right;
};

const NoticeKind kCommentNoticeKind{"di_notice_graphic", "开启评论提醒",
                                    "及时收取评论与回复，不错过每一个与其他车友互动的瞬间～", "暂不开启", "立即开启"};
const NoticeKind kRateAppKind{"di_comment_graphic", "五星鼓励",
                              "欢迎给Zelvora评分留言，谢谢您的鼓励，我们会做到更好哦～", "我要反馈", "赏个好评"};

}  // namespace

// Use this rather than the bare constructor, which leaves the label, picture and button pointers
// null.
std::shared_ptr<NoticeView> NoticeView::initWithFrame(const kit::Rect& frame, int type) {
    auto view = std::make_shared<NoticeView>(frame);
    view->initViewWithType(type);
    return view;
}

NoticeView::NoticeView(const kit::Rect& frame) : kit::View(frame) {}

void NoticeView::initViewWithType(int type) {
    // Only 1 selects the comment notice; 0, 7 or a negative number all give the rating card.
    const NoticeKind& kind = type == kCommentNotice ? kCommentNoticeKind : kRateAppKind;
    const double w = frame().width;
    auto self = std::static_pointer_cast<NoticeView>(shared_from_this());

    // The card begins 40 points down, so the 80-point picture, added after it, stands half above
    // its top edge.
    auto card = std::make_shared<kit::View>(kit::Rect(0, 40, w, 200));
    card->backgroundColor = kit::Color::white();
    card->layer().cornerRadius = 5;
    card->setClipsToBounds(true);
    addSubview(card);

    imgView = std::make_shared<kit::ImageView>(kit::Rect(w / 2 - 54, 0, 108, 80));
    imgView->image = kit::Image::named(kind.picture);
    addSubview(imgView);

    lab = std::make_shared<kit::Label>(kit::Rect(w / 2 - 45, 102, 90, 15));
    lab->font = kit::Font::system(15);
    lab->textAlignment = kit::TextAlignment::Center;
    lab->textColor = kit::Color::rgb(51, 51, 51);
    lab->setText(kind.title);
    addSubview(lab);

    detailedLab = std::make_shared<kit::Label>(kit::Rect(w / 2 - 110, 131, 220, 35));
    detailedLab->numberOfLines = 0;
    kit::TextAttributes look;
    look.font = kit::Font::system(13);
    look.color = kit::Color::rgb(153, 153, 153);
    kit::AttributedString text(kind.text, look);
    text.lineSpacing = 8;
    detailedLab->setAttributedText(text);
    // Measured once the font and line spacing are in place, since both change the height; the 35
    // above is provisional.
    const kit::Size fitted = detailedLab->sizeThatFits({220, kit::TextMetrics::unlimited});
    detailedLab->setFrame({w / 2 - 110, 131, fitted.width, fitted.height});
    addSubview(detailedLab);

    std::tie(cancelBtn, confirmbBtn) = CardButtonBar::add(*this, kind.left, kind.right);
    // The closures hold a raw pointer, so they do not themselves own the view that owns the
    // buttons.
    cancelBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control&) { raw->cancelClicked(); });
    confirmbBtn->addTarget(self, kit::ControlEvent::TouchUpInside,
                           [raw = this](kit::Control&) { raw->confirmbClicked(); });
}

void NoticeView::cancelClicked() {
    // Checked at click time, so the handler may be set or replaced after the card is built;
    // calling an empty one would throw.
    if (eventType) eventType(kLeft);
}

void NoticeView::confirmbClicked() {
    if (eventType) eventType(kRight);
}

}  // namespace client
