#pragma once
// "修改个性签名": the signature editor of the personal data page.  It keeps
// the text within 60 UTF-16 units, shows how many remain, sends the text as
// it is (an empty signature too) and, once the server accepts it, hands it
// back, stores it and closes.  Type 2 turns it into the question-comment
// editor, which no screen opens.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "src/ui/RightViewController.h"
#include "src/user/SignatureTextView.h"

namespace client {

class SigViewController : public RightViewController, public kit::TextViewDelegate {
public:
    static constexpr std::size_t kLimit = 60;
    static constexpr int kQuestionComment = 2;

    std::string_view className() const override { return "SigViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void finish(kit::Button& sender) override;

    void textViewDidBeginEditing(kit::TextView& textView) override;
    void textViewDidChange(kit::TextView& textView) override;

    std::shared_ptr<SignatureTextView> textView;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::Label> hintTextViewLab;
    std::string sigContent;
    std::function<void(const std::string&)> sigTextBlock;
    int type = 0;
    std::string questionID;
    bool commentSuccess = false;

private:
    void initView();
    const char* pageName() const;
    void showRemaining(const std::string& text);
    void sendSignature();
    void sendComment();
    void signatureAnswered(const kit::Value& reply, const std::string& signature);
    void commentAnswered(const kit::Value& reply);

    // "完成" sends once while a request is out.
    bool sending_ = false;
};

}  // namespace client
