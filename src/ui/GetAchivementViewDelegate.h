#pragma once
// What the award pop-up tells the screen that opened it: it has closed.

namespace kit {
class View;
}

namespace client {

class GetAchivementViewDelegate {
public:
    virtual ~GetAchivementViewDelegate() = default;
    // Optional: the default does nothing.
    virtual void dismissView(kit::View* /*view*/) {}
};

}  // namespace client
