#pragma once
// Label text measuring, and top or bottom alignment of a label's text by
// added blank lines (the label keeps its frame).

#include "kit/ui/Label.h"

namespace client {

// The size of the label's text in its font within `size`.
kit::Size boundingRectWithSize(const kit::Label& label, kit::Size size);
// Appends "\n " as many times as whole empty lines remain below the text.
void alignTop(kit::Label& label);
// Puts " \n" in front as many times as whole empty lines remain.
void alignBottom(kit::Label& label);

}  // namespace client
