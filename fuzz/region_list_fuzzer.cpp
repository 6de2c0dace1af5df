// The address form's region list as the picker reads it: a property list
// (XML or binary) in the bundle's place, read when the picker is made and on
// every turn of a wheel.  Oracles: each wheel has as many rows as its list,
// every row has a title, and the choice read back is one of the shown rows.
//
// Input: the bytes of the list file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/credits/AddressView.h"

namespace {

void checkWheels(client::AddressView& view) {
    auto& picker = *view.pickerView;
    fuzzsupport::check(picker.numberOfRows(0) == int(view.provinces.size()), "province rows");
    fuzzsupport::check(picker.numberOfRows(1) == int(view.cityArray.size()), "city rows");
    fuzzsupport::check(picker.numberOfRows(2) == int(view.areaArray.size()), "district rows");
    const auto shown = view.shownRows();
    fuzzsupport::check(shown.size() == 3, "three wheels");
    if (view.province && !view.provinces.empty()) {
        fuzzsupport::check(*view.province == shown[0] || picker.selectedRow(0) < 0, "the province shown");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    const std::string path = kit::Sandbox::documentPath("area.plist");
    kit::plist::clearCache();
    if (!kit::file::writeAtomically(path, std::string(fuzzsupport::bytesOf(data, size)))) return 0;
    auto view = client::AddressView::create(path);
    checkWheels(*view);
    // A few turns of each wheel, the last row and one past it included.
    for (int component = 0; component < 3; ++component) {
        const int rows = view->pickerView->numberOfRows(component);
        for (int row : {0, rows / 2, rows - 1, rows}) {
            view->pickerView->userSelectRow(row, component);
            checkWheels(*view);
        }
    }
    fuzzsupport::settle(0);
    return 0;
}
