#include "kit/foundation/Regex.h"

// GCC 12 reports a false "maybe uninitialized" inside <regex>'s own automaton;
// clang has no such warning and would warn about the unknown name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <pthread.h>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <regex>
#include <unordered_map>

#include "kit/foundation/Text.h"

namespace kit::regex {

namespace {

// Matching runs over code points (wide characters), so "." and counts see a
// Chinese character as one character and "\u4e00-\u9fa5" ranges work.
std::wstring widen(const std::string& s) {
    std::wstring out;
    for (char32_t c : text::codePoints(s)) out += wchar_t(c);
    return out;
}

// ICU's possessive quantifiers ("*+", "++", "?+", "{m,n}+") have no std::regex
// form; they are matched greedily.  The patterns of the client never rely on
// the difference (they are anchored and have no ambiguous backtracking).
std::string dropPossessive(const std::string& p) {
    std::string out;
    bool inClass = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            out += c;
            out += p[++i];
            continue;
        }
        out += c;
        if (inClass) {
            if (c == ']') inClass = false;
            continue;
        }
        if (c == '[') {
            inClass = true;
            // A "]" right after "[" or "[^" is a member, not the end.
            if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
            if (i + 1 < p.size() && p[i + 1] == ']') out += p[++i];
            continue;
        }
        bool quantifier = c == '*' || c == '+' || c == '?';
        if (c == '{') {
            std::size_t close = p.find('}', i);
            if (close != std::string::npos) {
                std::string inner = p.substr(i + 1, close - i - 1);
                bool digitsAndComma = !inner.empty() && inner[0] != ',' &&
                                      inner.find_first_not_of("0123456789,") == std::string::npos;
                if (digitsAndComma) {
                    out += p.substr(i + 1, close - i);
                    i = close;
                    quantifier = true;
                }
            }
        }
        if (quantifier && i + 1 < p.size() && p[i + 1] == '+') ++i;  // possessive: drop the "+"
    }
    return out;
}

// Compiled patterns, most recently used first; a failed compile is kept as null.
class Cache {
public:
    std::shared_ptr<const std::wregex> get(const std::string& pattern) {
        std::lock_guard<std::mutex> lock(mu_);
        if (auto it = index_.find(pattern); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        std::shared_ptr<const std::wregex> compiled;
        try {
            compiled = std::make_shared<const std::wregex>(widen(dropPossessive(pattern)), std::regex::ECMAScript);
        } catch (const std::regex_error&) {
        }
        order_.emplace_front(pattern, compiled);
        index_[pattern] = order_.begin();
        if (order_.size() > kLimit) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return compiled;
    }

private:
    static constexpr std::size_t kLimit = 64;
    using Entry = std::pair<std::string, std::shared_ptr<const std::wregex>>;
    std::mutex mu_;
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

std::shared_ptr<const std::wregex> compiled(const std::string& pattern) {
    static Cache cache;
    return cache.get(pattern);
}

// std::regex matches by recursion, about one stack frame chain per character,
// so a long text would overflow the caller's stack.  Long texts are matched on
// a thread with a large stack; beyond kMaxLength a text is not matched at all.
constexpr std::size_t kInlineLength = 1000;
constexpr std::size_t kMaxLength = 200000;
constexpr std::size_t kLargeStack = std::size_t(512) << 20;

bool runMatcher(std::size_t length, const std::function<bool()>& fn) {
    if (length > kMaxLength) return false;
    struct Job {
        const std::function<bool()>* fn;
        bool result = false;
        static void* run(void* p) {
            auto* job = static_cast<Job*>(p);
            try {
                job->result = (*job->fn)();
            } catch (...) {  // too complex for the matcher, or out of memory: no match
                job->result = false;
            }
            return nullptr;
        }
    } job{&fn};
    if (length <= kInlineLength) {
        Job::run(&job);
        return job.result;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kLargeStack);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &Job::run, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) return false;
    pthread_join(thread, nullptr);
    return job.result;
}

}  // namespace

bool matchesWhole(const std::string& pattern, const std::string& text) {
    auto re = compiled(pattern);
    if (!re) return false;
    std::wstring w = widen(text);
    return runMatcher(w.size(), [&] { return std::regex_match(w, *re); });
}

bool search(const std::string& pattern, const std::string& text) {
    auto re = compiled(pattern);
    if (!re) return false;
    std::wstring w = widen(text);
    return runMatcher(w.size(), [&] { return std::regex_search(w, *re); });
}

std::vector<std::string> findAll(const std::string& pattern, const std::string& text) {
    std::vector<std::string> out;
    auto re = compiled(pattern);
    if (!re) return out;
    std::wstring w = widen(text);
    runMatcher(w.size(), [&] {
        for (std::wsregex_iterator it(w.begin(), w.end(), *re), end; it != end; ++it) {
            std::wstring m = it->str();
            out.push_back(text::fromCodePoints(std::u32string(m.begin(), m.end())));
        }
        return true;
    });
    return out;
}

}  // namespace kit::regex
