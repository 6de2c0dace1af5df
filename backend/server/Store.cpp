#include "backend/server/Store.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"

namespace backend {

namespace {

bool plainWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Relative paths of plain words joined by "/", ending in ".json"; nothing
// that could climb out of the fixture folder.
bool safeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty()) return false;
        if (end == path.size()) {
            if (part.size() <= 5 || part.substr(part.size() - 5) != ".json") return false;
            part.resize(part.size() - 5);
        }
        for (char c : part) if (!plainWord(c)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

Store::Store(std::string fixturesDir) : dir_(std::move(fixturesDir)) {}

kit::Value& Store::at(const std::string& name, const std::function<kit::Value()>& seed) {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    kit::Value v;
    if (seed) {
        v = seed();
    } else if (auto f = file("store/" + name + ".json")) {
        v = std::move(*f);
    } else {
        v = kit::Value::dict();
    }
    return values_.emplace(name, std::move(v)).first->second;
}

std::optional<kit::Value> Store::file(const std::string& relativePath) const {
    if (!safeRelativePath(relativePath)) return std::nullopt;
    auto bytes = kit::file::read(dir_ + "/" + relativePath);
    if (!bytes) return std::nullopt;
    return kit::json::parse(*bytes);
}

std::optional<kit::Value> Store::fixture(const std::string& prefix, std::int64_t funid,
                                         std::optional<std::int64_t> opType) const {
    std::string base = prefix + "/" + std::to_string(funid);
    std::optional<kit::Value> v;
    if (opType) v = file(base + "-op" + std::to_string(*opType) + ".json");
    if (!v) v = file(base + ".json");
    if (v && !v->isDict()) return std::nullopt;
    return v;
}

}  // namespace backend
