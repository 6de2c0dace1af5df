#pragma once
// The anchor card: large avatar, nickname and sex symbol, signature, the
// counts of follows and fans, and a follow button titled by the relation
// between the signed-in user and the anchor.  Filled from a user-information
// dictionary; it never changes the relation itself, it tells its delegate.

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/live/AttentionDelegate.h"
#include "src/ui/AppUIFactory.h"
#include "src/ui/UserImageView.h"

namespace client {

class AnchorInfo : public kit::View {
public:
    explicit AnchorInfo(const kit::Rect& frame);
    std::string_view className() const override { return "AnchorInfo"; }

    // The "user_info" object of a user-information reply.
    void setInfoWithDic(const kit::Value& info);
    void attentionClicked(kit::Button& sender);
    std::int64_t relation() const { return relation_; }

    std::shared_ptr<UserImageView> headImg;
    std::shared_ptr<kit::Label> nameLab;
    std::shared_ptr<kit::Label> sigLab;
    std::shared_ptr<kit::ImageView> sexImg;
    std::shared_ptr<AppUIFactory> uiFactory;
    std::shared_ptr<kit::Label> attentionLabel;
    std::shared_ptr<kit::Label> attentionLabelNumber;
    std::shared_ptr<kit::Label> fansLabel;
    std::shared_ptr<kit::Label> fansLabelNumber;
    std::shared_ptr<kit::Button> attentionBtn;
    std::weak_ptr<AttentionDelegate> delegate;

private:
    void initView();
    std::int64_t relation_ = 0;
};

}  // namespace client
