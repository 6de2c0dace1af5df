#pragma once
// Another user's page: avatar, level, nickname, board roles, counts, six
// achievement slots, gender, age, signature, certified cars and the
// latest-post card; follow or unfollow, block on this device, report.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/UNScrollLabel.h"
#include "src/user/DynamicView.h"

namespace client {

class SocialDelegate {
public:
    virtual ~SocialDelegate() = default;
    virtual void updateSocialList() = 0;
};

class LookInfoViewController : public BaseViewController,
                               public DynamicDelegate,
                               public kit::ActionSheetDelegate,
                               public kit::AlertViewDelegate {
public:
    static constexpr int kBlockAlertTag = 88;
    static constexpr int kSlots = 6;
    std::string_view className() const override { return "LookInfoViewController"; }

    // The opener's value; anything but a non-empty text is a closed account.
    kit::Value userID;
    bool isNewsGoto = false;
    std::string imgUrl;
    std::weak_ptr<SocialDelegate> delegate;

    bool isblocked = false;
    int relation = 0;
    int publicStatus = 0;
    double labWidth = 0;
    kit::Value achDataArr = kit::Value::array();

    std::shared_ptr<kit::ScrollView> scrollerView;
    std::shared_ptr<kit::View> baseView;
    std::shared_ptr<kit::ImageView> userHeadImg;
    std::shared_ptr<kit::Label> levelLabel, nameLab, attentionLabelNumber, fansLabelNumber;
    std::shared_ptr<UNScrollLabel> statusLab;
    std::shared_ptr<kit::View> achievementView, sexView, ageView, signatureView, carView, bottomView;
    std::vector<std::shared_ptr<kit::ImageView>> achImgArr;
    std::vector<std::shared_ptr<kit::Label>> achTitleArr;
    std::shared_ptr<kit::Label> sexLab, ageLab, sigLab, carLab;
    std::shared_ptr<kit::Button> moreBtn, attentionBtn;
    std::shared_ptr<DynamicView> dynamicView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadUserData();
    void getUserInfo();
    void getUserHonour();
    void showUserDiscuss();
    void moreClicked();
    void pullBlacklist();
    void report();
    void attentionClicked();
    void achievementClicked(int slot);
    void showImage();
    void toDiscussHistoryList() override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    // The page's user id, "" when the opener gave none usable.
    std::string uid() const { return userID.isString() ? userID.stringValue() : std::string(); }
    bool isOwnPage() const;

    // Applied replies (public so a test can hand the page a crafted reply).
    void applyUserInfo(const kit::Value& reply);
    void applyHonour(const kit::Value& reply);
    void applyLatestPost(const kit::Value& reply);

private:
    std::shared_ptr<LookInfoViewController> self();
    void buildHead(double w);
    void buildAchievements(double w);
    std::shared_ptr<kit::View> buildRow(double y, const char* icon, kit::Rect iconFrame, const char* caption,
                                        std::shared_ptr<kit::Label>& value, bool separator);
    void styleAttention();
    void placeCard(std::shared_ptr<DynamicView> card);
    void relate(int opType);
    kit::ObserverToken loginObserver_;
    // A follow or unfollow is on its way; a second tap sends nothing.
    bool relating_ = false;
};

}  // namespace client
