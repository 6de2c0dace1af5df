/*
 * Shows a club's web page and carries out the two actions its buttons ask for. The club is parsed
 * before the address is built, as the address takes its id and limit from the model. A cheer goes
 * out, comes back through cheered, and on success updates the model, reloads the page and opens
 * the pop-up. The reload ends in webViewDidFinishLoad again, which reconnects the page's script to
 * the app.
 */
#include "src/forum/PlateCheerController.h"

#include "kit/foundation/Log.h"
#include "kit/ui/Image.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/CarPlateCheerView.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/session/ShareView.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

std::shared_ptr<PlateCheerController> PlateCheerController::make(const kit::Value& data) {
    auto screen = std::make_shared<PlateCheerController>();
    kit::Value club = data["model"].isDict() ? data["model"] : kit::Value::dict();
    // Values inside "model" win, and the outer ones only fill gaps. With no model, a carId of 12
    // and a max of 500 give a club of {"id": 12, "max": 500}.
    if (!club.has("id")) club["id"] = data["carId"];
    if (!club.has("max")) club["max"] = data["max"];
    screen->model = CarPlateModel::initWithData(club);
    screen->adUrl = cheerPageUrl("help_app.html", screen->model);
    screen->titleName = screen->model.name;
    screen->onlyUIWebView = true;
    return screen;
}

std::string PlateCheerController::cheerPageUrl(const std::string& page, const CarPlateModel& club) {
    return CommonUtils::serviceWebBase() + "/" + page +
           "?userId=" + Users::getUID() + "&carId=" + std::to_string(club.carID) +
           "&max=" + std::to_string(club.maxCheerNumber);
}

void PlateCheerController::webViewDidFinishLoad(kit::WebView& view) {
    AdvertViewController::webViewDidFinishLoad(view);
    // Every load, so a reloaded page keeps its buttons working.
    publishScriptBridge(view);
    view.scriptErrorHandler = [](const std::string& error) { kit::log::printf("异常信息：%s", error.c_str()); };
}

void PlateCheerController::plateCheerUp() {
    // One cheer at a time: a second tap while the first is out is dropped.
    if (cheering_) return;
    cheering_ = true;
    kit::ProgressHUD::showWithStatus("助力中...");
    std::weak_ptr<PlateCheerController> weak = weakSelf<PlateCheerController>(this);
    WebService::cheerCarSeriesWithSeriesID(
        model.carID,
        [weak](kit::Value reply, kit::Value status) {
            // The service hands over the reply first and cheered takes the status first. Both are
            // the same type, so the compiler would not notice a swap.
            if (auto self = weak.lock()) {
                self->cheered(status, reply);
            } else {
                // With the screen gone, cheered does not run, so the progress hint has to be taken
                // down here or it would stay up over the next screen.
                kit::ProgressHUD::dismiss();
            }
        },
        [weak](const kit::HttpError&) {
            kit::ProgressHUD::dismiss();
            if (auto self = weak.lock()) self->cheering_ = false;
        });
}

void PlateCheerController::cheered(const kit::Value& status, const kit::Value& reply) {
    // Cleared before the status is checked, so a refused cheer can be tried again too.
    cheering_ = false;
    if (status.integerValue() != 1) {
        kit::ProgressHUD::showErrorWithStatus(reply["message"].stringValue());
        return;
    }
    kit::ProgressHUD::dismiss();
    // Counted before the pop-up is shown, because the pop-up is given this model.
    model.countCheer();
    if (webView) webView->reload();
    auto pop = std::make_shared<CarPlateCheerView>(view()->bounds());
    view()->addSubview(pop);
    pop->showWithModel(model);
}

void PlateCheerController::plateCheerUpShare() {
    auto panel = std::make_shared<ShareView>();
    panel->showShareUrl(cheerPageUrl("help.html", model), "助力开通【" + model.name + "】车友会，找到车型同款的车友！",
                        "在这个信息共享的时代，前人走过的坑，不需要再走一遍。", kit::Image::named("us_share_portrait"));
}

}  // namespace client
