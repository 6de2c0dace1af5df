#pragma once
// The app's script run in a page as the app runs it (evaluateJavaScript),
// with what its completion hears kept for the test to read once it has
// (the next turn, or when the promise the script gave settles).

#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {
class WebView;
}

namespace webtest {

class AppScript {
public:
    AppScript(kit::WebView& web, const std::string& script);
    bool heard() const { return answer_->heard; }
    const kit::Value& value() const { return answer_->value; }
    const std::string& error() const { return answer_->error; }

private:
    struct Answer {
        bool heard = false;
        kit::Value value;
        std::string error;
    };
    std::shared_ptr<Answer> answer_ = std::make_shared<Answer>();
};

// The app's script run as above, the main loop turned (the clock kept where
// it is) until its completion heard it: its value as text ("" when it threw,
// and a test failure when nothing answered).
std::string evaluated(kit::WebView& web, const std::string& script);

}  // namespace webtest
