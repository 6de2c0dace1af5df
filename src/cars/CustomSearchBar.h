#pragma once
// The city search overlay: a text field that filters as the person types,
// "取消", and a table of the matching names.  It asks its owner for the
// results and tells it of the chosen row.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace client {

class CustomSearchBar;

class CustomSearchBarOwner {
public:
    virtual ~CustomSearchBarOwner() = default;
    virtual void customSearchInputText(CustomSearchBar& bar, const std::string& text) = 0;
    virtual int searchBarNumberOfRowInSection() = 0;
    virtual std::string searchBarTitleForRow(int row) = 0;
    virtual void searchBarDidSelectRow(CustomSearchBar& bar, int row) = 0;
};

class CustomSearchBar : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr double kFade = 0.25;

    // Built at the origin with the screen's width and the given height.
    static std::shared_ptr<CustomSearchBar> show(kit::Point origin, double height,
                                                 std::weak_ptr<CustomSearchBarOwner> owner);
    CustomSearchBar(const kit::Rect& frame, std::weak_ptr<CustomSearchBarOwner> owner);
    std::string_view className() const override { return "CustomSearchBar"; }

    std::shared_ptr<kit::TextField> searchBarText;
    std::shared_ptr<kit::TableView> searchBarTableView;
    std::shared_ptr<kit::Button> cancelButton;

    // Hides the keyboard and fades out; a faded overlay takes no touches.
    void hidSearchBar();
    void textFieldDidChange();
    void textFieldShouldReturn();
    // A tap on the result table's background.
    void TapClick(kit::GestureRecognizer& tap);

    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

private:
    void build();
    std::weak_ptr<CustomSearchBarOwner> owner_;
};

}  // namespace client
