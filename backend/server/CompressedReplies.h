#pragma once
// The gzip bodies of the service replies sent lately.  Clients ask for the
// same reply again and again (a list opened twice, a refresh that finds
// nothing new), and compressing the text is the dearest part of answering
// it, so the body of each recent text is kept and sent again for the same
// text.  An entry is found by the whole text, never by the request: a reply
// that changed in any byte is compressed afresh.  Safe to call from every
// worker at once.

#include <cstddef>
#include <list>
#include <mutex>
#include <string>

namespace backend {

class CompressedReplies {
public:
    // At most maxEntries texts, and maxBytes of texts and bodies together,
    // the least recently sent going first; a text over a quarter of maxBytes
    // is never kept.
    explicit CompressedReplies(std::size_t maxEntries = 32, std::size_t maxBytes = std::size_t(8) << 20);

    // The gzip stream of text (empty for an empty text).
    std::string gzip(const std::string& text);

    // Texts kept right now.
    std::size_t size() const;

private:
    struct Entry {
        std::string text;
        std::string body;
    };

    std::size_t maxEntries_;
    std::size_t maxBytes_;
    mutable std::mutex mu_;
    std::list<Entry> entries_;  // the most recently sent first
    std::size_t bytes_ = 0;
};

}  // namespace backend
