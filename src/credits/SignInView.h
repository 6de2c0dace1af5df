#pragma once
// The daily sign-in card: a banner captioned "连续签到加经验值", a text line,
// and six day cells in two rows of three holding each day's experience;
// past days greyed, today lit.  Its content is built at its first layout
// (setters before that change nothing); later layouts keep what the setters
// did.  Greying and lighting only add.  The close cross closes the pop-up
// that shows the card.

#include <memory>
#include <vector>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/ui/SignInCard.h"

namespace client {

class SignInView : public SignInCard {
public:
    static constexpr int kFirstCellTag = 100;
    static constexpr int kCellCount = 6;

    explicit SignInView(const kit::Rect& frame);
    std::string_view className() const override { return "SignInView"; }

    std::shared_ptr<kit::ImageView> bgimg;
    // The day cell made last.
    std::shared_ptr<kit::Label> expLab;

    std::shared_ptr<kit::Label> dayLab() const override { return dayLab_; }
    void setDayLab(std::shared_ptr<kit::Label> label) { dayLab_ = std::move(label); }

    void layoutSubviews() override;
    void setExpLabTextWithArr(const kit::Value& values) override;
    void setExpLabelDisableWithIndex(std::int64_t n) override;
    void setExpLabelhHighlightedWithIndex(std::int64_t n) override;
    void hideSignInView();

    bool isBuilt() const { return built_; }

private:
    void build();
    std::shared_ptr<kit::Label> dayLab_;
    std::vector<std::shared_ptr<kit::Label>> cells_;
    bool built_ = false;
};

}  // namespace client
