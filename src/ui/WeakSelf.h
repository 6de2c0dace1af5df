#pragma once
// A weak pointer to `self` typed as the derived class, for blocks that an
// object stores (gesture targets, delayed calls): they must not keep it alive.

#include <memory>

namespace client {

template <class Derived, class Base>
std::weak_ptr<Derived> weakSelf(Base* self) {
    // Empty when the object is not owned by a shared_ptr (nothing to call back then).
    return std::static_pointer_cast<Derived>(self->weak_from_this().lock());
}

}  // namespace client
