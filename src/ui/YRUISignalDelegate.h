#pragma once
// What a view or a screen derives from to answer signals sent up from the
// views inside it.  Views and screens that do not derive from it answer no.

namespace client {

class YRUISignal;

class YRUISignalDelegate {
public:
    virtual ~YRUISignalDelegate() = default;
    // One method receives every signal: compare its name and answer true for
    // the names handled.
    virtual bool handleYRUISignal(YRUISignal& /*signal*/) { return false; }
};

}  // namespace client
