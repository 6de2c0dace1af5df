#pragma once
// The head of the goods mall: a banner carousel, the coins row (the user's
// coins on the left half, the exchange count on the right) and the limited
// activity offer.  The type says which parts show: 0 all, 1 the coins row
// alone, 2 the row and the offer, 3 the banners and the row.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/Bannerloop.h"

namespace client {

class ExchangeHeadView : public kit::View {
public:
    enum Type { All = 0, CoinsOnly = 1, NoBanners = 2, NoActivity = 3 };

    ExchangeHeadView(const kit::Rect& frame, int type);
    explicit ExchangeHeadView(const kit::Rect& frame) : ExchangeHeadView(frame, All) {}
    std::string_view className() const override { return "ExchangeHeadView"; }

    std::shared_ptr<Bannerloop> bannerScroller;
    std::shared_ptr<kit::View> rootView;
    std::shared_ptr<kit::Button> mintegralBtn;
    std::shared_ptr<kit::Button> takeBtn;
    std::shared_ptr<kit::View> lineView;
    std::shared_ptr<kit::View> linexView;
    std::shared_ptr<kit::ImageView> mintegralImg;
    std::shared_ptr<kit::ImageView> takeImg;
    std::shared_ptr<kit::Label> mintegralLab;
    std::shared_ptr<kit::Label> mintegralNumberLab;
    std::shared_ptr<kit::Label> takeLab;
    std::shared_ptr<kit::Label> takeNumberLab;
    std::shared_ptr<kit::View> activityView;
    std::shared_ptr<kit::View> alineXView;
    std::shared_ptr<kit::View> alineXXView;
    std::shared_ptr<Bannerloop> activityScroller;
    std::shared_ptr<kit::Label> timeLab;
    std::shared_ptr<kit::Label> timeEndLab;
    std::shared_ptr<kit::Label> titleLab;
    std::shared_ptr<kit::Label> surplusLab;
    std::shared_ptr<kit::ImageView> priceImg;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::Button> exchangeBtn;

    void setbannerArray(std::vector<std::string> addresses);
    void setactivityArray(std::vector<std::string> addresses);

private:
    void buildCoinsRow(double w);
    void buildActivity(double w);
};

}  // namespace client
