/*
 * Keeps one text per state number and shows the current state's text in a single label. prepare()
 * fills the texts, setState() swaps the shown one and asks for a layout, and placeSubviews() then
 * frames the label to suit the state.
 */
#include "src/ui/TugloadBackStateFooter.h"

#include "kit/ui/Font.h"

namespace client {

void TugloadBackStateFooter::prepare() {
    TugloadBackFooter::prepare();
    normalRefreshOffY = 0;
    setTitle("上拉加载", Idle);
    setTitle("松开加载", Pulling);
    setTitle("加载中...", Refreshing);
    setTitle("暂时没有更多数据啦...", NoMoreData);
}

std::shared_ptr<kit::Label> TugloadBackStateFooter::stateLabel() {
    // A label that has been removed and released is built again here, without text until the next
    // setTitle() or setState().
    if (auto label = stateLabel_.lock()) return label;
    auto label = std::make_shared<kit::Label>();
    label->font = kit::Font::system(12);
    label->textColor = kit::Color::rgb(168, 168, 168);
    label->backgroundColor = kit::Color::clear();
    label->autoresizingMask = kit::Autoresize::FlexibleWidth;
    addSubview(label);
    stateLabel_ = label;
    return label;
}

void TugloadBackStateFooter::setTitle(const std::optional<std::string>& title, int state) {
    if (!title) return;
    stateTitles_[state] = *title;
    // Looks up the current state, not the one just given. During prepare() the state is still 0,
    // which has no title, so the label stays empty until create() sets Idle.
    stateLabel()->setText(titleForState(this->state()));
}

std::string TugloadBackStateFooter::titleForState(int state) const {
    auto it = stateTitles_.find(state);
    return it == stateTitles_.end() ? std::string() : it->second;
}

void TugloadBackStateFooter::setState(int state) {
    if (state == this->state()) return;
    TugloadBackFooter::setState(state);
    stateLabel()->setText(titleForState(state));
    setNeedsLayout();
}

void TugloadBackStateFooter::placeSubviews() {
    TugloadBackFooter::placeSubviews();
    auto label = stateLabel();
    kit::Size size = bounds().size();
    if (state() == NoMoreData) {
        label->setFrame({0, 0, size.width, size.height});
        label->textAlignment = kit::TextAlignment::Center;
    } else {
        // In a footer 320 wide the label starts at 135 and is 160 wide, leaving the left side for
        // a picture.
        label->setFrame({size.width / 2 - 25, 0, size.width / 2, size.height});
        label->textAlignment = kit::TextAlignment::Left;
    }
}

}  // namespace client
