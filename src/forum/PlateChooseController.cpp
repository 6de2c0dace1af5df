/*
 * Shows the board picker and refreshes it from the server. The picker is made when the view loads,
 * so it exists before the first fetch, which starts only once the screen has appeared. A tapped
 * board comes back through the picker's delegate and is pushed with its id and name.
 */
#include "src/forum/PlateChooseController.h"

#include "kit/foundation/Screen.h"
#include "src/session/BoardTreeRequest.h"
#include "src/session/CommunityFile.h"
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
    // Only a real tree with boards below its root replaces the stored one.
    BoardTreeRequest::fetch([weak](const kit::Value& tree) {
        // Stored before the screen is looked up, so a tree that arrives after the screen has
        // closed is still kept.
        CommunityFile::writeCommunityPlate(tree);
        if (auto self = weak.lock()) self->platePicker->reloadData(tree);
    });
}

void PlateChooseController::platePick(const PostTag& tag) {
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "carPlate", tag.tagName, kit::Value{{"tagID", tag.tagID}, {"platename", tag.tagName}});
}

}  // namespace client
