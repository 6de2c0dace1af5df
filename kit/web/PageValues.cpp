#include "kit/web/PageValues.h"

#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageContext.h"

#include <algorithm>

namespace kit {

namespace {

// Every string a page hands a native becomes text here, whole: a string may
// hold NUL, so its length is taken from the string, never from a first NUL.
// Lone surrogates become U+FFFD.  nullopt (the exception cleared) when the
// engine could not flatten it.
std::optional<std::string> wholeUtf8(JSContext* cx, JSString* s) {
    JSLinearString* linear = JS_EnsureLinearString(cx, s);
    if (!linear) {
        JS_ClearPendingException(cx);
        return std::nullopt;
    }
    std::string out(JS::GetDeflatedUTF8StringLength(linear), '\0');
    if (!out.empty()) JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(out.data(), out.size()));
    return out;
}

}  // namespace

std::string str(JSContext* cx, JS::HandleValue v) {
    JS::RootedString s(cx, JS::ToString(cx, v));
    if (!s) return {};
    return wholeUtf8(cx, s).value_or(std::string());
}

std::optional<std::string> boundedStr(JSContext* cx, JS::HandleValue v, std::size_t maxBytes) {
    JS::RootedString s(cx, JS::ToString(cx, v));
    if (!s) {
        JS_ClearPendingException(cx);
        return std::nullopt;
    }
    if (JS_GetStringLength(s) > maxBytes) return std::nullopt;
    auto out = wholeUtf8(cx, s);
    if (!out || out->size() > maxBytes) return std::nullopt;
    return out;
}

std::pair<std::string, std::size_t> textStart(JSContext* cx, JS::HandleValue v, std::size_t maxUnits) {
    JS::RootedString s(cx, JS::ToString(cx, v));
    if (!s) {
        JS_ClearPendingException(cx);
        return {};
    }
    const std::size_t length = JS_GetStringLength(s);
    const std::size_t taken = std::min(length, maxUnits);
    if (taken < length) s = JS_NewDependentString(cx, s, 0, taken);
    auto text = s ? wholeUtf8(cx, s) : std::nullopt;
    if (!text) {
        JS_ClearPendingException(cx);
        return {std::string(), length};
    }
    return {std::move(*text), length - taken};
}

std::optional<std::string> pageText(JSContext* cx, JS::HandleValue v, PageContext& page, const char* what) {
    // HTML and text a script writes are bounded as a loaded page is.
    constexpr std::size_t kMaxHtmlBytes = HttpWebFetcher::kMaxPageBytes;
    auto text = boundedStr(cx, v, kMaxHtmlBytes);
    if (!text) page.refuseOnce(what, std::string(what) + " of more than " + std::to_string(kMaxHtmlBytes) + " bytes");
    return text;
}

namespace {

// A string data property found along obj's prototype chain, read as a
// script's property read would find it, but stopping (nullopt) at a getter,
// a proxy or anything else that would run the page's code.
std::optional<std::string> errorPart(JSContext* cx, JS::HandleObject from, const char* name) {
    JS::RootedObject obj(cx, from);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
    for (int depth = 0; obj && depth < 64; ++depth) {
        if (js::IsProxy(obj) || !JS_GetOwnPropertyDescriptor(cx, obj, name, &desc)) break;
        if (desc.isSome()) {
            if (!desc->isDataDescriptor() || !desc->value().isString()) break;
            JS::RootedValue v(cx, desc->value());
            return str(cx, v);
        }
        if (!JS_GetPrototype(cx, obj, &obj)) break;
    }
    JS_ClearPendingException(cx);
    return std::nullopt;
}

std::string beforeNul(const std::string& s) { return s.substr(0, s.find('\0')); }

}  // namespace

std::string wholeErrorText(JSContext* cx, JS::HandleValue thrown, const std::string& reported) {
    std::string whole;
    if (thrown.isString()) {
        whole = str(cx, thrown);
    } else if (thrown.isObject()) {
        JS::RootedObject obj(cx, &thrown.toObject());
        js::ESClass kind = js::ESClass::Other;
        if (!JS::GetBuiltinClass(cx, obj, &kind) || kind != js::ESClass::Error) {
            JS_ClearPendingException(cx);
            return reported;
        }
        auto name = errorPart(cx, obj, "name");
        auto message = errorPart(cx, obj, "message");
        if (!name || !message) return reported;
        whole = name->empty() ? *message : message->empty() ? *name : *name + ": " + *message;
    }
    // Only what the report cut is put back: the report must end with the
    // same text up to its first NUL.
    const std::string cut = beforeNul(whole);
    if (cut.size() == whole.size() || reported.size() < cut.size() ||
        reported.compare(reported.size() - cut.size(), cut.size(), cut) != 0) {
        return reported;
    }
    return reported.substr(0, reported.size() - cut.size()) + whole;
}

std::size_t lengthOf(JS::HandleValue v) {
    if (!v.isString()) return 0;
    return JS_GetStringLength(v.toString());
}

int integer(JSContext* cx, JS::HandleValue v) {
    int32_t i = 0;
    return JS::ToInt32(cx, v, &i) ? i : 0;
}

bool setString(JSContext* cx, JS::MutableHandleValue out, const std::string& s) {
    JSString* made = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(s.data(), s.size()));
    if (!made) return false;
    out.setString(made);
    return true;
}

bool setNumbers(JSContext* cx, JS::MutableHandleValue out, const std::vector<double>& values) {
    // Made whole from its items at once: set one at a time, each is a
    // property lookup of its own, and a query's list holds a large page's
    // elements.
    JS::RootedValueVector items(cx);
    if (!items.reserve(values.size())) return false;
    for (const double v : values) items.infallibleAppend(JS::NumberValue(v));
    JSObject* array = JS::NewArrayObject(cx, items);
    if (!array) return false;
    out.setObject(*array);
    return true;
}

bool setStrings(JSContext* cx, JS::MutableHandleValue out, const std::vector<std::string>& values) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, values.size()));
    if (!array) return false;
    JS::RootedValue item(cx);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!setString(cx, &item, values[i]) || !JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
    }
    out.setObject(*array);
    return true;
}

}  // namespace kit
