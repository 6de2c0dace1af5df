#pragma once
// The bottom sheet of the post detail with a one-column wheel of page
// numbers ("第%d页").  The host writes the page count, puts the wheel on the
// current page, toggles the sheet with its page button and adds its own
// action to "确定".  A tap on the dimmed area above the sheet closes it.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/View.h"

namespace client {

class PagePickerView : public kit::View, public kit::PickerViewDataSource, public kit::PickerViewDelegate {
public:
    static constexpr double kSheetHeight = 225;
    static constexpr double kDuration = 0.3;

    static std::shared_ptr<PagePickerView> initWithFrame(const kit::Rect& frame);
    explicit PagePickerView(const kit::Rect& frame);
    std::string_view className() const override { return "PagePickerView"; }

    int pages = 0;
    std::shared_ptr<kit::PickerView> picker;
    std::shared_ptr<kit::Button> sureBtn;
    std::shared_ptr<kit::View> bottomView;

    void show();
    void dismiss();

    int numberOfComponents(kit::PickerView&) override { return 1; }
    int numberOfRows(kit::PickerView&, int) override { return pages < 0 ? 0 : pages; }
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int component) override;
    std::optional<double> widthForComponent(kit::PickerView&, int) override { return 180.0; }

private:
    void build();
};

}  // namespace client
