#pragma once
// What the compare list screen tells the screen that opened it, and how an
// opener outside the compare folder hands it that screen and a picked model.

#include <memory>

#include "kit/foundation/Value.h"

namespace client {

class popCarIdDelegate {
public:
    virtual ~popCarIdDelegate() = default;
    // Add these models (array of id texts) to the open comparison.  False:
    // not taken, and the compare list stays open.
    virtual bool popCarIDWithArr(const kit::Value& /*ids*/) { return false; }
    // The stored compare list may have changed.
    virtual void updateCarInfoTabel() {}
};

// Implemented by the compare list screen (router target "compareList").
class CompareListOpening {
public:
    virtual ~CompareListOpening() = default;
    virtual void setDelegate(std::weak_ptr<popCarIdDelegate> delegate) = 0;
    // A model record handed back by a picker, stored on the next appearance.
    virtual void setCarChooseData(const kit::Value& record) = 0;
};

}  // namespace client
