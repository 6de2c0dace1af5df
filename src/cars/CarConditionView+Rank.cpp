// The class block of the condition page: the SUV strip, the four body-type
// buttons and the pop-over of car sizes or other types under them.  Group
// "1" always holds the codes of what the block shows chosen.

#include "kit/foundation/Log.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/cars/CarConditionView.h"
#include "src/cars/PictureButton.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

constexpr int kTypeTag = CarConditionView::kTypeFirstTag;
// Ties each badge to its type button: 400 - 300 = 100, so the button tagged 302 has the badge
// tagged 402. setBadge() finds a badge through this sum alone.
constexpr int kBadgeTagOffset = CarConditionView::kBadgeFirstTag - CarConditionView::kTypeFirstTag;
constexpr double kBlockHeight = 175;

// Both lists are in button order. The strip's pictures pair up by index with suvNames(), and
// kTypePictures is indexed by a type button's tag minus 300, so reordering one list alone
// mismatches pictures and names.
const char* const kSuvPictures[] = {"allsuv", "smallsuv", "compactsuv", "middlesuv", "middlelargesuv", "largesuv"};
const char* const kTypePictures[] = {"car", "mpv", "sportscar", "others"};

CarConditionState::BodyType bodyTypeOf(int tag) { return CarConditionState::BodyType(tag - kTypeTag); }

// The car and others types choose in the pop-over; MPV and sports car are one code each.
bool hasPopover(int tag) {
    auto t = bodyTypeOf(tag);
    return t == CarConditionState::Car || t == CarConditionState::Others;
}

std::vector<int> positionsOf(const std::vector<kit::ButtonPtr>& buttons, int firstTag) {
    std::vector<int> out;
    for (auto& b : buttons) out.push_back(b->tag - firstTag);
    return out;
}

std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (auto& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

}  // namespace

// Fills members that the tap handlers use without a null check, popover and suvRankView among
// them, so build() has to call this before a tap or a reset can arrive.
void CarConditionView::buildRankView(double w) {
    auto self = std::static_pointer_cast<CarConditionView>(shared_from_this());
    rankView = std::make_shared<kit::View>(kit::Rect(0, 370, w, kBlockHeight));
    rankView->backgroundColor = kit::Color::white();

    // Four equal columns between margins of 12: a width of 375 gives (375 - 24) / 4 = 87.75, and
    // the third button starts at 12 + 2 * 87.75 = 187.5.
    const double j = (w - 24) / 4;
    for (int i = 0; i < 4; ++i) {
        const double x = 12 + i * j;
        auto b = std::make_shared<PictureButton>(kit::Rect(x, 105, j, 70),
                                                 CarConditionState::typeNames().at(std::size_t(i)));
        b->tag = kTypeTag + i;
        b->setImage(typePicture(b->tag, false));
        b->setImage(typePicture(b->tag, true), kit::ControlState::Selected);
        b->addTarget(self, kit::ControlEvent::TouchUpInside,
                     [this](kit::Control& c) { carTypeClicked(static_cast<kit::Button&>(c)); });
        rankView->addSubview(b);
        typeBtnArr.push_back(b);

        // Each type gets an entry in arrowArr, even one without an arrow picture, so that
        // carTypeClicked() can index it by tag minus 300.
        auto arrow = std::make_shared<kit::ImageView>(kit::Rect(x + j / 2 - 3, 167, 6, 3));
        if (hasPopover(b->tag)) arrow->image = kit::Image::named("car_arrow_outline", {6, 3});
        rankView->addSubview(arrow);
        // The anchor is the arrow's middle, 3 being half its width, and lies 10 above its top: y
        // is 167 - 10 = 157 in rankView's coordinates.
        arrowArr.push_back({arrow->frame().x + 3, arrow->frame().y - 10});

        auto badge = std::make_shared<kit::ImageView>(kit::Rect(x + j - (j - 42) / 2, 115, 12, 14));
        badge->tag = b->tag + kBadgeTagOffset;
        badge->userInteractionEnabled = false;
        rankView->addSubview(badge);
    }

    std::vector<std::string> normal, selected;
    for (const char* name : kSuvPictures) {
        normal.push_back(std::string("car_") + name + "_normal");
        selected.push_back(std::string("car_") + name + "_highlight");
    }
    suvRankView = RankScrollView::initWithFrame({12, 35, w - 28, 70}, normal, selected, CarConditionState::suvNames());
    suvRankView->showsHorizontalScrollIndicator = false;
    suvRankView->rankDelegate = std::static_pointer_cast<SelectSuvRankDelegate>(self);
    rankView->addSubview(suvRankView);

    for (const kit::Rect& r : {kit::Rect(12, 35, w - 12, 0.5), kit::Rect(12, 105, w - 24, 0.5)}) {
        auto line = std::make_shared<kit::View>(r);
        line->backgroundColor = colorWithHexString("#E6E6E6", 1);
        rankView->addSubview(line);
    }
    auto label = std::make_shared<kit::Label>("级别");
    label->setFrame({12, 8, 40, 19});
    label->font = kit::Font::system(15);
    label->textColor = colorWithHexString("#333333", 1);
    rankView->addSubview(label);

    popover = Beakpane::popover();
}

