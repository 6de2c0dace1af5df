#pragma once
// One column head of the comparison table: the model's name over a bar with
// collect and ask buttons, and a close button in the corner.  The plain form
// (the add column) has no bar and no ask button.  The table adds the actions.

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class CarCompareHeadView : public kit::View {
public:
    explicit CarCompareHeadView(const kit::Rect& frame, bool normal = true);
    std::string_view className() const override { return "CarCompareHeadView"; }

    std::shared_ptr<kit::Label> contentLabel;
    std::shared_ptr<kit::Button> collectBtn;
    std::shared_ptr<kit::Button> askBtn;  // standard form only
    std::shared_ptr<kit::Button> closeBtn;
    std::shared_ptr<kit::View> bottomBar;  // standard form only
    std::int64_t carID = 0;
    bool hasCollected = false;

private:
    void mainLayout(bool normal);
};

}  // namespace client
