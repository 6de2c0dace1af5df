/*
 * Finds the shell by casting the running application's delegate, afresh on each call.
 */
#include "src/ui/AppShell.h"

#include "kit/ui/Application.h"

namespace client {

std::shared_ptr<AppShell> AppShell::shared() {
    return std::dynamic_pointer_cast<AppShell>(kit::Application::shared().delegate());
}

}  // namespace client
