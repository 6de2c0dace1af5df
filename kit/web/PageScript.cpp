/*
 * Carries the calls of a view and its app into one page's scripts, with the state kept in Impl,
 * which timers, natives and layout work on too. The constructor copies the view's address and
 * limits; start then gathers the inline and external scripts and sets them running in order. Taps,
 * addresses and app scripts first ask world() for a usable world, then run inside enter(), which
 * applies the limits and reports failure as false. Once stopped is set, by leave or by a page past
 * its limits, nothing more runs in the page.
 */
#include "kit/web/PageScript.h"

#include "kit/web/PageScriptImpl.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebHandOver.h"
#include "kit/ui/WebView.h"

namespace kit {

PageScript::PageScript(WebView& view, PageScriptLimits limits, std::shared_ptr<const std::set<std::string>> bridgeHosts)
    : impl_(std::make_unique<Impl>()) {
    // The view must already be owned by a shared_ptr, or shared_from_this throws. Impl keeps only
    // a weak reference, so the page never prolongs its view's life, and later calls must check
    // viewPtr() for null.
    impl_->view = std::static_pointer_cast<WebView>(view.shared_from_this());
    impl_->url = view.url();
    impl_->pageLog = PageLog(impl_->url, limits.log);
    impl_->limits = limits;
    impl_->credit = limits.budgetSeconds;
    impl_->creditAt = Clock::now();
    impl_->bridgeHosts = std::move(bridgeHosts);
    // Comes after the credit is set, because a page loaded by another page's scripts goes on with
    // their script time instead of a full budget.
    impl_->takeLoadBudget(view);
}

PageScript::~PageScript() {
    if (ScriptRuntime::isShutDown()) {
        // Dropped after the engine ended: its roots are gone with it.
        (void)impl_.release();
        return;
    }
    *impl_->alive = false;
    // Dropping this reference expires the weak copies that posted work holds, which is how a late
    // callback learns that Impl is gone.
    impl_->alive.reset();
    impl_->endWork();
    // A large page's tree goes off the loop's thread.
    if (impl_->dom && impl_->dom->size() >= kPageLargeTree) WebHandOver::release(std::shared_ptr<WebDom>(std::move(impl_->dom)));
    // Done while the root still points at the global, since the object itself lives on until the
    // engine collects it.
    if (impl_->global) JS::SetReservedSlot(impl_->global, 0, JS::UndefinedValue());
    impl_->global = nullptr;
    impl_->hooks = nullptr;
}

bool PageScript::isStopped() const { return impl_->stopped; }

void PageScript::leave() {
    // Quietly: the page is not at fault.  Nothing of it runs again.
    impl_->stopped = true;
    impl_->left = true;
    impl_->endWork();
}

void PageScript::start(std::function<void()> ran) {
    impl_->ran = std::move(ran);
    livePages().insert(impl_.get());
    if (auto v = impl_->viewPtr()) {
        // Names are published before any page script is run, so that the first script can already
        // find the objects.
        for (const auto& name : v->scriptObjectNames()) publish(name);
    }
    auto v = impl_->viewPtr();
    // With the view gone there is nothing to run, but whoever waits on ran must still be told.
    if (!v) return impl_->release();
    if (v->html().size() < WebView::kParseAheadBytes) {
        impl_->scripts = pageScriptSources(v->html(), impl_->url);
        return impl_->runPageScripts(0);
    }
    // A large page's scripts are found, and its tree built (about 0.1 s a
    // megabyte) when it has any, off the loop's thread before they run: not
    // in the turn and the time of the first that reaches for it.
    struct Found {
        std::vector<PageScriptSource> scripts;
        std::unique_ptr<WebDom> tree;
    };
    auto found = std::make_shared<Found>();
    std::weak_ptr<bool> alive = impl_->alive;
    // A raw pointer, good only while alive has not expired; the work off the thread uses just
    // found and its own copies of the text and address.
    Impl* self = impl_.get();
    WebHandOver::prepare(
        [found, html = v->sharedHtml(), url = impl_->url] {
            found->scripts = pageScriptSources(*html, url);
            if (!found->scripts.empty()) found->tree = std::make_unique<WebDom>(*html);
        },
        [self, alive, found] {
            // The app's script may have built one meanwhile, and changed it.
            if (!alive.expired() && found->tree && !self->dom) {
                self->adopt(std::move(found->tree));
                // Numbered after the scripts' first entry, so that a tap finds its handlers at once.
                self->numberLater = true;
            }
            // Still set only when the tree was not adopted, as the page went or already had one;
            // it is then freed off the loop's thread.
            if (found->tree) WebHandOver::release(std::shared_ptr<WebDom>(std::move(found->tree)));
            if (alive.expired()) return;
            self->scripts = std::move(found->scripts);
            self->runPageScripts(0);
        });
}

bool PageScript::listensAt(Point inPage) {
    auto v = impl_->viewPtr();
    if (impl_->stopped || !v || !v->document()) return false;
    if (!impl_->numbered) {
        // Before a script reached for the tree only inline handlers can listen.
        if (!impl_->dom && !v->document()->attributeAt(inPage, "onclick")) return false;
        impl_->number(true);
    }
    // Read only after numbering, which may have laid the page out again and replaced the document.
    auto number = v->document()->attributeAt(inPage, WebDom::kNumberAttribute);
    if (!number || !impl_->world()) return false;
    bool listens = false;
    impl_->enter([&] {
        JS::RootedValueArray<1> argv(impl_->cx);
        argv[0].setInt32(std::atoi(number->c_str()));
        JS::RootedValue result(impl_->cx);
        if (!impl_->callHook("listens", argv, &result)) return false;
        listens = result.isBoolean() && result.toBoolean();
        return true;
    });
    return listens;
}

void PageScript::tap(Point inPage, std::function<void(bool prevented)> done) {
    if (!listensAt(inPage)) return done(false);
    auto v = impl_->viewPtr();
    // Looked up afresh, because listensAt may have numbered the page and has run a hook in it.
    auto number = v && v->document() ? v->document()->attributeAt(inPage, WebDom::kNumberAttribute) : std::nullopt;
    if (!number) return done(false);
    bool prevented = false;
    // Held only around this entry, so that loads its handlers start count as the person's. A
    // handler that fails leaves prevented false, and done is called once on every path.
    impl_->tapping = true;
    impl_->enter([&] {
        JS::RootedValueArray<1> argv(impl_->cx);
        argv[0].setInt32(std::atoi(number->c_str()));
        JS::RootedValue result(impl_->cx);
        if (!impl_->callHook("click", argv, &result)) return false;
        prevented = result.isBoolean() && result.toBoolean();
        return true;
    });
    impl_->tapping = false;
    done(prevented);
}

void PageScript::layOutNow(bool whole) { impl_->layOutStale(whole); }

void PageScript::runAddress(const std::string& url) {
    // Keeps what follows the first colon: for "javascript:go(1)" the colon is at 10, so the code
    // starts at 11 and is "go(1)". With no colon, npos + 1 wraps to 0 and the whole text is taken.
    const std::string code = text::urlDecode(url.substr(url.find(':') + 1));
    if (!impl_->world()) return;
    impl_->enter([&] {
        JS::RootedValue ignored(impl_->cx);
        return impl_->run(CodeWay::Address, code, impl_->url, 1, &ignored);
    });
}

void PageScript::evaluate(const std::string& script, Evaluated done) {
    Value result;
    std::string error;
    // Zero means no promise is waiting, as real tokens count up from 1; it decides below who
    // answers done.
    int token = 0;
    if (!impl_->world()) return done(Value(), "the page's scripts were stopped");
    const bool ok = impl_->enter(
        [&] {
            JSContext* cx = impl_->cx;
            JS::RootedValue value(cx);
            if (!impl_->run(CodeWay::AppScript, script, impl_->url, 1, &value)) return false;
            JS::RootedObject promise(cx, value.isObject() ? &value.toObject() : nullptr);
            if (promise && JS::IsPromiseObject(promise)) {
                // Its value is answered once it settles (in this entry's jobs, or later).
                if (impl_->evaluations.size() >= Impl::kMaxEvaluations) {
                    error = "too many of the app's scripts wait for their promises";
                    return true;
                }
                token = impl_->nextEvaluation++;
                // From here the map owns done, so it must be answered through settle and not
                // called here again.
                impl_->evaluations[token] = std::move(done);
                JS::RootedValueArray<2> argv(cx);
                argv[0].set(value);
                argv[1].setInt32(token);
                JS::RootedValue ignored(cx);
                return impl_->callHook("settle", argv, &ignored);
            }
            JS::RootedValueArray<1> argv(cx);
            argv[0].set(value);
            JS::RootedValue json(cx);
            if (!impl_->callHook("json", argv, &json)) return false;
            if (json.isString()) {
                // The value crosses to the app as JSON text. When the hook gives no string, or
                // text that does not parse, result stays a default Value and the entry still
                // succeeds.
                if (auto parsed = json::parse(str(cx, json))) result = std::move(*parsed);
            }
            return true;
        },
        &error);
    if (!token) return done(result, error);
    // The entry failed after done was moved into the map, so the error is delivered by token; when
    // it succeeded, the answer comes once the promise settles.
    if (!ok) impl_->settle(token, Value(), error);
}

void PageScript::movedWithinPage(const std::string& oldUrl, int step) {
    auto v = impl_->viewPtr();
    if (!v) return;
    impl_->url = v->url();
    // A page whose world exists hears of the move now; otherwise it is queued with both addresses
    // and told in order once the world is made.
    if (impl_->global || impl_->opened) return impl_->moved(oldUrl, impl_->url, step);
    impl_->moves.emplace_back(oldUrl, impl_->url, step);
}

void PageScript::publish(const std::string& name) {
    if (!impl_->bridged()) {
        impl_->refused("object", "the object \"" + text::bytePrefix(name, 100) + "\"");
        return;
    }
    // Without a world yet, it is published once one is made.
    impl_->published(name);
}

}  // namespace kit
