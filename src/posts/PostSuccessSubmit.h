#pragma once
// What an opener of the post composer hears back: a post went out, and the
// reply announced an achievement (the opener shows the award).

#include "kit/foundation/Value.h"

namespace client {

class PostSuccessSubmit {
public:
    virtual ~PostSuccessSubmit() = default;
    virtual void postSuccussSubmit() {}
    virtual void showAchivement(const kit::Value& /*reply*/) {}
};

}  // namespace client
