#pragma once
// A board's notice in full ("%@公告"): the notice post laid out like the
// head of a post, with its text, pictures and voice clip and no web body.
// It shows only what the opener hands over and sends nothing; the clip
// stops when the page goes away or the app asks every clip to stop.

#include <memory>
#include <string>
#include <string_view>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "src/posts/DiscussDetailView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class PlateNoticeController : public BaseViewController {
public:
    std::string_view className() const override { return "PlateNoticeController"; }

    std::shared_ptr<DiscussDetailView> discussDetailView;
    std::shared_ptr<kit::ScrollView> scroll;
    // The notice post as the board's list received it.
    kit::Value dataDic;
    std::string platename;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    // The author's avatar: the author's page.
    void tapPostImage();
    void cancelRecord();

private:
    kit::ObserverToken stopVoiceToken_;
};

}  // namespace client
