/*
 * Runs the zones page: a brand list whose table header, themeArea, holds the group buttons and the
 * visited boards, with tagCollection as a drop-down grid above the list. getConfigData reads the
 * groups, addItems builds the header from them, and reloadScanHistory sizes that header and hands
 * it to the brand table. One object serves two collections, so the callbacks tell them apart by
 * comparing the view with tagCollection. The drop-down's state lives in selectedButton: presses,
 * index scrolling and the club panel all change it through tagChanged.
 */
#include "src/forum/PlateView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "src/forum/PlateGroupStyle.h"
#include "src/posts/PostText.h"
#include "src/session/CommunityFile.h"
#include "src/session/SearchHistoryFile.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "src/ui/Letterrail.h"
#include "src/ui/LetterrailIndex.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kScanPlateHistoryChange = "scanPlateHistoryChange";
const kit::Color kZoneGrey = kit::Color::rgb(245, 245, 245);
const kit::Color kZoneLine = kit::Color::rgb(230, 230, 230);
const kit::Color kCaptionOn = kit::Color::rgb(255, 130, 0);
const kit::Color kCaptionOff = kit::Color::rgb(51, 51, 51);

double screenWidth() { return kit::Screen::main().width; }

std::shared_ptr<kit::CollectionViewFlowLayout> zoneLayout() {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 10;
    return layout;
}

}  // namespace

// build runs after construction because it needs shared_from_this, which works only once a
// shared_ptr owns the view.
std::shared_ptr<PlateView> PlateView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<PlateView>(frame);
    view->build();
    return view;
}

// The table knows its observer by this pointer, so the entry is removed before the address becomes
// invalid. The weak handle covers a table that has already gone.
PlateView::~PlateView() {
    if (auto table = followedTable_.lock()) table->removeObserver(this);
}

// The order matters. The groups must be read before addItems makes their buttons, and carPlate
// must exist before addItems, whose last step sets the brand table's header. tagCollection must
// exist before followBrandList, whose callback moves it; being added after carPlate, it also lies
// above it.
void PlateView::build() {
    auto self = std::static_pointer_cast<PlateView>(shared_from_this());
    std::weak_ptr<PlateView> weak = self;
    const double W = screenWidth();
    const double H = frame().height;
    auto& centre = kit::NotificationCenter::defaultCenter();
    // The callbacks hold the view weakly, so a registration with the notification centre does not
    // keep the page alive.
    historyObserver_ = centre.addObserver(kScanPlateHistoryChange, [weak](const kit::Notification&) {
        if (auto v = weak.lock()) v->reloadScanHistory();
    });
    indexObserver_ = centre.addObserver(Letterrail::kIndexScrollNotification, [weak](const kit::Notification&) {
        if (auto v = weak.lock()) v->indexScroll();
    });

    getConfigData();
    carPlate = CarPlateView::initWithFrame(bounds());
    carPlate->delegate = std::static_pointer_cast<CarPlateViewDelegate>(self);
    addSubview(carPlate);
    // The letter strip sits in the part below the group row, also once the
    // brands have loaded and the strip has been laid out again for them.
    carPlate->carbrand->carTableView->placeIndex([W, H](LetterrailIndex& strip) {
        // The middle of the space below the group row: with H = 600 the centre is at (600 - 90) /
        // 2 + 90 = 345. W and H are copied when the page is built.
        strip.setCenter({W - 17.5, (H - kGroupRowHeight) / 2 + kGroupRowHeight});
    });

    auto dropLayout = zoneLayout();
    // Five to a row: the 60 taken off is two 10-point insets and four 10-point gaps. At a width of
    // 375 a tag is 63 by 27, and 5 * 63 + 60 fills the row exactly. sizeForItem repeats this
    // formula, so change both together.
    dropLayout->itemSize = {(W - 60) / 5, W * 27 / 375};
    dropLayout->sectionInset = {10, 10, 10, 10};
    tagCollection = std::make_shared<kit::CollectionView>(kit::Rect{0, kGroupRowHeight, W, 90}, dropLayout);
    tagCollection->backgroundColor = kit::Color::white();
    tagCollection->alwaysBounceVertical = true;
    tagCollection->layer().borderColor = kZoneLine;
    tagCollection->layer().borderWidth = 0.5;
    tagCollection->registerCellClass<CoclumnCollectionViewCell>(kDropDownCell);
    tagCollection->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    tagCollection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    tagCollection->hidden = true;
    addSubview(tagCollection);

    addItems();
    followBrandList();
}

