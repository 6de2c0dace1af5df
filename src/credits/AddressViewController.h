#pragma once
// "填写收货地址": the consignee, mobile number, region (chosen on a picker
// that takes the keyboard's place) and detailed address of a goods
// exchange.  "完成" checks the four fields, hands the address back through
// `address_Block` and closes the form; it sends and stores nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "src/credits/AddressView.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/RightViewController.h"

namespace client {

class AddressViewController : public RightViewController {
public:
    // Consignee, mobile number, region and detailed address as one text, and
    // the saved address's id (nothing from this form).
    using AddressBlock = std::function<void(const std::string& consignee, const std::string& phone,
                                            const std::string& address, const std::optional<std::string>& sendInfoID)>;

    static constexpr std::size_t kLongestName = 15;
    static constexpr std::size_t kLongestAddress = 160;

    std::string_view className() const override { return "AddressViewController"; }

    std::shared_ptr<BaseScrollView> baseScrollView;
    std::shared_ptr<kit::TextField> nameTextField;
    std::shared_ptr<kit::TextField> phoneTextField;
    std::shared_ptr<kit::TextField> addressTextField;
    std::shared_ptr<kit::TextField> des_addressTextField;
    std::shared_ptr<AddressView> addressView;
    AddressBlock address_Block;
    // Passed through to the block; no opener sets it.
    std::optional<std::string> sendInfoID;
    // Where the region list is read from (the bundle's by default).
    std::string regionListPath = AddressView::regionListPath();

    // The bar above the picker, made on first use.
    const std::shared_ptr<kit::Toolbar>& toolBar();

    void viewDidLoad() override;
    void finish(kit::Button& sender) override;
    // The toolbar's "完成": the region field takes the picker's region.
    void click();

private:
    void initView();
    std::shared_ptr<kit::TextField> addRow(int index, const char* caption, const char* placeholder);

    std::shared_ptr<kit::Toolbar> toolBar_;
};

}  // namespace client
