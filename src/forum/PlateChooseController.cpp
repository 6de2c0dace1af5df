#include "src/forum/PlateChooseController.h"

#include "kit/foundation/Screen.h"
#include "src/forum/PlateTree.h"
#include "src/net/WebService.h"
#include "src/session/CommunityFile.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void PlateChooseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("全部专区");
    const kit::Screen& s = kit::Screen::main();
    platePicker = PlatePickerView::initWithFrame({0, 64, s.width, s.height - 64});
    platePicker->delegate = weakSelf<PlateChooseController>(this);
    view()->addSubview(platePicker);
}

void PlateChooseController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    getCommunityTags();
}

void PlateChooseController::getCommunityTags() {
    std::weak_ptr<PlateChooseController> weak = weakSelf<PlateChooseController>(this);
    WebService::getTagsOfCommunityWithOp_type(
        11, Users::isPlateManager() ? 1 : 0, 0,
        [weak](kit::Value reply, kit::Value) {
            // A server error also reaches here; only a real tree with boards
            // below its root replaces the stored one.
            const kit::Value& answer = reply;
            const kit::Value& list = answer["postTags"];
            if (answer["result"]["status"].integerValue() != 1 || !list.isArray() || list.size() < 2) return;
            kit::Array below(list.arr().begin() + 1, list.arr().end());
            kit::Value tree = PlateTree::addData(kit::Value(std::move(below)));
            CommunityFile::writeCommunityPlate(tree);
            if (auto self = weak.lock()) self->platePicker->reloadData(tree);
        },
        [](const kit::HttpError&) {});
}

void PlateChooseController::platePick(const PostTag& tag) {
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "carPlate", tag.tagName, kit::Value{{"tagID", tag.tagID}, {"platename", tag.tagName}});
}

}  // namespace client