// Ties the drop-down's position to the brand table's scrolling. The table is remembered in
// followedTable_ so that the destructor can take the observer off again.
void PlateView::followBrandList() {
    auto table = carPlate->carbrand->carTableView->tableView;
    followedTable_ = table;
    std::weak_ptr<PlateView> weak = weakSelf<PlateView>(this);
    table->addObserver(this, [weak](kit::ScrollView& scroll, kit::ScrollView::Change change) {
        auto v = weak.lock();
        if (!v || change != kit::ScrollView::Change::ContentOffset) return;
        // The drop-down stays under the group row while the list scrolls.
        const kit::Rect f = v->tagCollection->frame();
        // The group row scrolls with the table header while the drop-down is a sibling of the
        // list, so it is moved by hand: an offset of 30 puts it at y = 60, a pull to -20 at y =
        // 110. The height stays as tagChanged set it.
        v->tagCollection->setFrame({0, kGroupRowHeight - scroll.contentOffset().y, screenWidth(), f.height});
    });
}

// The drop-down is hidden first because addItems makes new buttons, none of them selected. The old
// header has to leave the view tree before addItems replaces the pointer to it.
void PlateView::reloadData() {
    tagCollection->hidden = true;
    getConfigData();
    if (themeArea) themeArea->removeFromSuperview();
    addItems();
    carPlate->carbrand->carTableView->tableView->setTableHeaderView(themeArea);
    tagCollection->reloadData();
}

void PlateView::getConfigData() {
    totalData.clear();
    titleArray.clear();
    // Read in place: the tree may hold thousands of boards.
    const auto store = CommunityFile::sharedStore();
    // A missing store and a store without a plates array end alike, with no groups.
    const kit::Value& tree = store ? (*store)["plates"] : kit::Value::null();
    if (tree.isArray()) {
        for (const kit::Value& group : tree.arr()) {
            std::vector<PostTag> boards;
            if (group["tags"].isArray()) {
                for (const kit::Value& node : group["tags"].arr()) boards.push_back(PostTag::initWithSimpleData(node));
            }
            // Pushed for every group, even one without boards, so that an index means the same
            // group in totalData, titleArray and the button tags.
            totalData.push_back(std::move(boards));
            titleArray.push_back(PostTag::initWithSimpleData(group).tagName);
        }
    }
    // Matches addItems, which makes the first button selectedButton. tagChanged reloads the grid
    // only when the button differs from selectedButton, so a first press on group 0 relies on its
    // boards being here already.
    if (!totalData.empty()) currentTagArray = totalData.front();
}

// Group 2 is found under tag 202. The result is null before the header is built, or when no
// PlateButton carries that tag.
std::shared_ptr<PlateButton> PlateView::groupButton(int group) const {
    return themeArea ? std::dynamic_pointer_cast<PlateButton>(themeArea->viewWithTag(kFirstGroupTag + group)) : nullptr;
}

