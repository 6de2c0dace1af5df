#pragma once
// The horizontally scrolling strip of model-year tabs, 60 points each.  It
// only reports taps; its owner marks the chosen tab.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

namespace client {

class SelectYearDelegate {
public:
    virtual ~SelectYearDelegate() = default;
    virtual void selectYearBtnIndex(int index, kit::Button& button) = 0;
};

class YearSelectBtn : public kit::ScrollView {
public:
    static constexpr double kTabWidth = 60;
    static constexpr int kFirstTag = 100;

    YearSelectBtn(const kit::Rect& frame, const std::vector<std::string>& yearArr);
    std::string_view className() const override { return "YearSelectBtn"; }

    std::weak_ptr<SelectYearDelegate> yearDelegate;

    // Marks the tab with this tag chosen and the others not.
    void selectTag(int tag);
    void selectClicked(kit::Button& button);
};

}  // namespace client
