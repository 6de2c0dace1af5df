#pragma once
// A screen's request that a second tap does not send again before its
// answer: two quick taps on a button send one request.  The request counts
// as out from send() until its reply or its failure arrives, whichever
// comes; the screen may be gone by then.

#include <memory>
#include <utility>

namespace client {

class RequestOut {
public:
    // False while a request is out; else the request about to go counts as out.
    bool send() {
        if (*out_) return false;
        *out_ = true;
        return true;
    }
    bool isOut() const { return *out_; }
    // A reply or failure handler that first lets the next request go.
    template <class Handler>
    auto answered(Handler handler) const {
        return [out = out_, handler = std::move(handler)](auto&&... args) {
            *out = false;
            handler(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<bool> out_ = std::make_shared<bool>(false);
};

}  // namespace client
