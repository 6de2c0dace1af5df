#include "tests/kit/web/AppScript.h"

#include "kit/ui/WebView.h"

namespace webtest {

AppScript::AppScript(kit::WebView& web, const std::string& script) {
    web.evaluateJavaScript(script, [answer = answer_](const kit::Value& v, const std::string& e) {
        answer->heard = true;
        answer->value = v;
        answer->error = e;
    });
}

}  // namespace webtest
