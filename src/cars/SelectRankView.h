#pragma once
// A row of text options shown in the condition panel's pop-over.  The
// size-class variant offers the five car sizes behind a "全部"/"清空"
// button; the titles variant shows any titles, the first at the right edge.
// The view keeps the selection only in its buttons and reports every change.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace client {

class SelectRankDelegate {
public:
    virtual ~SelectRankDelegate() = default;
    // The selected options (or all five after "全部") and the button just tapped.
    virtual void selectRankWithArr(const std::vector<kit::ButtonPtr>& /*arr*/, const kit::ButtonPtr& /*nowBtn*/) {}
};

class SelectRankView : public kit::View {
public:
    static constexpr int kFirstTag = 100;

    // The size-class variant.
    static std::shared_ptr<SelectRankView> initWithFrame(const kit::Rect& frame);
    // The titles variant.
    static std::shared_ptr<SelectRankView> initWithFrame(const kit::Rect& frame, const std::vector<std::string>& titleArr);
    explicit SelectRankView(const kit::Rect& frame);
    std::string_view className() const override { return "SelectRankView"; }

    // Selects the options whose tags match the given buttons', without a report.
    void SetUserSelectRankWithBtnArr(const std::vector<kit::ButtonPtr>& btnArr);
    void AllCliked(kit::Button& button);
    void rankClicked(kit::Button& button);

    std::weak_ptr<SelectRankDelegate> delegate;
    kit::ButtonPtr allBtn;
    std::vector<kit::ButtonPtr> allBtnArr;
    std::vector<kit::ButtonPtr> rankBtnArr;
    bool initType = true;

private:
    void initView();
    void initOtherCarViewWithArr(const std::vector<std::string>& titleArr);
    kit::ButtonPtr optionButton(const kit::Rect& frame, const std::string& title, int tag);
    void wire(const kit::ButtonPtr& button, bool all);
    void rebuildRankBtnArr();
};

}  // namespace client
