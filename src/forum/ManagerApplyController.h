#pragma once
// The application for a board role: a free text of up to 150 units ("说说你的
// 梦想"), a row that opens the page on the role's duties, and "提交", usable
// only while the text is not blank.  The head roles ("版主", "会长") are sent
// as role 1, the deputy roles as role 2; an accepted application closes the
// form, a refused one leaves it as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "src/forum/NumberCell.h"
#include "src/ui/BaseViewController.h"

namespace client {

class ManagerApplyController : public BaseViewController, public kit::TextViewDelegate {
public:
    static constexpr std::size_t kLongest = 150;

    std::string_view className() const override { return "ManagerApplyController"; }

    std::int64_t tagID = 0;
    std::string applyString;

    std::shared_ptr<kit::TextView> textView;
    std::shared_ptr<kit::Label> placeholder;
    std::shared_ptr<kit::Button> rightButton;
    // "查看%@职责".
    std::shared_ptr<NumberCell> dutyRow;

    void viewDidLoad() override;
    void textViewDidChange(kit::TextView& view) override;
    // The duties row: the service's page on what managers do.
    void checkTask();
    void sendComment();

    // 1 for the head roles, 2 for the deputies (whose titles are longer).
    static int roleOf(const std::string& title);

private:
    void buttonUsable(bool on);
};

}  // namespace client
