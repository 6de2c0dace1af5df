#pragma once
// "意见反馈": a feedback type from the server's list, an e-mail address for
// the answer and a text of at most 150 UTF-16 units, sent by "完成" (visitors
// too); a row calls the support line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/DropDownMenu.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/RightViewController.h"

namespace client {

class FeedViewController : public RightViewController,
                           public kit::TextViewDelegate,
                           public kit::DropDownMenuDataSource,
                           public kit::DropDownMenuDelegate {
public:
    static constexpr std::size_t kMaxLength = 150;

    std::string_view className() const override { return "FeedViewController"; }

    std::shared_ptr<kit::DropDownMenu> menu;
    std::vector<std::string> titArr;
    std::vector<std::int64_t> typeArr;
    std::weak_ptr<BaseScrollView> scrollView;
    std::weak_ptr<kit::TextField> emailTextField;
    std::weak_ptr<kit::TextView> feedbackTextField;
    std::weak_ptr<kit::Label> hintLab;
    std::weak_ptr<kit::Label> hintTextLab;
    std::weak_ptr<kit::Label> selectType;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void finish(kit::Button& sender) override;
    void callPhone();
    void selectTypeClicked();
    std::int64_t feedbackType() const { return feedbackType_; }

    int menuNumberOfRowsInColumn(kit::DropDownMenu& menu, int column) override;
    std::string menuTitleForRowAtIndexPath(kit::DropDownMenu& menu, const kit::IndexPath& indexPath) override;
    void menuDidSelectRowAtIndexPath(kit::DropDownMenu& menu, const kit::IndexPath& indexPath) override;

    bool textViewShouldBeginEditing(kit::TextView& textView) override;
    bool textViewShouldEndEditing(kit::TextView& textView) override;
    void textViewDidChange(kit::TextView& textView) override;

    // The text cut to the limit, never inside a character of two units.
    static std::string limitedText(const std::string& text);

private:
    void initView();
    void requestTypes();
    // The first failing check's message, "" when the form can go.
    std::string check() const;
    void send();

    std::int64_t feedbackType_ = -1;
    // One send at a time: a second "完成" while one is out does nothing.
    bool sending_ = false;
    std::vector<std::shared_ptr<kit::View>> views_;
};

}  // namespace client
