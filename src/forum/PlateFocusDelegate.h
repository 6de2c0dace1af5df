#pragma once
// Told by the board detail page after it followed or unfollowed the board.

namespace client {

class PlateFocusDelegate {
public:
    virtual ~PlateFocusDelegate() = default;
    virtual void addPlateFocus() {}
    virtual void cancelPlateFocus() {}
};

}  // namespace client
