/*
 * Brings the process up in a fixed order: options, environment, web view hooks, performance agent,
 * app delegate, run loop. Both startApplication overloads start the agent before the launch, and
 * runApplication wraps the second one for a real process.
 */
#include "src/app/ApplicationMain.h"

#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/services/PerformanceAgent.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/app/AppDelegate.h"

namespace client {

void loadWebPagesOverHttp() {
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
}

std::shared_ptr<AppDelegate> startApplication(std::shared_ptr<kit::Window> window, const kit::Value& launchOptions) {
    kit::PerformanceAgent::startWithAppId(kit::Settings::string("performance.app_id"));
    return AppDelegate::launch(std::move(window), launchOptions);
}

std::shared_ptr<AppDelegate> startApplication(const kit::Value& launchOptions) {
    kit::PerformanceAgent::startWithAppId(kit::Settings::string("performance.app_id"));
    return AppDelegate::launch(launchOptions);
}

int runApplication(int argc, char** argv) {
    // The process's one environment: everything it makes ends with it.
    kit::EnvironmentOptions options;
    // Arguments are read as name and value pairs, and an unknown name is skipped together with its
    // value. With argc 4, i = 1 takes argv[1] and argv[2]; i = 3 fails 4 < 4, so a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--settings") options.settingsFile = argv[i + 1];
        else if (arg == "--home") options.home = argv[i + 1];
    }
    // Has to exist before the calls below, since startApplication reads its settings.
    kit::Environment environment(std::move(options));
    loadWebPagesOverHttp();
    auto delegate = startApplication();
    kit::RunLoop::main().run();
    // Gives up this function's hold on the delegate while the environment is still alive; the
    // environment is destroyed on return.
    delegate.reset();
    return 0;
}

}  // namespace client
