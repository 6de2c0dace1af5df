/*
 * Builds the card and its tiles once, then shows the board list in them batch by batch.
 * assignBatch gives the head of dataSource to the tiles, reloadData or changeFocusWithAnimate has
 * them painted, and proceedData moves that head to the end, so the next call finds the following
 * boards in front. A follow button leads to focusPlateAction, which writes a confirmed change to
 * the tile and to the list. dismiss reports such changes to the owner once the fade is over.
 */
#include "src/forum/FocusPlateView.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "src/net/WebService.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kPopupDim = kit::Color::black().withAlpha(0.3);

}  // namespace

// Making the view takes two steps because mainLayout calls shared_from_this, which needs a
// shared_ptr that already owns the view. The constructor alone leaves backView and changePlatesBtn
// null.
std::shared_ptr<FocusPlateView> FocusPlateView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<FocusPlateView>(frame);
    view->backgroundColor = kPopupDim;
    view->mainLayout();
    return view;
}

void FocusPlateView::mainLayout() {
    auto self = std::static_pointer_cast<FocusPlateView>(shared_from_this());
    std::weak_ptr<FocusPlateView> weak = self;
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto v = weak.lock()) v->dismiss();
    }));

    const kit::Screen& s = kit::Screen::main();
    // Three tiles and four gaps of 10 fill the card's width. On a screen 340 wide, b = 280, t = 80
    // and h = 330. The second row starts at 170 and its buttons end at 285, just above
    // changePlatesBtn at 290.
    const double b = s.width - 60;
    const double t = (b - 40) / 3;
    const double h = 2 * t + 170;
    backView = std::make_shared<kit::View>(kit::Rect{0, 0, b, h});
    backView->backgroundColor = kit::Color::white();
    backView->layer().cornerRadius = 4;
    backView->userInteractionEnabled = true;
    backView->setCenter({s.width / 2, s.height / 2});
    backView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto v = weak.lock()) v->backTap();
    }));
    addSubview(backView);

    auto title = std::make_shared<kit::Label>(kit::Rect{0, 0, b, 40});
    title->setText("热门专区");
    title->textAlignment = kit::TextAlignment::Center;
    title->font = kit::Font::system(15);
    backView->addSubview(title);

    for (int i = 0; i < kTiles; ++i) {
        auto plate = std::make_shared<FocusPlate>(
            kit::Rect{10 + (t + 10) * (i % 3), 40 + (t + 50) * (i / 3), t, t + 50});
        // tile(i) finds the tile again by this tag, so the tags must run on from kFirstTileTag
        // without gaps.
        plate->tag = kFirstTileTag + i;
        std::weak_ptr<FocusPlate> weakTile = plate;
        plate->focusBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [weak, weakTile] {
            auto v = weak.lock();
            auto p = weakTile.lock();
            if (v && p) v->focusPlateAction(*p);
        });
        backView->addSubview(plate);
        plate->alpha = 1;
    }

    changePlatesBtn = std::make_shared<kit::Button>(kit::Rect{0, h - 40, b, 40});
    changePlatesBtn->setTitle("换一批");
    changePlatesBtn->setTitleColor(kit::Color::rgb(255, 130, 0));
    changePlatesBtn->titleLabel()->font = kit::Font::system(14);
    backView->addSubview(changePlatesBtn);
}

std::shared_ptr<FocusPlate> FocusPlateView::tile(int i) const {
    return std::dynamic_pointer_cast<FocusPlate>(backView->viewWithTag(kFirstTileTag + i));
}

void FocusPlateView::setDataSource(const kit::Value& boards) {
    dataSource.clear();
    // Anything but an array leaves the list empty, and the next batch then hides the tiles.
    if (!boards.isArray()) return;
    for (const kit::Value& board : boards.arr()) {
        if (board.isDict()) dataSource.push_back(board);
    }
}

// Sets the models but paints nothing, so that the animated caller can keep the old picture up
// until its tiles have met in the middle.
std::vector<std::shared_ptr<FocusPlate>> FocusPlateView::assignBatch() {
    presentArray.clear();
    std::vector<std::shared_ptr<FocusPlate>> given;
    for (int i = 0; i < kTiles; ++i) {
        auto plate = tile(i);
        if (!plate) continue;
        // With four boards, tiles 0 to 3 get an entry and tiles 4 and 5 are hidden.
        if (std::size_t(i) >= dataSource.size()) {
            plate->hidden = true;
            continue;
        }
        plate->hidden = false;
        plate->model = PostTag::initWithHotPlateData(dataSource[std::size_t(i)]);
        if (dataSource.size() > std::size_t(kTiles)) presentArray.push_back(dataSource[std::size_t(i)]);
        given.push_back(plate);
    }
    return given;
}

void FocusPlateView::reloadData() {
    for (const auto& plate : assignBatch()) plate->fill();
    proceedData();
}

