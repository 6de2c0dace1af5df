// The composer's tag groups: the bar of group buttons, the list of a
// group's tags that drops down under it, the chips of chosen tags, the
// fixed tags of the board it was opened from, and the ids a post carries.
#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/session/BoardTreeRequest.h"
#include "src/session/CommunityFile.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

// Group k's button carries the tag 200 + k, so the three run from 200 to 202. groupButton() adds
// the base to find a button and tagChoose() takes it off again.
constexpr int kGroupButtonTag = 200;
// The tag list is placed at this y, straight under the bar. mainLayout() writes the same 80 as a
// plain number for the top of the form, so the two have to change together.
constexpr double kTagBarHeight = 80;

struct ChipLook {
    const char* colour;
    const char* image;
};
// Indexed by group number, so the order has to match group() and chip(): topic, car, area.
constexpr ChipLook kChipLooks[] = {{"#4EAF50", "di_plate_topic_selected"},
                                   {"#C96685", "di_plate_car_selected"},
                                   {"#FF8400", "di_plate_area_selected"}};

// Five tags fit across: the 60 is two side insets of 10 and four gaps of 10. On a screen 375 wide
// an item is (375 - 60) / 5 = 63 by 27.
kit::Size tagItemSize() {
    const double w = kit::Screen::main().width;
    return {(w - 60) / 5, w * 27 / 375};
}

}  // namespace

// Any number other than 0 or 1 gives the area list, so callers must check the range themselves.
// The reference is to the live array, which getConfigData() empties and refills.
std::vector<PostTag>& DiscussDistributeController::group(int k) {
    return k == 0 ? topicArray : k == 1 ? carArray : areaArray;
}

// Null until buildTagList() has run, which is why clearSelected() tests it. tagChoose() and
// didSelectItem() use it untested because they work on a list that has been built.
std::shared_ptr<PlateSelectView> DiscussDistributeController::chip(int k) const {
    return k == 0 ? topicSelectView : k == 1 ? carSelectView : areaSelectView;
}

// Null when there is no bar, when the tree had fewer groups, or after platePostWrite() has put a
// fixed label in the button's place. Callers have to allow for all three.
std::shared_ptr<ZanButton> DiscussDistributeController::groupButton(int k) const {
    if (!topTagView) return nullptr;
    return std::dynamic_pointer_cast<ZanButton>(topTagView->viewWithTag(kGroupButtonTag + k));
}

// Fills the three arrays from the stored tree by position: the first group goes to topics, the
// second to cars, the third to areas, and later groups are ignored. Everything is emptied first,
// so it can run again when a new tree arrives.
void DiscussDistributeController::getConfigData() {
    plateTitleArray.clear();
    topicArray.clear();
    carArray.clear();
    areaArray.clear();
    const kit::Value tree = CommunityFile::getCommunityPlate();
    const auto& groups = tree.arr();
    for (std::size_t i = 0; i < groups.size() && i < 3; ++i) {
        const PostTag head = PostTag::initWithSimpleData(groups[i]);
        auto& list = group(static_cast<int>(i));
        for (const kit::Value& tag : groups[i]["tags"].arr()) list.push_back(PostTag::initWithSimpleData(tag));
        // One title for each group read, so plateTitleArray may be shorter than three. It also
        // serves as the text a button returns to when its tag is taken off.
        plateTitleArray.push_back("选" + head.tagName);
    }
    currentGroup = 0;
}

// Fetches only while the store is empty or still equals returnNormalData(); a different stored
// tree is used as it is. The answer holds the screen weakly, since the person may have left before
// it comes.
void DiscussDistributeController::askForBoardTree() {
    const kit::Value stored = CommunityFile::getCommunityPlate();
    if (!stored.empty() && stored != CommunityFile::returnNormalData()) return;
    std::weak_ptr<DiscussDistributeController> weak = self();
    BoardTreeRequest::fetch([weak](const kit::Value& tree) {
        if (auto s = weak.lock()) s->boardTreeArrived(tree);
    });
}

