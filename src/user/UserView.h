#pragma once
// The user tab's entry list: messages, achievements and the mall; posts,
// favourites, followed boards and cars; the traffic-violation entry in a
// block of its own; certification, feedback and settings.  Rows are
// UserButtons in white groups on the grey page.  The screen shows or hides
// the violation block and sets the space above the last group
// (`thirdlyObjectTopSpace`): 63 with the block, 9 without.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/user/RowBadge.h"
#include "src/user/UserButton.h"

namespace client {

class UserView : public kit::View {
public:
    static constexpr double kRowHeight = 38;
    static constexpr double kGroupGap = 9;
    static constexpr double kSpaceWithQuery = 63;
    static constexpr double kSpaceWithoutQuery = 9;

    // Builds the list, rows and their texts, at the width given.
    static std::shared_ptr<UserView> instanceUserViewCustomView(double width = 375);

    explicit UserView(const kit::Rect& frame);
    std::string_view className() const override { return "UserView"; }
    void layoutSubviews() override;

    std::shared_ptr<UserButton> messageButton;
    std::shared_ptr<kit::Label> communityMsgNumberLab;
    std::shared_ptr<RowBadge> messageBadge;
    std::shared_ptr<UserButton> achievementSetBtn;
    std::shared_ptr<kit::View> achevementView;
    std::shared_ptr<kit::Label> achevementNumberLab;
    std::shared_ptr<RowBadge> achievementBadge;
    std::shared_ptr<UserButton> exchangeButton;
    std::shared_ptr<UserButton> bbsButton;
    std::shared_ptr<UserButton> contributeButton;
    std::shared_ptr<kit::Label> contributeNumber;
    std::shared_ptr<UserButton> attentionButtton;
    std::shared_ptr<UserButton> carButton;
    std::shared_ptr<kit::Label> defaultsCarLab;
    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::View> queryView;
    std::shared_ptr<UserButton> queryBtn;
    double thirdlyObjectTopSpace = kSpaceWithQuery;
    std::shared_ptr<UserButton> certificationButton;
    std::shared_ptr<kit::Label> certificationStateLabel;
    std::shared_ptr<UserButton> feedbackButton;
    std::shared_ptr<UserButton> setButton;

private:
    std::shared_ptr<UserButton> addRow(kit::View& group, int index, const char* title, const char* icon);
    std::shared_ptr<kit::View> firstGroup_, secondGroup_, thirdGroup_;
};

}  // namespace client
