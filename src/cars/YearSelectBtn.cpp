#include "src/cars/YearSelectBtn.h"

#include "kit/ui/GestureRecognizer.h"

namespace client {

YearSelectBtn::YearSelectBtn(const kit::Rect& frame, const std::vector<std::string>& yearArr) : kit::ScrollView(frame) {
    backgroundColor = kit::Color::white();
    for (std::size_t i = 0; i < yearArr.size(); ++i) {
        auto button = std::make_shared<kit::Button>(kit::Rect(double(i) * kTabWidth, 0, kTabWidth, 42));
        button->tag = kFirstTag + int(i);
        button->setTitle(yearArr[i]);
        button->titleLabel()->font = kit::Font::system(15);
        button->setTitleColor(kit::Color::rgb(51, 51, 51));
        button->setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        kit::Button* raw = button.get();
        tap->addTarget(this, [this, raw](kit::GestureRecognizer&) { selectClicked(*raw); });
        button->addGestureRecognizer(tap);
        addSubview(button);
    }
    setContentSize({double(yearArr.size()) * kTabWidth, 0});
    alwaysBounceHorizontal = true;
    alwaysBounceVertical = false;
    showsHorizontalScrollIndicator = false;
}

void YearSelectBtn::selectTag(int tag) {
    for (const auto& sub : subviews()) {
        if (auto button = std::dynamic_pointer_cast<kit::Button>(sub)) button->setSelected(button->tag == tag);
    }
}

void YearSelectBtn::selectClicked(kit::Button& button) {
    if (auto d = yearDelegate.lock()) d->selectYearBtnIndex(button.tag - kFirstTag, button);
}

}  // namespace client
