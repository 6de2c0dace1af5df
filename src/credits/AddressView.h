#pragma once
// The region picker of the shipping address form: three wheels (province,
// city, district) from the region list "area" of the app's bundle.  The list
// is read whole when the picker is made and again on every turn of a wheel;
// a missing or damaged list gives empty wheels.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/View.h"

namespace client {

class AddressView : public kit::View, public kit::PickerViewDataSource, public kit::PickerViewDelegate {
public:
    static constexpr double kHeight = 200;

    // The region list in the app's bundle.
    static std::string regionListPath();
    // A picker of the screen's width, filled from the list at `listPath`.
    static std::shared_ptr<AddressView> create(const std::string& listPath = regionListPath());

    explicit AddressView(std::string listPath);
    std::string_view className() const override { return "AddressView"; }

    std::shared_ptr<kit::PickerView> pickerView;
    std::vector<std::string> provinces;
    std::vector<std::string> cityArray;
    std::vector<std::string> areaArray;
    // The choice; nothing until a wheel has been turned.
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> area;

    // The titles the wheels show now (empty where a wheel has no rows).
    std::vector<std::string> shownRows() const;

    // Slides in from below the view's bottom, and back out.
    void showInView(const std::shared_ptr<kit::View>& view);
    void cancelPicker();

    // kit::PickerViewDataSource / kit::PickerViewDelegate
    int numberOfComponents(kit::PickerView&) override { return 3; }
    int numberOfRows(kit::PickerView&, int component) override;
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int component) override;
    void didSelectRow(kit::PickerView&, int row, int component) override;

private:
    // The list's provinces; empty for a missing or damaged list.
    std::shared_ptr<const kit::Value> readList() const;
    void readChoice();
    const std::vector<std::string>* column(int component) const;

    std::string listPath_;
};

}  // namespace client
