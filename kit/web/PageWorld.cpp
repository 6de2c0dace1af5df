// A page's world and the guards around it: the world's script compiled
// once per thread and made in each page's own global, the natives it calls
// made as it first reaches for them, the engine's classes and the world's
// pieces made on first use and guarded as they are made, and the one bound
// on what any way hands the compilers.

#include "kit/web/PageScriptImpl.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/WebView.h"
#include "kit/web/PagePlatform.h"
#include "kit/web/PageScriptPrelude.h"

namespace kit {

namespace {

// Whether code may hold a generator or an async function: each is written
// with a "*" or the word async, neither of which an escape may spell.
template <typename Char>
bool mayHoldFunctionKinds(const Char* code, std::size_t length) {
    constexpr std::string_view kAsync = "async";
    for (std::size_t i = 0; i < length; ++i) {
        if (code[i] == '*') return true;
        if (code[i] == 'a' && length - i >= kAsync.size() &&
            std::equal(kAsync.begin(), kAsync.end(), code + i, [](char a, Char c) { return Char(a) == c; })) {
            return true;
        }
    }
    return false;
}

bool mayHoldFunctionKinds(JSContext* cx, JSString* code) {
    JSLinearString* linear = JS_EnsureLinearString(cx, code);
    if (!linear) return true;
    JS::AutoCheckCannotGC nogc;
    const std::size_t length = JS::GetLinearStringLength(linear);
    return JS::LinearStringHasLatin1Chars(linear) ? mayHoldFunctionKinds(JS::GetLatin1LinearStringChars(nogc, linear), length)
                                                  : mayHoldFunctionKinds(JS::GetTwoByteLinearStringChars(nogc, linear), length);
}

// The page's world, and each piece of it made on first use, compiled once
// per thread (a stencil belongs to the thread's engine) and instantiated
// into each page's global: the world's core (slot 0) into every page, a
// piece (slot 1 + its place among the pieces) into a page that uses it.
// They go before the thread's engine ends, which cannot end while they hold it.
JS::Stencil* worldStencil(JSContext* cx, std::size_t slot) {
    thread_local std::vector<RefPtr<JS::Stencil>> stencils;
    if (stencils.empty()) ScriptRuntime::forThisThread().atEnd([] { stencils.clear(); });
    if (stencils.size() <= slot) stencils.resize(slot + 1);
    RefPtr<JS::Stencil>& stencil = stencils[slot];
    if (!stencil) {
        JS::CompileOptions options(cx);
        options.setFileAndLine(kPageWorldFile, 1);
        // Its functions are compiled whole once, off the thread, into the
        // engine's cache, from which a page takes those it runs: a page no
        // longer parses a function again, nor makes the scripts of the many
        // it never runs.
        options.setEagerDelazificationStrategy(JS::DelazificationOption::ConcurrentDepthFirst);
        const std::string code = slot ? pagePieceScript(pagePieces()[slot - 1]) : pageScriptPrelude();
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return nullptr;
        stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
    }
    return stencil.get();
}

// The error a kit entry throws when its code is refused, as the page's world
// throws for the code a script builds.
const JSErrorFormatString kTooLong = {"JSMSG_KIT_TOO_LONG", "The code for {0} is longer than a page may build", 1, JSEXN_RANGEERR};
const JSErrorFormatString* tooLongError(void*, const unsigned) { return &kTooLong; }

// The engine asks before it compiles code a script hands it at run time:
// direct or indirect eval, and (behind the page's world's own check) the
// function constructors and a timer's text.
bool codeAllowed(JSContext* cx, JS::RuntimeCode kind, JS::HandleString code) {
    PageScript::Impl* page = pageOf(cx);
    if (kind != JS::RuntimeCode::JS || !code || !page) return true;
    return page->compiles(CodeWay::Eval, JS_GetStringLength(code)) &&
           (!mayHoldFunctionKinds(cx, code) || page->guardedFunctions());
}

const JSSecurityCallbacks kSecurity = {&codeAllowed, nullptr};

std::size_t& pageWorldsMade() {
    thread_local std::size_t made = 0;
    return made;
}

// The natives of the world's core, by interface.
const JSFunctionSpec* const kCoreNatives[] = {kPageDocumentNatives, kPageWindowNatives, kPageBridgeNatives,
                                               kPageGuardNatives};

}  // namespace

bool mayHoldFunctionKinds(std::string_view code) { return mayHoldFunctionKinds(code.data(), code.size()); }

// The world's script run in the page's global; out: what it evaluates to.
bool runWorldScript(JSContext* cx, std::size_t slot, JS::MutableHandleValue out) {
    JS::Stencil* stencil = worldStencil(cx, slot);
    if (!stencil) return false;
    JS::CompileOptions options(cx);
    options.setFileAndLine(kPageWorldFile, 1);
    JS::RootedScript script(cx, JS::InstantiateGlobalStencil(cx, JS::InstantiateOptions(options), stencil));
    return script && JS_ExecuteScript(cx, script, out);
}

PageScript::Impl* pageOfGlobal(JSObject* global) {
    JS::Value slot = JS::GetReservedSlot(global, 0);
    return slot.isUndefined() ? nullptr : static_cast<PageScript::Impl*>(slot.toPrivate());
}

PageScript::Impl* pageOf(JSContext* cx) {
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    return global ? pageOfGlobal(global) : nullptr;
}

PageContext* PageContext::of(JSContext* cx) {
    PageScript::Impl* page = pageOf(cx);
    return page && !page->stopped ? page : nullptr;
}

bool PageScript::Impl::unguarded() {
    JS_ClearPendingException(cx);
    stop("its world could not be guarded");
    return false;
}

bool PageScript::Impl::compiles(CodeWay way, std::size_t units) {
    if (units <= limits.maxCodeLength) return true;
    const CodeWayName& named = codeWayOf(way);
    const std::string what = std::string(named.name) + " " + std::string(named.what);
    refuse(what, what + " of " + std::to_string(units) + " " + std::string(named.units) + " (the compiler takes at most " +
                     std::to_string(limits.maxCodeLength) + " at once)");
    return false;
}

bool PageScript::Impl::run(CodeWay way, const std::string& code, const std::string& file, unsigned line, JS::MutableHandleValue out) {
    if (!compiles(way, codeUnitsOf(code))) {
        const std::string name(codeWayOf(way).name);
        JS_ReportErrorNumberUTF8(cx, tooLongError, nullptr, 0, name.c_str());
        return false;
    }
    if (mayHoldFunctionKinds(code) && !guardedFunctions()) return false;
    JS::CompileOptions options(cx);
    options.setFileAndLine(file.c_str(), line);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return false;
    return JS::Evaluate(cx, options, source, out);
}

bool PageScript::Impl::callHook(const char* name, const JS::HandleValueArray& args, JS::MutableHandleValue out) {
    if (!hooks) return true;
    JS::RootedObject h(cx, hooks);
    return JS_CallFunctionName(cx, h, name, args, out);
}

void PageScript::Impl::published(const std::string& name) {
    enter([&] {
        JS::RootedValueArray<1> argv(cx);
        if (!setString(cx, argv[0], name)) return false;
        JS::RootedValue ignored(cx);
        return callHook("publish", argv, &ignored);
    });
}

void PageScript::Impl::moved(const std::string& oldUrl, const std::string& newUrl, int step) {
    enter([&] {
        JS::RootedValueArray<3> argv(cx);
        if (!setString(cx, argv[0], oldUrl) || !setString(cx, argv[1], newUrl)) return false;
        argv[2].setInt32(step);
        JS::RootedValue ignored(cx);
        return callHook("moved", argv, &ignored);
    });
}

namespace {

// Whether a name is this text: its length first, which tells most names
// apart for less (the global's hook is asked of every name a script adds).
bool isText(JSLinearString* name, const char* text) {
    return JS::GetLinearStringLength(name) == std::strlen(text) && JS_LinearStringEqualsAscii(name, text);
}

// The natives the world's script calls, each made when the script first
// reaches for it (a page calls few of them), as the engine makes its own
// classes when a script first names them.
const JSFunctionSpec* nativeSpec(JSLinearString* name) {
    const auto find = [name](const JSFunctionSpec* specs) -> const JSFunctionSpec* {
        for (const JSFunctionSpec* f = specs; f && f->name; ++f) {
            if (f->name.isString() && isText(name, f->name.string())) return f;
        }
        return nullptr;
    };
    for (const JSFunctionSpec* natives : kCoreNatives) {
        if (const JSFunctionSpec* f = find(natives)) return f;
    }
    for (const PagePiece& piece : pagePieces()) {
        if (const JSFunctionSpec* f = find(piece.natives)) return f;
    }
    return nullptr;
}

bool resolveNative(JSContext* cx, JS::HandleObject natives, JS::HandleId id, bool* resolved) {
    *resolved = false;
    const JSFunctionSpec* spec = id.isString() ? nativeSpec(id.toLinearString()) : nullptr;
    if (!spec) return true;
    JSFunction* made = JS::NewFunctionFromSpec(cx, spec, id);
    if (!made) return false;
    JS::RootedValue value(cx, JS::ObjectValue(*JS_GetFunctionObject(made)));
    if (!JS_DefinePropertyById(cx, natives, id, value, spec->flags)) return false;
    *resolved = true;
    return true;
}

bool mayResolveNative(const JSAtomState&, jsid id, JSObject*) { return id.isString() && nativeSpec(id.toLinearString()); }

const JSClassOps kNativesOps = {nullptr, nullptr, nullptr, nullptr, resolveNative, mayResolveNative,
                                nullptr, nullptr, nullptr, nullptr};
const JSClass kNativesClass = {"natives", 0, &kNativesOps, nullptr, nullptr, nullptr};

// A page's global makes the engine's classes and the world's pieces made on
// first use when a script first names one of their members, and guards the
// engine's WebAssembly object as it is made.
const PagePiece* pieceNaming(jsid id) {
    if (!id.isString()) return nullptr;
    for (const PagePiece& piece : pagePieces()) {
        for (const char* const* name = piece.globals; name && *name; ++name) {
            if (isText(id.toLinearString(), *name)) return &piece;
        }
    }
    return nullptr;
}

bool needPiece(JSContext* cx, PageScript::Impl& page, const PagePiece& piece) {
    JS::RootedValueArray<1> argv(cx);
    if (!setString(cx, argv[0], piece.name)) return false;
    JS::RootedValue ignored(cx);
    return page.callHook("need", argv, &ignored);
}

bool isName(jsid id, const char* name) { return id.isString() && isText(id.toLinearString(), name); }

// The engine's typed arrays and buffers, made together: each makes the
// others (a typed array's buffer, a buffer's views), as the engine does
// without asking the global.
constexpr const char* kArrayClasses[] = {"ArrayBuffer",  "SharedArrayBuffer", "Int8Array",     "Uint8Array",
                                         "Uint8ClampedArray", "Int16Array",   "Uint16Array",   "Int32Array",
                                         "Uint32Array",  "Float32Array",      "Float64Array",  "BigInt64Array",
                                         "BigUint64Array"};

bool namesArrays(jsid id) {
    return std::any_of(std::begin(kArrayClasses), std::end(kArrayClasses), [&](const char* name) { return isName(id, name); });
}

bool resolvePageGlobal(JSContext* cx, JS::HandleObject global, JS::HandleId id, bool* resolved) {
    *resolved = false;
    PageScript::Impl* page = pageOfGlobal(global);
    const bool modules = isName(id, "WebAssembly"), arrays = namesArrays(id);
    // Without the world's hooks (its script not yet run), no guard could be set: not made.
    if ((modules || arrays) && (!page || !page->hooks)) return true;
    // A module's memory is a buffer, which the engine would make unguarded.
    if ((modules || arrays) && !page->guardedArrays()) return false;
    if (arrays) return JS_AlreadyHasOwnPropertyById(cx, global, id, resolved);
    if (!JS_ResolveStandardClass(cx, global, id, resolved)) return modules ? page->unguarded() : false;
    if (*resolved) {
        if (!modules) return true;
        JS::RootedValueArray<1> argv(cx);
        JS::RootedValue ignored(cx);
        if (!JS_GetPropertyById(cx, global, id, argv[0]) || !page->callHook("modules", argv, &ignored)) return page->unguarded();
        return true;
    }
    const PagePiece* piece = pieceNaming(id);
    if (!piece || !page || !page->hooks) return true;
    return needPiece(cx, *page, *piece) && JS_AlreadyHasOwnPropertyById(cx, global, id, resolved);
}

}  // namespace

// Made, and guarded by the world's script, when a page first names one of
// them or a native first makes one (TextEncoder's bytes).
bool PageScript::Impl::guardedArrays() {
    if (arraysMade) return !stopped;
    if (!hooks) return unguarded();  // the world's script has not run: nothing could guard them
    arraysMade = true;
    JS::RootedObject g(cx, global);
    JS::RootedValueVector names(cx);
    for (const char* name : kArrayClasses) {
        JSString* atom = JS_AtomizeAndPinString(cx, name);
        if (!atom) return unguarded();
        JS::RootedId id(cx, JS::PropertyKey::fromPinnedString(atom));
        bool made = false;
        if (!JS_ResolveStandardClass(cx, g, id, &made)) return unguarded();
        if (made && !names.append(JS::StringValue(atom))) return unguarded();
    }
    JS::RootedValue ignored(cx);
    return callHook("arrays", names, &ignored) || unguarded();
}

bool PageScript::Impl::guardedFunctions() {
    if (functionsMade) return !stopped;
    if (!hooks) return unguarded();
    functionsMade = true;
    static constexpr std::string_view kSamples = "[function* () {}, async function () {}, async function* () {}]";
    JS::CompileOptions options(cx);
    options.setFileAndLine(kPageWorldFile, 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    JS::RootedValue made(cx);
    if (!source.init(cx, kSamples.data(), kSamples.size(), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, options, source, &made) || !made.isObject()) {
        return unguarded();
    }
    JS::RootedObject samples(cx, &made.toObject());
    JS::RootedValueArray<3> argv(cx);
    for (unsigned i = 0; i < 3; ++i) {
        if (!JS_GetElement(cx, samples, i, argv[i])) return unguarded();
    }
    JS::RootedValue ignored(cx);
    return callHook("functions", argv, &ignored) || unguarded();
}

namespace {

bool mayResolvePageGlobal(const JSAtomState& names, jsid id, JSObject* global) {
    return JS_MayResolveStandardClass(names, id, global) || pieceNaming(id);
}

// The names of the window: the engine's classes not yet made, and every
// piece made, so that they are listed where they would be with all made at
// once.  They are not enumerable, so a list of those alone makes none.
bool enumeratePageGlobal(JSContext* cx, JS::HandleObject global, JS::MutableHandleIdVector properties, bool enumerableOnly) {
    if (!JS_NewEnumerateStandardClasses(cx, global, properties, enumerableOnly)) return false;
    PageScript::Impl* page = pageOfGlobal(global);
    if (enumerableOnly || !page || !page->hooks) return true;
    for (const PagePiece& piece : pagePieces()) {
        if (piece.globals && !needPiece(cx, *page, piece)) return false;
    }
    return true;
}

const JSClassOps kPageGlobalOps = {nullptr,           nullptr, nullptr, enumeratePageGlobal, resolvePageGlobal,
                                   mayResolvePageGlobal, nullptr, nullptr, nullptr, JS_GlobalObjectTraceHook};
const JSClass kPageGlobal = {"global", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(1), &kPageGlobalOps, nullptr, nullptr, nullptr};

}  // namespace

std::vector<std::string> PageScript::nativeNames() {
    std::vector<std::string> names;
    const auto add = [&](const JSFunctionSpec* specs) {
        for (const JSFunctionSpec* f = specs; f && f->name; ++f) {
            if (f->name.isString()) names.emplace_back(f->name.string());
        }
    };
    for (const JSFunctionSpec* natives : kCoreNatives) add(natives);
    for (const PagePiece& piece : pagePieces()) add(piece.natives);
    return names;
}

bool PageScript::Impl::open() {
    // The pages of a thread share a zone: a zone of their own would cost each
    // page more than the rest of its start (the engine sets up and protects
    // code pages per zone).  Each page still has its own compartment and
    // global, so pages reach nothing of one another.
    JSObject* zone = runtime.sharedZone();
    if (!zone) return false;
    JS::RealmOptions options;
    options.creationOptions().setNewCompartmentInExistingZone(zone);
    JS::RootedObject g(cx, JS_NewGlobalObject(cx, &kPageGlobal, nullptr, JS::FireOnNewGlobalHook, options));
    if (!g) {
        JS_ClearPendingException(cx);
        JS_GC(cx);
        g = JS_NewGlobalObject(cx, &kPageGlobal, nullptr, JS::FireOnNewGlobalHook, options);
        if (!g) return false;
    }
    JS::SetReservedSlot(g, 0, JS::PrivateValue(this));
    global = g;
    JS_SetSecurityCallbacks(cx, &kSecurity);
    return enter([&] {
        JS::RootedObject natives(cx, JS_NewObject(cx, &kNativesClass));
        if (!natives) return false;
        JS::RootedValue nativesValue(cx, JS::ObjectValue(*natives));
        if (!JS_DefineProperty(cx, g, "__kitNatives", nativesValue, JSPROP_ENUMERATE)) return false;
        JS::RootedValue made(cx);
        if (!runWorldScript(cx, 0, &made) || !made.isObject()) return false;
        hooks = &made.toObject();
        return true;
    });
}

std::size_t PageScript::worldsMade() { return pageWorldsMade(); }

std::size_t PageScript::piecesMade() { return pagePiecesMade(); }

bool PageScript::Impl::world() {
    if (global) return true;
    if (stopped || opened) return false;
    opened = true;
    ++pageWorldsMade();
    if (!open()) {
        stop("its global could not be made");
        return false;
    }
    auto v = viewPtr();
    if (v && bridged()) {
        for (const auto& name : v->scriptObjectNames()) published(name);
    }
    // Made after the page loaded: it is told so, and where the page moved since.
    if (scriptsDone) {
        enter([&] {
            JS::RootedValue ignored(cx);
            return callHook("loaded", JS::HandleValueArray::empty(), &ignored);
        });
    }
    for (const auto& [oldUrl, newUrl, step] : std::exchange(moves, {})) moved(oldUrl, newUrl, step);
    return global != nullptr;
}

}  // namespace kit
