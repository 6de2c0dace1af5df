#pragma once
// A row of the follows or fans list: avatar, nickname, the two counts and a
// relation button.  The blocks get the row's index path in its table.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class SocialUserCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 60;

    std::shared_ptr<kit::ImageView> headImg;
    std::shared_ptr<kit::Label> nameLab, attentionNumberLab, fansNumberLab;
    std::weak_ptr<kit::TableView> tableView;
    std::function<void(const kit::IndexPath&, kit::Button&)> buttonEvent;
    std::function<void(const kit::IndexPath&)> lookUserInfo;

    // Shows a row dictionary as the server sent it.
    void setUser(const kit::Value& user);
    const std::shared_ptr<kit::Button>& relationButton() const { return button_; }
    void buttonClicked();
    void headImgClicked();

protected:
    SocialUserCell(kit::TableViewCellStyle style, std::string reuseIdentifier, std::shared_ptr<kit::Button> button);

private:
    std::optional<kit::IndexPath> indexPath() const;
    std::shared_ptr<kit::Button> button_;
};

}  // namespace client
