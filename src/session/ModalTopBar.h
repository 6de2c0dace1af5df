#pragma once
// The dark 64-point bar of the modal account pages (login, agreement): a
// centred bold title and a back arrow.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace client {

std::shared_ptr<kit::View> addModalTopBar(kit::View& page, const std::string& title, const std::string& backIdentifier,
                                          std::function<void()> onBack);

}  // namespace client
