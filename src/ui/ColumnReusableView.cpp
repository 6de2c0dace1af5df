#include "src/ui/ColumnReusableView.h"

#include "kit/ui/Color.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"

namespace client {

ColumnReusableView::ColumnReusableView() {
    titleLabel = std::make_shared<kit::Label>();
    titleLabel->font = kit::Font::system(13);
    titleLabel->textColor = kit::Color::rgb(153, 153, 153);
    addSubview(titleLabel);

    clickButton = std::make_shared<kit::Button>();
    clickButton->titleLabel()->font = kit::Font::system(13);
    clickButton->setTitle("排序");
    clickButton->setTitle("完成", kit::ControlState::Selected);
    clickButton->setTitleColor(kit::Color::rgb(255, 132, 0));
    clickButton->setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Selected);
    addSubview(clickButton);
}

void ColumnReusableView::layoutSubviews() {
    const kit::Rect b = bounds();
    titleLabel->setFrame({10, 0, b.width - 80, b.height});
    clickButton->setFrame({b.width - 60, (b.height - 24) / 2, 50, 24});
}

}  // namespace client
