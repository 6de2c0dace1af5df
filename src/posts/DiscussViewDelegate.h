#pragma once
// Told of the post list's vertical scroll offset at every scroll.

namespace client {

class DiscussViewDelegate {
public:
    virtual ~DiscussViewDelegate() = default;
    virtual void scrollOffset(double /*offset*/) {}
};

}  // namespace client
