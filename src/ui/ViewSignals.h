#pragma once
// Sending signals from any view (see YRUISignal).

#include <any>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "src/ui/YRUISignal.h"

namespace client {

// A new signal with that name and payload, sent from the view; returned so
// the sender can see how it ended.
std::shared_ptr<YRUISignal> sendYRUISignalForKey(kit::View& view, std::string name, std::any userInfo = {});
// Ignores a null signal; makes the view its sender when it has none, then starts it.
void sendYRUISignal(kit::View& view, const std::shared_ptr<YRUISignal>& signal);
// The screen whose view hierarchy holds the view, or nullptr.
std::shared_ptr<kit::ViewController> viewControllerForYRUISignal(const kit::View& view);

}  // namespace client