// Stores the tree in every case, but redraws the bar only if the person has not begun to use it.
// Otherwise the screen goes on with the arrays it already has, which its chosen ids and button
// texts came from.
void DiscussDistributeController::boardTreeArrived(const kit::Value& tree) {
    // The store's first write makes the file; the server's tree goes over it.
    CommunityFile::writeCommunityPlate(kit::Value());
    CommunityFile::writeCommunityPlate(tree);
    // A tag already chosen, or a list open, stays as the person left it.
    const bool untouched = std::all_of(selectTags.begin(), selectTags.end(), [](std::int64_t id) { return id == 0; });
    if (!topTagView || !untouched || (tagCollection && !tagCollection->hidden)) return;
    getConfigData();
    // A topic post may have its bar hidden, and a newly built view would show, so the old state is
    // carried over.
    const bool hidden = topTagView->hidden;
    // buildTagBar() overwrites topTagView without removing the earlier bar, so the old one has to
    // leave the scroll view first.
    topTagView->removeFromSuperview();
    buildTagBar();
    topTagView->hidden = hidden;
    // The fixed labels went away with the old bar and the new one has all its buttons again, so
    // the replacement is made once more. The closed list needs no reload here, because tagChoose()
    // reloads it on opening.
    platePostWrite();
}

// Needs scrollView and a filled plateTitleArray. The caption takes the top 30 points and each
// button a third of the width in the 50 below.
void DiscussDistributeController::buildTagBar() {
    const double w = kit::Screen::main().width;
    topTagView = std::make_shared<kit::View>(kit::Rect{0, 0, w, kTagBarHeight});
    topTagView->backgroundColor = kit::Color::white();
    auto caption = std::make_shared<kit::Label>(kit::Rect{16, 15, w - 32, 15});
    caption->setText(isTopicPost ? "添加标签可让更多人看到您的帖子（非必选）" : "选择标签");
    caption->textColor = kit::Color::lightGray();
    caption->font = kit::Font::system(14);
    topTagView->addSubview(caption);
    std::weak_ptr<DiscussDistributeController> weak = self();
    for (std::size_t i = 0; i < plateTitleArray.size(); ++i) {
        const double x = double(i) * w / 3;
        auto button = std::make_shared<ZanButton>(kit::Rect{x, 30, w / 3, 50}, 0, false);
        button->tag = kGroupButtonTag + static_cast<int>(i);
        // The text takes two thirds of the button and the arrow follows it. With w = 375 the
        // button is 125 wide and the text 83.3; the arrow's y of 21.5 centres its 7 points in 50.
        button->number->setFrame({0, 0, 2 * w / 9, 50});
        button->number->font = kit::Font::system(15);
        button->number->textAlignment = kit::TextAlignment::Center;
        button->number->setText(plateTitleArray[i]);
        button->zanImage->setFrame({2 * w / 9, 21.5, 8.5, 7});
        button->zanImage->image = kit::Image::named("di_arrow_filled", {8.5, 7});
        // The closure copies the number rather than the button: a button holding a closure that
        // holds the button would never be freed.
        const int tag = button->tag;
        button->addTarget(button.get(), kit::ControlEvent::TouchUpInside, [weak, tag] {
            if (auto s = weak.lock()) s->tagChoose(tag);
        });
        topTagView->addSubview(button);
        if (i > 0) {
            auto divider = std::make_shared<kit::View>(kit::Rect{x, 45, 0.5, 20});
            divider->backgroundColor = kit::Color::rgb(230, 230, 230);
            topTagView->addSubview(divider);
        }
    }
    scrollView->addSubview(topTagView);
}

// Builds the one list shared by all three groups, hidden, together with a chip for each group. It
// must be added after the form so that it drops down over it.
void DiscussDistributeController::buildTagList() {
    const double w = kit::Screen::main().width;
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->itemSize = tagItemSize();
    layout->sectionInset = {10, 10, 10, 10};
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 10;
    layout->footerReferenceSize = {w, 0};
    // The height of 50 is provisional; resizeTagList() sets the real one before the list is shown.
    tagCollection = std::make_shared<kit::CollectionView>(kit::Rect{0, kTagBarHeight, w, 50}, layout);
    tagCollection->backgroundColor = kit::Color::white();
    tagCollection->layer().borderWidth = 0.5;
    tagCollection->layer().borderColor = kit::Color::rgb(230, 230, 230);
    tagCollection->alwaysBounceVertical = true;
    tagCollection->hidden = true;
    tagCollection->registerCellClass<CoclumnCollectionViewCell>(kTagCellIdentifier);
    tagCollection->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self()));
    tagCollection->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self()));
    scrollView->addSubview(tagCollection);
    const kit::Size item = tagItemSize();
    for (int k = 0; k < 3; ++k) {
        auto c = std::make_shared<PlateSelectView>(kit::Rect{0, 0, item.width, item.height});
        const kit::Color colour = colorWithHexString(kChipLooks[k].colour, 1);
        c->layer().borderColor = colour;
        c->titleLabel->textColor = colour;
        c->imageView->image = kit::Image::named(kChipLooks[k].image, {11.5, 8});
        c->hidden = true;
        // The chips are children of the list, so they scroll with the cells. didSelectItem() later
        // moves a chip over the chosen cell.
        tagCollection->addSubview(c);
        (k == 0 ? topicSelectView : k == 1 ? carSelectView : areaSelectView) = c;
    }
}

