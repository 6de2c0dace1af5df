/*
 * Lays out a titles row once and refills it for each achievement it shows. setModel stores the
 * model, then sets the toggle through setDefault and the bar, task text and award button through
 * setAchievementStatus. Taps change nothing in the row itself: they pass the cell to the delegate,
 * which can read the achievement from its model field and later call the same setters with the
 * outcome.
 */
#include "src/credits/AchievementCell.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

const kit::Color kGreyText = kit::Color::rgb(102, 102, 102);
const kit::Color kLine = kit::Color::rgb(230, 230, 230);
const kit::Color kOrange = kit::Color::rgb(255, 130, 0);
const kit::Color kGreyButton = kit::Color::rgb(168, 168, 168);
// Must end with the text of kReachedTail, because reachedText cuts the tail off by length alone.
constexpr const char* kReached = "距下一等级：已达成";
constexpr const char* kReachedTail = "已达成";

std::shared_ptr<kit::Label> rowLabel(const kit::Rect& frame, double size, kit::Color color,
                                     kit::TextAlignment alignment) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = color;
    label->textAlignment = alignment;
    return label;
}

std::shared_ptr<kit::View> line(const kit::Rect& frame) {
    auto view = std::make_shared<kit::View>(frame);
    view->backgroundColor = kLine;
    return view;
}

kit::AttributedString reachedText() {
    kit::TextAttributes grey;
    grey.color = kGreyText;
    grey.font = kit::Font::system(12);
    kit::TextAttributes green = grey;
    green.color = kit::Color::rgb(78, 195, 80);
    const std::string all = kReached;
    const std::string tail = kReachedTail;
    // Lengths are in bytes, not characters. In UTF-8 the whole is 27 bytes and the tail 9, so the
    // first 18 bytes, six characters, stay grey and the tail is appended in green.
    kit::AttributedString text(all.substr(0, all.size() - tail.size()), grey);
    text.append(tail, green);
    return text;
}

}  // namespace

AchievementCell::AchievementCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    mainLayout();
}

void AchievementCell::mainLayout() {
    const double w = kit::Screen::main().width;
    auto content = contentView();

    achievementImage = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 58, 58});
    achievementImage->setCenter({w / 2, 41});
    content->addSubview(achievementImage);
    // A child of the picture, so its frame is relative to it: the level sits along the bottom,
    // from 42 to 57 of 58.
    rankLabel = rowLabel({0, 42, 58, 15}, 12, kit::Color::white(), kit::TextAlignment::Center);
    achievementImage->addSubview(rankLabel);

    // Title and level text lean towards the middle line from both sides with a gap of 5. On a
    // width of 375 the title ends at 182.5, the line stands at 187.5 and the level text starts at
    // 192.5.
    achivementNameLabel = rowLabel({0, 76, w / 2 - 5, 20}, 14, kit::Color::black(), kit::TextAlignment::Right);
    content->addSubview(achivementNameLabel);
    content->addSubview(line({w / 2, 78.5, 0.5, 15}));
    totalLabel = rowLabel({w / 2 + 5, 76, w / 2 - 5, 20}, 12, kGreyText, kit::TextAlignment::Left);
    content->addSubview(totalLabel);

    progressView = std::make_shared<kit::LinearProgressBar>(kit::Rect{30, 105, w - 60, 10});
    progressView->progressTintColor = kit::Color::rgb(255, 205, 52);
    progressView->trackTintColor = kLine;
    // Only a starting value; setAchievementStatus replaces it once a model is set.
    progressView->setProgress(0.35);
    content->addSubview(progressView);

    // Ends at w - 110, exactly where needLabel begins, so the two texts share the line without
    // overlapping.
    taskLabel = rowLabel({30, 125, w - 140, 20}, 12, kGreyText, kit::TextAlignment::Left);
    content->addSubview(taskLabel);
    needLabel = rowLabel({w - 110, 125, 80, 20}, 12, kGreyText, kit::TextAlignment::Right);
    content->addSubview(needLabel);
    content->addSubview(line({0, 160, w, 0.5}));

    setAwardBtn = std::make_shared<ZanButton>(kit::Rect{16, 170, 120, 30}, 2, false);
    setAwardBtn->zanImage->setFrame({0, 8, 14, 13.5});
    setAwardBtn->zanImage->image = kit::Image::named("us_achievement_set_normal");
    setAwardBtn->number->setFrame({20, 0, 100, 30});
    setAwardBtn->number->font = kit::Font::system(13);
    setAwardBtn->number->textColor = kGreyText;
    setAwardBtn->number->setText("设为默认称号");
    setAwardBtn->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) {
        setAchievement();
    }));
    content->addSubview(setAwardBtn);

    // The toggle runs from 170 to 200 and this button from 172.5 to 197.5, so both are centred on
    // 185, the middle of the strip between the line at 160 and the row's end at 210.
    awardBtn = std::make_shared<kit::Button>(kit::Rect{w - 72, 172.5, 56, 25});
    awardBtn->setTitle("领奖");
    awardBtn->titleLabel()->font = kit::Font::system(13);
    awardBtn->layer().cornerRadius = 4;
    awardBtn->layer().borderWidth = 0.5;
    awardBtn->layer().borderColor = kOrange;
    awardBtn->setTitleColor(kOrange);
    awardBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { getAward(); });
    content->addSubview(awardBtn);
}

void AchievementCell::setModel(const std::shared_ptr<AchievementModel>& m, bool isDefault) {
    // A null model leaves the row showing what it had.
    if (!m) return;
    // Stored before setAchievementStatus is called, since that reads the task text and the
    // progress from it.
    model = m;
    achivementNameLabel->setText(m->title);
    setDefault(isDefault);
    // A positive priceID is what marks an award as waiting.
    setAchievementStatus(model->priceID > 0);
    kit::ImageLoader::shared().setImage(achievementImage, m->icon);
    rankLabel->setText("V" + std::to_string(m->rank));
    totalLabel->setText(m->curDes);
    needLabel->setText(m->nextDes);
}

void AchievementCell::setDefault(bool isDefault) {
    setAwardBtn->zanImage->image =
        kit::Image::named(isDefault ? "us_achievement_set_select" : "us_achievement_set_normal");
    // The row that is already the default takes no touches, so it cannot ask to be made the
    // default again.
    setAwardBtn->userInteractionEnabled = !isDefault;
}

// Both branches write the colours, the touch state, the bar, the task text and needLabel's
// visibility, so a reused row keeps nothing of the achievement it showed before.
void AchievementCell::setAchievementStatus(bool waiting) {
    const kit::Color colour = waiting ? kOrange : kGreyButton;
    awardBtn->setTitleColor(colour);
    awardBtn->layer().borderColor = colour;
    awardBtn->userInteractionEnabled = waiting;
    // With the level reached nothing is left to count towards the next one, so the remainder text
    // gives way.
    needLabel->hidden = waiting;
    if (waiting) {
        progressView->setProgress(1.0);
        taskLabel->setAttributedText(reachedText());
    } else {
        taskLabel->setText(model ? model->nextLvDesc : std::string());
        progressView->setProgress(model ? model->rankPrgress : 0);
    }
}

void AchievementCell::setAchievement() {
    // The delegate is held weakly; once it is gone the tap does nothing.
    if (auto told = delegate.lock()) told->setNormalAchievementWithCell(*this);
}

void AchievementCell::getAward() {
    if (auto told = delegate.lock()) told->catchCurrentAwardWithCell(*this);
}

}  // namespace client
