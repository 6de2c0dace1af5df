#pragma once
// A topic's page: the board page with a topic header (picture, name, post
// count, introduction), the first prize in the notice row, the topic's sorts
// and its posts; writing a post from it posts into the topic.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kit/ui/Label.h"
#include "src/forum/CommunityPlateController.h"
#include "src/posts/TopicModel.h"

namespace client {

class TopicHomeController : public CommunityPlateController {
public:
    static constexpr double kPrizeHeaderHeight = 297;

    std::string_view className() const override { return "TopicHomeController"; }

    std::shared_ptr<kit::Label> hotLabel;
    std::shared_ptr<kit::Label> topicTitleLabel;
    std::shared_ptr<kit::Label> discribeLabel;
    std::optional<TopicModel> model;
    std::int64_t topicTempID = 0;
    // Shows the prizes pop-up for this page; until one is set, the prize row only marks the prize.
    std::function<void(TopicHomeController&)> showPrizes;

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void refreshTopData(const kit::Value& info) override;
    void noticeTap() override;
    void distribute() override;
    void scrollViewDidScroll(kit::ScrollView& s) override;

    void requestDetailData();
    void topicUIRefresh();
    void refreshAwardData();
    void postOfMine(bool mine) override;

protected:
    void topLayout() override;

private:
    void detailArrived(const kit::Value& reply);
    void fitHotLabel();
};

}  // namespace client
