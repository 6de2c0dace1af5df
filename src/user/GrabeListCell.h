#pragma once
// A row of the system notice list: the service's own picture and name, the
// notice date at the right and the notice text under the name, grown to fit.
// The cell also knows a question look (asker, state badge, text in two
// lines) that no list uses any more.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Color.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/ui/HeadImageView.h"
#include "src/user/GrabePost.h"

namespace client {

class GrabeListCell : public kit::TableViewCell {
public:
    static constexpr const char* kSenderName = "Zelvora";

    explicit GrabeListCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "");
    std::string_view className() const override { return "GrabeListCell"; }

    // The system notice look.
    void setSystemNotipost(const GrabePost& post);
    const GrabePost& systemNotipost() const { return systemNotipost_; }
    // The question look.
    void setGrabepost(const GrabePost& post);
    const GrabePost& grabepost() const { return grabepost_; }
    // The question look's colour text: not a string is black; "#abc" is
    // "#aabbcc"; more than six characters read as a mark and three hex
    // pairs; anything else is white.
    static kit::Color badgeColor(const kit::Value& hex);

    std::shared_ptr<HeadImageView> photoImage;
    std::shared_ptr<kit::Label> nickName;
    std::shared_ptr<kit::Label> timeDistance;
    std::shared_ptr<kit::Label> carType;
    std::shared_ptr<kit::Label> content;

private:
    void mainLayout();
    GrabePost grabepost_;
    GrabePost systemNotipost_;
};

}  // namespace client
