/*
 * Lays out the achievement card and serves as data source and delegate of its own level table.
 * setDataSource only stores the rows, so reloadData has to follow before they appear. The first
 * reloadData connects the table to the card, which must be owned by a shared_ptr by then. The
 * close button does not close anything itself but passes the request to the delegate.
 */
#include "src/credits/AchievementInfoView.h"

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "src/credits/AchievementInfoCell.h"
#include "src/credits/BottomRoundedShape.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

constexpr const char* kCellId = "cell";
constexpr double kPictureSide = 50;
constexpr double kButtonHeight = 50;

kit::Color hex(std::string_view text) { return colorWithHexString(text, 1); }

std::shared_ptr<kit::Label> columnHead(const kit::Rect& frame, const std::string& text) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(14);
    label->textColor = hex("#999999");
    label->textAlignment = kit::TextAlignment::Center;
    label->setText(text);
    return label;
}

std::shared_ptr<kit::View> hairline(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = hex("#E6E6E6");
    return line;
}

}  // namespace

AchievementInfoView::AchievementInfoView(const kit::Rect& frame) : kit::View(frame) { initView(); }

void AchievementInfoView::initView() {
    const double w = bounds().width;
    const double h = bounds().height;
    // The picture takes the top 50 and the white body starts at 25, half way down it. For a card
    // of 268 × 385 the picture's x is 109 and the body is 360 high.
    imgView = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - kPictureSide / 2, 0, kPictureSide, kPictureSide});
    rootView = std::make_shared<kit::View>(kit::Rect{0, kPictureSide / 2, w, h - kPictureSide / 2});
    rootView->backgroundColor = kit::Color::white();
    rootView->layer().cornerRadius = 5;
    rootView->setClipsToBounds(true);
    addSubview(rootView);
    // Added beside the body, not inside it, because the body clips its content; coming second also
    // puts the picture on top.
    addSubview(imgView);
    const double body = rootView->bounds().height;

    // From here on positions count from the body's top. In a body 360 high the button runs from
    // 310 to 360.
    closeBtn = std::make_shared<kit::Button>(kit::Rect{0, body - kButtonHeight, w, kButtonHeight});
    roundBottomCorners(*closeBtn, 5, hex("#FAFAFA"));
    closeBtn->setTitle("知道了");
    closeBtn->titleLabel()->font = kit::Font::system(15);
    closeBtn->setTitleColor(hex("#666666"));
    closeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { closeClicked(); });

    achTitleLab = std::make_shared<kit::Label>(kit::Rect{0, 35, w, 20});
    achTitleLab->font = kit::Font::system(15);
    achTitleLab->textColor = hex("#333333");
    achTitleLab->textAlignment = kit::TextAlignment::Center;

    // Starts below the column heads, at 64 + 35 = 99, and ends at the button. A body of 360 leaves
    // 211, room for six rows of 35; further rows need scrolling.
    table = std::make_shared<kit::TableView>(kit::Rect{0, 99, w, body - 99 - kButtonHeight});
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    table->setTableFooterView(std::make_shared<kit::View>());
    table->registerCell(kCellId, [] {
        return std::make_shared<AchievementInfoCell>(kit::TableViewCellStyle::Default, kCellId);
    });

    rootView->addSubview(closeBtn);
    rootView->addSubview(achTitleLab);
    rootView->addSubview(hairline({15, 64, w - 30, 0.5}));
    rootView->addSubview(columnHead({0, 64, w / 2, 35}, "等级"));
    rootView->addSubview(columnHead({w / 2, 64, w / 2, 35}, "称号"));
    rootView->addSubview(table);
    // Added last so that the line lies over the top of the button.
    rootView->addSubview(hairline({0, body - kButtonHeight, w, 0.5}));
}

void AchievementInfoView::setImgWithUrl(const std::string& url, const std::string& title) {
    kit::ImageLoader::shared().setImage(imgView, url, kit::Image::named("co_pic_default", {kPictureSide, kPictureSide}));
    achTitleLab->setText(title);
}

void AchievementInfoView::setDataSource(kit::Value rows) {
    // Anything but a list is kept as an empty one, so the row count and the row lookup can rely on
    // an array.
    dataSource = rows.isArray() ? std::move(rows) : kit::Value::array();
}

// The connection is made here and not in the constructor, where no shared_ptr owns the card yet
// and shared_from_this would fail. It happens on the first call; later calls just refresh the
// rows.
void AchievementInfoView::reloadData() {
    // The table asks the card itself, which only a shared card can hand out.
    if (!table->dataSource()) {
        auto self = std::dynamic_pointer_cast<AchievementInfoView>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    }
    table->reloadData();
}

void AchievementInfoView::closeClicked() {
    if (auto told = delegate.lock()) told->dismiss();
}

// The section is ignored because the card shows a single list.
int AchievementInfoView::numberOfRows(kit::TableView&, int) { return int(dataSource.size()); }

std::shared_ptr<kit::TableViewCell> AchievementInfoView::cellForRow(kit::TableView& tableView,
                                                                    const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<AchievementInfoCell>(tableView.dequeueReusableCell(kCellId, ip));
    // The rows can be replaced before the table reloads, so the index is checked against the
    // current data; a row outside it gets an unfilled cell.
    if (!cell || ip.row < 0 || ip.row >= int(dataSource.size())) return cell;
    const kit::Value& row = dataSource.at(std::size_t(ip.row));
    cell->keyLab->setText(row["rank"].stringValue());
    cell->volueLab->setText(row["title"].stringValue());
    // The colour is set in both cases, otherwise a reused cell would carry its orange over to an
    // ordinary level.
    const kit::Color colour = row["status"].integerValue() == 1 ? hex("#ff8400") : hex("#333333");
    cell->keyLab->textColor = colour;
    cell->volueLab->textColor = colour;
    return cell;
}

}  // namespace client
