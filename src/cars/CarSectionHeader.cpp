/*
 * Builds the grey band that the series table hands out as a section header, sized to the main
 * screen rather than to the table.
 */
#include "src/cars/CarSectionHeader.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Label.h"
#include "src/ui/ColorExtensions.h"

namespace client {

std::shared_ptr<kit::View> makeCarSectionHeader(double labelX, double labelWidth, const std::string& text) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, kit::Screen::main().width, 30));
    header->backgroundColor = colorWithHexString("#F5F5F5", 1);
    // 8.5 centres the 13-point label in the 30-point band: (30 - 13) / 2.
    auto label = std::make_shared<kit::Label>(kit::Rect(labelX, 8.5, labelWidth, 13));
    label->font = kit::Font::system(13);
    label->textColor = colorWithHexString("#999999", 1);
    label->setText(text);
    header->addSubview(label);
    return header;
}

}  // namespace client
