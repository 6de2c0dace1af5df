#pragma once
// The cheer page of a car club not open yet: the service's page with the
// club's progress, whose buttons call back into the app through the script
// object "vantrel".  A cheer the server takes reloads the page and shows the
// dial pop-up; share hands the page meant for browsers to the share panel.

#include <memory>

#include "kit/foundation/Value.h"
#include "src/forum/CarPlateModel.h"
#include "src/ui/AdvertViewController.h"

namespace client {

class PlateCheerController : public AdvertViewController {
public:
    // The screen of the router target "plateCheer": the club in "model",
    // else made of "carId" and "max".
    static std::shared_ptr<PlateCheerController> make(const kit::Value& data);
    // The address of a cheer page ("help_app.html" in the app, "help.html"
    // to share) for the signed-in user and the club.
    static std::string cheerPageUrl(const std::string& page, const CarPlateModel& club);

    std::string_view className() const override { return "PlateCheerController"; }

    CarPlateModel model;

    void webViewDidFinishLoad(kit::WebView& view) override;
    void plateCheerUp() override;
    void plateCheerUpShare() override;

    bool isCheering() const { return cheering_; }

private:
    void cheered(const kit::Value& status, const kit::Value& reply);

    bool cheering_ = false;
};

}  // namespace client
