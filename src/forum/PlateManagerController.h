#pragma once
// The holders of one board role ("版主", "副版主", "会长" or "副会长"), each row
// opening the user's page, with a button under them that lets anyone not
// among them apply for the role.  Whether the signed-in user holds the role
// is decided once, when the screen is built.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class PlateManagerController : public BaseViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
public:
    static constexpr const char* kCellId = "plateManagerCell";
    static constexpr double kRowHeight = 60;

    std::string_view className() const override { return "PlateManagerController"; }

    bool isContainUser = false;
    // The board the role belongs to.
    std::int64_t tagID = 0;
    std::string managerString;
    // The holders: {"uid", "icon", "nickname"} as the board details list them.
    kit::Value dataArray = kit::Value::array();

    std::shared_ptr<kit::TableView> table;
    // Made with the footer for someone who does not hold the role.
    std::shared_ptr<kit::Button> applyButton;

    void viewDidLoad() override;
    // The footer's button: the login gate, then the application form.
    void apply();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;

    // True when an entry of `managers` is the signed-in user; a visitor
    // holds nothing, and an entry without a user id matches nobody.
    static bool holdsRole(const kit::Value& managers, const std::string& uid);
};

}  // namespace client
