#pragma once
// The placeholder of an empty car list: a picture and a hint below it.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class NoCarView : public kit::View {
public:
    explicit NoCarView(const kit::Rect& frame);
    std::string_view className() const override { return "NoCarView"; }

    std::shared_ptr<kit::ImageView> carImg;
    std::shared_ptr<kit::Label> hintLab;

    void setHintText(const std::string& text);
};

}  // namespace client
