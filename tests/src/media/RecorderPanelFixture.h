/*
 * Builds the panel inside a host view controller for each test and stores its recordComplete
 * callbacks in the order received, so a test can compare whole sequences instead of single values.
 * The remaining helpers read the panel's visible state, the captured log and the expected clip
 * path.
 */
#pragma once
// The hold-to-talk panel on a screen of its own, a steady tone at the
// microphone, and what the panel reported.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/Microphone.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "src/media/RecorderView.h"
#include "tests/src/support/ClientTest.h"

namespace client::recordertest {

struct PanelOutcome {
    int type;
    std::string path;
    int seconds;
    bool operator==(const PanelOutcome&) const = default;
};

// Lets a failed comparison print the outcome's fields instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const PanelOutcome& o) {
    return os << "(" << o.type << ", \"" << o.path << "\", " << o.seconds << ")";
}

class RecorderViewTest : public client::testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        kit::Microphone::shared().hearTone(300, 0.4);
        auto host = std::make_shared<kit::ViewController>();
        panel = std::make_shared<RecorderView>(kit::Rect{62.5, 200, 250, 200});
        panel->recordComplete = [this](int type, const std::string& path, int seconds) {
            outcomes.push_back({type, path, seconds});
        };
        host->view()->addSubview(panel);
        driver = std::make_unique<kit::testing::Driver>(host);
    }
    void TearDown() override {
        driver.reset();
        panel.reset();
        ClientTest::TearDown();
    }
    std::string status() const { return panel->titleLabel()->text(); }
    std::string levelImage() const { return panel->voliceView()->image->name(); }
    // Counts polls from outside the panel by the log line each one writes, so changing that
    // message would make the count drop to 0.
    int polls() const {
        int n = 0;
        for (auto& l : kit::log::captured()) n += l.find("监听已录音时间:") != std::string::npos;
        return n;
    }
    // The name carries a fixed time, so a test that checks this path must start recording before
    // it moves the driver's time on.
    static std::string clipPath() { return kit::Sandbox::caches() + "/Record2026-03-15-10-00-00.caf"; }

    std::shared_ptr<RecorderView> panel;
    std::unique_ptr<kit::testing::Driver> driver;
    std::vector<PanelOutcome> outcomes;
};

}  // namespace client::recordertest