void FocusPlateView::changeFocusWithAnimate(bool animated) {
    // The button rests while the tiles move. Home is read from a tile's current centre, so a batch
    // started in mid-flight could take a wrong point as its home.
    changePlatesBtn->userInteractionEnabled = false;
    const auto given = assignBatch();
    // With nothing to animate the button comes back at once.
    if (given.empty()) changePlatesBtn->userInteractionEnabled = true;
    const kit::Point middle{backView->bounds().width / 2, backView->bounds().height / 2};
    std::weak_ptr<FocusPlateView> weak = weakSelf<FocusPlateView>(this);
    for (const auto& plate : given) {
        plate->focusBtn->alpha = 0;
        const kit::Point home = plate->center();
        // The tiles fly to the middle, are filled there while stacked, and spring back home.
        // Without animation the same steps run with zero durations.
        kit::View::animate(
            animated ? kFlySeconds : 0, [plate, middle] { plate->setCenter(middle); },
            [weak, plate, home, animated](bool) {
                plate->fill();
                kit::View::animateSpring(
                    animated ? kSpringSeconds : 0, 0, 0.7, 1, kit::AnimationOption::CurveEaseIn,
                    [plate, home] {
                        plate->setCenter(home);
                        plate->focusBtn->alpha = 1;
                    },
                    [weak](bool) {
                        if (auto v = weak.lock()) v->changePlatesBtn->userInteractionEnabled = true;
                    });
            });
    }
    // The list can move on before the animation ends, since the tiles already have their models.
    proceedData();
}

void FocusPlateView::proceedData() {
    // With eight boards A to H, A to F are shown and the list becomes G H A B C D E F, so the next
    // batch is G H A B C D. With six or fewer the order stays and the same boards come again.
    if (dataSource.size() > std::size_t(kTiles)) {
        // The shown batch is the head of the list: it moves to the end, in order.
        const std::size_t shown = std::min(presentArray.size(), dataSource.size());
        std::rotate(dataSource.begin(), dataSource.begin() + std::ptrdiff_t(shown), dataSource.end());
    }
    presentArray.clear();
}

void FocusPlateView::focusPlateAction(FocusPlate& plate) {
    auto button = plate.focusBtn;
    // The button is off until the reply or the error arrives, so a second tap can't send an
    // opposite request meanwhile. The selected flag isn't touched before the server confirms.
    button->userInteractionEnabled = false;
    const kit::Value before = plate.model.dataDic;
    const bool following = !button->isSelected();
    std::weak_ptr<FocusPlateView> weak = weakSelf<FocusPlateView>(this);
    std::weak_ptr<FocusPlate> weakTile = std::static_pointer_cast<FocusPlate>(plate.shared_from_this());
    WebService::CommunityPlateHandleWithOp_type(
        10, following ? 1 : 2, plate.model.tagID,
        [weak, weakTile, before, following](kit::Value reply, kit::Value) {
            auto p = weakTile.lock();
            if (!p) return;
            p->focusBtn->userInteractionEnabled = true;
            if (std::as_const(reply)["result"]["status"].integerValue() != 1) return;
            p->focusBtn->setSelected(following);
            FocusPlate::setFocusStatus(*p->focusBtn);
            kit::Value changed = before;
            changed["focus"] = following ? 1 : 0;
            p->model.dataDic = changed;
            p->model.isFocused = following;
            auto v = weak.lock();
            if (!v) return;
            v->followsChanged_ = true;
            // The list may have been replaced while the request was out.
            auto entry = std::find(v->dataSource.begin(), v->dataSource.end(), before);
            // The entry is looked up by its old value because proceedData may have moved it.
            // Without this write the board would come round again with its former follow state.
            if (entry != v->dataSource.end()) *entry = changed;
        },
        [weakTile](const kit::HttpError&) {
            if (auto p = weakTile.lock()) p->focusBtn->userInteractionEnabled = true;
        });
}

void FocusPlateView::show() {
    hidden = false;
    auto card = backView;
    auto self = shared_from_this();
    kit::View::animate(kFadeSeconds, [card, self] {
        card->alpha = 1;
        self->backgroundColor = kPopupDim;
    });
}

void FocusPlateView::dismiss() {
    auto card = backView;
    auto self = shared_from_this();
    std::weak_ptr<kit::View> weak = self;
    kit::View::animate(
        kFadeSeconds,
        [card, self] {
            card->alpha = 0;
            self->backgroundColor = kit::Color::clear();
        },
        [weak](bool) {
            auto v = std::static_pointer_cast<FocusPlateView>(weak.lock());
            if (!v) return;
            // Hiding waits for the end of the fade, which would otherwise not be seen.
            v->hidden = true;
            if (!v->followsChanged_) return;
            // Cleared before the callback runs, so one set of changes is reported by one close.
            v->followsChanged_ = false;
            if (v->onFollowsChangedClose) v->onFollowsChangedClose();
        });
}

}  // namespace client
