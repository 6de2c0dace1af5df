/*
 * Keeps a state line and a last-refresh line in step with the header's state, titles and time key.
 * Both labels are created the first time something asks for them, which setTitle() already does
 * for the state line during prepare(). Each change of state, key or time formatter rewrites the
 * time line through refreshTimeLabel().
 */
#include "src/ui/TugloadStateHeader.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace client {

namespace {

std::shared_ptr<kit::Label> makeHeaderLabel() {
    auto label = std::make_shared<kit::Label>();
    label->font = kit::Font::system(12);
    label->textColor = kit::Color::rgb(168, 168, 168);
    label->textAlignment = kit::TextAlignment::Left;
    label->backgroundColor = kit::Color::clear();
    label->autoresizingMask = kit::Autoresize::FlexibleWidth;
    return label;
}

}  // namespace

void TugloadStateHeader::prepare() {
    TugloadHeader::prepare();
    setTitle("下拉刷新", Idle);
    setTitle("松开立即刷新", Pulling);
    setTitle("正在刷新中...", Refreshing);
}

std::shared_ptr<kit::Label> TugloadStateHeader::stateLabel() {
    // The member is weak, so the view hierarchy owns the label. Once a removed label has no owner
    // left, the next call makes a new one.
    if (auto label = stateLabel_.lock()) return label;
    auto label = makeHeaderLabel();
    addSubview(label);
    stateLabel_ = label;
    return label;
}

std::shared_ptr<kit::Label> TugloadStateHeader::lastUpdatedTimeLabel() {
    if (auto label = timeLabel_.lock()) return label;
    auto label = makeHeaderLabel();
    addSubview(label);
    timeLabel_ = label;
    return label;
}

void TugloadStateHeader::setLastUpdatedTimeText(
    std::function<std::optional<std::string>(std::optional<kit::Date>)> fn) {
    lastUpdatedTimeText = std::move(fn);
    refreshTimeLabel();
}

void TugloadStateHeader::setTitle(const std::optional<std::string>& title, int state) {
    if (!title) return;
    stateTitles_[state] = *title;
    // Shows the title of the current state, which need not be the state just given a title.
    stateLabel()->setText(titleForState(this->state()));
}

std::string TugloadStateHeader::titleForState(int state) const {
    auto it = stateTitles_.find(state);
    return it == stateTitles_.end() ? std::string() : it->second;
}

void TugloadStateHeader::setLastUpdatedTimeKey(const std::string& key) {
    TugloadHeader::setLastUpdatedTimeKey(key);
    refreshTimeLabel();
}

void TugloadStateHeader::setState(int state) {
    // Setting the same state again does no work. The test must stay ahead of the base call, which
    // receives the new state.
    if (state == this->state()) return;
    TugloadHeader::setState(state);
    stateLabel()->setText(titleForState(state));
    refreshTimeLabel();
    setNeedsLayout();
}

std::string TugloadStateHeader::defaultTimeText(std::optional<kit::Date> date, double now) {
    if (!date) return "最后更新:无记录";
    double t = date->seconds;
    std::string when;
    // The cases run from narrowest to widest: same day, same year, then any other date. If now is
    // 1 January, a refresh on 31 December gets the full form with the year, though it is only a
    // day old.
    if (kit::DateFormat::startOfDay(t) == kit::DateFormat::startOfDay(now)) {
        when = kit::DateFormat::format(t, " 今天 HH:mm");
    } else if (kit::DateFormat::format(t, "yyyy") == kit::DateFormat::format(now, "yyyy")) {
        when = kit::DateFormat::format(t, " MM-dd HH:mm");
    } else {
        when = kit::DateFormat::format(t, " yyyy-MM-dd HH:mm");
    }
    return "最后更新:" + when;
}

void TugloadStateHeader::refreshTimeLabel() {
    auto label = lastUpdatedTimeLabel();
    auto stored = lastUpdatedTime();
    if (lastUpdatedTimeText) {
        // A formatter that returns nothing clears the line; it does not fall back to the default
        // text.
        label->setText(lastUpdatedTimeText(stored).value_or(""));
    } else {
        label->setText(defaultTimeText(stored, kit::Clock::now()));
    }
}

void TugloadStateHeader::placeSubviews() {
    TugloadHeader::placeSubviews();
    auto state = stateLabel();
    auto time = lastUpdatedTimeLabel();
    // With the state line hidden neither label is moved, so the time line keeps its earlier frame.
    if (state->hidden) return;
    kit::Size size = bounds().size();
    if (time->hidden) {
        state->setFrame({0, 0, size.width, size.height});
        return;
    }
    // Both lines start 10 left of the middle. In a 320 by 54 header x is 150 and each line is 160
    // wide and 27 high.
    double x = size.width / 2 - 10;
    double half = size.height / 2;
    state->setFrame({x, 0, size.width / 2, half});
    time->setFrame({x, half, size.width / 2, size.height - half});
}

}  // namespace client
