#pragma once
// The achievement badge beside a writer's name: the icon of the title the
// writer chose, and the title on a small orange bar that starts under the
// icon's middle.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class AchiveIconView : public kit::View {
public:
    static constexpr double kIconHeight = 18;

    explicit AchiveIconView(const kit::Rect& frame);
    std::string_view className() const override { return "AchiveIconView"; }

    std::shared_ptr<kit::ImageView> icon;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::ImageView> titleBackView;

    // Hidden without an icon address; the title shows once the icon has come.
    void setAchivementIcon(const std::string& iconUrl, const std::string& title);
    // Places icon, title and bar for an icon of that size.
    void layoutForIcon(kit::Size iconSize, const std::string& title);
    static kit::ImagePtr imageFromColor(kit::Color color);

private:
    void mainLayout();
};

}  // namespace client
