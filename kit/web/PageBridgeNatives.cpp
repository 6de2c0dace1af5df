// The natives that reach the app: script messages, alerts, confirms and
// prompts, the objects the app publishes, and the promises of the app's
// scripts as they settle.  A page of another host than the app's reaches
// none of the app's handlers.

#include "kit/web/PageScriptImpl.h"

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/ui/WebView.h"

namespace kit {

namespace {

// A page of another host sees no handler at all: it cannot even learn which exist.
PAGE_NATIVE(nHasHandler) {
    // The name is cut off at 200 bytes by refusal, not by shortening: a longer one becomes "" and
    // is looked up as that.
    auto v = page.viewPtr();
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    if (!page.bridged()) {
        page.refused("message", "the message \"" + text::bytePrefix(name, 100) + "\"");
        args.rval().setBoolean(false);
        return true;
    }
    args.rval().setBoolean(v && v->hasScriptMessageHandler(name));
    return true;
}

void ignoredBySize(PageScript::Impl& page, const std::string& what) {
    page.refuse("too long", what + " of more than " + std::to_string(page.limits.maxMessageBytes) + " bytes");
}

PAGE_NATIVE(nPost) {
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    if (!page.bridged()) {
        page.refused("message", "the message \"" + text::bytePrefix(name, 100) + "\"");
        return true;
    }
    // The page's side serialises within the limit too, and sends null when it could not.
    auto text = args.get(1).isNull() ? std::nullopt : boundedStr(cx, args.get(1), page.limits.maxMessageBytes);
    // Both a null from the page's side and a text past the limit arrive here as nullopt, so both
    // are told as too long.
    if (!text) {
        ignoredBySize(page, "the message \"" + text::bytePrefix(name, 100) + "\"");
        return true;
    }
    const std::string& body = *text;
    auto value = json::parse(body);
    if (!value) {
        page.pageLog.line(": ignored the message \"" + text::bytePrefix(name, 100) + "\", its body is no value");
        return true;
    }
    // The closure owns its name and the parsed value, so it needs nothing of this call's arguments
    // when it runs.
    page.toApp([name, value = std::move(*value)](WebView& v) { v.postScriptMessage(name, value); });
    return true;
}

PAGE_NATIVE(nAlert) {
    auto text = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    if (!text) {
        ignoredBySize(page, "an alert");
        return true;
    }
    page.toApp([text = std::move(*text)](WebView& v) { v.pageAlert(text); });
    return true;
}

PAGE_NATIVE(nConfirm) {
    auto v = page.viewPtr();
    // Set before anything can return, so a missing view or a text too long answers false.
    args.rval().setBoolean(false);
    if (!v) return true;
    struct Answer {
        bool given = false;
        bool ok = false;
    };
    // Shared with the callback because the view may answer after this native has returned; the
    // late answer then writes to an object still alive, which nobody reads.
    auto answer = std::make_shared<Answer>();
    auto text = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    if (!text) {
        ignoredBySize(page, "a confirm");
        return true;
    }
    v->pageConfirm(*text, [answer](bool ok) {
        answer->given = true;
        answer->ok = ok;
    });
    // The script cannot wait: only an answer given inside pageConfirm counts. Agreeing there gives
    // true; agreeing a moment later still leaves the script with false, and the log says so.
    if (!answer->given) page.pageLog.line(": a confirm answered later, the script went on with false");
    args.rval().setBoolean(answer->given && answer->ok);
    return true;
}

PAGE_NATIVE(nPrompt) {
    // Null is the answer for each way out below that has no text: a page not bridged, texts too
    // long, no view, or a prompt left unanswered.
    args.rval().setNull();
    auto promptText = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    auto defaultText = boundedStr(cx, args.get(1), page.limits.maxMessageBytes);
    if (!page.bridged()) {
        page.refused("prompt", "the prompt \"" + text::bytePrefix(promptText.value_or(""), 100) + "\"");
        return true;
    }
    // The limit holds for both texts together. With a limit of 1000 bytes, two texts of 600 each
    // pass on their own, but their sum of 1200 is refused.
    if (!promptText || !defaultText || promptText->size() + defaultText->size() > page.limits.maxMessageBytes) {
        ignoredBySize(page, "a prompt");
        return true;
    }
    const std::string& prompt = *promptText;
    const std::string& text = *defaultText;
    auto v = page.viewPtr();
    auto answer = v ? v->pagePrompt(prompt, text) : std::nullopt;
    // An empty answer is still an answer: it comes back as "", not as null.
    if (answer) return setString(cx, args.rval(), *answer);
    return true;
}

// A promise the app's script gave settled: its value as JSON, or the reason it was rejected.
PAGE_NATIVE(nSettled) {
    // The token tells page.settle which promise this is about. The second argument is the value's
    // JSON and the third the reason; when both are strings the reason wins and the value is not
    // read. An empty error is what marks a promise as fulfilled.
    const int token = integer(cx, args.get(0));
    Value result;
    std::string error;
    if (args.get(2).isString()) {
        error = "the promise was rejected: " + boundedStr(cx, args.get(2), 4000).value_or("(a reason too long to tell)");
    } else if (args.get(1).isString()) {
        if (auto parsed = json::parse(str(cx, args.get(1)))) result = std::move(*parsed);
    }
    page.settle(token, std::move(result), error);
    return true;
}

PAGE_NATIVE(nMethods) {
    auto v = page.viewPtr();
    const std::string name = str(cx, args.get(0));
    if (!v || !v->hasScriptObject(name)) return true;
    // The object's methods, found by asking for each name the view knows.
    return setStrings(cx, args.rval(), v->scriptObjectMethods(name));
}

PAGE_NATIVE(nCall) {
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    const std::string method = boundedStr(cx, args.get(1), 200).value_or("");
    if (!page.bridged()) {
        page.refused("call", "the call " + text::bytePrefix(name, 100) + "." + text::bytePrefix(method, 100));
        return true;
    }
    // The arguments must come as one JSON text; anything but a string is turned away in the same
    // branch as a text too long.
    auto bounded = args.get(2).isString() ? boundedStr(cx, args.get(2), page.limits.maxMessageBytes) : std::nullopt;
    if (!bounded) {
        ignoredBySize(page, "a call");
        return true;
    }
    const std::string& argText = *bounded;
    auto parsed = json::parse(argText);
    auto v = page.viewPtr();
    // The text must hold an array, one entry for each argument: [1,"a"] calls the method with two,
    // while {"a":1} calls nothing.
    if (!v || !parsed || !parsed->isArray()) return true;
    auto result = v->callScriptObject(name, method, parsed->arr());
    if (!result) return true;
    // The result goes back as JSON text, so a string result hi reaches the page's side as "hi"
    // with its quotes and has to be parsed there.
    auto written = json::write(*result, false);
    return written ? setString(cx, args.rval(), *written) : true;
}
}  // namespace

// The number after each native is the function's length as scripts see it; the engine does not
// enforce it. The natives read with args.get, which gives undefined for an argument left out.
// JS_FS_END ends the table and must stay last.
const JSFunctionSpec kPageBridgeNatives[] = {
    JS_FN("hasHandler", nHasHandler, 1, 0), JS_FN("post", nPost, 2, 0),
    JS_FN("alert", nAlert, 1, 0),         JS_FN("confirm", nConfirm, 1, 0),
    JS_FN("prompt", nPrompt, 2, 0),       JS_FN("methods", nMethods, 1, 0),
    JS_FN("call", nCall, 3, 0),           JS_FN("settled", nSettled, 3, 0),
    JS_FS_END};

}  // namespace kit
