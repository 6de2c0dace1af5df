/*
 * Builds a titled, sideways-scrolling strip of hot topics or hot boards, filled at first from the
 * community store. The strip is the data source and delegate of its own collection, which asks for
 * the item count, then sizes and cells. On a topic strip a live entrance may take item 0 and push
 * the entries one place on; numberOfItems settles whether it is there, and the other methods
 * follow that answer. Owners change dataSource and call reloadData, and a tap goes to the
 * delegate.
 */
#include "src/forum/TopicCollectionView.h"

#include <algorithm>

#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/forum/TopicCollectionCell.h"
#include "src/posts/PostTag.h"
#include "src/posts/TopicModel.h"
#include "src/session/CommonConfig.h"
#include "src/session/CommunityFile.h"

namespace client {

// Construction takes two steps because build uses shared_from_this, which works only once a shared
// pointer owns the strip. A strip made with the constructor alone has no collection or labels.
std::shared_ptr<TopicCollectionView> TopicCollectionView::initWithFrame(const kit::Rect& frame, std::int64_t hotType) {
    auto strip = std::make_shared<TopicCollectionView>(frame, hotType);
    strip->build();
    return strip;
}

TopicCollectionView::TopicCollectionView(const kit::Rect& frame, std::int64_t hotType)
    : kit::View(frame), topicType(hotType) {}

kit::Value TopicCollectionView::getHotDataWithKey(const std::string& key) {
    return CommunityFile::getHotDataWithKey(key);
}

void TopicCollectionView::build() {
    const double width = frame().width;
    backgroundColor = kit::Color::white();
    layer().borderWidth = 0.5;
    layer().borderColor = kit::Color::rgb(230, 230, 230);
    auto icon = std::make_shared<kit::ImageView>(kit::Rect(13, 11, 14, 14));
    icon->image = kit::Image::named("di_topic_display");
    addSubview(icon);
    hotLabel = std::make_shared<kit::Label>(kit::Rect(38, 8.5, 80, 20));
    hotLabel->textAlignment = kit::TextAlignment::Left;
    hotLabel->font = kit::Font::system(13);
    hotLabel->textColor = kit::Color::rgb(102, 102, 102);
    hotLabel->setText("热门话题");
    addSubview(hotLabel);
    dataSource = getHotDataWithKey(topicType == kHotTopics ? CommunityFile::kHotTopicKey : CommunityFile::kHotPlatesKey);

    // The button ends 13 short of the right edge (163 less 150), matching the icon's 13 on the
    // left. Inside it the text takes 140 and the arrow runs from 144 to 150.
    moreBtn = std::make_shared<ZanButton>(kit::Rect(width - 163, 8, 150, 20), 1, false);
    moreBtn->number->setText("更多");
    moreBtn->number->textColor = kit::Color::rgb(255, 130, 0);
    moreBtn->number->setFrame({0, 0, 140, 20});
    moreBtn->number->textAlignment = kit::TextAlignment::Right;
    moreBtn->zanImage->image = kit::Image::named("di_detail_entrance");
    moreBtn->zanImage->setFrame({144, 5, 6, 10});
    addSubview(moreBtn);

    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->sectionInset = {5, 5, 5, 5};
    layout->scrollDirection = kit::CollectionViewFlowLayout::Direction::Horizontal;
    // The height of 114 is one tile of 104 plus the insets of 5 above and below, which leaves room
    // for a single row.
    collection = std::make_shared<kit::CollectionView>(kit::Rect(8, 30, width - 21, 114), layout);
    collection->registerCellClass<TopicCollectionCell>(TopicCollectionCell::kReuseIdentifier);
    collection->backgroundColor = kit::Color::clear();
    collection->showsHorizontalScrollIndicator = false;
    collection->scrollsToTop = false;
    auto self = std::static_pointer_cast<TopicCollectionView>(shared_from_this());
    collection->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    addSubview(collection);
}

// Also ends the waiting and failed states, so it is the call to make after new data arrives. It
// uses moreBtn and collection unchecked and so needs build to have run.
void TopicCollectionView::reloadData() {
    if (activityView) activityView->stopAnimating();
    if (reloadBtn) reloadBtn->hidden = true;
    moreBtn->hidden = false;
    collection->reloadData();
}

void TopicCollectionView::showActivity() {
    // The spinner stands in for the reload button's title, so it has nothing to do unless that
    // button is showing.
    if (!reloadBtn || reloadBtn->hidden) return;
    if (activityView) activityView->startAnimating();
    reloadBtn->setTitle("", kit::ControlState::Normal);
}

void TopicCollectionView::setNoNetwork() {
    // Entries already on show stay usable when the network fails; the reload button is only for an
    // empty strip.
    if (entryCount() > 0) return;
    moreBtn->hidden = true;
    if (!reloadBtn) return;
    reloadBtn->setTitle("重新加载", kit::ControlState::Normal);
    reloadBtn->hidden = false;
}

std::size_t TopicCollectionView::entryCount() const { return dataSource.isArray() ? dataSource.size() : 0; }

// Turns a collection item into a position in dataSource. With the live entrance on a topic strip,
// item 0 gives -1 and so no entry, and item 1 gives entry 0; otherwise the numbers are equal.
// Positions past the shown tiles give no entry either, even if dataSource holds more.
std::optional<std::size_t> TopicCollectionView::entryIndex(std::int64_t item) const {
    const std::int64_t index = liveShown_ && topicType == kHotTopics ? item - 1 : item;
    const auto shown = std::int64_t(std::min(entryCount(), kMostTiles));
    if (index < 0 || index >= shown) return std::nullopt;
    return std::size_t(index);
}

int TopicCollectionView::numberOfItems(kit::CollectionView&, int) {
    // Read once per count and kept, so that sizes, cells and entry positions agree with the number
    // given here even if the setting changes before the next reload.
    liveShown_ = CommonConfig::showLiveEntrance();
    const int live = liveShown_ && topicType == kHotTopics ? 1 : 0;
    // The limit applies to the entries alone; the live entrance comes on top of it.
    return int(std::min(entryCount(), kMostTiles)) + live;
}

std::optional<kit::Size> TopicCollectionView::sizeForItem(kit::CollectionView&, const kit::IndexPath& ip) {
    // Boards are square throughout, so the item 0 test matters just for topic strips, where the
    // live entrance is the one square tile.
    const bool square = topicType == kHotPlates || (liveShown_ && ip.item() == 0);
    return kit::Size{square ? TopicCollectionCell::kSquareWidth : TopicCollectionCell::kTopicWidth,
                     TopicCollectionCell::kTileHeight};
}

std::shared_ptr<kit::CollectionViewCell> TopicCollectionView::cellForItem(kit::CollectionView& view,
                                                                          const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<TopicCollectionCell>(
        view.dequeueReusableCell(TopicCollectionCell::kReuseIdentifier, ip));
    // Has to come before the entry lookup, which finds no entry for the live item and would fill
    // the tile from a null value.
    if (isLiveItem(ip.item())) {
        cell->setLiveEntrance();
        return cell;
    }
    const auto index = entryIndex(ip.item());
    // An item without an entry, for instance after dataSource shrank without a reload, is filled
    // from null instead of reading past the end.
    const kit::Value& entry = index ? dataSource.get(*index) : kit::Value::null();
    if (topicType == kHotTopics) {
        cell->setModel(TopicModel::initWithData(entry));
    } else {
        cell->setPostModel(PostTag::initWithHotPlateData(entry));
    }
    return cell;
}

void TopicCollectionView::didSelectItem(kit::CollectionView&, const kit::IndexPath& ip) {
    // Sends the raw item, not the entry position: with the live entrance showing on a topic strip,
    // the first topic is reported as 1.
    if (auto d = delegate.lock()) d->topicSelectIndex(ip.item(), topicType);
}

}  // namespace client
