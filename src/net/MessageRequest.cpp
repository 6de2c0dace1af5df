/*
 * Sends a verification code by HTTP GET and reads the XML reply with a small parser of its own.
 * sendUserMessage makes the code and address, sendUrl performs the exchange, and readXml walks the
 * reply and calls the parser methods on the same object. Those gather the text of "message" and
 * publish it only at the end of a complete document. After a failed exchange or a malformed reply,
 * message therefore keeps its earlier value.
 */
#include "src/net/MessageRequest.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

// The five predefined entities and character references; nothing for a
// reference that is malformed.
std::optional<std::string> decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t end = text.find(';', i);
        // An "&" with no ";" after it fails the whole text, which in turn ends the reading of the
        // document.
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view ref = text.substr(i + 1, end - i - 1);
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            std::string digits(ref.substr(hex ? 2 : 1));
            if (digits.empty()) return std::nullopt;
            char* stop = nullptr;
            unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // strtoul stops at the first character that isn't a digit, so anything left over is
            // refused, as are zero and values above the Unicode limit.
            if (*stop != '\0' || cp == 0 || cp > 0x10FFFF) return std::nullopt;
            // Code points above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and 0xDE00.
            out += kit::text::fromUtf16(cp > 0xFFFF ? std::u16string{char16_t(0xD800 + ((cp - 0x10000) >> 10)),
                                                                     char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))}
                                                    : std::u16string{char16_t(cp)});
        } else {
            return std::nullopt;
        }
        // Lands on the ";", and the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Reads the gateway's answer as XML and reports elements and text to the
// request, in document order.  Stops at the first malformed piece.
void readXml(std::string_view doc, MessageRequest& r) {
    // Names of the elements still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    std::size_t i = 0;
    bool started = false;
    while (i < doc.size()) {
        if (doc[i] != '<') {
            std::size_t next = doc.find('<', i);
            if (next == std::string_view::npos) next = doc.size();
            auto text = decodeEntities(doc.substr(i, next - i));
            if (!text) return;
            // Text outside the root element is dropped, though it has already been decoded and can
            // still end the reading.
            if (!open.empty()) r.parserFoundCharacters(*text);
            i = next;
            continue;
        }
        // The start is reported at the first "<", so a reply without any markup raises no events
        // at all.
        if (!started) {
            r.parserDidStartDocument();
            started = true;
        }
        std::string_view rest = doc.substr(i);
        auto skipTo = [&](std::string_view closing) {
            std::size_t end = doc.find(closing, i);
            if (end == std::string_view::npos) return false;
            i = end + closing.size();
            return true;
        };
        if (rest.starts_with("<?")) {
            if (!skipTo("?>")) return;
        } else if (rest.starts_with("<!--")) {
            // Comments and CDATA are tested before the general "<!" case, which would match them
            // too and cut them off at the first ">".
            if (!skipTo("-->")) return;
        } else if (rest.starts_with("<![CDATA[")) {
            std::size_t end = doc.find("]]>", i);
            if (end == std::string_view::npos) return;
            // CDATA is passed on without decoding entities; 9 is the length of its opening mark.
            if (!open.empty()) r.parserFoundCharacters(std::string(doc.substr(i + 9, end - i - 9)));
            i = end + 3;
        } else if (rest.starts_with("<!")) {
            if (!skipTo(">")) return;
        } else {
            std::size_t end = doc.find('>', i);
            if (end == std::string_view::npos) return;
            std::string_view tag = doc.substr(i + 1, end - i - 1);
            i = end + 1;
            const bool closing = !tag.empty() && tag.front() == '/';
            const bool selfClosing = !tag.empty() && tag.back() == '/';
            if (closing) tag.remove_prefix(1);
            if (selfClosing) tag.remove_suffix(1);
            // The name ends at the first blank, so attributes are discarded.
            std::string name(tag.substr(0, tag.find_first_of(" \t\r\n")));
            if (name.empty()) return;
            if (closing) {
                if (open.empty() || open.back() != name) return;
                open.pop_back();
                r.parserDidEndElement(name);
            } else {
                r.parserDidStartElement(name);
                if (selfClosing) {
                    // A self-closing element gets both events at once and never enters the stack.
                    r.parserDidEndElement(name);
                } else {
                    open.push_back(name);
                }
            }
        }
    }
    // An element left open means no end event, so a reply that was cut short can't set message.
    if (started && open.empty()) r.parserDidEndDocument();
}

}  // namespace

void MessageRequest::sendUserMessage(const std::string& phone) {
    // The remainder lies in 0 to 8999, so the code has four digits and no leading zero. It is
    // stored before sending and stays set even when the exchange fails.
    code = kit::random::next32() % 9000 + 1000;
    const std::string content = kit::text::format("验证码为%d请拿好！【Torvane】", static_cast<int>(code));
    // Every value is escaped, the phone number too: a number holding "&"
    // must not be able to add keys to the gateway's query.
    auto setting = [](const char* key) { return kit::text::urlEncode(kit::Settings::string(key)); };
    const std::string address = "http://" + kit::Settings::string("sms.host") +
                                "/sms.aspx?action=send&userid=" + setting("sms.userid") +
                                "&account=" + setting("sms.account") + "&password=" + setting("sms.password") +
                                "&mobile=" + kit::text::urlEncode(phone) +
                                "&content=" + RequestParams::percentEscaped(content);
    // The address already holds its full query, so no further parameters are passed.
    sendUrl(address, kit::Value());
}

void MessageRequest::sendUrl(const std::string& url, const kit::Value& para) {
    kit::HttpRequest request;
    request.method = kit::HttpRequest::Method::Get;
    request.url = url;
    if (para.isDict()) {
        for (const auto& [key, value] : para.dict_()) {
            // The first pair opens the query unless the address has one: "a?x=1" with y=2 becomes
            // "a?x=1&y=2".
            request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + kit::text::urlEncode(key) +
                           "=" + kit::text::urlEncode(value.stringValue());
        }
    }
    // The callback's copy keeps the object alive until the reply is read. The object must already
    // be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    kit::HttpClient::send(std::move(request),
                          [self](const kit::HttpResponse* response, const kit::HttpError& error) {
                              if (error || !response) return;
                              readXml(response->body, *self);
                          });
}

void MessageRequest::parserDidStartDocument() {
    kit::log::line("解析开始");
    // Clears what an earlier reply left behind, since one object can send several times.
    resultText_.clear();
    sawResult_ = false;
}

void MessageRequest::parserDidStartElement(const std::string& elementName) {
    name = elementName;
    kit::log::printf("标机:%s", elementName.c_str());
}

void MessageRequest::parserFoundCharacters(const std::string& characters) {
    kit::log::printf("值:----%s", characters.c_str());
    if (name == "message") {
        // Appended because the text may arrive in pieces, for example on both sides of a comment
        // or a CDATA section.
        resultText_ += characters;
        sawResult_ = true;
    }
}

void MessageRequest::parserDidEndElement(const std::string& elementName) {
    kit::log::printf("结束标记：%s", elementName.c_str());
    // Text between elements belongs to none of them.
    name.clear();
}

void MessageRequest::parserDidEndDocument() {
    kit::log::line("解析结束！");
    // The text of "message" decides; blanks around it don't count.
    if (sawResult_) message = kit::text::trim(resultText_);
}

}  // namespace client
