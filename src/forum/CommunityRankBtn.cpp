/*
 * Builds and fills one podium button. The constructor stacks the parts by the frame it is given: a
 * round picture as wide as the button, a badge at its lower right and three text rows beneath.
 * setPerson then puts one person's data into those parts and may be called again for another
 * person.
 */
#include "src/forum/CommunityRankBtn.h"

#include "kit/media/ImageLoader.h"

namespace client {

namespace {

const kit::Color kFirstPlaceOrange = kit::Color::rgb(255, 130, 0);
const kit::Color kOtherPlaceBlue = kit::Color::rgb(11, 45, 63);

std::shared_ptr<kit::Label> podiumLabel(const kit::Rect& frame, double size, double alpha) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = kit::Color::white().withAlpha(alpha);
    label->textAlignment = kit::TextAlignment::Center;
    return label;
}

}  // namespace

CommunityRankBtn::CommunityRankBtn(const kit::Rect& frame) : kit::Button(frame) {
    const double w = frame.width;
    // A third of the height left under the square picture, one share per text row: a 93 by 140
    // frame gives 47 / 3, about 15.7.
    const double k = (frame.height - w) / 3;
    headIcon = std::make_shared<kit::ImageView>(kit::Rect{0, 0, w, w});
    headIcon->layer().cornerRadius = w / 2;
    headIcon->setClipsToBounds(true);
    addSubview(headIcon);
    rankLabel = podiumLabel({w - 24, w - 24, 24, 24}, 15, 1);
    rankLabel->layer().cornerRadius = 12;
    rankLabel->setClipsToBounds(true);
    rankLabel->backgroundColor = kFirstPlaceOrange;
    addSubview(rankLabel);
    textLabel = podiumLabel({0, w + 10, w, k}, 15, 1);
    addSubview(textLabel);
    idLabel = podiumLabel({0, w + 10 + k, w, k}, 13, 0.7);
    addSubview(idLabel);
    scoreY_ = w + 10 + 2 * k;
    detailTextLabel = podiumLabel({0, scoreY_, w, k}, 13, 0.7);
    addSubview(detailTextLabel);
}

void CommunityRankBtn::setPerson(const RankPerson& ranked, int) {
    person = ranked;
    kit::ImageLoader::shared().setImage(headIcon, ranked.headUrl, kit::Image::named("us_headimage_default"));
    textLabel->setText(ranked.nickname);
    rankLabel->setText(std::to_string(ranked.rank));
    detailTextLabel->setText(ranked.rankValue);
    idLabel->setText(ranked.identityString);
    // Without an identity the score takes its place, moved up from where it was laid out.
    kit::Rect score = detailTextLabel->frame();
    // Counted from the stored scoreY_ and not from the present frame, or each call without an
    // identity would lift the score another 10.
    score.y = ranked.identityString.empty() ? scoreY_ - 10 : scoreY_;
    detailTextLabel->setFrame(score);
    rankLabel->backgroundColor = ranked.rank == 1 ? kFirstPlaceOrange : kOtherPlaceBlue;
}

}  // namespace client
