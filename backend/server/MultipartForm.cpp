/*
 * Cuts a multipart body into its parts in one forward pass. The boundary from the content type
 * gives the delimiter; each round of the loop starts on a delimiter, reads the headers after it
 * and copies the bytes up to the next one. Parts gather in a local list and reach the result only
 * at the closing delimiter, so a body cut short yields none of them.
 */
#include "backend/server/MultipartForm.h"

#include <optional>

#include "kit/foundation/Text.h"

namespace backend {

namespace {

constexpr std::size_t kMaxBoundary = 70;
constexpr std::string_view kCrlf = "\r\n";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "a; name=\"x\"; filename=y": the value of one parameter, unquoted; nothing
// when it is absent.
std::optional<std::string> parameter(std::string_view header, std::string_view wanted) {
    std::size_t i = 0;
    while (i < header.size()) {
        // The next parameter name, after a ";".
        std::size_t semi = header.find(';', i);
        // Whatever stands before the first ";" is passed over, so "form-data" is not taken for a
        // parameter.
        if (semi == std::string_view::npos) return std::nullopt;
        i = semi + 1;
        std::size_t eq = header.find('=', i);
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string name = kit::text::toLower(std::string(trimmed(header.substr(i, eq - i))));
        i = eq + 1;
        while (i < header.size() && header[i] == ' ') ++i;
        std::string value;
        if (i < header.size() && header[i] == '"') {
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                // A backslash makes the next character literal: "a\"b" between quotes gives a"b,
                // and the escaped quote does not end the value.
                if (header[i] == '\\' && i + 1 < header.size()) ++i;
                value += header[i];
            }
            // Steps past the closing quote, so the next search for ";" starts outside the value
            // and a ";" within the quotes splits nothing.
            ++i;
        } else {
            std::size_t end = header.find(';', i);
            value = std::string(trimmed(header.substr(i, end == std::string_view::npos ? end : end - i)));
            i = end == std::string_view::npos ? header.size() : end;
        }
        if (name == wanted) return value;
    }
    return std::nullopt;
}

void readPartHeaders(std::string_view headers, MultipartPart& part) {
    while (!headers.empty()) {
        const std::size_t end = headers.find(kCrlf);
        const std::string_view line = headers.substr(0, end);
        // The last line has no line break after it, since the caller cuts the headers before the
        // blank line; it takes all that is left, which ends the loop.
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + kCrlf.size());
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = kit::text::toLower(std::string(trimmed(line.substr(0, colon))));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-disposition") {
            part.name = parameter(value, "name").value_or("");
            part.fileName = parameter(value, "filename").value_or("");
        } else if (name == "content-type") {
            part.contentType = std::string(value);
        }
    }
}

}  // namespace

MultipartForm parseMultipart(std::string_view contentType, std::string_view body, std::size_t maxParts) {
    MultipartForm form;
    const auto boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary) return form;
    const std::string delimiter = "--" + *boundary;
    const std::string between = std::string(kCrlf) + delimiter;

    // The first delimiter opens the body or a line of its own.
    std::size_t at = body.substr(0, delimiter.size()) == delimiter ? 0 : body.find(between);
    if (at == std::string_view::npos) return form;
    // From here on "at" is the delimiter's first dash. With boundary "b", the body "x\r\n--b" is
    // found at 1 and moved to 3.
    if (at != 0) at += kCrlf.size();

    std::vector<MultipartPart> parts;
    while (true) {
        std::size_t i = at + delimiter.size();
        if (body.substr(i, 2) == "--") break;
        while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
        if (body.substr(i, kCrlf.size()) != kCrlf) return form;
        i += kCrlf.size();
        // Tested only once a further part has opened, so a form of exactly maxParts parts is still
        // read.
        if (parts.size() == maxParts) {
            form.outcome = MultipartForm::Outcome::TooManyParts;
            return form;
        }

        MultipartPart part;
        std::size_t contentStart;
        // A part without headers has its blank line at once; a search for the double line break
        // would run on into the content.
        if (body.substr(i, kCrlf.size()) == kCrlf) {
            contentStart = i + kCrlf.size();
        } else {
            const std::size_t headersEnd = body.find("\r\n\r\n", i);
            if (headersEnd == std::string_view::npos) return form;
            readPartHeaders(body.substr(i, headersEnd - i), part);
            contentStart = headersEnd + 4;
        }
        // The line break before a delimiter belongs to the delimiter: "hi\r\n\r\n--b" leaves the
        // content "hi\r\n".
        const std::size_t contentEnd = body.find(between, contentStart);
        if (contentEnd == std::string_view::npos) return form;
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(part));
        at = contentEnd + kCrlf.size();
    }
    form.outcome = MultipartForm::Outcome::Read;
    form.parts = std::move(parts);
    return form;
}

}  // namespace backend
