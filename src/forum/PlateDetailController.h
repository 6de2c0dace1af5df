#pragma once
// A board's detail page: its card (icon, name, counts), its management (the
// moderators of a board; the president, vice presidents and founders of a
// car club), the notice entry for the head moderator, the duties page, and
// follow / unfollow.  It works on the board page's own details object, so a
// follow changed here is the board page's too; the delegate hears of it.  A
// follow changed elsewhere while it is open (the board page's answer coming
// in) turns its button too, so the button always offers the change its tap
// sends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "src/forum/PlateFocusDelegate.h"
#include "src/posts/TagDetailModel.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HeadImageView.h"

namespace client {

class PlateDetailController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
public:
    // The service's page of a moderator's rights and duties, pushed on nav.
    static void pushDutyPage(kit::NavigationController& nav);
    // Posted when a board's follow changed: userInfo {"tagID", "followed"}.
    static constexpr const char* kFocusChanged = "plateFocusChanged";
    static void postFocusChanged(std::int64_t tagID, bool followed);
    std::string_view className() const override { return "PlateDetailController"; }

    std::string platename;
    std::shared_ptr<TagDetailModel> tagModel;
    std::int64_t tagID = 0;
    std::weak_ptr<PlateFocusDelegate> delegate;
    std::shared_ptr<kit::TableView> table;
    // 0 an ordinary board, 1 a car club.
    std::int64_t plateStyle = 0;

    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<kit::Button> focusBtn;
    std::shared_ptr<HeadImageView> plateImage;
    kit::Value mainManagerArray = kit::Value::array();
    kit::Value viceManagerArray = kit::Value::array();
    std::vector<std::string> managerTitleArray;
    std::vector<std::string> infoTitleArray;
    std::string managerSelectString;

    void viewDidLoad() override;
    void getPlateInfo();
    void cancelFocus(kit::Button& button);
    void refreshUI();

    int numberOfSections(kit::TableView&) override { return 2; }
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return 44; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 9; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.001; }
    void willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;

protected:
    std::shared_ptr<kit::Label> setFrame(const kit::Rect& frame, const kit::Font& font, const std::string& text,
                                         const kit::Color& color, const std::shared_ptr<kit::View>& superView);

private:
    void topLayout();
    void bottomLayout();
    bool club() const { return plateStyle == 1; }
    // "会长"/"版主" (row 0) or "副会长"/"副版主" (row 1).
    std::string roleName(int row) const;
    void offerApplication(int row);
    // The follow button offers the change from the details' state.
    void showFocus();
    bool focusing_ = false;
    kit::ObserverToken focusToken_;
};

}  // namespace client