// Makes a fresh header with one button per title and a new visited collection. The heights of 300
// and 200 are provisional; reloadScanHistory, called last, replaces them with measured ones.
void PlateView::addItems() {
    auto self = std::static_pointer_cast<PlateView>(shared_from_this());
    const double W = screenWidth();
    themeArea = std::make_shared<kit::View>(kit::Rect{0, 0, W, 300});
    themeArea->backgroundColor = kZoneGrey;
    auto band = std::make_shared<kit::View>(kit::Rect{0, kGroupRowHeight, W, 40});
    band->backgroundColor = PostText::colorFromHexText(std::string("#F5F5F5"));
    themeArea->addSubview(band);

    selectedButton.reset();
    const std::size_t n = titleArray.size();
    // Three groups on a 375-point screen get 125 points each. The test for zero avoids a division
    // by zero when no groups are stored.
    const double w = n ? W / double(n) : W;
    std::weak_ptr<PlateView> weak = self;
    for (std::size_t i = 0; i < n; ++i) {
        auto button = std::make_shared<PlateButton>(kit::Rect{w * double(i), 0, w, kGroupRowHeight},
                                                    kit::Image::named(PlateGroupStyle::at(i).buttonIcon, {45, 45}),
                                                    titleArray[i]);
        button->tag = kFirstGroupTag + int(i);
        // The button stores this callback, so a strong pointer to itself would form a cycle and it
        // would never be freed.
        std::weak_ptr<PlateButton> weakButton = button;
        button->addTarget(self, kit::ControlEvent::TouchUpInside, [weak, weakButton] {
            auto v = weak.lock();
            auto b = weakButton.lock();
            if (v && b) v->tagChoose(*b);
        });
        themeArea->addSubview(button);
        // Dividers stand between buttons, so the first has none on its left.
        if (i > 0) {
            auto line = std::make_shared<kit::View>(kit::Rect{w * double(i), 37, 0.5, 17});
            line->backgroundColor = kZoneLine;
            themeArea->addSubview(line);
        }
        // Remembered but not marked selected, so dropDownOpen stays false until a press.
        if (i == 0) selectedButton = button;
    }

    auto layout = zoneLayout();
    layout->footerReferenceSize = {W, 40};
    // The side insets, 13 and 28, are the ones sizeForItem subtracts when it limits an item's
    // width.
    layout->sectionInset = {10, 13, 10, 28};
    scanCollection = std::make_shared<kit::CollectionView>(kit::Rect{0, kGroupRowHeight, W, 200}, layout);
    scanCollection->backgroundColor = kit::Color::white();
    scanCollection->alwaysBounceVertical = true;
    scanCollection->registerCellClass<CoclumnCollectionViewCell>(kVisitedCell);
    scanCollection->registerSupplementary(kit::CollectionViewFlowLayout::headerKind, kVisitedHeader,
                                          [] { return std::make_shared<kit::CollectionReusableView>(); });
    scanCollection->registerSupplementary(kit::CollectionViewFlowLayout::footerKind, kVisitedFooter,
                                          [] { return std::make_shared<kit::CollectionReusableView>(); });
    scanCollection->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    scanCollection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    themeArea->addSubview(scanCollection);
    reloadScanHistory();
}

// Needs scanCollection, themeArea and carPlate in place. It reloads the visited boards, then
// resizes from the inside out: the collection to its content, the header to the collection, and
// the table to the header.
void PlateView::reloadScanHistory() {
    scanItems.clear();
    const kit::Value visited = SearchHistoryFile::getScanPlateHistory();
    if (visited.isArray()) {
        for (const kit::Value& entry : visited.arr()) {
            PostTag tag;
            tag.tagID = entry["tagID"].integerValue();
            tag.tagName = entry["tagName"].stringValue();
            scanItems.push_back(std::move(tag));
        }
    }
    const double W = screenWidth();
    scanCollection->reloadData();
    // The content height is read on the next line, so the layout for the new items must be done by
    // then.
    scanCollection->layoutIfNeeded();
    const double height = scanCollection->collectionViewLayout()->contentSize().height;
    scanCollection->setFrame({0, kGroupRowHeight, W, height});
    // The collection starts at 90, so a content height of 120 makes a header of 210.
    themeArea->setFrame({0, 0, W, scanCollection->frame().maxY()});
    // Set again, so the table takes the header's new height.
    carPlate->carbrand->carTableView->tableView->setTableHeaderView(themeArea);
}

// Only the first group's button closes an open club panel before the drop-down toggles; the others
// go straight to tagChanged.
void PlateView::tagChoose(PlateButton& button) {
    if (button.tag == kFirstGroupTag && !carPlate->rightTableView->hidden) carPlate->hideCarAtOnce();
    tagChanged(button);
}

