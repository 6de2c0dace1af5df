// The natives the page's window reaches: its address and the navigations
// it asks for, its user agent, its console, its timers and its requests.

#include "kit/web/PageScriptImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/RequestHeaderRule.h"

namespace kit {

namespace {

// A repeating timer fires no more often than this, as in browsers.
constexpr double kMinTimerInterval = 0.004;

PAGE_NATIVE(nHref) { return setString(cx, args.rval(), page.url); }

PAGE_NATIVE(nPart) {
    const std::string part = str(cx, args.get(0));
    auto a = WebAddress::parse(page.url);
    std::string value;
    if (a) {
        const std::string rest = a->rest.substr(0, a->rest.find('#'));
        const auto q = rest.find('?');
        if (part == "host") value = a->host;
        if (part == "hostname") value = a->host.substr(0, a->host.find(':'));
        if (part == "pathname") value = rest.substr(0, q);
        if (part == "search") value = q == std::string::npos ? "" : rest.substr(q);
        if (part == "protocol") value = a->scheme.substr(0, a->scheme.size() - 2);
    }
    return setString(cx, args.rval(), value);
}

PAGE_NATIVE(nNavigate) {
    auto v = page.viewPtr();
    if (!v) return true;
    auto address = pageText(cx, args.get(0), page, "navigation");
    if (!address) return true;
    // The navigation runs after this script: a page never replaces itself
    // mid-script, and of those asked for meanwhile only the last one goes.
    const bool posted = page.navigation.has_value();
    page.navigation = WebDocument::resolve(page.url, *address);
    page.navigationByPerson = page.tapping;
    if (posted) return true;
    std::weak_ptr<WebView> weak = v;
    PageScript::Impl* self = &page;
    page.inTurn([weak, self] {
        auto view = weak.lock();
        if (!view || !self->navigation) return;
        const std::string target = std::move(*self->navigation);
        self->navigation.reset();
        const bool byPerson = self->navigationByPerson;
        // A "javascript:" address counts too: each runs code, and one can lead to the next.
        if (!byPerson && !self->startsLoad(*view, target)) return;
        view->navigateFromScript(target, byPerson);
    });
    return true;
}

PAGE_NATIVE(nUserAgent) {
    auto v = page.viewPtr();
    return setString(cx, args.rval(), v ? v->userAgent() : std::string());
}

PAGE_NATIVE(nLog) {
    // No more of a long line is copied than the page's log keeps.
    auto [start, cutOff] = textStart(cx, args.get(0), PageLog::kLineLength);
    page.pageLog.line(" console: " + start, cutOff);
    return true;
}

PAGE_NATIVE(nSetTimer) {
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms) || !std::isfinite(ms) || ms < 0) ms = 0;
    const bool repeat = JS::ToBoolean(args.get(1));
    if (page.timers.size() >= page.limits.maxTimers) {
        page.refuse("timer", "a timer (more than " + std::to_string(page.limits.maxTimers) + ")");
        args.rval().setInt32(0);
        return true;
    }
    const int id = page.nextTimer++;
    const double delay = std::min(ms, 1e9) / 1000;
    const TimerId timer = repeat ? page.home.schedule(std::max(delay, kMinTimerInterval), page.timerCall(id),
                                                      std::max(delay, kMinTimerInterval))
                                 : page.home.schedule(delay, page.timerCall(id));
    page.timers[id] = {timer, repeat};
    args.rval().setInt32(id);
    return true;
}

PAGE_NATIVE(nClearTimer) {
    auto it = page.timers.find(integer(cx, args.get(0)));
    if (it != page.timers.end()) {
        page.home.cancel(it->second.id);
        page.timers.erase(it);
    }
    return true;
}

PAGE_NATIVE(nRequest) {
    const int id = page.nextRequest++;
    args.rval().setInt32(id);
    const std::string method = text::toUpper(boundedStr(cx, args.get(0), 20).value_or(""));
    auto target = boundedStr(cx, args.get(1), 8192);
    auto body = boundedStr(cx, args.get(2), kPageMaxRequestBytes);
    auto headers = boundedStr(cx, args.get(3), 64 * 1024);
    if (!target || !body || !headers) {
        page.refuse("request", "a request of more than its bounds");
        page.reply(id, 0, {});
        return true;
    }
    const std::string resolved = WebDocument::resolve(page.url, *target);
    if (page.inFlight.size() < page.limits.maxRequests) {
        page.request(id, method, resolved, *body, *headers);
    } else if (page.waitingRequests.size() < page.limits.maxWaitingRequests) {
        page.waitingRequests.push_back({id, method, resolved, std::move(*body), std::move(*headers)});
    } else {
        page.refuse("request", "a request, with " + std::to_string(page.inFlight.size() + page.waitingRequests.size()) +
                                   " under way");
        page.reply(id, 0, {});
    }
    return true;
}

// A header a script sets on a request: its value as it is sent, or null
// when a browser would throw (a name that is no token, a value with CR, LF
// or NUL).
bool nHeader(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNull();
    auto name = boundedStr(cx, args.get(0), 1000);
    auto value = boundedStr(cx, args.get(1), 64 * 1024);
    auto sent = name && value ? RequestHeaderRule::value(*name, *value) : std::nullopt;
    return sent ? setString(cx, args.rval(), *sent) : true;
}

}  // namespace

const JSFunctionSpec kPageWindowNatives[] = {
    JS_FN("href", nHref, 0, 0),           JS_FN("part", nPart, 1, 0),
    JS_FN("navigate", nNavigate, 1, 0),   JS_FN("userAgent", nUserAgent, 0, 0),
    JS_FN("log", nLog, 1, 0),             JS_FN("setTimer", nSetTimer, 2, 0),
    JS_FN("clearTimer", nClearTimer, 1, 0), JS_FN("request", nRequest, 4, 0),
    JS_FN("header", nHeader, 2, 0),       JS_FS_END};

}  // namespace kit
