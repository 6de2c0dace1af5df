/*
 * Builds a row of toggle buttons from paired picture names and reports each tap to a weakly held
 * delegate. A tap goes through selectClicked, which flips the button, rebuilds selectBtnArr and
 * passes it on. A button's tag is kFirstTag plus its position, and the reported index is worked
 * back from it.
 */
#include "src/cars/RankScrollView.h"

#include <algorithm>

#include "src/cars/PictureButton.h"

namespace client {

std::shared_ptr<RankScrollView> RankScrollView::initWithFrame(const kit::Rect& frame,
                                                             const std::vector<std::string>& imgArr,
                                                             const std::vector<std::string>& imgSelectArr,
                                                             const std::vector<std::string>& captions) {
    // shared_from_this works only once a shared_ptr owns the object, so the buttons are made after
    // construction, not in the constructor.
    auto v = std::make_shared<RankScrollView>(frame);
    v->initViewWithArr(imgArr, imgSelectArr, captions);
    return v;
}

RankScrollView::RankScrollView(const kit::Rect& frame) : kit::ScrollView(frame) {}

void RankScrollView::initViewWithArr(const std::vector<std::string>& imgArr,
                                     const std::vector<std::string>& imgSelectArr,
                                     const std::vector<std::string>& captions) {
    backgroundColor = kit::Color::white();
    alwaysBounceHorizontal = true;
    alwaysBounceVertical = false;
    // A picture without its selected twin cannot show a selection.
    const std::size_t count = std::min(imgArr.size(), imgSelectArr.size());
    std::weak_ptr<RankScrollView> weak = std::static_pointer_cast<RankScrollView>(shared_from_this());
    for (std::size_t i = 0; i < count; ++i) {
        auto b = std::make_shared<PictureButton>(
            kit::Rect(kButtonWidth * double(i), 0, kButtonWidth, kButtonHeight),
            i < captions.size() ? captions[i] : std::string());
        b->setImage(kit::Image::named(imgArr[i]));
        b->setImage(kit::Image::named(imgSelectArr[i]), kit::ControlState::Selected);
        b->tag = kFirstTag + int(i);
        // The strip owns its buttons, so a strong pointer captured here would form a cycle and
        // keep the strip alive.
        b->addTarget(shared_from_this(), kit::ControlEvent::TouchUpInside, [weak](kit::Control& c) {
            if (auto self = weak.lock()) self->selectClicked(static_cast<kit::Button&>(c));
        });
        addSubview(b);
        btnArr.push_back(b);
    }
    setContentSize({kButtonWidth * double(count), 0});
}

void RankScrollView::selectClicked(kit::Button& button) {
    button.setSelected(!button.isSelected());
    selectBtnArr.clear();
    // With five pictures, lighting the first reports all five while the other four keep their own
    // look; switching it off reports just those still lit.
    if (button.tag == kFirstTag && button.isSelected()) {
        // "All" counts every picture, whatever the others show.
        selectBtnArr = btnArr;
    } else {
        for (auto& b : btnArr) {
            if (b->isSelected()) selectBtnArr.push_back(b);
        }
    }
    // The delegate takes a shared pointer, so the plain reference is matched back to its entry in
    // btnArr.
    kit::ButtonPtr tapped;
    for (auto& b : btnArr) {
        if (b.get() == &button) tapped = b;
    }
    if (auto d = rankDelegate.lock()) d->selectIndex(button.tag - kFirstTag, selectBtnArr, tapped);
}

}  // namespace client
