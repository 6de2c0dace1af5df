/*
 * Loads the settings document and swaps the back end's address for another wherever it stands
 * whole in a text. pointedAt() takes the old address from the document itself and hands over to
 * moved(), which walks the value tree, while movedText() handles a single string. Both end in
 * replaceHost().
 */
#include "backend/server/StandInSettings.h"

#include <cstdlib>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"

namespace backend {

namespace {

// The host only counts where it stands as a whole: at the start or after
// "//", and followed by nothing, a path or a query.
std::string replaceHost(const std::string& s, const std::string& from, const std::string& to) {
    // An empty from would match at pos forever without advancing it; moved() and movedText()
    // return early for that case.
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t at = s.find(from, pos);
        if (at == std::string::npos) break;
        std::size_t end = at + from.size();
        bool startsWhole = at == 0 || (at >= 2 && s.compare(at - 2, 2, "//") == 0);
        bool endsWhole = end == s.size() || s[end] == '/' || s[end] == '?';
        out.append(s, pos, at - pos);
        out += startsWhole && endsWhole ? to : from;
        pos = end;
    }
    out.append(s, pos, std::string::npos);
    return out;
}

void rewrite(kit::Value& v, const std::string& from, const std::string& to) {
    if (v.isString()) {
        // Most texts name no host at all: they stay as they are, uncopied.
        if (v.str().find(from) != std::string::npos) v = replaceHost(v.str(), from, to);
    } else if (v.isDict()) {
        // Keys are left alone; only values are rewritten.
        for (auto& [key, e] : v.dict_()) rewrite(e, from, to);
    } else if (v.isArray()) {
        for (auto& e : v.arr()) rewrite(e, from, to);
    }
}

}  // namespace

std::optional<kit::Value> StandInSettings::read(const std::string& path) {
    auto bytes = kit::file::read(path);
    auto settings = bytes ? kit::json::parse(*bytes) : std::nullopt;
    if (!settings || !settings->isDict()) return std::nullopt;
    return settings;
}

int StandInSettings::port(const kit::Value& settings) {
    std::string host = settings["backend"]["host"].stringValue();
    auto colon = host.rfind(':');
    // atoi also gives 0 when no digits follow the last colon.
    return colon == std::string::npos ? 0 : std::atoi(host.c_str() + colon + 1);
}

kit::Value StandInSettings::pointedAt(kit::Value settings, const std::string& hostAndPort) {
    // Copied out before settings is moved away on the next line.
    const std::string from = settings["backend"]["host"].stringValue();
    return moved(std::move(settings), from, hostAndPort);
}

kit::Value StandInSettings::moved(kit::Value v, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return v;
    rewrite(v, from, to);
    return v;
}

std::string StandInSettings::movedText(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return s;
    return replaceHost(s, from, to);
}

}  // namespace backend