// Toggles a button and keeps at most one selected. With group 0 open, a press on group 2 deselects
// 0, loads the boards of 2 and leaves the grid showing; a second press on 2 deselects it and hides
// the grid. Calling this with selectedButton while it is selected therefore closes the drop-down,
// which is how indexScroll and carPlatePanelHiddenSet use it.
void PlateView::tagChanged(PlateButton& button) {
    auto pressed = std::static_pointer_cast<PlateButton>(button.shared_from_this());
    pressed->setSelected(!pressed->isSelected());
    if (pressed->isSelected()) {
        if (pressed != selectedButton) {
            if (selectedButton) selectedButton->setSelected(false);
            const std::size_t group = std::size_t(pressed->tag - kFirstGroupTag);
            // A button without a matching group gets an empty list instead of reading past
            // totalData.
            currentTagArray = group < totalData.size() ? totalData[group] : std::vector<PostTag>{};
            tagCollection->reloadData();
        }
        tagCollection->hidden = false;
    } else {
        if (selectedButton) selectedButton->setSelected(false);
        tagCollection->hidden = true;
    }
    pressed->topicLabel->textColor = pressed->isSelected() ? kCaptionOn : kCaptionOff;
    // selectedButton still means the previous button here, so its caption goes back to the off
    // colour. Moving the assignment below any earlier would leave the old caption highlighted.
    if (selectedButton) selectedButton->topicLabel->textColor = selectedButton->isSelected() ? kCaptionOn : kCaptionOff;
    selectedButton = pressed;
    if (!tagCollection->hidden) {
        const kit::Rect f = tagCollection->frame();
        // Twelve boards make 3 rows and a height of 130; none make a height of 10. At a width of
        // 375 a row with its gap takes 27 + 10 = 37, so 40 per row leaves some slack.
        const double rows = std::ceil(double(currentTagArray.size()) / 5);
        tagCollection->setFrame({f.x, f.y, f.width, rows * 40 + 10});
    }
}

void PlateView::indexScroll() {
    if (dropDownOpen()) tagChanged(*selectedButton);
}

// Acts when the panel appears, so that the drop-down does not stay open over it; hiding the panel
// changes nothing here.
void PlateView::carPlatePanelHiddenSet(bool hidden) {
    if (!hidden && dropDownOpen()) tagChanged(*selectedButton);
}

void PlateView::cleanScanHistory() {
    SearchHistoryFile::removeScanPlateHistory();
    reloadScanHistory();
}

// Swaps the brand list for the picker. It does nothing without a picker or when the picker already
// shows; the two buttons are optional, hence the null checks.
void PlateView::themeAction() {
    if (!platePicker || !platePicker->hidden) return;
    if (carBtn) carBtn->setSelected(false);
    platePicker->hidden = false;
    if (themeBtn) themeBtn->setSelected(true);
    carPlate->hidden = true;
}

// The reverse of themeAction: it returns at once if the brand list is showing, and tolerates a
// missing picker and missing buttons.
void PlateView::carAction() {
    if (!carPlate->hidden) return;
    if (carBtn) carBtn->setSelected(true);
    if (platePicker) platePicker->hidden = true;
    if (themeBtn) themeBtn->setSelected(false);
    carPlate->hidden = false;
}

// Measures with wrapping at the screen width less 50, so a long name may be measured as several
// lines; only the width is returned.
double PlateView::widthForString(const std::string& text, double fontSize) {
    const kit::Size size = kit::TextMetrics::boundingSize(text, kit::Font::system(fontSize),
                                                          {screenWidth() - 50, kit::TextMetrics::unlimited});
    return size.width;
}

// Picks from the drop-down and from the visited boards both come through here. The event is
// counted before the delegate is checked, so it is sent even when nobody is listening.
void PlateView::platePick(const PostTag& tag) {
    kit::Analytics::event("Forum_Gointo_Plate", "Category_ThemePlate");
    if (auto d = delegate.lock()) d->platePick(tag);
}

void PlateView::didSelectedModel(const CarPlateModel& model, bool isOpen) {
    kit::Analytics::event("Forum_Gointo_Plate", isOpen ? "Category_CarPlate_Open" : "Category_CarPlate_Unopen");
    if (auto d = delegate.lock()) d->didSelectedModel(model, isOpen);
}

int PlateView::numberOfItems(kit::CollectionView& view, int) {
    return int(&view == tagCollection.get() ? currentTagArray.size() : scanItems.size());
}

// Both collections use the same cell class, but under separate identifiers, so a rounded visited
// cell is not reused as a square-edged drop-down tag. A row past the end of its list gets an empty
// text.
std::shared_ptr<kit::CollectionViewCell> PlateView::cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const bool dropDown = &view == tagCollection.get();
    auto cell = std::static_pointer_cast<CoclumnCollectionViewCell>(
        view.dequeueReusableCell(dropDown ? kDropDownCell : kVisitedCell, ip));
    cell->deleteButton->hidden = true;
    const std::vector<PostTag>& list = dropDown ? currentTagArray : scanItems;
    const std::size_t at = std::size_t(ip.row);
    cell->contentLabel->setText(at < list.size() ? list[at].tagName : "");
    kit::Layer& layer = cell->contentLabel->layer();
    layer.borderWidth = 0.5;
    if (dropDown) {
        layer.cornerRadius = 4;
        layer.borderColor = kit::Color::rgb(85, 85, 85);
    } else {
        // Half the item height of 31 from sizeForItem, which gives the tag fully round ends.
        layer.cornerRadius = 31.0 / 2;
        layer.borderColor = kZoneLine;
        cell->contentLabel->setClipsToBounds(true);
    }
    return cell;
}

