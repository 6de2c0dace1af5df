#pragma once
// A text area with a grey placeholder and a maximum length (the comment
// bar's input).  It never holds a typed line break: return is refused, and
// on a blank text the refusal says "评论不能为空".

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"

namespace client {

class PlaceholderTextView : public kit::View {
public:
    explicit PlaceholderTextView(const kit::Rect& frame);
    PlaceholderTextView(const kit::Rect& frame, const std::string& placehoder);
    ~PlaceholderTextView() override;
    std::string_view className() const override { return "PlaceholderTextView"; }

    std::shared_ptr<kit::TextView> textView;
    std::shared_ptr<kit::Label> placeholder;
    // The longest text kept, in UTF-16 code units.
    std::int64_t maxNumber = 500;

    // After each change of the text: the placeholder's visibility and the cut to maxNumber.
    void textDidChange();
    // Whether the text holds only spaces and line breaks (or nothing).
    static bool isBlank(const std::string& text);

private:
    class Delegate;
    void mainLayoutWithPlaceholder(const std::string& placehoder);
    std::shared_ptr<Delegate> delegate_;
};

}  // namespace client
