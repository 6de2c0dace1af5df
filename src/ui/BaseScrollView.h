#pragma once
// A scroll view whose touches that start on a control inside it may always
// be cancelled for scrolling, so paging works when a drag starts on a button.

#include "kit/ui/ScrollView.h"

namespace client {

class BaseScrollView : public kit::ScrollView {
public:
    using kit::ScrollView::ScrollView;
    std::string_view className() const override { return "BaseScrollView"; }
    virtual bool touchesShouldCancelInContentView(const kit::View&) const { return true; }
};

}  // namespace client
