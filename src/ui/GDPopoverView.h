#pragma once
// A drop-down menu: text rows, each with an optional icon, in a light-grey
// bubble whose small arrow on the top edge points at a screen point.  A tap
// on a row reports its index and closes the menu; a tap anywhere else closes
// it too.  The menu sits on a clear full-screen button in the key window
// while it is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/ShapePath.h"

namespace client {

class GDPopoverView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // The menu for a point (in screen coordinates), with its table added.
    static std::shared_ptr<GDPopoverView> initWithPoint(kit::Point point, std::vector<std::string> titles,
                                                        std::vector<std::string> images);
    GDPopoverView(kit::Point point, std::vector<std::string> titles, std::vector<std::string> images);
    ~GDPopoverView() override;
    std::string_view className() const override { return "GDPopoverView"; }

    // Made on first use; this menu is its data source and delegate.
    const std::shared_ptr<kit::TableView>& tableView();
    std::vector<std::string> titleArray;
    // Icons, used only when there are exactly as many as titles.
    std::vector<std::string> imageArray;
    // The clear full-screen button holding the menu while it is shown (the
    // window owns it then; the menu only refers to it, so neither keeps the other).
    std::shared_ptr<kit::Button> handerView() const { return handerView_.lock(); }
    kit::Point showPoint;
    kit::Color borderColor = kit::Color::red();
    std::function<void(int index)> selectRowAtIndex;

    void show();
    void dismiss() { dismiss(true); }
    // Animated: shrinks to a tenth and fades in 0.3 s before it goes.
    void dismiss(bool animated);

    // The menu's frame for its titles, point and the screen's width.
    kit::Rect geometryFrame() const;
    // The outline the menu's picture fills and strokes, in its own coordinates.
    ShapePath bubblePath() const;

    static constexpr double kRowHeight = 40;

    // ---- Table ----
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

    void layoutSubviews() override;

private:
    bool hasIcons() const { return !imageArray.empty() && imageArray.size() == titleArray.size(); }
    void redraw();

    std::shared_ptr<kit::TableView> tableView_;
    std::weak_ptr<kit::Button> handerView_;
    bool dismissing_ = false;
    kit::Size drawnSize_;
};

}  // namespace client
