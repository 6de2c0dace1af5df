/*
 * Feeds a three-wheel picker from a nested region list, where provinces hold cities and cities
 * hold areas. Three string arrays mirror what the wheels show, and the picker's row counts and
 * titles come straight from them. Turning the province or city wheel reads the list again, refills
 * the arrays to its right and puts those wheels back on their first row. The resulting choice is
 * then copied into province, city and area, which stay unset until a turn, while shownRows gives
 * the visible titles at any time.
 */
#include "src/credits/AddressView.h"

#include <filesystem>
#include <utility>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"

namespace client {
namespace {

constexpr double kSlideSeconds = 0.3;

// The texts of one key over a list of dictionaries (a string list for an empty key).
std::vector<std::string> namesOf(const kit::Value& list, const char* key) {
    std::vector<std::string> names;
    if (!list.isArray()) return names;
    names.reserve(list.size());
    for (const kit::Value& element : list.arr()) names.push_back(*key ? element.get(key).stringValue() : element.stringValue());
    return names;
}

// Gives a null value for a bad index or a non-array, so lookups can be chained without checks: an
// empty list ends as empty names. The reference points into the list, so the caller must hold the
// list while using it.
const kit::Value& elementAt(const kit::Value& list, int index) {
    if (!list.isArray() || index < 0 || std::size_t(index) >= list.size()) return kit::Value::null();
    return list.at(std::size_t(index));
}

bool within(const std::vector<std::string>& list, int row) { return row >= 0 && std::size_t(row) < list.size(); }

}  // namespace

std::string AddressView::regionListPath() {
    return (std::filesystem::path(kit::Image::assetsFolder()) / "area.plist").string();
}

// The picker is wired here and not in the constructor, because a shared pointer to the view exists
// only once make_shared has returned. A view built directly has no data source or delegate set.
std::shared_ptr<AddressView> AddressView::create(const std::string& listPath) {
    auto view = std::make_shared<AddressView>(listPath);
    view->pickerView->setDataSource(std::static_pointer_cast<kit::PickerViewDataSource>(view));
    view->pickerView->setDelegate(std::static_pointer_cast<kit::PickerViewDelegate>(view));
    return view;
}

AddressView::AddressView(std::string listPath)
    : kit::View(kit::Rect{0, 0, kit::Screen::main().width, kHeight}), listPath_(std::move(listPath)) {
    pickerView = std::make_shared<kit::PickerView>(bounds());
    const auto list = readList();
    provinces = namesOf(*list, "state");
    // All wheels start on row 0, so the cities are those of the first province and the areas those
    // of its first city.
    const kit::Value& cities = elementAt(*list, 0).get("cities");
    cityArray = namesOf(cities, "city");
    areaArray = namesOf(elementAt(cities, 0).get("areas"), "");
    addSubview(pickerView);
}

std::shared_ptr<const kit::Value> AddressView::readList() const {
    auto list = kit::plist::readShared(listPath_);
    if (list && list->isArray()) return list;
    // One shared empty array stands in for an unreadable list, so callers can dereference the
    // result without a null check.
    static const auto empty = std::make_shared<const kit::Value>(kit::Value::array());
    return empty;
}

const std::vector<std::string>* AddressView::column(int component) const {
    switch (component) {
        case 0: return &provinces;
        case 1: return &cityArray;
        case 2: return &areaArray;
        default: return nullptr;
    }
}

int AddressView::numberOfRows(kit::PickerView&, int component) {
    const auto* list = column(component);
    return list ? int(list->size()) : 0;
}

std::optional<std::string> AddressView::titleForRow(kit::PickerView&, int row, int component) {
    const auto* list = column(component);
    if (!list || !within(*list, row)) return std::nullopt;
    return (*list)[std::size_t(row)];
}

// The arrays must be refilled before their wheels reload, since the wheels take their rows from
// them. Row 0 is then selected because the old row may lie beyond the new list: row 12 means
// nothing in a city with 5 areas.
void AddressView::didSelectRow(kit::PickerView& picker, int row, int component) {
    if (component == 0) {
        const auto list = readList();
        const kit::Value& cities = elementAt(*list, row).get("cities");
        cityArray = namesOf(cities, "city");
        areaArray = namesOf(elementAt(cities, 0).get("areas"), "");
        picker.reloadComponent(1);
        picker.selectRow(0, 1, true);
        picker.reloadComponent(2);
        picker.selectRow(0, 2, true);
    } else if (component == 1) {
        const auto list = readList();
        // Cities are looked up under the province now on wheel 0, as the event itself only tells
        // the row of the wheel that turned.
        const kit::Value& cities = elementAt(*list, picker.selectedRow(0)).get("cities");
        const int row1 = picker.selectedRow(1);
        // A row the province does not have: the choice stays as it was.
        if (!cities.isArray() || row1 < 0 || std::size_t(row1) >= cities.size()) return;
        areaArray = namesOf(elementAt(cities, row1).get("areas"), "");
        picker.reloadComponent(2);
        picker.selectRow(0, 2, true);
    }
    readChoice();
}

void AddressView::readChoice() {
    const int p = pickerView->selectedRow(0), c = pickerView->selectedRow(1), a = pickerView->selectedRow(2);
    if (within(provinces, p)) province = provinces[std::size_t(p)];
    if (within(cityArray, c)) city = cityArray[std::size_t(c)];
    // A city without areas clears the area, so one from the city chosen before does not linger.
    if (areaArray.empty()) area = std::string();
    else if (within(areaArray, a)) area = areaArray[std::size_t(a)];
}

// The result has three entries even when wheels are empty, which lets the address form index 0 to
// 2 unchecked.
std::vector<std::string> AddressView::shownRows() const {
    std::vector<std::string> shown;
    for (int component = 0; component < 3; ++component) {
        const auto* list = column(component);
        const int row = pickerView->selectedRow(component);
        shown.push_back(list && within(*list, row) ? (*list)[std::size_t(row)] : std::string());
    }
    return shown;
}

void AddressView::showInView(const std::shared_ptr<kit::View>& view) {
    if (!view) return;
    const kit::Rect b = view->bounds();
    // Starts just under the visible part and moves up by its own height: in a view 800 high, y
    // goes from 800 to 600.
    setFrame({0, b.height, b.width, kHeight});
    view->addSubview(shared_from_this());
    kit::View::animate(kSlideSeconds, [this, b] { setFrame({0, b.height - kHeight, b.width, kHeight}); });
}

void AddressView::cancelPicker() {
    // This reference travels in the completion block, keeping the view alive until the slide has
    // ended and it has been removed.
    auto keep = shared_from_this();
    kit::View::animate(
        kSlideSeconds,
        [this] {
            kit::Rect f = frame();
            f.y += f.height;
            setFrame(f);
        },
        [keep](bool) { keep->removeFromSuperview(); });
}

}  // namespace client
