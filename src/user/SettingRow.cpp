/*
 * Makes the two building blocks of the settings screens, a button with its title and optional
 * arrow as subviews, and a plain coloured line. Neither is attached to anything: the caller adds
 * it to a parent and gives the row its tap handler.
 */
#include "src/user/SettingRow.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

std::shared_ptr<kit::Button> makeSettingRow(const kit::Rect& frame, const std::string& title, bool arrow) {
    auto row = std::make_shared<kit::Button>(frame);
    row->backgroundColor = kit::Color::white();
    // The title is a label of its own: the row's width, not the title's, bounds it.
    auto label = std::make_shared<kit::Label>(kit::Rect{15, 0, frame.width - 30, frame.height});
    label->font = kit::Font::system(14);
    label->textColor = kit::Color::rgb(51, 51, 51);
    label->setText(title);
    // Lets a touch on the title reach the button beneath.
    label->userInteractionEnabled = false;
    row->addSubview(label);
    if (arrow) {
        // Centred vertically, 10 points from the right edge.
        auto icon = std::make_shared<kit::ImageView>(kit::Rect{frame.width - 24, frame.height / 2 - 7, 14, 14});
        icon->image = kit::Image::named("us_common_more", {14, 14});
        row->addSubview(icon);
    }
    return row;
}

std::shared_ptr<kit::View> makeSettingLine(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    return line;
}

}  // namespace client
