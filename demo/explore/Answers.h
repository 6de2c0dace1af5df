#pragma once
// What the stand-in answered, by request.  A request is named by its
// service, function, handles and parameters (the header's time and place left
// out), or by a page's method, path and query; its answer is kept hashed.
// Two visits whose requests in common were answered alike read the same
// data: what they show differently is the client's doing.

#include <cstdint>
#include <map>
#include <string>

namespace backend {
class BackendServer;
}

namespace client::explore {

class Answers {
public:
    // What the back end logged since its log was last cleared, and the
    // phone's photo album as it stands (a picture the walk saved is the
    // walk's own doing, as a post is).
    static Answers logged(const backend::BackendServer& backend);
    // Later answers to the same requests take the place of earlier ones.
    void add(const Answers& later);
    // A request both visits made that was answered otherwise (the data
    // changed), or empty.
    std::string changedIn(const Answers& other) const;
    bool empty() const { return byRequest_.empty(); }

private:
    std::map<std::string, std::uint64_t> byRequest_;
};

}  // namespace client::explore
