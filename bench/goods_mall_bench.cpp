// The goods mall: a province change on the address form's region picker,
// which reads the whole region list again (goal: under 5 ms; a file that has
// not changed since it was last read comes from memory), and the grid
// of 500 goods whose head is built anew on each layout pass: one 10-point
// scroll step (goal: under 2 ms) and one whole layout pass.  Pictures are
// left without addresses, so only the views are measured.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Plist.h"
#include "kit/ui/Window.h"
#include "src/credits/AddressView.h"
#include "src/credits/ExchangeViewController.h"

namespace {

constexpr int kGoods = 500;
constexpr double kStep = 10;

kit::EnvironmentOptions quietMallWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

void BM_ProvinceChange(benchmark::State& state) {
    kit::Environment world(quietMallWorld());
    auto picker = client::AddressView::create();
    const int provinces = picker->pickerView->numberOfRows(0);
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % provinces;
        picker->pickerView->userSelectRow(row, 0);
    }
    state.counters["provinces"] = provinces;
}
BENCHMARK(BM_ProvinceChange)->Unit(benchmark::kMicrosecond);

// The same with the file read and parsed from disk on every change, as
// when nothing has read it since it last changed.
void BM_ProvinceChangeFromDisk(benchmark::State& state) {
    kit::Environment world(quietMallWorld());
    auto picker = client::AddressView::create();
    const int provinces = picker->pickerView->numberOfRows(0);
    int row = 0;
    for (auto _ : state) {
        kit::plist::clearCache();
        row = (row + 7) % provinces;
        picker->pickerView->userSelectRow(row, 0);
    }
}
BENCHMARK(BM_ProvinceChangeFromDisk)->Unit(benchmark::kMicrosecond);

struct Grid {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<client::ExchangeViewController> mall = std::make_shared<client::ExchangeViewController>();

    Grid() {
        window->addSubview(mall->view());
        for (int i = 0; i < kGoods; ++i) {
            client::GoodsItem item;
            item.goodsID = std::to_string(1000 + i);
            item.goodsNameStr = "商品" + std::to_string(i);
            item.goodsDescribeStr = "全国门店通用";
            item.hotImgStr = std::to_string(i % 2);
            item.priceStr = std::to_string(100 * (i % 30 + 1));
            mall->goodsData.push_back(item);
        }
        for (int i = 0; i < 2; ++i) {
            client::ActivityGoodsItem offer;
            offer.goodsID = std::to_string(900 + i);
            offer.timeStr = "限时兑换";
            offer.timeEndStr = "2026-12-31 23:59";
            offer.titleStr = "车载充气泵";
            offer.surplusStr = "12";
            offer.priceStr = "3000";
            mall->activityData.push_back(offer);
            client::BannerItem banner;
            banner.adUrl = "http://www.vantrel.test/ad/1.html";
            mall->bannerData.push_back(banner);
        }
        mall->isLoadData = true;
        mall->assets = "3000";
        mall->exRecord = "2";
        mall->collectionView->reloadData();
        mall->collectionView->layoutIfNeeded();
    }
};

void BM_GridScrollStep10Points(benchmark::State& state) {
    kit::Environment world(quietMallWorld());
    Grid grid;
    auto& view = *grid.mall->collectionView;
    const double end = view.maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += kStep;
        if (y > end) y = 0;
        view.setContentOffset({0, y});
        view.layoutIfNeeded();
    }
    state.counters["content_height"] = view.contentSize().height;
}
BENCHMARK(BM_GridScrollStep10Points)->Unit(benchmark::kMicrosecond);

void BM_GridLayoutPassWithNewHead(benchmark::State& state) {
    kit::Environment world(quietMallWorld());
    Grid grid;
    auto& view = *grid.mall->collectionView;
    for (auto _ : state) {
        view.collectionViewLayout()->invalidate();
        view.layoutIfNeeded();
    }
}
BENCHMARK(BM_GridLayoutPassWithNewHead)->Unit(benchmark::kMicrosecond);

}  // namespace
