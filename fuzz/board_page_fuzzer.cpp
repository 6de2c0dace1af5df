// A board's first page as the board page takes it: the posts, the board's
// card ("postTagUserInfo") and its notice, made into rows and header and
// laid out, then the header moved through its offsets.  Oracles: the header
// is 251 or 297 points high, the title stays left of the follow button, and
// the model's board id is never negative.
//
// Input: the reply as JSON (anything else is skipped).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/forum/CarPlateController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    auto parsed = kit::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed || !parsed->isDict()) return 0;
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto board = std::make_shared<client::CarPlateController>();
    board->tagID = 102;
    window->setRootViewController(board);
    board->view();
    board->showFirstPage(*parsed);
    board->discussView->discussTable->layoutIfNeeded();
    const double header = board->headerView->frame().height;
    if (header != 251 && header != 297) fuzzsupport::fail("header height");
    if (board->titleLabel->frame().maxX() > board->activeBtn->frame().x) fuzzsupport::fail("title under the button");
    if (board->tagModel && board->tagModel->tagID < 0) fuzzsupport::fail("negative board id");
    for (double y : {-80.0, 0.0, 30.0, 64.0, 147.0, 400.0}) board->discussView->discussTable->setContentOffset({0, y});
    fuzzsupport::settle(0);
    return 0;
}
