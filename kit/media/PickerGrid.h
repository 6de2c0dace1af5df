#pragma once
// The grid of album pictures the picker stand-ins show: four a row, each a
// button carrying its picture, named after its file so a person (or the
// driver) can tap it.

#include <functional>
#include <memory>
#include <vector>

#include "kit/media/PhotoLibrary.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

namespace kit {

std::shared_ptr<ScrollView> makePickerGrid(const Rect& bounds, const std::vector<PhotoAsset>& assets,
                                           std::function<void(std::size_t index)> onTap);
// A plain white-titled button of the pickers' bars.
std::shared_ptr<Button> pickerButton(const std::string& title, const Rect& frame);

}  // namespace kit
