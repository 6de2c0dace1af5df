/*
 * Builds the table the lists share and handles their person rows. The public template make adds
 * the host as data source and delegate to the table built here, while fillPerson and openPerson
 * each parse the same entry through PlateManager, so a row and the page it opens agree on the
 * person.
 */
#include "src/forum/PlateTable.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/PlateManager.h"
#include "src/ui/BaseViewCell.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

std::shared_ptr<kit::TableView> PlateTable::make(kit::TableView::Style style, kit::Color separator,
                                                 const char* cellId) {
    const kit::Screen& screen = kit::Screen::main();
    const double top = BaseViewController::kNavigationHeight;
    auto table = std::make_shared<kit::TableView>(kit::Rect{0, top, screen.width, screen.height - top}, style);
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->separatorColor = separator;
    table->separatorInset = {0, 12, 0, 0};
    // The factory keeps its own std::string copy of cellId, so it does not depend on the caller's
    // pointer later.
    table->registerCell(cellId, [id = std::string(cellId)] {
        return std::make_shared<BaseViewCell>(kit::TableViewCellStyle::Default, id);
    });
    return table;
}

void PlateTable::fillPerson(kit::TableViewCell& cell, const kit::Value& entry) {
    auto person = PlateManager::initWithData(entry);
    kit::ImageLoader::shared().setImage(cell.imageView(), person->iconAddress, kit::Image::named("us_headimage_default"));
    cell.textLabel()->setText(person->nickname);
}

void PlateTable::openPerson(kit::ViewController& from, const kit::Value& entry) {
    auto nav = from.navigationController();
    // Outside a navigation controller there is nothing to push on, and the tap does nothing.
    if (!nav) return;
    ScreenRouter::push(*nav, "userInfo", "个人资料", kit::Value{{"userID", PlateManager::initWithData(entry)->uid}});
}

}  // namespace client
