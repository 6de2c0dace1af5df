#pragma once
// A topic's prizes over its page: a dimmed full-screen layer holding a white
// panel with a strip of prize pictures, the prize in view with the
// activity's state, the dates, the number of prize places, the rules, a hint
// on earning heat and "查看排名" (its action is the owner's).  A tap outside
// the panel closes it; taps on the panel do not.  Built once from the topic
// it is given; show and dismiss switch it on and off.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/posts/TopicAwardModel.h"
#include "src/posts/TopicModel.h"

namespace client {

class TopicGoodsView : public kit::View, public kit::ScrollViewDelegate {
    // Only initWithFrame makes one: the layout needs the pop-up owned.
    struct Built {};

public:
    static constexpr double kPanelWidth = 280;
    // Room kept above and below a panel grown by long rules.
    static constexpr double kScreenMargin = 20;

    // Builds the pop-up for the topic; it stays invisible until show().
    static std::shared_ptr<TopicGoodsView> initWithFrame(const kit::Rect& frame, const TopicModel& model);
    TopicGoodsView(const Built&, const kit::Rect& frame, TopicModel model);
    std::string_view className() const override { return "TopicGoodsView"; }

    std::shared_ptr<kit::View> mainView;
    std::shared_ptr<kit::Label> awardLabel;
    std::shared_ptr<kit::Button> awardBtn;
    std::shared_ptr<kit::PageControl> pageControl;  // only with two or more prizes
    std::optional<TopicAwardModel> awardModel;      // the first prize
    std::int32_t awardPage = 0;
    std::shared_ptr<kit::Button> checkRankbtn;
    const TopicModel model;

    // The prize pictures, one page each.
    std::shared_ptr<kit::ScrollView> prizeStrip;
    // The rules, scrolling when they would push the panel past the screen.
    std::shared_ptr<kit::ScrollView> rulesView;
    std::shared_ptr<kit::Label> rulesLabel;

    bool isOpen() const { return !hidden && !closing_; }
    void show();
    void dismiss();
    void tapMain() {}
    void updateAwardAtIndex(std::int64_t index);
    std::shared_ptr<kit::Button> setTagName(const std::string& text, const kit::Rect& frame,
                                            const std::string& backImage);
    using kit::View::setFrame;
    static std::shared_ptr<kit::Label> setFrame(const kit::Rect& frame, const kit::AttributedString& text,
                                                const std::shared_ptr<kit::View>& superView);

    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

private:
    void layout();
    void layoutBottom(double panelHeight);
    std::size_t prizeCount() const { return model.awardArray.size(); }

    bool closing_ = false;
    unsigned shown_ = 0;  // counts show() calls
};

}  // namespace client
