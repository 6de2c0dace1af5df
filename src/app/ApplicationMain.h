#pragma once
// The process entry point, as a function the demo's main and tests call.
// startApplication runs in the current kit::Environment, whose deployment
// settings must be loaded; runApplication makes the process's environment
// itself, from "--settings FILE" and "--home DIR".

#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Window.h"

namespace client {

class AppDelegate;

// Starts the performance agent with the app's agent id, then launches the
// application delegate with the window (whose root is the main interface).
std::shared_ptr<AppDelegate> startApplication(std::shared_ptr<kit::Window> window,
                                              const kit::Value& launchOptions = {});
// The same with a window of the main screen's size.
std::shared_ptr<AppDelegate> startApplication(const kit::Value& launchOptions = {});
// Web views fetch their pages over HTTP and run their scripts from now on (the app and the demo;
// tests that launch the app play their pages or keep the default).
void loadWebPagesOverHttp();
// loadWebPagesOverHttp and startApplication, then the main run loop until it is stopped; returns the exit code.
int runApplication(int argc, char** argv);

}  // namespace client
