#pragma once
// The painters ask every view what kind it is, many times a frame; whether
// a class of views is one of a kind is worked out once and remembered.

#include <typeinfo>
#include <unordered_map>

#include "kit/ui/View.h"

namespace kit::render {

template <class T>
const T* viewAs(const View& v) {
    thread_local std::unordered_map<const std::type_info*, bool> kinds;
    auto [it, fresh] = kinds.try_emplace(&typeid(v), false);
    if (fresh) it->second = dynamic_cast<const T*>(&v) != nullptr;
    return it->second ? static_cast<const T*>(&v) : nullptr;
}

}  // namespace kit::render
