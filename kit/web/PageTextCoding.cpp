// Text as bytes, as pages encode and decode it: TextEncoder and TextDecoder
// for UTF-8, done by the engine's own conversions (lone surrogates and
// malformed bytes become U+FFFD, or a decoder asked to be fatal throws).
// Other encodings' labels are refused as browsers refuse unknown ones.
// What one call takes is bounded before it starts, as for the other
// natives that encode text.

#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

// A string as a new Uint8Array of its UTF-8 bytes.
bool codingEncode(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    if (!page.guardedArrays()) return false;
    JS::RootedString s(cx, JS::ToString(cx, args.get(0)));
    if (!s) return false;
    JSLinearString* linear = JS_EnsureLinearString(cx, s);
    if (!linear) return false;
    const std::size_t bytes = JS::GetDeflatedUTF8StringLength(linear);
    JS::RootedObject array(cx, JS_NewUint8Array(cx, bytes));
    if (!array) return false;
    {
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        auto* data = static_cast<char*>(JS_GetArrayBufferViewData(array, &shared, nogc));
        if (data && bytes) JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(data, bytes));
    }
    args.rval().setObject(*array);
    return true;
}

// The UTF-8 bytes of a view as a string; null when they are malformed and
// the decoder is fatal.
bool codingDecode(JSContext* cx, JS::CallArgs& args, PageContext&) {
    args.rval().setNull();
    if (!args.get(0).isObject() || !JS_IsArrayBufferViewObject(&args.get(0).toObject())) return true;
    JS::RootedObject view(cx, &args.get(0).toObject());
    const bool fatal = JS::ToBoolean(args.get(1));
    const std::size_t length = JS_GetArrayBufferViewByteLength(view);
    std::string bytes(length, '\0');
    {
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        const auto* data = static_cast<const char*>(JS_GetArrayBufferViewData(view, &shared, nogc));
        if (data && length) bytes.assign(data, length);
    }
    std::size_t units = 0;
    const JS::UTF8Chars utf8(bytes.data(), bytes.size());
    JS::TwoByteCharsZ chars = fatal ? JS::UTF8CharsToNewTwoByteCharsZ(cx, utf8, &units, js::MallocArena)
                                    : JS::LossyUTF8CharsToNewTwoByteCharsZ(cx, utf8, &units, js::MallocArena);
    if (!chars) {
        JS_ClearPendingException(cx);
        return true;
    }
    JSString* made = JS_NewUCStringCopyN(cx, chars.get(), units);
    JS_free(cx, chars.get());
    if (!made) return false;
    args.rval().setString(made);
    return true;
}

const JSFunctionSpec kPageTextCodingNatives[] = {
    JS_FN("encodeUtf8", pageNative<codingEncode>, 1, 0),
    JS_FN("decodeUtf8", pageNative<codingDecode>, 2, 0),
    JS_FS_END};

constexpr const char* kPageTextCodingScript = R"JS(
function boundedCoding(name, units) {
  if (units > maxNative) { n.refuseNative(name, units); throw tooLong("The text for " + name); }
}
class TextEncoder {
  get encoding() { return "utf-8"; }
  encode(input) {
    const s = input === undefined ? "" : toText(input);
    boundedCoding("TextEncoder.encode", s.length);
    return n.encodeUtf8(s);
  }
  encodeInto(input, into) {
    const bytes = this.encode(input), room = into.length;
    // Whole characters only: a sequence cut at the end is left out.
    let written = Math.min(bytes.length, room);
    if (written < bytes.length) while (written > 0 && (bytes[written] & 0xC0) === 0x80) --written;
    into.set(bytes.subarray(0, written));
    const read = new TextDecoder().decode(bytes.subarray(0, written)).length;
    return { read, written };
  }
}
const utf8Labels = ["utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"];
class TextDecoder {
  constructor(label, options) {
    const l = label === undefined ? "utf-8" : toText(label).trim().toLowerCase();
    if (!utf8Labels.includes(l)) throw new MakeRangeError("Failed to construct 'TextDecoder': The encoding label provided ('" + label + "') is invalid.");
    defineProperty(this, "fatal", { value: !!(options && options.fatal), enumerable: true });
    defineProperty(this, "ignoreBOM", { value: !!(options && options.ignoreBOM), enumerable: true });
  }
  get encoding() { return "utf-8"; }
  decode(input) {
    if (input === undefined || input === null) return "";
    let view = input;
    if (!ArrayBuffer.isView(view)) {
      if (n.bufferBytes(view) < 0) throw new MakeTypeError("Failed to execute 'decode': The provided value is not of type '(ArrayBuffer or ArrayBufferView)'.");
      view = new Uint8Array(view);
    }
    boundedCoding("TextDecoder.decode", n.bufferBytes(view));
    const s = n.decodeUtf8(view, this.fatal);
    if (s === null) throw new MakeTypeError("Failed to execute 'decode': The encoded data was not valid.");
    return !this.ignoreBOM && s.charCodeAt(0) === 0xFEFF ? s.slice(1) : s;
  }
}
Object.assign(world, { TextEncoder, TextDecoder });
)JS";

const char* const kPageTextCodingGlobals[] = {"TextEncoder", "TextDecoder", nullptr};

}  // namespace

PagePiece pageTextCodingPiece() { return {"text coding", kPageTextCodingScript, kPageTextCodingNatives, kPageTextCodingGlobals}; }

}  // namespace kit
