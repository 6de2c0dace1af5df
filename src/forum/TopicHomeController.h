#pragma once
// A topic's page: the board page with a topic header (picture, name, post
// count, introduction), the first prize in the notice row, the topic's sorts
// and its posts; writing a post from it posts into the topic.

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/ui/Label.h"
#include "src/forum/CommunityPlateController.h"
#include "src/forum/TopicGoodsView.h"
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
    // The prizes pop-up over this page, made on first use and made again
    // when the topic shown has changed since.
    std::shared_ptr<TopicGoodsView> topicGoodView();
    // Closes the pop-up and opens the topic's heat ranking.
    void checkRank();

protected:
    void topLayout() override;

private:
    void detailArrived(const kit::Value& reply);
    void fitHotLabel();
    // 297 high with the prize row, 251 without.
    void fitHeader();

    std::shared_ptr<TopicGoodsView> topicGoodView_;
};

}  // namespace client