// The label comes back without a frame; fixAt in platePostWrite() places it.
std::shared_ptr<kit::Label> DiscussDistributeController::addNorlLabel(const std::string& text) {
    auto label = std::make_shared<kit::Label>();
    label->backgroundColor = kit::Color::white();
    label->textColor = kit::Color::lightGray();
    label->font = kit::Font::system(15);
    label->textAlignment = kit::TextAlignment::Center;
    label->setText(text);
    if (topTagView) topTagView->addSubview(label);
    return label;
}

// Puts a plain label in place of a group's button where the post's tag is already decided. A match
// on the board's name ends the work there; otherwise the ids in tagModel are tried.
void DiscussDistributeController::platePostWrite() {
    if (!topTagView) return;
    const double w = kit::Screen::main().width;
    auto fixAt = [&](int k, const std::shared_ptr<kit::Label>& label) {
        // One point is left free on each side so the white label does not cover the dividers. With
        // w = 375, group 1 gets x = 126 and width 123, beside the divider at 125.
        label->setFrame({k * w / 3 + 1, 30, w / 3 - 2, 50});
        if (auto b = groupButton(k)) b->removeFromSuperview();
    };
    if (!platename.empty()) {
        auto label = addNorlLabel(platename);
        for (int k = 0; k < 3; ++k) {
            for (const PostTag& t : group(k)) {
                if (t.tagName != platename) continue;
                fixAt(k, label);
                return;
            }
        }
    }
    if (!tagModel) return;
    // The pointer leads into the group's array, so it holds only until getConfigData() next
    // refills it.
    auto find = [&](int k, std::int64_t id) -> const PostTag* {
        for (const PostTag& t : group(k)) {
            if (t.tagID == id) return &t;
        }
        return nullptr;
    };
    // Mind the pairing: countryID is looked up in group 2 and areaID in group 1.
    if (tagModel->countryID > 0) {
        if (const PostTag* t = find(2, tagModel->countryID)) {
            fixAt(2, addNorlLabel(t->tagName));
        } else {
            // An id the group doesn't contain is zeroed, so handleExtraPlates() leaves it out of
            // the post.
            tagModel->countryID = 0;
        }
    }
    if (tagModel->areaID >= 1) {
        if (const PostTag* t = find(1, tagModel->areaID)) {
            fixAt(1, addNorlLabel(t->tagName));
        } else {
            tagModel->areaID = 0;
        }
    }
}

// Allows 40 points for each row of five, plus 10. Seven tags make two rows and a height of 90; an
// empty group leaves 10.
void DiscussDistributeController::resizeTagList(int k) {
    const auto n = static_cast<double>(group(k).size());
    kit::Rect f = tagCollection->frame();
    f.height = std::ceil(n / 5) * 40 + 10;
    tagCollection->setFrame(f);
}

void DiscussDistributeController::tagChoose(int groupTag) {
    const int k = groupTag - kGroupButtonTag;
    if (k < 0 || k > 2 || !tagCollection) return;
    // Has to be read before currentGroup changes, or every tap would look like one on the open
    // group.
    const bool sameGroup = currentGroup == k;
    currentGroup = k;
    auto button = groupButton(k);
    // A button still showing its own title means nothing is chosen in that group. The chips share
    // one list, so only the open group's chip may show, and only when it has a choice.
    const bool captionShown = !button || (static_cast<std::size_t>(k) < plateTitleArray.size() &&
                                          button->number->text() == plateTitleArray[static_cast<std::size_t>(k)]);
    for (int i = 0; i < 3; ++i) chip(i)->hidden = i != k || captionShown;
    // Three cases: a tap on the open group closes the list, a tap while it is closed loads and
    // fades it in, and a tap on another group resizes it at once and changes its cells 0.2 seconds
    // later.
    if (!tagCollection->hidden && sameGroup) {
        tagCollectionDismiss();
    } else if (tagCollection->hidden) {
        tagCollection->reloadData();
        resizeTagList(k);
        tagCollection->hidden = false;
        tagCollection->alpha = 0;
        auto list = tagCollection;
        kit::View::animate(0.3, [list] { list->alpha = 1; });
    } else {
        resizeTagList(k);
        std::weak_ptr<kit::CollectionView> list = tagCollection;
        kit::RunLoop::main().schedule(0.2, [list] {
            if (auto l = list.lock()) l->reloadData();
        });
    }
}

