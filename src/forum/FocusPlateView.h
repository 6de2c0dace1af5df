#pragma once
// The follow-boards pop-up: a card titled "热门专区" with up to six hot
// boards, each with a follow button, over a dimmed screen.  "换一批" shows
// the next six of the rotating list.  The owner sets the list and gives
// "换一批" its action; the pop-up sends the follows itself.

#include <functional>
#include <memory>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "src/forum/FocusPlate.h"

namespace client {

class FocusPlateView : public kit::View {
public:
    static constexpr int kTiles = 6;
    static constexpr int kFirstTileTag = 100;
    static constexpr double kFlySeconds = 0.15;
    static constexpr double kSpringSeconds = 0.2;
    static constexpr double kFadeSeconds = 0.3;

    static std::shared_ptr<FocusPlateView> initWithFrame(const kit::Rect& frame);
    explicit FocusPlateView(const kit::Rect& frame) : kit::View(frame) {}
    std::string_view className() const override { return "FocusPlateView"; }

    std::shared_ptr<kit::Button> changePlatesBtn;
    // The hot boards, rotated as batches are shown; only dictionaries.
    std::vector<kit::Value> dataSource;
    std::shared_ptr<kit::View> backView;
    std::vector<kit::Value> presentArray;
    // Run once the pop-up has closed when a follow or unfollow went through
    // since it last closed, so that the owner can show the follows.
    std::function<void()> onFollowsChangedClose;

    // Replaces the list with the dictionaries of `boards`.
    void setDataSource(const kit::Value& boards);
    void reloadData();
    void changeFocusWithAnimate(bool animated);
    void proceedData();
    void focusPlateAction(FocusPlate& tile);
    void show();
    void dismiss();
    void backTap() {}

    std::shared_ptr<FocusPlate> tile(int i) const;

private:
    bool followsChanged_ = false;
    void mainLayout();
    // Tiles given an entry of this batch; the rest are hidden.
    std::vector<std::shared_ptr<FocusPlate>> assignBatch();
};

}  // namespace client
