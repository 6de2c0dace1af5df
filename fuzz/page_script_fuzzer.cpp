// A page with scripts as a web view receives it (outside input: whatever a
// server sends): the page's scripts run under the engine's limits, its
// timers fire, its links and handlers are tapped and the app's scripts run
// in it; whatever the bytes, every step ends within the limits (the page's
// timers and requests included: its script time stays within its budget)
// and the engine still runs the next page.
//
// Input: the page, bytes as they come (cut at 64 KB).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/ScriptEngine.h"

namespace {

constexpr const char* kPage = "http://fuzz.example/a/page.html";

std::shared_ptr<kit::ScriptEngine> engine() {
    static std::shared_ptr<kit::ScriptEngine> made = [] {
        // The page's host is the app's own, so its bridges answer.
        kit::Value settings = kit::Settings::all();
        settings["web"]["hosts"] = kit::Value{{"fuzz.example", "http://127.0.0.1:1"}};
        kit::Settings::set(settings);
        kit::PageScriptLimits limits;
        limits.seconds = 0.2;
        limits.budgetSeconds = 0.4;
        limits.memoryGrowth = 64u * 1024 * 1024;
        return std::make_shared<kit::ScriptEngine>(limits);
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    kit::WebView::setScriptEngine(engine());
    int heard = 0;
    {
        auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
        web->addScriptMessageHandler("note", [&](const kit::Value&) { ++heard; });
        web->loadHTMLString(std::string(fuzzsupport::bytesOf(data, std::min<std::size_t>(size, 64 * 1024))), kPage);
        fuzzsupport::settle(0);
        web->setScriptObject("app", {{"hello", [&](const kit::Array& a) { return kit::Value(static_cast<std::int64_t>(a.size())); }}});
        if (const auto& doc = web->document()) {
            int taps = 0;
            for (const auto& node : doc->outline()) {
                if (node.kind != kit::WebNode::Kind::Link || ++taps > 8) continue;
                web->tapPage(web->scrollView()->convertPoint(node.frame.center(), web.get()));
                if (!web->document()) break;
            }
        }
        web->evaluateJavaScript("document.title", [](const kit::Value&, const std::string&) {});
        web->evaluateJavaScript("document.body.scrollHeight", [](const kit::Value&, const std::string&) {});
        fuzzsupport::settle(5);
    }
    fuzzsupport::settle(0);
    // The engine goes on: a plain page runs its script after whatever came before.
    auto next = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
    next->loadHTMLString("<script>var fine = 6 * 7;</script>", kPage);
    fuzzsupport::settle(0);
    std::string fine;
    next->evaluateJavaScript("fine", [&](const kit::Value& v, const std::string&) { fine = v.stringValue(); });
    fuzzsupport::settle(0);
    fuzzsupport::check(fine == "42", "the engine runs the next page");
    next.reset();
    fuzzsupport::settle(0);
    return 0;
}
