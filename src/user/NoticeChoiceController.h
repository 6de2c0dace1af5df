#pragma once
// The single-choice screens of the notice and privacy settings: three rows,
// the stored value (or the unknown default) selected.  A tap stores the
// row's value at once, and marks it for upload when someone is signed in;
// the notice or privacy screen below sends it when it disappears.

#include <memory>

#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/user/NoticeChoice.h"
#include "src/user/NotificationSelectBtn.h"

namespace client {

class NoticeChoiceController : public BaseViewController {
public:
    explicit NoticeChoiceController(const NoticeChoice& choice) : choice_(choice) {}
    std::string_view className() const override { return "NoticeChoiceController"; }

    static constexpr int kFirstTag = 200;

    std::shared_ptr<BaseScrollView> scrollView;

    void viewDidLoad() override;
    void setBtnClicked(NotificationSelectBtn& row);
    const std::shared_ptr<NotificationSelectBtn>& selectedRow() const { return selected_; }

private:
    void initView();

    const NoticeChoice& choice_;
    std::shared_ptr<NotificationSelectBtn> selected_;
};

class LiveSetViewController : public NoticeChoiceController {
public:
    LiveSetViewController() : NoticeChoiceController(NoticeChoice::live()) {}
    std::string_view className() const override { return "LiveSetViewController"; }
};

class ListenDynamicController : public NoticeChoiceController {
public:
    ListenDynamicController() : NoticeChoiceController(NoticeChoice::receiveDynamic()) {}
    std::string_view className() const override { return "ListenDynamicController"; }
};

class DynamicSetViewController : public NoticeChoiceController {
public:
    DynamicSetViewController() : NoticeChoiceController(NoticeChoice::dynamic()) {}
    std::string_view className() const override { return "DynamicSetViewController"; }
};

}  // namespace client
