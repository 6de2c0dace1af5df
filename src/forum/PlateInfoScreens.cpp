/*
 * Lets other code open the board's side screens by name, with a dictionary instead of their
 * classes. Each maker builds one controller and copies its inputs out of that dictionary; the
 * register function ties the makers to their names. The keys read here must match those the
 * openers send.
 */
#include "src/forum/PlateInfoScreens.h"

#include <memory>

#include "src/forum/AttentionViewController.h"
#include "src/forum/ManagerApplyController.h"
#include "src/forum/PlateFoundationController.h"
#include "src/forum/PlateManagerController.h"
#include "src/forum/PlateNoticeController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

std::shared_ptr<kit::ViewController> makePlateNotice(const kit::Value& data) {
    auto screen = std::make_shared<PlateNoticeController>();
    screen->platename = data["platename"].stringValue();
    // The controller's own default is a plain Value, so anything but a dictionary is replaced by
    // an empty one before the page reads it.
    screen->dataDic = data["dataDic"].isDict() ? data["dataDic"] : kit::Value::dict();
    return screen;
}

std::shared_ptr<kit::ViewController> makePlateManager(const kit::Value& data) {
    auto screen = std::make_shared<PlateManagerController>();
    screen->tagID = data["tagID"].integerValue();
    screen->managerString = data["managerString"].stringValue();
    // Anything but a list holds nobody.
    screen->dataArray = data["dataArray"].isArray() ? data["dataArray"] : kit::Value::array();
    return screen;
}

std::shared_ptr<kit::ViewController> makeManagerApply(const kit::Value& data) {
    auto screen = std::make_shared<ManagerApplyController>();
    screen->tagID = data["tagID"].integerValue();
    screen->applyString = data["applyString"].stringValue();
    return screen;
}

std::shared_ptr<kit::ViewController> makePlateFoundation(const kit::Value& data) {
    auto screen = std::make_shared<PlateFoundationController>();
    // The id has to be in place before the view loads, since viewDidLoad sends the request with it
    // at once.
    screen->brandID = data["brandID"].integerValue();
    return screen;
}

}  // namespace

void registerPlateInfoScreens() {
    ScreenRouter::registerScreen("plateNotice", makePlateNotice);
    ScreenRouter::registerScreen("plateManager", makePlateManager);
    ScreenRouter::registerScreen("managerApply", makeManagerApply);
    ScreenRouter::registerScreen("plateFoundation", makePlateFoundation);
    // This screen takes no input, so the dictionary is ignored.
    ScreenRouter::registerScreen("followedBoards",
                                 [](const kit::Value&) { return std::make_shared<AttentionViewController>(); });
}

}  // namespace client
