#include "kit/foundation/Regex.h"

#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "kit/foundation/IcuLibrary.h"
#include "kit/foundation/Log.h"

namespace kit::regex {

namespace {

// Matcher steps (ten thousand engine operations each, a fraction of a
// millisecond) before a match is abandoned: linear passes over a 1 MB text
// stay well below it; catastrophic backtracking stops here.
constexpr int32_t kTimeLimitSteps = 500;
// Heap the backtracking stack may grow to (ICU keeps it off the thread's stack).
constexpr int32_t kStackLimitBytes = 32 << 20;

// ICU, once the module is loaded: every use below comes after a Matcher
// found it there.
const iculib::Functions& icu() { return iculib::functions(); }

struct RegexCloser {
    void operator()(URegularExpression* re) const { icu().uregex_close(re); }
};
using Compiled = std::unique_ptr<URegularExpression, RegexCloser>;

// Invalid UTF-8 becomes U+FFFD, which matches no letter or digit class.
std::u16string toUtf16(const std::string& s) {
    std::u16string out(s.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu().u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                               s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string toUtf8(const UChar* s, int32_t length) {
    std::string out(static_cast<std::size_t>(length) * 3, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    icu().u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, s, length, 0xFFFD, nullptr,
                             &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// Compiled patterns, most recently used first; a failed compile is kept as
// null so it is reported once.  Matching happens on clones: a compiled
// pattern is shared, a matcher is not.
class Cache {
public:
    std::shared_ptr<const Compiled> get(const std::string& pattern) {
        std::lock_guard<std::mutex> lock(mu_);
        if (auto it = index_.find(pattern); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        auto compiled = compile(pattern);
        order_.emplace_front(pattern, compiled);
        index_[pattern] = order_.begin();
        if (order_.size() > kLimit) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return compiled;
    }

private:
    static std::shared_ptr<const Compiled> compile(const std::string& pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        const std::u16string source = toUtf16(pattern);
        Compiled re(icu().uregex_open(reinterpret_cast<const UChar*>(source.data()),
                                      static_cast<int32_t>(source.size()), 0, &where, &status));
        if (U_FAILURE(status)) {
            log::printf("regex: the pattern does not compile (%s at offset %d)", icu().u_errorName(status),
                        static_cast<int>(where.offset));
            return nullptr;
        }
        return std::make_shared<const Compiled>(std::move(re));
    }

    static constexpr std::size_t kLimit = 64;
    using Entry = std::pair<std::string, std::shared_ptr<const Compiled>>;
    std::mutex mu_;
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// A matcher of the pattern over the text, with the limits set; null when ICU
// cannot be loaded, the pattern does not compile or ICU refuses.  Owns the
// UTF-16 text it reads.
class Matcher {
public:
    Matcher(const std::string& pattern, const std::string& text) {
        if (!iculib::library()) return;
        text_ = toUtf16(text);
        static Cache cache;
        auto shared = cache.get(pattern);
        if (!shared) return;
        UErrorCode status = U_ZERO_ERROR;
        Compiled re(icu().uregex_clone(shared->get(), &status));
        icu().uregex_setTimeLimit(re.get(), kTimeLimitSteps, &status);
        icu().uregex_setStackLimit(re.get(), kStackLimitBytes, &status);
        icu().uregex_setText(re.get(), reinterpret_cast<const UChar*>(text_.data()),
                             static_cast<int32_t>(text_.size()), &status);
        if (U_FAILURE(status)) {
            log::printf("regex: the matcher could not be set up (%s)", icu().u_errorName(status));
            return;
        }
        re_ = std::move(re);
    }
    explicit operator bool() const { return re_ != nullptr; }
    URegularExpression* get() const { return re_.get(); }
    const UChar* text() const { return reinterpret_cast<const UChar*>(text_.data()); }

    // The outcome of one match call, with a limit or other failure logged.
    static bool outcome(UBool matched, UErrorCode status) {
        if (U_FAILURE(status)) {
            log::printf("regex: the match was abandoned (%s)", icu().u_errorName(status));
            return false;
        }
        return matched;
    }

private:
    std::u16string text_;
    Compiled re_;
};

}  // namespace

bool matchesWhole(const std::string& pattern, const std::string& text) {
    Matcher m(pattern, text);
    if (!m) return false;
    UErrorCode status = U_ZERO_ERROR;
    UBool matched = icu().uregex_matches(m.get(), 0, &status);
    return Matcher::outcome(matched, status);
}

bool search(const std::string& pattern, const std::string& text) {
    Matcher m(pattern, text);
    if (!m) return false;
    UErrorCode status = U_ZERO_ERROR;
    UBool found = icu().uregex_find(m.get(), 0, &status);
    return Matcher::outcome(found, status);
}

namespace {
// Every match, as UTF-16 offsets into the matcher's text, until one hits a limit.
template <class Each>
void eachMatch(Matcher& m, Each each) {
    UErrorCode status = U_ZERO_ERROR;
    while (true) {
        UBool found = icu().uregex_findNext(m.get(), &status);
        if (!Matcher::outcome(found, status)) break;
        int32_t start = icu().uregex_start(m.get(), 0, &status);
        int32_t end = icu().uregex_end(m.get(), 0, &status);
        if (U_FAILURE(status)) break;
        each(start, end);
    }
}
}  // namespace

std::vector<std::string> findAll(const std::string& pattern, const std::string& text) {
    std::vector<std::string> out;
    Matcher m(pattern, text);
    if (!m) return out;
    eachMatch(m, [&](int32_t start, int32_t end) { out.push_back(toUtf8(m.text() + start, end - start)); });
    return out;
}

std::vector<Match> findRanges(const std::string& pattern, const std::string& text) {
    std::vector<Match> out;
    Matcher m(pattern, text);
    if (!m) return out;
    eachMatch(m, [&](int32_t start, int32_t end) {
        out.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    });
    return out;
}

}  // namespace kit::regex