// Serves scanCollection, the collection that registers these two identifiers;
// referenceSizeForHeader gives the drop-down a zero header.
std::shared_ptr<kit::CollectionReusableView> PlateView::viewForSupplementary(kit::CollectionView& view,
                                                                            const std::string& kind,
                                                                            const kit::IndexPath& ip) {
    const bool header = kind == kit::CollectionViewFlowLayout::headerKind;
    auto reusable = view.dequeueReusableSupplementaryView(kind, header ? kVisitedHeader : kVisitedFooter, ip);
    // Built anew on every request.
    const auto old = reusable->subviews();
    // The list was copied beforehand, because removing a view changes its parent's own list.
    // Without this step a reused view would collect a second label, button or picture.
    for (const auto& sub : old) sub->removeFromSuperview();
    if (header) {
        fillVisitedHeader(*reusable);
    } else {
        fillVisitedFooter(*reusable);
    }
    return reusable;
}

void PlateView::fillVisitedHeader(kit::CollectionReusableView& header) {
    header.backgroundColor = kZoneGrey;
    auto label = std::make_shared<kit::Label>(kit::Rect{13, 0, 60, 40});
    label->setText("浏览记录");
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::rgb(153, 153, 153);
    header.addSubview(label);
    // With no visited boards there is nothing to clear, so the button is left out.
    if (scanItems.empty()) return;
    auto clear = std::make_shared<kit::Button>(kit::Rect{80, 11, 36, 18});
    clear->setTitle("清除");
    clear->titleLabel()->font = kit::Font::system(12);
    clear->setTitleColor(kit::Color::rgb(253, 253, 253));
    clear->backgroundColor = kit::Color::rgb(204, 204, 204);
    clear->layer().cornerRadius = 9;
    std::weak_ptr<PlateView> weak = weakSelf<PlateView>(this);
    clear->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto v = weak.lock()) v->cleanScanHistory();
    });
    header.addSubview(clear);
}

void PlateView::fillVisitedFooter(kit::CollectionReusableView& footer) {
    footer.backgroundColor = kZoneGrey;
    auto picture = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 205, 23});
    picture->image = kit::Image::named("di_plate_car_bg", {205, 23});
    // Centred at 28.5 with a height of 23, the picture spans 17 to 40 and so rests on the bottom
    // edge of the 40-point footer.
    picture->setCenter({screenWidth() / 2, 28.5});
    footer.addSubview(picture);
}

// A visited item is as wide as its name plus 20 of padding, up to the row between the insets. At a
// screen width of 375 a name measured at 325 would need 345 and is held to 375 - 13 - 28 = 334.
std::optional<kit::Size> PlateView::sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const double W = screenWidth();
    if (&view == tagCollection.get()) return kit::Size{(W - 60) / 5, W * 27 / 375};
    const std::size_t at = std::size_t(ip.row);
    const std::string name = at < scanItems.size() ? scanItems[at].tagName : "";
    // A long name is cut to the row, which is narrower than the widest text.
    return kit::Size{std::min(widthForString(name, 13) + 20, W - 13 - 28), 31};
}

// Without history the header shrinks to nothing, while the footer keeps its 40 points from the
// layout.
std::optional<kit::Size> PlateView::referenceSizeForHeader(kit::CollectionView& view, int) {
    if (&view == tagCollection.get()) return kit::Size{0, 0};
    return kit::Size{screenWidth(), scanItems.empty() ? 0.0 : 40.0};
}

// The range check drops a tap on a row that the list no longer has.
void PlateView::didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const std::vector<PostTag>& list = &view == tagCollection.get() ? currentTagArray : scanItems;
    const std::size_t at = std::size_t(ip.row);
    if (at < list.size()) platePick(list[at]);
}

}  // namespace client
