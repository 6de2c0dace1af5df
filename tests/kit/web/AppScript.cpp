/*
 * Runs a script and keeps what its completion hears in a shared record, polled while the main loop
 * turns.
 */
#include "tests/kit/web/AppScript.h"

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/WebView.h"

namespace webtest {

AppScript::AppScript(kit::WebView& web, const std::string& script) {
    // Capturing the shared_ptr, not this, lets a completion that comes after this object is gone
    // still write to live memory.
    web.evaluateJavaScript(script, [answer = answer_](const kit::Value& v, const std::string& e) {
        answer->heard = true;
        answer->value = v;
        answer->error = e;
    });
}

std::string evaluated(kit::WebView& web, const std::string& script) {
    AppScript answer(web, script);
    if (!kit::RunLoop::main().runUntil([&] { return answer.heard(); }, 30)) {
        ADD_FAILURE() << "nothing answered the app's script: " << script;
    }
    // ADD_FAILURE does not return, so an unanswered script reads the default Value here.
    return answer.value().stringValue();
}

}  // namespace webtest
