#pragma once
// A drop-down menu: a title bar that opens a list of rows right under it.
// The open list lies on a clear cover over the whole window (so a clipped
// bar does not hide it): a tap beside the list closes it and reaches nothing
// under it, the back button included, so going back closes the list first.
// Choosing a row shows its title in the bar, closes the list and tells the
// delegate.  The list closes when the menu leaves the window.  Rows come
// from the data source, asked again on reloadData().

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace kit {

class DropDownMenu;

class DropDownMenuDataSource {
public:
    virtual ~DropDownMenuDataSource() = default;
    virtual int menuNumberOfRowsInColumn(DropDownMenu& menu, int column) = 0;
    virtual std::string menuTitleForRowAtIndexPath(DropDownMenu& menu, const IndexPath& indexPath) = 0;
};

class DropDownMenuDelegate {
public:
    virtual ~DropDownMenuDelegate() = default;
    virtual void menuDidSelectRowAtIndexPath(DropDownMenu&, const IndexPath&) {}
};

class DropDownMenu : public View {
public:
    explicit DropDownMenu(const Rect& frame);
    // Takes an open list away with it: its rows call back into the menu.
    ~DropDownMenu() override;
    std::string_view className() const override { return "DropDownMenu"; }

    std::weak_ptr<DropDownMenuDataSource> dataSource;
    std::weak_ptr<DropDownMenuDelegate> delegate;
    double rowHeight = 40;
    // The list never grows taller than this; more rows scroll.
    double maxListHeight = 200;

    // Asks the data source for the rows again (an open list is rebuilt).
    void reloadData();
    // The bar's own tap: opens a closed list, closes an open one.
    void toggle();
    void close();
    bool isOpen() const { return list_ != nullptr; }

    const std::shared_ptr<Button>& titleBar() const { return titleBar_; }
    // The open list (nullptr while closed).
    const std::shared_ptr<ScrollView>& list() const { return list_; }
    // The rows' titles as last loaded.
    const std::vector<std::string>& titles() const { return titles_; }

protected:
    void didMoveToWindow() override;

private:
    void open();
    void choose(int row);

    std::shared_ptr<Button> titleBar_;
    std::shared_ptr<ScrollView> list_;
    std::shared_ptr<Button> cover_;
    std::vector<std::string> titles_;
};

}  // namespace kit
