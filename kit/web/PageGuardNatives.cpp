// The natives the world's guards ask: the bounds a page's scripts build
// within, refusals of natives and code past them, how deep a JSON text
// nests, what the engine holds of buffers and typed arrays, and the pieces
// of the world made on first use.

#include "kit/web/PageScriptImpl.h"

#include <cmath>
#include <string>

#include "kit/web/PagePlatform.h"

namespace kit {

std::size_t& pagePiecesMade() {
    thread_local std::size_t made = 0;
    return made;
}

namespace {

// A piece of the world made on first use (PagePlatform.h), named by the
// world's script: its script run in the page, which gives the function that
// makes it.
bool nPiece(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::string name = boundedStr(cx, args.get(0), 40).value_or("");
    const auto pieces = pagePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].globals || name != pieces[i].name) continue;
        PageScript::Impl* page = pageOf(cx);
        if (page && mayHoldFunctionKinds(pieces[i].script) && !page->guardedFunctions()) return false;
        ++pagePiecesMade();
        return runWorldScript(cx, 1 + i, args.rval());
    }
    JS_ReportErrorASCII(cx, "no piece of the world is named %s", name.c_str());
    return false;
}

// What the page's scripts may build at once, for the page's own side of the bounds.
PAGE_NATIVE(nLimit) {
    const std::string what = boundedStr(cx, args.get(0), 20).value_or("");
    std::size_t value = 0;
    if (what == "string") value = page.limits.maxStringLength;
    if (what == "array") value = page.limits.maxArrayBytes;
    if (what == "message") value = page.limits.maxMessageBytes;
    if (what == "native") value = page.limits.maxNativeLength;
    args.rval().setNumber(double(value));
    return true;
}

// A native the page's world refused before it started: its name, and the
// code units it would have taken or made.
PAGE_NATIVE(nRefuseNative) {
    const std::string name = boundedStr(cx, args.get(0), 40).value_or("a native");
    double units = 0;
    if (!JS::ToNumber(cx, args.get(1), &units) || !std::isfinite(units)) units = 0;
    page.refuse(name, name + " of " + std::to_string(static_cast<long long>(units)) + " code units (one call takes or makes at most " +
                          std::to_string(page.limits.maxNativeLength) + ")");
    return true;
}

// Code or a pattern the page's world hands the compiler (a function
// constructor's arguments, a timer's text, a handler in an attribute, a
// pattern built at run time): whether the way it names may take so many
// code units; refused with its log line when not.
PAGE_NATIVE(nCompiles) {
    double units = 0;
    if (!JS::ToNumber(cx, args.get(1), &units) || !std::isfinite(units)) units = 0;
    const auto way = codeWayNamed(boundedStr(cx, args.get(0), 40).value_or(""));
    args.rval().setBoolean(way && page.compiles(*way, static_cast<std::size_t>(units)));
    return true;
}

// Whether JSON text nests deeper than the limit (brackets in its strings do not count).
template <typename Char>
bool nestsDeeper(const Char* chars, std::size_t length, std::size_t limit) {
    std::size_t depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < length; ++i) {
        const Char c = chars[i];
        if (quoted) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Whether a text JSON.parse is given nests deeper than the page may parse
// (the parser's own stack grows with each level, beyond the watchdog's reach).
PAGE_NATIVE(nTooDeep) {
    args.rval().setBoolean(false);
    // The page's world hands it the text as a string, rooted with the call's arguments.
    if (!args.get(0).isString()) return true;
    JSLinearString* linear = JS_EnsureLinearString(cx, args.get(0).toString());
    if (!linear) return false;
    const std::size_t limit = page.limits.maxJsonDepth;
    bool deeper = false;
    {
        JS::AutoCheckCannotGC nogc;
        const std::size_t length = JS::GetLinearStringLength(linear);
        deeper = JS::LinearStringHasLatin1Chars(linear)
                     ? nestsDeeper(JS::GetLatin1LinearStringChars(nogc, linear), length, limit)
                     : nestsDeeper(JS::GetTwoByteLinearStringChars(nogc, linear), length, limit);
    }
    if (deeper) page.refuse("JSON.parse depth", "JSON.parse of a text nested deeper than " + std::to_string(limit));
    args.rval().setBoolean(deeper);
    return true;
}

// The bytes of a buffer or of a view of one, as the engine itself holds
// them (-1 for anything else): what a module handed to the compiler is.
bool nBufferBytes(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double bytes = -1;
    if (args.get(0).isObject()) {
        JSObject* object = &args.get(0).toObject();
        if (JS::IsArrayBufferObject(object)) {
            bytes = double(JS::GetArrayBufferByteLength(object));
        } else if (JS::IsSharedArrayBufferObject(object)) {
            bytes = double(JS::GetSharedArrayBufferByteLength(object));
        } else if (JS_IsArrayBufferViewObject(object)) {
            bytes = double(JS_GetArrayBufferViewByteLength(object));
        }
    }
    args.rval().setNumber(bytes);
    return true;
}

// How a typed array constructor's argument is read by the engine: a typed
// array's own length, -2 for a buffer (a view over it, no copy), -1 for
// anything else (its items taken as the page tells them).
bool nTypedLength(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double length = -1;
    if (args.get(0).isObject()) {
        JSObject* object = &args.get(0).toObject();
        if (JS_IsTypedArrayObject(object)) {
            length = double(JS_GetTypedArrayLength(object));
        } else if (JS::IsArrayBufferObject(object) || JS::IsSharedArrayBufferObject(object)) {
            length = -2;
        }
    }
    args.rval().setNumber(length);
    return true;
}
}  // namespace

const JSFunctionSpec kPageGuardNatives[] = {
    JS_FN("limit", nLimit, 1, 0),         JS_FN("refuseNative", nRefuseNative, 2, 0),
    JS_FN("tooDeep", nTooDeep, 1, 0),     JS_FN("compiles", nCompiles, 2, 0),
    JS_FN("bufferBytes", nBufferBytes, 1, 0), JS_FN("typedLength", nTypedLength, 1, 0),
    JS_FN("piece", nPiece, 1, 0),         JS_FS_END};

}  // namespace kit
