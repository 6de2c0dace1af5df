#pragma once
// The header band of the brand and series tables: 30 points high across the
// screen, light grey, with one small grey label.

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace client {

std::shared_ptr<kit::View> makeCarSectionHeader(double labelX, double labelWidth, const std::string& text);

}  // namespace client
