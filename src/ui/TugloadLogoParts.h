#pragma once
// What the logo header and the custom back footer share: a bold centred
// label, a switch, the logo picture and a grey spinner, and how each state
// sets them.  The label turns from orange to blue as the pull grows.

#include <map>
#include <memory>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/View.h"

namespace client {

class TugloadLogoParts {
public:
    // Made and added to the host.
    explicit TugloadLogoParts(kit::View& host);

    std::shared_ptr<kit::Label> label;
    std::shared_ptr<kit::Switch> toggle;
    std::shared_ptr<kit::ImageView> logo;
    std::shared_ptr<kit::ActivityIndicator> loading;

    // Per state: the label's text, whether the switch is on, whether the spinner runs.
    struct Look {
        std::string text;
        bool on = false;
        bool spinning = false;
    };
    std::map<int, Look> looks;
    void show(int state);
    // Red 1 - 0.5p, green 0.5 - 0.5p, blue 0.5p.
    void pulled(double percent);

    static constexpr double kHeight = 50;
};

}  // namespace client
