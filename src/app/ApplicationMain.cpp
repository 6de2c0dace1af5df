#include "src/app/ApplicationMain.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/services/PerformanceAgent.h"
#include "src/app/AppDelegate.h"

namespace client {

std::shared_ptr<AppDelegate> startApplication(std::shared_ptr<kit::Window> window, const kit::Value& launchOptions) {
    kit::PerformanceAgent::startWithAppId(kit::Settings::string("performance.app_id"));
    return AppDelegate::launch(std::move(window), launchOptions);
}

std::shared_ptr<AppDelegate> startApplication(const kit::Value& launchOptions) {
    kit::PerformanceAgent::startWithAppId(kit::Settings::string("performance.app_id"));
    return AppDelegate::launch(launchOptions);
}

int runApplication(int /*argc*/, char** /*argv*/) {
    auto delegate = startApplication();
    kit::RunLoop::main().run();
    return 0;
}

}  // namespace client
