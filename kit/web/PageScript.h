#pragma once
// One page's script context: a fresh global in the thread's engine, the
// page's world (PageScriptPrelude) over its element tree (WebDom, built when
// a script first reaches for it), the page's inline scripts run in order,
// timers on the run loop and its clock, and requests to the page's own host.
// Every entry into the page's scripts runs under the engine's limits; a page
// that runs past its time or memory is stopped for good (its timers end, it
// keeps what it shows).  Errors are logged with the page's address and line.
// The app's bridges (script messages, prompts, published objects) answer
// only pages of the hosts given; other pages' calls are refused and logged.

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "kit/ui/WebScript.h"

namespace kit {

struct PageScriptLimits {
    double seconds = 0.5;                        // per entry into the page's scripts
    std::size_t memoryGrowth = 96u * 1024 * 1024;  // the process's growth during one entry
    std::size_t maxMessageBytes = 1024 * 1024;    // a message, prompt or call to the app
    std::size_t maxTimers = 1000;
};

class PageScript final : public WebScriptPage {
public:
    PageScript(WebView& view, PageScriptLimits limits, std::shared_ptr<const std::set<std::string>> bridgeHosts);
    ~PageScript() override;

    void start() override;
    bool listensAt(Point inPage) override;
    bool tap(Point inPage) override;
    void runAddress(const std::string& url) override;
    Value evaluate(const std::string& script, std::string& error) override;
    void publish(const std::string& name) override;

    bool isStopped() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit
