// A page's loads and requests: its own scripts, inline and fetched, run in
// order over the turns; the requests its scripts send, only to the page's
// own host and a few at a time; the loads its scripts start on their own,
// bounded per view; and the host rule the app's bridges answer by.

#include "kit/web/PageScriptImpl.h"

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/RequestHeaderRule.h"

namespace kit {

std::size_t codeUnitsOf(const std::string& text) {
    std::size_t units = 0;
    for (const unsigned char c : text) units += (c & 0xC0) != 0x80 ? 1 + (c >= 0xF0) : 0;
    return units;
}

std::string hostOfAddress(const std::string& url) {
    auto a = WebAddress::parse(url);
    if (!a) return {};
    std::string host = text::toLower(a->host);
    return host.substr(0, host.find_first_of("?#"));
}

bool PageScript::Impl::bridged() const { return bridgeHosts && bridgeHosts->count(hostOfAddress(url)) > 0; }

void PageScript::Impl::takeLoadBudget(WebView& view) {
    WebScriptLoads& mine = view.scriptLoads();
    if (!view.loadedByScript()) {
        mine = {};  // the person's or the app's load starts afresh
    } else if (mine.budget) {
        std::tie(credit, creditAt) = *mine.budget;
        mine.budget.reset();
    }
}

bool PageScript::Impl::scriptLoad(const std::string& target) {
    auto v = viewPtr();
    return v && startsLoad(*v, target);
}

bool PageScript::Impl::startsLoad(WebView& view, const std::string& target) {
    WebScriptLoads& loads = view.scriptLoads();
    const double now = Clock::now();
    while (!loads.times.empty() && loads.times.front() <= now - limits.scriptLoadSeconds) loads.times.pop_front();
    if (loads.times.size() >= limits.maxScriptLoads) {
        char window[32];
        std::snprintf(window, sizeof window, "%g", limits.scriptLoadSeconds);
        refuse("load", "a load of " + text::bytePrefix(target, 200) + " (its scripts started " + std::to_string(loads.times.size()) +
                           " loads within " + window + " seconds)");
        return false;
    }
    loads.times.push_back(now);
    earn();
    loads.budget = {credit, creditAt};
    return true;
}

void PageScript::Impl::request(int id, const std::string& method, const std::string& target, const std::string& body,
                               const std::string& headers) {
    std::weak_ptr<bool> alive = this->alive;
    Impl* self = this;
    const std::uint64_t transfer =
        fetchOwn(method, target, body, headers, kPageMaxRequestBytes, [self, alive, id](int status, std::string text) {
            if (alive.expired() || self->stopped) return;
            self->inFlight.erase(id);
            self->reply(id, status, std::move(text));
            self->startWaiting();
        });
    if (transfer) inFlight[id] = transfer;
}

void PageScript::Impl::startWaiting() {
    while (!stopped && inFlight.size() < limits.maxRequests && !waitingRequests.empty()) {
        Waiting next = std::move(waitingRequests.front());
        waitingRequests.pop_front();
        request(next.id, next.method, next.target, next.body, next.headers);
    }
}

void PageScript::Impl::reply(int id, int status, std::string text) {
    replies.emplace_back(id, status, std::move(text));
    if (replies.size() > 1) return;  // a delivery is on its way
    Impl* self = this;
    inTurn([self] {
        auto batch = std::move(self->replies);
        self->replies.clear();
        self->enter([&] {
            JSContext* cx = self->cx;
            JS::RootedValueArray<3> argv(cx);
            JS::RootedValue ignored(cx);
            for (auto& [rid, status, text] : batch) {
                if (self->stopped) break;
                argv[0].setInt32(rid);
                argv[1].setInt32(status);
                if (!setString(cx, argv[2], text)) return false;
                if (self->callHook("reply", argv, &ignored)) continue;
                // A handler that threw is reported; the others still hear theirs.
                if (!JS_IsExceptionPending(cx)) return false;
                self->reportException();
            }
            return true;
        });
    });
}

std::uint64_t PageScript::Impl::fetchOwn(const std::string& method, const std::string& target, const std::string& body,
                                         const std::string& headers, std::size_t maxBytes,
                                         std::function<void(int, std::string)> done) {
    auto address = WebAddress::parse(target);
    if (!address || hostOfAddress(target) != hostOfAddress(url) || (method != "GET" && method != "POST")) {
        refuse("request to another host", "a request to " + text::bytePrefix(target, 200));
        home.post([done] { done(0, ""); });
        return 0;
    }
    HttpRequest http;
    http.method = method == "POST" ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    http.url = address->fetched(WebAddress::aliases(Settings::get("web.hosts")));
    // A redirect would lead past the own-host rule: it answers as itself.
    http.followRedirects = false;
    if (http.method == HttpRequest::Method::Post) {
        http.body = body;
        http.contentType = "application/x-www-form-urlencoded";
    }
    if (auto h = json::parse(headers); h && h->isDict()) {
        for (const auto& [k, v] : h->dict_()) {
            // What a browser would not send, the wire never sees.
            auto value = RequestHeaderRule::value(k, v.stringValue());
            if (!value || RequestHeaderRule::forbidden(k)) continue;
            if (text::toLower(k) == "content-type") {
                http.contentType = std::move(*value);
            } else {
                http.headers.emplace_back(k, std::move(*value));
            }
        }
    }
    if (auto v = viewPtr()) http.headers.emplace_back("User-Agent", v->userAgent());
    http.maxResponseBytes = maxBytes;
    return HttpClient::send(std::move(http), [done](const HttpResponse* r, const HttpError& e) {
        if (!r || e.kind == HttpError::Kind::TooLarge) return done(0, std::string());
        done(r->status, r->body);
    });
}


// The scripts from the given one on, in order.  A turn runs them while the
// code they hand the compiler stays within one compile's bound and their
// time within the turn's; the rest go on in a later turn.  An external
// script holds the ones after it until its fetch ends (a failed one is
// logged and skipped), and the load no longer waits for them.
void PageScript::Impl::runPageScripts(std::size_t from, std::size_t compiled, std::optional<double> began) {
    if (!began) began = ScriptRuntime::threadSeconds();
    if (from < scripts.size() && !world()) return release();
    for (std::size_t i = from; i < scripts.size(); ++i) {
        if (stopped || !viewPtr()) return release();
        const PageScriptSource& script = scripts[i];
        if (!script.src.empty()) {
            std::weak_ptr<bool> alive = this->alive;
            Impl* self = this;
            const std::string src = script.src;
            scriptFetch = fetchOwn("GET", src, {}, {}, kPageMaxScriptBytes, [self, alive, i, src](int status, std::string code) {
                if (alive.expired()) return;
                self->scriptFetch = 0;
                self->inTurn([self, i, src, status, code = std::move(code)] { self->runFetchedScript(i, src, status, code); });
            });
            return release();
        }
        // Code past the bound is refused before the compiler sees it: it costs the turn nothing.
        const std::size_t units = codeUnitsOf(script.code);
        const std::size_t counted = units <= limits.maxCodeLength ? units : 0;
        const bool turnUsed = i > from || compiled > 0;
        if (turnUsed && (compiled + counted > limits.maxCodeLength ||
                         ScriptRuntime::threadSeconds() - *began >= limits.turnSeconds)) {
            inTurn([this, i] { runPageScripts(i); });
            return;
        }
        compiled += counted;
        enter([&] {
            JS::RootedValue ignored(cx);
            return run(CodeWay::InlineScript, script.code, url, script.line, &ignored);
        });
    }
    if (stopped || !viewPtr()) return release();
    scriptsDone = true;
    enter([&] {
        JS::RootedValue ignored(cx);
        return callHook("loaded", JS::HandleValueArray::empty(), &ignored);
    });
    release();
}

void PageScript::Impl::runFetchedScript(std::size_t index, const std::string& src, int status, const std::string& code) {
    const double began = ScriptRuntime::threadSeconds();
    std::size_t units = 0;
    if (status < 200 || status > 299) {
        pageLog.line(": skipped the script " + text::bytePrefix(src, 200) + " (" +
                     (status ? "status " + std::to_string(status) : std::string("not fetched")) + ")");
    } else if (!stopped) {
        units = codeUnitsOf(code);
        enter([&] {
            JS::RootedValue ignored(cx);
            return run(CodeWay::FetchedScript, code, src, 1, &ignored);
        });
    }
    runPageScripts(index + 1, units <= limits.maxCodeLength ? units : 0, began);
}

}  // namespace kit