// Tag 301 with chosen set gives "car_mpv_highlight". The tag must be 300 to 303, as the array is
// indexed without a check.
kit::ImagePtr CarConditionView::typePicture(int tag, bool chosen) {
    const std::string name = std::string("car_") + kTypePictures[tag - kTypeTag];
    return kit::Image::named(name + (chosen ? "_highlight" : "_normal"));
}

// Shrinks the view to 0.9 at once and lets the spring bring it back to full size. The animation
// holds a weak pointer, so it doesn't keep the view alive; a view not owned by a shared_ptr would
// stay shrunk.
void CarConditionView::bounceTargetView(kit::View& v) {
    v.setTransform(kit::AffineTransform::scale(0.9, 0.9));
    std::weak_ptr<kit::View> weak = v.weak_from_this();
    kit::View::animateSpring(0.5, 0, 0.3, 5, 0, [weak] {
        if (auto target = weak.lock()) target->setTransform(kit::AffineTransform::identity());
    });
}

// The list is a reference and goes back rewritten. suvSelection() first works out the positions
// that count, the branches then set the looks from the list as reported, and only after that is
// the list refilled from those positions.
void CarConditionView::selectIndex(int /*index*/, std::vector<kit::ButtonPtr>& rankBtnArr,
                                   const kit::ButtonPtr& selectBtn) {
    const auto& strip = suvRankView->btnArr;
    const auto positions = CarConditionState::suvSelection(positionsOf(rankBtnArr, RankScrollView::kFirstTag),
                                                           selectBtn ? selectBtn->tag - RankScrollView::kFirstTag : -1);
    const std::size_t all = strip.size();
    if (rankBtnArr.size() == all) {
        for (auto& b : rankBtnArr) {
            b->setSelected(true);
            bounceTargetView(*b);
        }
    } else if (selectBtn && selectBtn == strip.front()) {
        for (auto& b : rankBtnArr) {
            b->setSelected(false);
            bounceTargetView(*b);
        }
        bounceTargetView(*selectBtn);
    } else {
        if (rankBtnArr.size() + 1 == all) {
            // The all-SUVs picture follows whether the five sizes are all chosen.
            auto& allSuv = strip.front();
            allSuv->setSelected(!allSuv->isSelected());
            bounceTargetView(*allSuv);
        }
        if (selectBtn) bounceTargetView(*selectBtn);
    }
    rankBtnArr.clear();
    for (int p : positions) rankBtnArr.push_back(strip.at(std::size_t(p)));

    suvBtnArr = rankBtnArr;
    state.setIds(CarConditionState::Rank, CarConditionState::suvCodes(positions));
    kit::log::printf("当前选择的级别:%s", joined(state.ids(CarConditionState::Rank)).c_str());
    // The SUV choice replaces a body type. clearBodyType() leaves the codes alone, so the SUV
    // codes stored just above survive and are the ones counted next.
    clearBodyType();
    conditionSelectCarloadNetWorkData();
}

void CarConditionView::setBadge(const kit::Button& type, std::size_t chosen) {
    auto badge = std::dynamic_pointer_cast<kit::ImageView>(rankView->viewWithTag(type.tag + kBadgeTagOffset));
    if (!badge) return;
    const std::string name = CarConditionState::badgeFor(chosen);
    badge->image = name.empty() ? nullptr : kit::Image::named(name, {12, 14});
}