void DiscussDistributeController::tagCollectionDismiss() {
    if (!tagCollection || tagCollection->hidden) return;
    auto list = tagCollection;
    // hidden turns true only when the fade is over, so until then the rest of the code still takes
    // the list as open.
    kit::View::animate(0.3, [list] { list->alpha = 0; }, [list](bool) { list->hidden = true; });
}

int DiscussDistributeController::numberOfItems(kit::CollectionView&, int) {
    return static_cast<int>(group(currentGroup).size());
}

std::shared_ptr<kit::CollectionViewCell> DiscussDistributeController::cellForItem(kit::CollectionView& view,
                                                                                  const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CoclumnCollectionViewCell>(view.dequeueReusableCell(kTagCellIdentifier, ip));
    if (cell->deleteButton) cell->deleteButton->hidden = true;
    cell->contentLabel->layer().cornerRadius = 4;
    cell->contentLabel->layer().borderWidth = 0.5;
    cell->contentLabel->layer().borderColor = kit::Color::darkGray();
    const auto& tags = group(currentGroup);
    // After a change of group the view can still ask for a row of the former, longer group before
    // its delayed reload, so the index is checked.
    if (static_cast<std::size_t>(ip.item()) < tags.size()) {
        cell->contentLabel->setText(tags[static_cast<std::size_t>(ip.item())].tagName);
    }
    return cell;
}

// A tap on the chosen tag takes it off; any other tap chooses it in place of the group's earlier
// one. The chip's text is what marks the current choice. Either way the list closes.
void DiscussDistributeController::didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    const int k = currentGroup;
    const auto& tags = group(k);
    if (static_cast<std::size_t>(ip.item()) >= tags.size()) return;
    const PostTag tag = tags[static_cast<std::size_t>(ip.item())];
    auto c = chip(k);
    auto b = groupButton(k);
    const bool held = std::find(selectTags.begin(), selectTags.end(), tag.tagID) != selectTags.end();
    if (c->titleLabel->text() == tag.tagName) {
        c->hidden = true;
        if (b) b->number->setText(plateTitleArray[static_cast<std::size_t>(k)]);
        if (held) selectTags[static_cast<std::size_t>(k)] = 0;
        c->titleLabel->setText("");
    } else {
        // An id some slot already holds is not stored a second time, so a tag listed in two groups
        // takes one slot.
        if (!held) selectTags[static_cast<std::size_t>(k)] = tag.tagID;
        if (b) b->number->setText(tag.tagName);
        // The view may have no cell for this row at the moment; the chip then keeps its last
        // frame.
        if (auto cell = view.cellForItem(ip)) {
            const kit::Rect f = cell->frame();
            c->setFrame({f.x, f.y, f.width, f.height});
        }
        c->titleLabel->setText(tag.tagName);
        c->hidden = false;
    }
    tagCollectionDismiss();
}

// Gathers the chosen slots, the tag the screen was opened with and the fixed ids, in that order,
// with 0 meaning none. Slots {12, 0, 7} and a tagID of 3 give [12, 7, 3]. Ids repeated between
// these sources are not merged.
kit::Value DiscussDistributeController::handleExtraPlates() const {
    kit::Value ids = kit::Value::array();
    for (std::int64_t slot : selectTags) {
        if (slot != 0) ids.push(slot);
    }
    if (tagID != 0) ids.push(tagID);
    if (tagModel) {
        if (tagModel->countryID > 0) ids.push(tagModel->countryID);
        if (tagModel->areaID >= 1) ids.push(tagModel->areaID);
    }
    return ids;
}

void DiscussDistributeController::clearSelected() {
    selectTags = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        // The text has to go along with the slot: didSelectItem() compares against it, and a
        // leftover name would make the next tap on that tag count as taking it off. The chip
        // itself is hidden when its group is next opened.
        if (auto c = chip(k)) c->titleLabel->setText("");
    }
    tagCollectionDismiss();
    for (std::size_t k = 0; k < plateTitleArray.size(); ++k) {
        if (auto b = groupButton(static_cast<int>(k))) b->number->setText(plateTitleArray[k]);
    }
}

}  // namespace client
