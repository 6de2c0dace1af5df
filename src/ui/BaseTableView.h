#pragma once
// A table view whose touches that start on a control inside it may always
// be cancelled for scrolling.

#include "kit/ui/TableView.h"

namespace client {

class BaseTableView : public kit::TableView {
public:
    using kit::TableView::TableView;
    std::string_view className() const override { return "BaseTableView"; }
    virtual bool touchesShouldCancelInContentView(const kit::View&) const { return true; }
};

}  // namespace client
