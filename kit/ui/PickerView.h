#pragma once
// Spinning wheels of rows, one wheel per component.  Rows come from the data
// source, titles (or views) from the delegate; a person's pick tells the
// delegate, a programmatic selectRow does not.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) = 0;
    virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, int /*row*/, int /*component*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForRow(PickerView&, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
    virtual std::optional<double> widthForComponent(PickerView&, int) { return std::nullopt; }
    virtual std::optional<double> rowHeightForComponent(PickerView&, int) { return std::nullopt; }
};

class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const Rect& frame);
    std::string_view className() const override { return "PickerView"; }
    // The height of a row on a wheel (the chosen one stands in the middle).
    static constexpr double rowHeight = 36;

    void setDataSource(std::weak_ptr<PickerViewDataSource> ds);
    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    bool showsSelectionIndicator = true;

    int numberOfComponents() const { return int(counts_.size()); }
    int numberOfRows(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 for a component without rows.
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated = false);
    // The delegate's title for a row ("" without one).
    std::string titleForRow(int row, int component);
    // The same, for drawing the wheels.
    std::string shownTitle(int row, int component) const;

    // A person turns a wheel to a row.
    bool userSelectRow(int row, int component);
    // The selected titles, one per component, separated by spaces.
    std::string visibleText() const override;

private:
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<int> counts_;
    std::vector<int> selected_;
};

}  // namespace kit
