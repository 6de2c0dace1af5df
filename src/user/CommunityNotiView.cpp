/*
 * Turns a post-reply notice into a title row naming the answered post and a floor row showing the
 * reply. The base list gets titles, heights and floor content through the overrides, which all
 * read the same notice record. The reply button wired here leads to commentAction, while opening a
 * notice hands the post's details to the delegate. Heights come from the record alone, so they
 * need no cell.
 */
#include "src/user/CommunityNotiView.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"

namespace client {

CommunityNotiView::CommunityNotiView(const kit::Rect& frame)
    : ReplyNoticeList(frame, kPostReplies, "暂时还没有消息噢～") {}

std::shared_ptr<CommunityNotiView> CommunityNotiView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CommunityNotiView>(frame);
    // Run only once a shared_ptr owns the view, because shared_from_this() cannot be used inside
    // the constructor.
    view->build();
    return view;
}

std::shared_ptr<CommunityNotiView> CommunityNotiView::self() {
    return std::static_pointer_cast<CommunityNotiView>(shared_from_this());
}

// The topic names the post, or its content when the topic is empty. Type 2 gives 我的主贴“X”; any
// other type puts the author's nickname in front, as in Tom 的主贴“X”.
std::string CommunityNotiView::noticeTitle(const kit::Value& notice) {
    std::string title = notice["p_topic"].stringValue();
    if (title.empty()) title = notice["p_content"].stringValue();
    if (notice["type"].integerValue() == 2) return "我的主贴“" + title + "”";
    return notice["p_nickname"].stringValue() + " 的主贴“" + title + "”";
}

double CommunityNotiView::rowHeight(const kit::Value& notice, int row) {
    if (!notice.isDict() || row == 0) return 44;
    const double W = kit::Screen::main().width;
    const std::string text = notice["pf_content"].stringValue();
    double c = text.empty() ? 0 : textHeight(text, W - 74) + 5;
    const kit::Value& pictures = notice["postFollowImages"];
    if (pictures.isArray() && pictures.size() > 0) {
        // Pictures stand two to a row, rounded up: 3 pictures give k = 2, and at W = 375 they add
        // 20 + 10 + 289 = 319 points.
        const double k = double((pictures.size() + 1) / 2);
        c += k * 10 + 10 + k * (W - 86) / 2;
    }
    double q = 0;
    const std::int32_t quoted = notice["q_index"].intValue();
    if (quoted != 0) {
        const bool shown = notice["qDisplay"].intValue() != 0;
        // A quote that may not be shown is measured with the deletion text in its place, and its
        // pictures are not counted below.
        const std::string quote = shown ? notice["q_content"].stringValue() : std::string("该回复已被删除");
        q = textHeight(kit::text::format("%d楼 %s: %s", quoted, notice["q_nickname"].stringValue().c_str(),
                                         quote.c_str()),
                       W - 102) +
            14;
        const kit::Value& quotedPictures = notice["qPostFollowImages"];
        // However many pictures the quote has, they add one strip: at W = 375 that is 72.25 + 20 =
        // 92.25 points.
        q += shown && quotedPictures.isArray() && quotedPictures.size() > 0 ? (W - 86) / 4 + 20 : 20;
    }
    // A reply without text, pictures or quote is 90 points high, or 105 with a car type.
    float height = float(c) + 90 + float(q);
    if (!notice["pf_car_type"].stringValue().empty()) height += 15;
    return height;
}

void CommunityNotiView::fillFloor(DiscussDetailCell& cell, const kit::Value& notice) {
    auto floor = std::make_shared<DiscussCommentPost>(DiscussCommentPost::initWithDiscussMsgData(notice));
    cell.setPost(floor);
    cell.commentBtn->tag = floor->index;
    // The cell may have shown another floor before; without this, one tap would also run the
    // action for that earlier floor.
    cell.commentBtn->removeTarget(cell.commentBtn.get());
    std::weak_ptr<CommunityNotiView> weak = self();
    cell.commentBtn->addTarget(cell.commentBtn.get(), kit::ControlEvent::TouchUpInside, [weak, floor] {
        if (auto s = weak.lock()) s->commentAction(floor);
    });
}

void CommunityNotiView::openNotice(const kit::Value& notice) {
    if (auto d = delegate.lock()) {
        d->pushToDiscussDetail(notice["pid"].intValue(), notice["p_nickname"].stringValue(), notice["index"].intValue(),
                               notice["p_uid"].stringValue(), notice["p_topic"].stringValue(),
                               notice["p_content"].stringValue(), false);
    }
}

}  // namespace client
