#pragma once
// One bullet comment: the sender's round avatar, the name above and the
// comment in a dark pill.  The view sizes its own width to its texts; only
// the origin and the height of the frame it is given count.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class SingleDanmu : public kit::View {
public:
    SingleDanmu(const kit::Rect& frame, const std::string& iconUrl, const std::string& content,
                const std::string& nickname);
    // A comment dictionary: "icon" and "contents"; no name.
    SingleDanmu(const kit::Rect& frame, const kit::Value& data);
    std::string_view className() const override { return "SingleDanmu"; }

    // The width of the label's text in its font, on one line.
    static double getStringWidth(kit::Label& label);

    std::shared_ptr<kit::Label> content;
    std::shared_ptr<kit::Label> nickname;
    std::shared_ptr<kit::ImageView> avatar() const { return avatar_; }

private:
    void build(const std::string& iconUrl, const std::string& text, const std::string& name);
    std::shared_ptr<kit::ImageView> avatar_;
};

}  // namespace client
