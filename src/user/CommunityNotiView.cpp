#include "src/user/CommunityNotiView.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "src/posts/DiscussDetailCell.h"

namespace client {

CommunityNotiView::CommunityNotiView(const kit::Rect& frame)
    : NoticeListView(frame, kPostReplies, "暂时还没有消息噢～") {}

std::shared_ptr<CommunityNotiView> CommunityNotiView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CommunityNotiView>(frame);
    view->build();
    return view;
}

std::shared_ptr<CommunityNotiView> CommunityNotiView::self() {
    return std::static_pointer_cast<CommunityNotiView>(shared_from_this());
}

std::string CommunityNotiView::titleText(const kit::Value& notice) {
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
        const double k = double((pictures.size() + 1) / 2);
        c += k * 10 + 10 + k * (W - 86) / 2;
    }
    double q = 0;
    const std::int32_t quoted = notice["q_index"].intValue();
    if (quoted != 0) {
        const bool shown = notice["qDisplay"].intValue() != 0;
        const std::string quote = shown ? notice["q_content"].stringValue() : std::string("该回复已被删除");
        q = textHeight(kit::text::format("%d楼 %s: %s", quoted, notice["q_nickname"].stringValue().c_str(),
                                         quote.c_str()),
                       W - 102) +
            14;
        const kit::Value& quotedPictures = notice["qPostFollowImages"];
        q += shown && quotedPictures.isArray() && quotedPictures.size() > 0 ? (W - 86) / 4 + 20 : 20;
    }
    float height = float(c) + 90 + float(q);
    if (!notice["pf_car_type"].stringValue().empty()) height += 15;
    return height;
}

int CommunityNotiView::numberOfRows(kit::TableView&, int) { return 2; }

std::shared_ptr<kit::TableViewCell> CommunityNotiView::cellForRow(kit::TableView& tableView,
                                                                  const kit::IndexPath& ip) {
    const std::string identifier = kit::text::format("cell%d%d", ip.section, ip.row);
    auto reused = tableView.dequeueReusableCell(identifier);
    const kit::Value& notice = rowAt(ip.section);
    if (ip.row == 0) {
        auto cell = reused ? reused : std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, identifier);
        cell->selectionStyle = kit::TableViewCellSelectionStyle::None;
        cell->separatorInset = {0, 0, 0, 0};
        cell->textLabel()->font = kit::Font::system(14);
        cell->textLabel()->textColor = kit::Color::lightGray();
        cell->textLabel()->setText(titleText(notice));
        cell->imageView()->image = kit::Image::named("di_discussion_notif_ic_reply");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(reused);
    if (!cell) cell = std::make_shared<DiscussDetailCell>(kit::TableViewCellStyle::Default, identifier);
    cell->separatorInset = {0, 0, 0, 0};
    auto floor = std::make_shared<DiscussCommentPost>(DiscussCommentPost::initWithDiscussMsgData(notice));
    cell->setPost(floor);
    cell->zanBtn->hidden = true;
    cell->commentBtn->tag = floor->index;
    cell->commentBtn->removeTarget(cell->commentBtn.get());
    std::weak_ptr<CommunityNotiView> weak = self();
    cell->commentBtn->addTarget(cell->commentBtn.get(), kit::ControlEvent::TouchUpInside, [weak, floor] {
        if (auto s = weak.lock()) s->commentAction(floor);
    });
    return cell;
}

std::optional<double> CommunityNotiView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    return rowHeight(rowAt(ip.section), ip.row);
}

std::optional<double> CommunityNotiView::heightForHeader(kit::TableView&, int) { return 9; }

std::optional<double> CommunityNotiView::heightForFooter(kit::TableView&, int) { return 0.0001; }

void CommunityNotiView::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    const kit::Value& notice = rowAt(ip.section);
    if (auto d = delegate.lock()) {
        d->pushToDiscussDetail(notice["pid"].intValue(), notice["p_nickname"].stringValue(), notice["index"].intValue(),
                               notice["p_uid"].stringValue(), notice["p_topic"].stringValue(),
                               notice["p_content"].stringValue(), false);
    }
}

}  // namespace client
