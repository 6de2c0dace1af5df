#pragma once
// The white rows of the settings screens: a title at the left and, for rows
// that lead somewhere, a disclosure arrow at the right.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Color.h"

namespace client {

constexpr double kSettingRowHeight = 45;
const kit::Color kSettingTint = kit::Color::rgb(252, 202, 50);  // #FCCA32, the switches' on-tint

std::shared_ptr<kit::Button> makeSettingRow(const kit::Rect& frame, const std::string& title, bool arrow);
// A thin line between rows.
std::shared_ptr<kit::View> makeSettingLine(const kit::Rect& frame);

}  // namespace client
