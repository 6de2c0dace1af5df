#pragma once
// "修改昵称": the nickname editor of the personal data page.  It keeps the
// field within 12 UTF-16 units, checks the nickname, sends it trimmed and,
// once the server accepts it, stores it, hands it back and closes.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/TextField.h"
#include "src/ui/RightViewController.h"

namespace client {

class NickViewController : public RightViewController, public kit::TextFieldDelegate {
public:
    static constexpr std::size_t kLimit = 12;

    std::string_view className() const override { return "NickViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void finish(kit::Button& sender) override;

    std::shared_ptr<kit::TextField> nickTextField;
    std::string nickStr;
    std::function<void(const std::string&)> nickBlock;

private:
    void initView();
    void textFiledEditChanged();
    void answered(const kit::Value& reply, const std::string& nickname);

    // "完成" sends once while a request is out.
    bool sending_ = false;
};

}  // namespace client
