#include "src/posts/NoticeView.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"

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

std::shared_ptr<kit::View> noticeLine(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    return line;
}

std::shared_ptr<kit::Button> noticeButton(const kit::Rect& frame, const char* title, const kit::Color& colour) {
    auto b = std::make_shared<kit::Button>(frame);
    b->backgroundColor = kit::Color::rgb(250, 250, 250);
    b->setTitle(title);
    b->setTitleColor(colour);
    b->titleLabel()->font = kit::Font::system(15);
    return b;
}

}  // namespace

std::shared_ptr<NoticeView> NoticeView::initWithFrame(const kit::Rect& frame, int type) {
    auto view = std::make_shared<NoticeView>(frame);
    view->initViewWithType(type);
    return view;
}

NoticeView::NoticeView(const kit::Rect& frame) : kit::View(frame) {}

void NoticeView::initViewWithType(int type) {
    const NoticeKind& kind = type == kCommentNotice ? kCommentNoticeKind : kRateAppKind;
    const double w = frame().width;
    const double h = frame().height;
    auto self = std::static_pointer_cast<NoticeView>(shared_from_this());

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
    const kit::Size fitted = detailedLab->sizeThatFits({220, kit::TextMetrics::unlimited});
    detailedLab->setFrame({w / 2 - 110, 131, fitted.width, fitted.height});
    addSubview(detailedLab);

    addSubview(noticeLine({0, h - 50, w, 0.5}));
    addSubview(noticeLine({w / 2 - 0.25, h - 35, 0.5, 25}));
    cancelBtn = noticeButton({0, h - 50, w / 2, 50}, kind.left, kit::Color::rgb(102, 102, 102));
    cancelBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control&) { raw->cancelClicked(); });
    confirmbBtn = noticeButton({w / 2, h - 50, w / 2, 50}, kind.right, kit::Color::rgb(255, 132, 0));
    confirmbBtn->addTarget(self, kit::ControlEvent::TouchUpInside,
                           [raw = this](kit::Control&) { raw->confirmbClicked(); });
    addSubview(cancelBtn);
    addSubview(confirmbBtn);
}

void NoticeView::cancelClicked() {
    if (eventType) eventType(kLeft);
}

void NoticeView::confirmbClicked() {
    if (eventType) eventType(kRight);
}

}  // namespace client