// Takes back the look, badge and options of the body type and closes the pop-over, but touches
// neither the codes in state nor typeBtn. Callers see to the codes themselves.
void CarConditionView::clearBodyType() {
    if (typeBtn) {
        typeBtn->setSelected(false);
        typeBtn->setImage(typePicture(typeBtn->tag, false));
        setBadge(*typeBtn, 0);
    }
    for (auto& b : otherRankArr) b->setSelected(false);
    otherRankArr.clear();
    popover->dismiss_car();
}

// A tap toggles the type. Car and others open the pop-over, and their codes arrive later through
// selectRankWithArr(); MPV and sports car store their code right here. A second tap closes the
// pop-over and keeps options already chosen or, with none, drops the type and clears its codes.
void CarConditionView::carTypeClicked(kit::Button& b) {
    kit::ButtonPtr tapped;
    for (auto& t : typeBtnArr) {
        if (t.get() == &b) tapped = t;
    }
    if (!tapped) return;
    const int tag = tapped->tag;
    const auto type = bodyTypeOf(tag);
    bounceTargetView(*tapped);
    const double w = frame().width;

    for (auto& s : suvBtnArr) s->setSelected(false);
    if (typeBtn && typeBtn != tapped) {
        typeBtn->setSelected(false);
        setBadge(*typeBtn, 0);
        otherRankArr.clear();
        // Closing a pop-over with options chosen puts the chosen picture in the normal state and
        // notes the tag in rankIndex. If that was the type now being left, its plain picture has
        // to come back here.
        if (typeBtn->tag == rankIndex) {
            typeBtn->setImage(typePicture(typeBtn->tag, false));
        }
    }

    typeBtn = tapped;
    tapped->setSelected(!tapped->isSelected());
    const kit::Point anchor = arrowArr.at(std::size_t(tag - kTypeTag));

    // The old content leaves the pop-over even while it stays open for the new one.
    if (sRankView) sRankView->removeFromSuperview();
    if (type == CarConditionState::Car) {
        sRankView = SelectRankView::initWithFrame({0, 0, w, 50});
    } else {
        sRankView = SelectRankView::initWithFrame({0, 0, w, 50}, CarConditionState::otherNames());
    }
    sRankView->delegate = std::static_pointer_cast<SelectRankDelegate>(
        std::static_pointer_cast<CarConditionView>(shared_from_this()));

    if (!tapped->isSelected()) {
        popover->dismiss_car();
        if (!otherRankArr.empty()) {
            // Closed with options chosen: the choice stays, and the button keeps looking chosen.
            rankIndex = tag;
            tapped->setImage(typePicture(tag, true));
            return;
        }
        tapped->setImage(typePicture(tag, false));
        state.setIds(CarConditionState::Rank, {});
        conditionSelectCarloadNetWorkData();
        return;
    }

    // The view is new on each tap, so options kept from an earlier closing are marked in it again.
    if (!otherRankArr.empty()) sRankView->SetUserSelectRankWithBtnArr(otherRankArr);
    if (hasPopover(tag)) {
        popover->animationSpring = true;
        popover->maskType = 1;
        popover->showAtPointInCarView(anchor, Beakpane::kBelow, sRankView, rankView);
        // With nothing chosen in the new pop-over, codes left from the SUV
        // sizes or another type just deselected must not be counted or sent.
        if (otherRankArr.empty() && !state.ids(CarConditionState::Rank).empty()) {
            // Reached just when codes are left over, so opening a pop-over while the group is
            // empty sends no extra count.
            state.setIds(CarConditionState::Rank, {});
            conditionSelectCarloadNetWorkData();
        }
        return;
    }
    popover->dismiss_car();
    state.setIds(CarConditionState::Rank, CarConditionState::bodyTypeCodes(type, {}));
    conditionSelectCarloadNetWorkData();
}

// The list holds the options chosen, not just the change, so badge, otherRankArr and codes are
// each replaced. Keeping the list lets carTypeClicked() restore the options when the pop-over
// opens again.
void CarConditionView::selectRankWithArr(const std::vector<kit::ButtonPtr>& arr, const kit::ButtonPtr& nowBtn) {
    if (nowBtn) bounceTargetView(*nowBtn);
    if (!typeBtn) return;
    setBadge(*typeBtn, arr.size());
    otherRankArr = arr;
    state.setIds(CarConditionState::Rank, CarConditionState::bodyTypeCodes(
                                              bodyTypeOf(typeBtn->tag), positionsOf(arr, SelectRankView::kFirstTag)));
    conditionSelectCarloadNetWorkData();
}

}  // namespace client
